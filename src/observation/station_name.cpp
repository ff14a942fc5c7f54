#include "observation/station_name.h"

#include "foundation/text.h"

namespace qzv {
namespace {

constexpr std::string_view kForbidden = "\\/:*?\"<>|,";
// Characters that mark a line of a station file ("*" station, "=" set,
// "+" target, "@" results): a name that begins a line must not start with one.
constexpr std::string_view kLineMarkers = "*=+@";

// Number of UTF-8 characters (lead bytes).
int CharacterCount(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++count;
    }
  }
  return count;
}

const std::string kRule =
    "\r\n测站名不能含有 \\ / : * ? \" < > | , 及控制字符，不能以 = + @ 开头，也不能含有“..”。";

}  // namespace

std::string StationNameError(std::string_view name) {
  if (name.empty()) {
    return "测站名为空！";
  }
  if (!IsValidUtf8(name)) {
    return "测站名不是有效的UTF-8文字！";
  }
  if (kLineMarkers.find(name.front()) != std::string_view::npos) {
    return "测站名不能以“" + std::string(1, name.front()) + "”开头！" + kRule;
  }
  if (CharacterCount(name) > kMaxStationNameLength) {
    return "测站名太长！最多" + std::to_string(kMaxStationNameLength) + "个字符。";
  }
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) {
      return "测站名含有控制字符！" + kRule;
    }
    if (kForbidden.find(c) != std::string_view::npos) {
      return "测站名含有不允许的字符“" + std::string(1, c) + "”！" + kRule;
    }
  }
  if (name.find("..") != std::string_view::npos) {
    return "测站名不能含有“..”！" + kRule;
  }
  if (name.back() == '.' || name.back() == ' ') {
    return "测站名不能以“.”或空格结尾！";
  }
  return {};
}

std::string PointNameError(std::string_view name) {
  if (name.empty()) {
    return "点名为空";
  }
  if (!IsValidUtf8(name)) {
    return "点名不是有效的UTF-8文字";
  }
  if (kLineMarkers.find(name.front()) != std::string_view::npos) {
    return "点名不能以“" + std::string(1, name.front()) + "”开头";
  }
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) {
      return "点名含有控制字符";
    }
    if (c == ',' || c == ':') {
      return "点名含有不允许的字符“" + std::string(1, c) + "”";
    }
  }
  return {};
}

}  // namespace qzv
