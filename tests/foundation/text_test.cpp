#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/lists.h"
#include "foundation/text.h"

namespace qzv {
namespace {

TEST(SplitText, Fields) {
  struct Case {
    const char* name;
    std::string text;
    std::string separator;
    int minCount;
    StringList expected;
  };
  const Case cases[] = {
      {"trailing separator", "a,b,", ",", 0, {"a", "b", ""}},
      {"empty text padded", "", ",", 3, {"", "", ""}},
      {"empty text", "", ",", 0, {""}},
      {"empty fields kept", "a,,b", ",", 0, {"a", "", "b"}},
      {"blank separator collapses", "  12   34 ", " ", 0, {"12", "34"}},
      {"no separator no padding", "x;y", "", 5, {"x;y"}},
      {"fields not trimmed", " a , b", ",", 0, {" a ", " b"}},
      {"long separator", "1<>2<>3", "<>", 0, {"1", "2", "3"}},
      {"padding", "1,2", ",", 4, {"1", "2", "", ""}},
      {"more than minCount", "1,2,3", ",", 2, {"1", "2", "3"}},
      {"utf8 fields", "点1,测站", ",", 0, {"点1", "测站"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitText(c.text, c.separator, c.minCount), c.expected);
  }
}

TEST(SplitTextAuto, DetectsTheSeparator) {
  EXPECT_EQ(SplitTextAuto("COM2,115200,8,0,1,5", 6), (StringList{"COM2", "115200", "8", "0", "1", "5"}));
  EXPECT_EQ(SplitTextAuto("a b,c", 0), (StringList{"a", "b,c"}));
  EXPECT_EQ(SplitTextAuto("1, 2", 0), (StringList{"1,", "2"}));
  EXPECT_EQ(SplitTextAuto(" abc ", 0), (StringList{"abc"}));
  EXPECT_EQ(SplitTextAuto("1\t2;3", 0), (StringList{"1", "2;3"}));
  EXPECT_EQ(DetectDelimiter("abc", ""), ' ');
  EXPECT_EQ(DetectDelimiter("a;b,c", ";,"), ';');
  EXPECT_EQ(DetectDelimiter("line\nnext,x"), '\n');
}

TEST(TtxtElmor, ItemsAndNumbers) {
  const TtxtElmor fields("P1,12.5m,,x", ",");
  ASSERT_EQ(fields.Count(), 4);
  EXPECT_EQ(fields.Item(0), "P1");
  EXPECT_EQ(fields.Item(fields.Count()), "");
  EXPECT_EQ(fields.Item(-1), "");
  EXPECT_DOUBLE_EQ(fields.ItemFloat(1), 12.5);
  EXPECT_DOUBLE_EQ(fields.ItemFloat(9), 0);
  const TtxtElmor automatic("1 2 3", "");
  EXPECT_EQ(automatic.Count(), 3);
}

TEST(JoinText, ListsAndFloats) {
  EXPECT_EQ(JoinList({"a", "", "c"}, kFieldSeparatorText), "a,,c");
  EXPECT_EQ(JoinList({}, ","), "");
  EXPECT_EQ(JoinFloats(",", 3, {1.5}), "1.5,,");
  EXPECT_EQ(JoinFloats(",", 2, {1, 2, 3}), "1,2");
  EXPECT_EQ(JoinFloats(",", 2, {}), ",,");
  EXPECT_EQ(JoinFloats(";", 2, {0.25, -3}), "0.25;-3");
  EXPECT_EQ(CollapseBlanks(" \t a   b\t\tc  \r\n"), "a b\t\tc");
}

TEST(SubText, ByPosition) {
  struct Case {
    const char* name;
    std::string text;
    int from, count;
    const char* expected;
  };
  const Case cases[] = {
      {"last two", "ABCDEF", 0, 2, "EF"},
      {"rest", "ABCDEF", 3, 0, "CDEF"},
      {"ending at", "ABCDEF", 4, -2, "CD"},
      {"middle", "ABCDEF", 2, 3, "BCD"},
      {"past the end", "ABCDEF", 5, 10, "EF"},
      {"before the start", "ABCDEF", 2, -5, "AB"},
      {"last none", "ABCDEF", 0, 0, ""},
      {"last more than all", "ABC", 0, 9, "ABC"},
      {"from beyond", "ABC", 7, 2, ""},
      {"no partial character at the start", "点AB", 2, 3, "A"},
      {"no partial character at the end", "A点", 1, 3, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SubText(c.text, c.from, c.count), c.expected);
  }
}

TEST(PadText, AlignsAndCuts) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    char pad;
    int mode;
    std::string expected;
  };
  const Case cases[] = {
      {"left pad", "7", 3, '0', 3, "700"},
      {"right pad", "7", 3, '0', 4, "007"},
      {"right keeps last", "12345", 3, '0', 4, "345"},
      {"left keeps first", "12345", 3, '0', 3, "123"},
      {"exact", "123", 3, ' ', 3, "123"},
      {"left cut at character", "点点", 4, ' ', 3, "点 "},
      {"right cut at character", "点点", 4, ' ', 4, " 点"},
      {"other mode unchanged", "ab", 5, '.', 1, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PadText(c.text, c.width, c.pad, c.mode), c.expected);
  }
}

TEST(SmallTexts, RepeatTrimContain) {
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(TrimTrailingChar("000", '0'), "0");
  EXPECT_EQ(TrimTrailingChar(".", '.'), ".");
  EXPECT_EQ(TrimTrailingChar("12.500", '0'), "12.5");
  EXPECT_EQ(TrimTrailingChar("", '0'), "");
  EXPECT_TRUE(ContainsText("SURVEY", "VEY"));
  EXPECT_FALSE(ContainsText("SURVEY", "vey"));
  EXPECT_EQ(Trim("\x01 a b \t"), "a b");
  EXPECT_EQ(ToUpperAscii("pt1点"), "PT1点");
}

TEST(IncrementName, StepsNumberOrLastCharacter) {
  struct Case {
    const char* name;
    std::string text;
    int delta;
    std::string expected;
  };
  const Case cases[] = {
      {"number", "P09", 1, "P10"},
      {"leading zeros dropped", "P009", 1, "P10"},
      {"down", "12", -1, "11"},
      {"grows", "A9", 1, "A10"},
      {"below zero", "0", -1, "-1"},
      {"empty", "", 1, "1"},
      {"decimal unchanged", "1.5", 1, "1.5"},
      {"out of range unchanged", "P99999999999", 1, "P99999999999"},
      {"overflow unchanged", "2147483647", 1, "2147483647"},
      {"letter", "A", 1, "B"},
      {"last letter", "PtA", 1, "PtB"},
      {"letter down", "PtB", -1, "PtA"},
      {"wraps modulo 256", "A", 256, "A"},
      {"would leave ASCII", "z", 10, "z"},
      {"chinese last letter", "点A", 1, "点B"},
      {"code point", "测", 1, "\xE6\xB5\x8C"},
      {"code point down", "\xE6\xB5\x8C", -1, "测"},
      {"code point to four bytes", "\xEF\xBF\xBF", 1, "\xF0\x90\x80\x80"},
      {"surrogate unchanged", "\xED\x9F\xBF", 1, "\xED\x9F\xBF"},
      {"beyond last code point", "\xF4\x8F\xBF\xBF", 1, "\xF4\x8F\xBF\xBF"},
      {"broken byte unchanged", "A\xFF", 1, "A\xFF"},
      {"zero step", "点", 0, "点"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IncrementName(c.text, c.delta), c.expected);
  }
}

TEST(Utf8, CutToBytesKeepsWholeCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"fits", "点A", 4, "点A"},
      {"inside second character", "点A点", 5, "点A"},
      {"inside first character", "点A", 2, ""},
      {"at boundary", "点A点", 3, "点"},
      {"ascii", "ABCDEF", 3, "ABC"},
      {"four byte character", "a\xF0\x9F\x98\x80", 4, "a"},
      {"broken bytes cut plainly", "\x80\x80\x80\x80\x80", 2, "\x80\x80"},
      {"zero", "abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutToBytes(c.text, c.maxBytes), c.expected);
  }
}

