#include "observation/station_name.h"

#include <gtest/gtest.h>

#include <string>

namespace qzv {
namespace {

struct NameCase {
  const char* label;
  std::string name;
  bool plain;
};

TEST(StationName, PlainNamesPassAndOthersAreRefusedWithAMessage) {
  const NameCase cases[] = {
      {"letters", "A", true},
      {"underscore", "STN_A", true},
      {"chinese", "测站一", true},
      {"inner dot", "K1.2", true},
      {"64 chinese characters",
       [] {
         std::string s;
         for (int i = 0; i < 64; ++i) {
           s += "站";
         }
         return s;
       }(),
       true},
      {"65 characters", std::string(65, 'A'), false},
      {"empty", "", false},
      {"slash", "a/b", false},
      {"backslash", "a\\b", false},
      {"parent", "..", false},
      {"parent path", "..x", false},
      {"colon", "C:x", false},
      {"star", "a*b", false},
      {"question", "a?b", false},
      {"quote", "a\"b", false},
      {"less", "a<b", false},
      {"greater", "a>b", false},
      {"bar", "a|b", false},
      {"tab", "a\tb", false},
      {"newline", "a\nb", false},
      {"comma", "a,b", false},
      {"trailing dot", "A.", false},
      {"trailing blank", "A ", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string message = StationNameError(c.name);
    EXPECT_EQ(message.empty(), c.plain) << message;
    EXPECT_EQ(IsPlainStationName(c.name), c.plain);
  }
}

TEST(StationName, TheMessageNamesTheOffendingCharacter) {
  EXPECT_NE(StationNameError("a|b").find("“|”"), std::string::npos) << StationNameError("a|b");
  EXPECT_EQ(StationNameError(""), "测站名为空！");
}

}  // namespace
}  // namespace qzv
