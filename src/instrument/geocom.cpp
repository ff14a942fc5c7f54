#include "instrument/geocom.h"

#include <limits>

#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {

std::string GeoComRequest(int rpc, std::initializer_list<std::string> args) {
  std::string r = "%R1Q," + std::to_string(rpc) + ":";
  bool first = true;
  for (const std::string& a : args) {
    if (!first) {
      r += ',';
    }
    r += a;
    first = false;
  }
  return r;
}

std::string GeoComAngle(double rad) {
  return FormatNum(12, 9, rad);
}
std::string GeoComLength(double metres) {
  return FormatNum(12, 4, metres);
}

namespace {

// A whole number of at most 9 digits, or -1.
std::int32_t WholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return -1;
  }
  return StrToIntX(text);
}

}  // namespace

GeoComReply ParseGeoComReply(std::string_view reply) {
  GeoComReply result;
  if (reply.empty()) {
    return result;
  }
  result.empty = false;
  const std::size_t start = reply.find("%R1P,");
  if (start == std::string_view::npos) {
    return result;  // bytes that are no reply of the protocol
  }
  // A notification line may follow the reply in the same read.
  std::string_view text = reply.substr(start + 5);
  text = text.substr(0, text.find_first_of("\r\n"));
  const std::size_t colon = text.find(':');
  const std::size_t comma = text.find(',');
  if (colon == std::string_view::npos || comma == std::string_view::npos || comma > colon ||
      WholeNumber(Trim(text.substr(0, comma))) < 0) {
    return result;
  }
  result.transactionId = WholeNumber(Trim(text.substr(comma + 1, colon - comma - 1)));
  if (result.transactionId < 0) {
    return result;
  }
  text.remove_prefix(colon + 1);
  result.values = SplitText(text, ",");
  if (!result.values.empty()) {
    const std::string first = Trim(result.values.front());
    if (!first.empty() && ((first[0] >= '0' && first[0] <= '9') || first[0] == '.')) {
      const std::int32_t code = StrToIntX(first);
      result.returnCode = code < 0 || code > 65535 ? 65535 : static_cast<std::uint16_t>(code);
    }
    result.values.erase(result.values.begin());
  }
  return result;
}

std::int32_t GeoComTransactionId(std::string_view request) {
  const std::size_t start = request.find("%R1Q,");
  if (start == std::string_view::npos) {
    return -1;
  }
  std::string_view head = request.substr(start + 5);
  head = head.substr(0, head.find(':'));
  const std::size_t comma = head.find(',');
  return comma == std::string_view::npos ? 0 : WholeNumber(Trim(head.substr(comma + 1)));
}

bool GeoComReplyComplete(std::string_view acc, std::string_view terminator) {
  if (terminator.empty() || !acc.ends_with(terminator)) {
    return false;
  }
  // Any whole line that is not a notification is the reply (or what the
  // instrument answers instead of one).
  std::size_t start = 0;
  std::size_t end;
  while ((end = acc.find(terminator, start)) != std::string_view::npos) {
    std::string_view line = acc.substr(start, end - start);
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') {
      line.remove_prefix(1);
    }
    if (!line.empty() && !line.starts_with("%N")) {
      return true;
    }
    start = end + terminator.size();
  }
  return false;
}

}  // namespace qzv
