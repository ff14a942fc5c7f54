#pragma once
// A scripted GeoCOM peer: answers each request from a table of reply
// bodies ("<rc>[,values]"), keyed by the whole request or by its
// "%R1Q,<rpc>:" head. "-" means no reply.

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "scripted_port.h"

namespace qzv::testing {

struct GeoComScript {
  std::map<std::string, std::deque<std::string>> once;  // used first, in order
  std::map<std::string, std::string> always;
  std::string fallback = "0";
  std::int64_t replyDelayMs = 0;

  std::string BodyFor(const std::string& line) {
    auto q = once.find(line);
    if (q == once.end()) {
      q = once.find(Head(line));
    }
    if (q != once.end() && !q->second.empty()) {
      std::string body = q->second.front();
      q->second.pop_front();
      return body;
    }
    if (auto a = always.find(line); a != always.end()) {
      return a->second;
    }
    if (auto a = always.find(Head(line)); a != always.end()) {
      return a->second;
    }
    return fallback;
  }

  static std::string Head(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? line : line.substr(0, colon + 1);
  }

  void Attach(ScriptedPort& port) {
    port.peer = [this](ScriptedPort& p, const std::string& line) {
      const std::string body = BodyFor(line);
      if (body != "-") {
        p.Reply("%R1P,0,0:" + body, replyDelayMs);
      }
    };
  }
};

}  // namespace qzv::testing
