#include "foundation/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "foundation/number.h"

namespace qzv {
namespace {

constexpr std::string_view kDefaultDelimiters = "\n ,\t;";

bool IsControlOrBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

bool IsDigitOrDot(char c) {
  return (c >= '0' && c <= '9') || c == '.';
}

// UTF-8 decoding without trusting the input: any malformed byte is a
// character of its own.
namespace utf8 {

struct Decoded {
  char32_t codePoint = 0;
  std::size_t length = 1;  // bytes
  bool valid = false;
};

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

bool IsSurrogate(char32_t cp) {
  return cp >= 0xD800 && cp <= 0xDFFF;
}

Decoded Decode(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    return {b0, 1, true};
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
    minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    minimum = 0x10000;
  } else {
    return {};
  }
  if (i + length > text.size()) {
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(b)) {
      return {};
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > kMaxCodePoint || IsSurrogate(cp)) {
    return {};
  }
  return {cp, length, true};
}

std::string Encode(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Start of the well-formed character that contains byte pos, when pos lies
// inside one; else pos itself.
std::size_t CharacterStart(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) {
    return pos;
  }
  std::size_t p = pos;
  while (p > 0 && pos - p < 3 && IsContinuation(static_cast<unsigned char>(text[p]))) {
    --p;
  }
  if (p == pos) {
    return pos;
  }
  const Decoded d = Decode(text, p);
  return d.valid && p + d.length > pos ? p : pos;
}

// Bytes [first, last) narrowed to whole characters.
std::string WholeCharacters(std::string_view text, std::size_t first, std::size_t last) {
  const std::size_t start = CharacterStart(text, first);
  if (start != first) {
    first = start + Decode(text, start).length;
  }
  last = CharacterStart(text, last);
  return first < last ? std::string(text.substr(first, last - first)) : std::string();
}

// East Asian wide and fullwidth characters: two columns.
bool IsWide(char32_t cp) {
  static constexpr std::pair<char32_t, char32_t> kWide[] = {
      {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
      {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
      {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  for (const auto& [lo, hi] : kWide) {
    if (cp >= lo && cp <= hi) {
      return true;
    }
  }
  return false;
}

}  // namespace utf8

}  // namespace

std::string Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsControlOrBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsControlOrBlank(text[end - 1])) {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string ToUpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

std::string CollapseBlanks(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string s;
  s.reserve(trimmed.size());
  for (char c : trimmed) {
    if (c == ' ' && !s.empty() && s.back() == ' ') {
      continue;
    }
    s.push_back(c);
  }
  return s;
}

StringList SplitText(std::string_view text, std::string_view separator, int minCount) {
  StringList items;
  if (separator.empty()) {
    items.emplace_back(text);
    return items;
  }
  std::string collapsed;
  if (separator == " ") {
    collapsed = CollapseBlanks(text);
    text = collapsed;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t p = text.find(separator, start);
    if (p == std::string_view::npos) {
      items.emplace_back(text.substr(start));
      break;
    }
    items.emplace_back(text.substr(start, p - start));
    start = p + separator.size();
  }
  while (minCount > 0 && static_cast<int>(items.size()) < minCount) {
    items.emplace_back();
  }
  return items;
}

char DetectDelimiter(std::string_view text, std::string_view candidates) {
  if (candidates.empty()) {
    candidates = kDefaultDelimiters;
  }
  for (char c : candidates) {
    if (text.find(c) != std::string_view::npos) {
      return c;
    }
  }
  return ' ';
}

StringList SplitTextAuto(std::string_view text, int minCount) {
  const char delimiter = DetectDelimiter(text);
  return SplitText(text, std::string_view(&delimiter, 1), minCount);
}

std::string JoinList(const StringList& list, std::string_view separator) {
  std::string s;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      s += separator;
    }
    s += list[i];
  }
  return s;
}

std::string JoinFloats(std::string_view separator, int count, const onearray& values) {
  const int n = static_cast<int>(values.size());
  std::string s;
  for (int i = 0; i < std::min(n, count); ++i) {
    if (i > 0) {
      s += separator;
    }
    s += FormatNum(0, 4, values[i]);
  }
  for (int i = n; i < count; ++i) {
    s += separator;
  }
  return s;
}

TtxtElmor::TtxtElmor(std::string_view text, std::string_view separator)
    : items(separator.empty() ? SplitTextAuto(text, 0) : SplitText(text, separator, 0)) {}

std::string TtxtElmor::Item(int i) const {
  return i >= 0 && i < Count() ? items[static_cast<std::size_t>(i)] : std::string();
}

double TtxtElmor::ItemFloat(int i) const {
  return StrToFloatX(Item(i));
}

std::string SubText(std::string_view text, int from, int count) {
  const long long length = static_cast<long long>(text.size());
  long long first = 0;  // 0-based, inclusive
  long long last = 0;   // 0-based, exclusive
  if (from <= 0) {
    if (from < 0 || count <= 0) {
      return {};
    }
    first = length - count;
    last = length;
  } else if (count > 0) {
    first = from - 1LL;
    last = first + count;
  } else if (count == 0) {
    first = from - 1LL;
    last = length;
  } else {
    last = from;
    first = last + count;
  }
  first = std::clamp(first, 0LL, length);
  last = std::clamp(last, first, length);
  return utf8::WholeCharacters(text, static_cast<std::size_t>(first), static_cast<std::size_t>(last));
}

std::string RepeatChar(char ch, int count) {
  return count < 1 ? std::string() : std::string(static_cast<std::size_t>(count), ch);
}

std::string PadText(std::string_view text, int width, char padChar, int mode) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (mode == 3) {
    std::string s = CutToBytes(text, w);
    s.append(w - s.size(), padChar);
    return s;
  }
  if (mode == 4) {
    std::string s =
        text.size() > w ? utf8::WholeCharacters(text, text.size() - w, text.size()) : std::string(text);
    s.insert(0, w - s.size(), padChar);
    return s;
  }
  return std::string(text);
}

std::string TrimTrailingChar(std::string_view text, char ch) {
  std::size_t end = text.size();
  while (end > 1 && text[end - 1] == ch) {
    --end;
  }
  return std::string(text.substr(0, end));
}

bool ContainsText(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string CutToBytes(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) {
    return std::string(text);
  }
  return std::string(text.substr(0, utf8::CharacterStart(text, maxBytes)));
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80;  // bounds of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
      high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) {
      return false;
    }
    for (int k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
        return false;
      }
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

int DisplayWidth(std::string_view text) {
  int width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const utf8::Decoded d = utf8::Decode(text, i);
    width += d.valid && utf8::IsWide(d.codePoint) ? 2 : 1;
    i += d.length;
  }
  return width;
}