TEST(Utf8, DisplayWidthCountsWideCharacters) {
  EXPECT_EQ(DisplayWidth("ABC"), 3);
  EXPECT_EQ(DisplayWidth("测站A"), 5);
  EXPECT_EQ(DisplayWidth("１２"), 4);  // fullwidth digits
  EXPECT_EQ(DisplayWidth("한"), 2);    // Hangul
  EXPECT_EQ(DisplayWidth("°″"), 2);    // narrow symbols
  EXPECT_EQ(DisplayWidth("\xFF\xFE"), 2);
  EXPECT_EQ(DisplayWidth(""), 0);
}

TEST(Lists, FloatsAndLookups) {
  const StringList list = {"1.5", "PT1", "x", "pt1"};
  EXPECT_DOUBLE_EQ(ListFloat(list, 0), 1.5);
  EXPECT_DOUBLE_EQ(ListFloat(list, 2), 0);
  EXPECT_DOUBLE_EQ(ListFloat(list, 4), 0);
  EXPECT_DOUBLE_EQ(ListFloat(list, -1), 0);
  EXPECT_EQ(StringsToFloats({"1", "2.5e1", "z"}), (onearray{1, 25, 0}));
  EXPECT_EQ(IndexOfText(list, "pt1", false), 1);
  EXPECT_EQ(IndexOfText(list, "pt1", true), 3);
  EXPECT_EQ(IndexOfText(list, "Pt1 ", false), -1);
  EXPECT_EQ(IndexOfTextInArray("X", false, {"a", "x"}), 1);
  EXPECT_EQ(IndexOfTextInArray("X", true, {"a", "x"}), -1);
  EXPECT_EQ(CopyList(list), list);
  EXPECT_EQ(NewFilledList(2, "0"), (StringList{"0", "0"}));
  EXPECT_TRUE(NewFilledList(0, "0").empty());
}

}  // namespace
}  // namespace qzv

namespace qzv {
namespace {

TEST(IsValidUtf8, WellFormedTextOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"ASCII 123", true},
      {"测站一", true},
      {"\xF0\x9F\x98\x80", true},  // U+1F600
      {"\xff", false},
      {"A\xfe", false},
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE6\xB5", false},          // cut short
      {"\x80", false},              // stray continuation byte
  };
  for (const auto& [text, valid] : cases) {
    EXPECT_EQ(IsValidUtf8(text), valid) << text;
  }
}

}  // namespace
}  // namespace qzv
