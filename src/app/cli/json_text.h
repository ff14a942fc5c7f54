#pragma once
// The one way the command line writes JSON.

#include <nlohmann/json.hpp>
#include <string>

namespace qzv::cli {

// Indented JSON text. Bytes that are not UTF-8 (a name read from a damaged
// file) come out as U+FFFD instead of aborting the output.
inline std::string JsonText(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qzv::cli
