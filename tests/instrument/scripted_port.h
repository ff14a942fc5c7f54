#pragma once
// Test doubles for the instrument layer: a clock that only moves when
// told, a port whose peer is a script running on that clock, and an
// operator who answers from a list.

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instrument/byte_port.h"
#include "instrument/clock.h"
#include "instrument/operator_prompts.h"

namespace qzv::testing {

class FakeClock : public Clock {
 public:
  std::int64_t NowMs() override { return now; }
  void SleepMs(std::int64_t ms) override {
    if (ms > 0) {
      now += ms;
      slept += ms;
    }
  }
  std::int64_t now = 1000000;
  std::int64_t slept = 0;
};

// Bytes arrive at scheduled times of the fake clock; waiting for them
// moves the clock forward instead of sleeping.
class ScriptedPort : public BytePort {
 public:
  // Called with each written request line (framing removed).
  using Peer = std::function<void(ScriptedPort& port, const std::string& line)>;

  explicit ScriptedPort(FakeClock& clock) : clock_(clock) {}

  // Schedules bytes delayMs after now.
  void Deliver(const std::string& bytes, std::int64_t delayMs = 0) {
    incoming_.push_back({clock_.now + delayMs, bytes});
  }
  // A reply line with its terminator.
  void Reply(const std::string& line, std::int64_t delayMs = 0) { Deliver(line + "\r\n", delayMs); }

  bool Write(std::string_view bytes) override {
    if (failWrites) {
      return false;
    }
    written.emplace_back(bytes);
    std::string line(bytes);
    while (!line.empty() && (line.front() == '\n')) {
      line.erase(0, 1);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.pop_back();
    }
    lines.push_back(line);
    if (peer) {
      peer(*this, line);
    }
    return true;
  }
  std::size_t Available() override {
    std::size_t n = 0;
    for (const auto& d : incoming_) {
      if (d.at <= clock_.now) {
        n += d.bytes.size();
      }
    }
    return n;
  }
  std::string Read(std::size_t maxBytes) override {
    std::string out;
    while (!incoming_.empty() && incoming_.front().at <= clock_.now && out.size() < maxBytes) {
      auto& d = incoming_.front();
      const std::size_t take = std::min(maxBytes - out.size(), d.bytes.size());
      out += d.bytes.substr(0, take);
      d.bytes.erase(0, take);
      if (d.bytes.empty()) {
        incoming_.pop_front();
      }
    }
    return out;
  }
  void Purge() override {
    while (!incoming_.empty() && incoming_.front().at <= clock_.now) {
      purged += incoming_.front().bytes;
      incoming_.pop_front();
    }
  }
  bool WaitReadable(std::int64_t timeoutMs) override {
    if (Available() > 0) {
      return true;
    }
    if (!incoming_.empty() && incoming_.front().at <= clock_.now + timeoutMs) {
      clock_.now = incoming_.front().at;
      return true;
    }
    clock_.now += std::max<std::int64_t>(timeoutMs, 0);
    return false;
  }
  bool Close() override { return true; }

  Peer peer;
  bool failWrites = false;
  std::vector<std::string> written;  // bytes of each write
  std::vector<std::string> lines;    // the same without framing
  std::string purged;                // bytes discarded before requests

 private:
  struct Delivery {
    std::int64_t at;
    std::string bytes;
  };
  FakeClock& clock_;
  std::deque<Delivery> incoming_;
};

// Answers from queues; a question without a queued answer is answered No
// (input: cancelled). Records every question.
class ScriptedOperator : public OperatorPrompts {
 public:
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    Record(caption, text);
    return Next() == PromptAnswer::Yes;
  }
  PromptAnswer AskYesNoRetry(const std::string& caption, const std::string& text) override {
    Record(caption, text);
    return Next();
  }
  PromptAnswer AskYesNoRetryHelp(const std::string& caption, const std::string& text) override {
    Record(caption, text);
    return Next();
  }
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string&) override {
    Record(caption, prompt);
    if (inputs.empty()) {
      return std::nullopt;
    }
    auto v = inputs.front();
    inputs.pop_front();
    return v;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  std::deque<PromptAnswer> answers;
  std::deque<std::optional<std::string>> inputs;
  std::vector<std::string> captions;
  std::vector<std::string> texts;
  std::vector<std::string> messages;

 private:
  void Record(const std::string& caption, const std::string& text) {
    captions.push_back(caption);
    texts.push_back(text);
  }
  PromptAnswer Next() {
    if (answers.empty()) {
      return PromptAnswer::No;
    }
    const PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace qzv::testing