std::string IncrementName(std::string_view name, int delta) {
  std::string s = name.empty() ? std::string("0") : std::string(name);
  if (IsDigitOrDot(s.back())) {
    std::size_t start = s.size();
    while (start > 0 && IsDigitOrDot(s[start - 1])) {
      --start;
    }
    std::int32_t number = 0;
    const auto r = std::from_chars(s.data() + start, s.data() + s.size(), number);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
      return s;  // holds a '.' or is out of range
    }
    const long long next = static_cast<long long>(number) + delta;
    if (next < std::numeric_limits<std::int32_t>::min() || next > std::numeric_limits<std::int32_t>::max()) {
      return s;
    }
    return s.substr(0, start) + std::to_string(next);
  }
  // The last character steps as a code point; an ASCII character wraps
  // modulo 256 but must stay ASCII to remain a character on its own.
  const std::size_t start = utf8::CharacterStart(s, s.size() - 1);
  const utf8::Decoded last = utf8::Decode(s, start);
  if (!last.valid) {
    return s;
  }
  long long cp = static_cast<long long>(last.codePoint) + delta;
  if (last.codePoint < 0x80) {
    cp = ((cp % 256) + 256) % 256;
    if (cp >= 0x80) {
      return s;
    }
  } else if (cp < 0 || cp > utf8::kMaxCodePoint || utf8::IsSurrogate(static_cast<char32_t>(cp))) {
    return s;
  }
  return s.substr(0, start) + utf8::Encode(static_cast<char32_t>(cp));
}

}  // namespace qzv
