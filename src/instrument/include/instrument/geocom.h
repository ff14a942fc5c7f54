#pragma once
// GeoCOM ASCII requests and replies as byte texts, apart from any port:
// "%R1Q,<rpc>:<args>" out, "%R1P,<general rc>,<trid>:<rc>[,values]" back.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

// "%R1Q,<rpc>:" followed by the arguments joined with ",".
std::string GeoComRequest(int rpc, std::initializer_list<std::string> args = {});

// Reals in requests: angles 9 decimals, coordinates and heights 4.
std::string GeoComAngle(double rad);
std::string GeoComLength(double metres);

struct GeoComReply {
  bool empty = true;  // no text at all: values are left alone
  std::uint16_t returnCode = 65535;
  std::int32_t transactionId = -1;  // of the header; -1 without a readable header
  StringList values;                // the values after the return code
};

// Reads a reply text: the line from the first "%R1P," on, whose header
// "<general rc>,<trid>:" must be two whole numbers; the return code after
// the ":" (65535 unless it starts with a digit or '.'); then the values,
// empty fields kept. A text without such a line is no reply: return code
// 65535, no values.
GeoComReply ParseGeoComReply(std::string_view reply);

// The transaction id of a request "%R1Q,<rpc>[,<trid>]:…": 0 when it has
// none (the instrument then answers with 0), -1 when it is not a request.
std::int32_t GeoComTransactionId(std::string_view request);

// True when acc ends with the terminator and holds a whole line that is
// not an instrument notification ("%N…"); notifications may come before or
// after the reply.
bool GeoComReplyComplete(std::string_view acc, std::string_view terminator);

}  // namespace qzv
