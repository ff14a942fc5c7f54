#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/lists.h"

namespace qzv {
namespace {

// A file saved with lone CR line ends (old Mac editors) is read line by line,
// not as one line that a reader would take whole.
TEST(LoadListIfExists, ALoneCarriageReturnEndsALine) {
  struct Case {
    const char* name;
    std::string bytes;
    StringList expected;
  };
  const Case cases[] = {
      {"cr only", "*A\r=1\r+1\r", {"*A", "=1", "+1"}},
      {"cr only without final end", "a\rb", {"a", "b"}},
      {"cr then crlf", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines", "\r\r", {"", ""}},
  };
  const auto path = std::filesystem::temp_directory_path() / "qzv_lists_cr.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(path, std::ios::binary);
      out << c.bytes;
    }
    EXPECT_EQ(LoadListIfExists(path.string()), c.expected);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qzv
