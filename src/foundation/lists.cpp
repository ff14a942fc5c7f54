#include "foundation/lists.h"

#include <fstream>
#include <ios>
#include <iterator>

#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {
namespace {

template <typename Texts>
int IndexOf(const Texts& texts, std::string_view key, bool caseSensitive) {
  const std::string folded = caseSensitive ? std::string() : ToUpperAscii(key);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (caseSensitive ? texts[i] == key : ToUpperAscii(texts[i]) == folded) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

double ListFloat(const StringList& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? StrToFloatX(list[static_cast<std::size_t>(i)]) : 0;
}

onearray StringsToFloats(const StringList& list) {
  onearray values;
  values.reserve(list.size());
  for (const std::string& item : list) {
    values.push_back(StrToFloatX(item));
  }
  return values;
}

int IndexOfText(const StringList& list, std::string_view key, bool caseSensitive) {
  return IndexOf(list, key, caseSensitive);
}

int IndexOfTextInArray(std::string_view key, bool caseSensitive, const TarrString& texts) {
  return IndexOf(texts, key, caseSensitive);
}

StringList CopyList(const StringList& list) {
  return list;
}

StringList NewFilledList(int count, std::string_view text) {
  return count < 1 ? StringList() : StringList(static_cast<std::size_t>(count), std::string(text));
}

StringList LoadListIfExists(const std::string& fileName) {
  StringList lines;
  std::ifstream in(PathFromUtf8(fileName), std::ios::binary);
  if (!in) {
    return lines;
  }
  std::string content;
  try {
    // The stream throws from inside the iterator when the read itself fails
    // (a folder, a device error) instead of setting badbit.
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return lines;
  }
  if (in.bad()) {
    return lines;
  }
  std::string_view rest(content);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
    rest.remove_prefix(3);  // byte order mark written by some Windows editors
  }
  // Lines end in LF, CR LF or a lone CR (files from old Mac editors).
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\r\n");
    lines.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    const bool crLf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

std::string ReadFileLine(const std::string& fileName, int i) {
  const StringList lines = LoadListIfExists(fileName);
  return i >= 0 && i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : std::string();
}

}  // namespace qzv
