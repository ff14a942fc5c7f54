#pragma once
// Replies of the Sokkia SET command set as byte texts: a code word, one
// blank, then comma-separated fields.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

// Code words of the measuring replies.
inline constexpr char kSokkiaAnglesCode = '\x10';
inline constexpr char kSokkiaDistanceCode = '\x11';

struct SokkiaReply {
  bool empty = true;
  std::string code;  // text before the first blank (first character without one)
  std::uint16_t returnCode = 65535;
  // The fields; for measuring codes items 0, 1, 2 are direction and zenith
  // (radians) and slope distance.
  StringList values;
};

SokkiaReply ParseSokkiaReply(std::string_view reply);

}  // namespace qzv
