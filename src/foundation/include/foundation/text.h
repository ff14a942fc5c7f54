#pragma once
// The field splitter every reader uses, and small text routines.
// Texts are UTF-8 byte strings; positions in SubText are 1-based.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

// The program-wide field separator of every comma-separated file.
inline constexpr char FieldSeparator = ',';
inline constexpr std::string_view kFieldSeparatorText = ",";

// Fields of text split at separator; empty fields kept, padded with empty
// items to minCount. An empty separator gives text as the only item; a
// single blank separator collapses blanks first.
StringList SplitText(std::string_view text, std::string_view separator, int minCount = 0);
// First character of candidates that occurs in text, or a blank. Empty
// candidates: line feed, blank, ",", tab, ";".
char DetectDelimiter(std::string_view text, std::string_view candidates = {});
StringList SplitTextAuto(std::string_view text, int minCount = 0);
std::string CollapseBlanks(std::string_view text);
std::string JoinList(const StringList& list, std::string_view separator);
std::string JoinFloats(std::string_view separator, int count, const onearray& values);

// The fields of one text.
class TtxtElmor {
 public:
  TtxtElmor(std::string_view text, std::string_view separator);
  int Count() const { return static_cast<int>(items.size()); }
  std::string Item(int i) const;
  double ItemFloat(int i) const;

  StringList items;
};

std::string SubText(std::string_view text, int from, int count);
std::string RepeatChar(char ch, int count);
// mode 3: left-aligned (pad or keep the first width characters);
// mode 4: right-aligned (pad in front or keep the last width characters).
std::string PadText(std::string_view text, int width, char padChar, int mode);
std::string TrimTrailingChar(std::string_view text, char ch);
bool ContainsText(std::string_view text, std::string_view part);
// Steps the trailing number, or the last character (code point), by delta.
std::string IncrementName(std::string_view name, int delta);

// UTF-8 helpers: a text cut to at most maxBytes without splitting a
// character; the display width (CJK characters count two columns).
std::string CutToBytes(std::string_view text, std::size_t maxBytes);
int DisplayWidth(std::string_view text);
// Whether text is well-formed UTF-8 (no stray, overlong or surrogate
// sequences and nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);
std::string Trim(std::string_view text);  // characters of code 0 to 32 at both ends
std::string ToUpperAscii(std::string_view text);

}  // namespace qzv
