#include "sim/simulator.h"

#include <chrono>
#include <cstdio>

#include "sim/byte_link.h"

namespace qzv::sim {

namespace {

std::int64_t WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sleeps ms real milliseconds in short steps so that stop is noticed.
void SleepUnlessStopped(double ms, const std::atomic<bool>& stop) {
  using namespace std::chrono;
  const auto end =
      steady_clock::now() + duration_cast<steady_clock::duration>(duration<double, std::milli>(ms));
  while (!stop.load()) {
    const auto now = steady_clock::now();
    if (now >= end) {
      return;
    }
    std::this_thread::sleep_for(
        std::min<steady_clock::duration>(end - now, duration_cast<steady_clock::duration>(milliseconds(50))));
  }
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Junk(int bytes, std::uint32_t seed) {
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Printable, never CR or LF, so the junk cannot end a line by itself.
    out += static_cast<char>('!' + (seed >> 16) % 90);
  }
  return out;
}

}  // namespace

std::unique_ptr<Simulator> Simulator::Create(SimOptions options, std::string& err) {
  err.clear();
  const std::string model = options.model.empty() ? options.scene.model : options.model;
  const std::optional<Profile> profile = ProfileOfModel(model);
  if (!profile) {
    err = "unknown instrument model \"" + model + "\"";
    return nullptr;
  }
  return std::unique_ptr<Simulator>(new Simulator(std::move(options), *profile, model));
}

Simulator::Simulator(SimOptions options, Profile profile, std::string model)
    : options_(std::move(options)),
      instrument_(options_.scene, profile, std::move(model)),
      responder_(profile == Profile::Sokkia ? MakeSokkiaResponder() : MakeGeoComResponder()),
      startMs_(WallMs()) {
  const std::vector<Fault> faults = std::move(options_.faults);
  options_.faults.clear();
  for (const Fault& f : faults) {
    AddFault(f);
  }
}

void Simulator::AddFault(const Fault& fault) {
  if (fault.kind == Fault::Kind::Vanish) {
    if (Prism* p = instrument_.FindPrism(fault.target)) {
      p->vanishAfter = fault.after;
    }
    return;
  }
  if (fault.kind == Fault::Kind::Stray) {
    if (Prism* p = instrument_.FindPrism(fault.target)) {
      p->strayTo = fault.to;
      p->strays = fault.count > 0 ? fault.count : -1;
    }
    return;
  }
  std::lock_guard lock(faultMutex_);
  options_.faults.push_back(fault);
}

Fault* Simulator::TakeFault(Fault::Kind kind, const std::string& key) {
  std::lock_guard lock(faultMutex_);
  for (Fault& f : options_.faults) {
    if (f.kind != kind || (!f.request.empty() && f.request != key)) {
      continue;
    }
    if (f.count > 0 && f.used >= f.count) {
      continue;
    }
    ++f.used;
    return &f;
  }
  return nullptr;
}

Response Simulator::Handle(std::string_view line) {
  ++requests_;
  const std::string key = responder_->KeyOf(line);
  std::optional<std::uint16_t> forced;
  if (const Fault* f = TakeFault(Fault::Kind::ReturnCode, key)) {
    forced = static_cast<std::uint16_t>(f->code);
  }
  Log(">", line);
  Response r = responder_->Handle(line, instrument_, forced);
  // Characters on the line: request and reply with their framing, 10 bits each.
  const double chars = static_cast<double>(line.size() + 3 + (r.reply ? r.text.size() + 2 : 0));
  const double total = r.durationMs + chars * 10 * 1000 / std::max(options_.baud, 1);
  instrument_.clockMs += total;
  instrumentTimeUs_ += static_cast<std::int64_t>(total * 1000);
  r.durationMs = total;
  return r;
}

void Simulator::Log(const char* direction, std::string_view text) {
  if (options_.log == nullptr) {
    return;
  }
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%10.3f %10.3f ", (WallMs() - startMs_) / 1000.0,
                instrument_.clockMs / 1000.0);
  *options_.log << stamp << direction << " " << Printable(text) << "\n";
  options_.log->flush();
}

void Simulator::Send(BytePort& port, const std::string& key, const Response& r,
                     const std::atomic<bool>& stop) {
  if (!r.reply || TakeFault(Fault::Kind::NoReply, key) != nullptr) {
    Log("-", "(no reply)");
    return;
  }
  const std::string text = r.text + "\r\n";
  if (const Fault* f = TakeFault(Fault::Kind::Late, key)) {
    SleepUnlessStopped(f->delayMs, stop);
  }
  if (const Fault* f = TakeFault(Fault::Kind::Garbage, key)) {
    port.Write(Junk(f->bytes, static_cast<std::uint32_t>(requests_.load())));
  }
  if (const Fault* f = TakeFault(Fault::Kind::Flood, key)) {
    port.Write(Junk(f->bytes, 7));
  }
  Log("<", r.text);
  if (const Fault* f = TakeFault(Fault::Kind::Split, key)) {
    const std::size_t n = static_cast<std::size_t>(f->pieces);
    const std::size_t size = (text.size() + n - 1) / n;
    for (std::size_t at = 0; at < text.size(); at += size) {
      port.Write(std::string_view(text).substr(at, size));
      if (at + size < text.size()) {
        SleepUnlessStopped(20, stop);
      }
    }
    return;
  }
  port.Write(text);
}

void Simulator::Serve(BytePort& port, const std::atomic<bool>& stop) {
  std::string pending;
  while (!stop.load()) {
    if (!port.WaitReadable(100)) {
      continue;
    }
    pending += port.Read(port.Available() + 1);
    std::size_t lf;
    while ((lf = pending.find('\n')) != std::string::npos && !stop.load()) {
      std::string line = pending.substr(0, lf);
      pending.erase(0, lf + 1);
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      // The LF in front of every request ends an empty line: no reply.
      if (line.empty()) {
        continue;
      }
      const std::string key = responder_->KeyOf(line);
      const Response r = Handle(line);
      SleepUnlessStopped(r.durationMs * options_.timeScale, stop);
      Send(port, key, r, stop);
    }
    if (pending.size() > 4096) {
      pending.clear();
    }
  }
}

InProcessSimulator::InProcessSimulator(std::unique_ptr<Simulator> simulator)
    : simulator_(std::move(simulator)) {
  BytePortPair pair = MakeLinkPair();
  client_ = std::move(pair.client);
  instrument_ = std::move(pair.instrument);
  thread_ = std::thread([this] { simulator_->Serve(*instrument_, stop_); });
}

InProcessSimulator::~InProcessSimulator() {
  stop_ = true;
  thread_.join();
  instrument_->Close();
}

std::unique_ptr<BytePort> InProcessSimulator::TakeClientPort() {
  return std::move(client_);
}

PortOpener InProcessSimulator::Opener() {
  return [this](const CommParams& params, std::string& err) -> std::unique_ptr<BytePort> {
    if (!client_) {
      err = "Open Port " + params.port + " Error!";
    }
    return std::move(client_);
  };
}

}  // namespace qzv::sim
