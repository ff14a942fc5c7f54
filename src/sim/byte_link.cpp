#include "sim/byte_link.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace qzv::sim {

namespace {

// Both directions of the line under one lock.
struct LinkState {
  std::mutex mutex;
  std::condition_variable changed;
  std::string toClient;
  std::string toInstrument;
  bool closed = false;
};

class LinkEnd : public BytePort {
 public:
  LinkEnd(std::shared_ptr<LinkState> state, bool isClient) : state_(std::move(state)), isClient_(isClient) {}
  ~LinkEnd() override { Close(); }

  bool Write(std::string_view bytes) override {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) {
      return false;
    }
    Outgoing().append(bytes);
    state_->changed.notify_all();
    return true;
  }
  std::size_t Available() override {
    std::lock_guard lock(state_->mutex);
    return Incoming().size();
  }
  std::string Read(std::size_t maxBytes) override {
    std::lock_guard lock(state_->mutex);
    std::string& in = Incoming();
    const std::size_t n = std::min(maxBytes, in.size());
    std::string out = in.substr(0, n);
    in.erase(0, n);
    return out;
  }
  void Purge() override {
    std::lock_guard lock(state_->mutex);
    Incoming().clear();
  }
  bool WaitReadable(std::int64_t timeoutMs) override {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::milliseconds(std::max<std::int64_t>(timeoutMs, 0)),
                             [&] { return !Incoming().empty(); });
    return !Incoming().empty();
  }
  bool Close() override {
    std::lock_guard lock(state_->mutex);
    if (closedHere_) {
      return false;
    }
    closedHere_ = true;
    state_->closed = true;
    state_->changed.notify_all();
    return true;
  }

 private:
  std::string& Incoming() { return isClient_ ? state_->toClient : state_->toInstrument; }
  std::string& Outgoing() { return isClient_ ? state_->toInstrument : state_->toClient; }

  std::shared_ptr<LinkState> state_;
  bool isClient_;
  bool closedHere_ = false;
};

}  // namespace

BytePortPair MakeLinkPair() {
  auto state = std::make_shared<LinkState>();
  return {std::make_unique<LinkEnd>(state, true), std::make_unique<LinkEnd>(state, false)};
}

}  // namespace qzv::sim
