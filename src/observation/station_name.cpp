#include "observation/station_name.h"

namespace qzv {
namespace {

constexpr std::string_view kForbidden = "\\/:*?\"<>|,";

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

const std::string kRule = "\r\n测站名不能含有 \\ / : * ? \" < > | , 及控制字符，也不能含有“..”。";

}  // namespace

std::string StationNameError(std::string_view name) {
  if (name.empty()) {
    return "测站名为空！";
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

}  // namespace qzv
