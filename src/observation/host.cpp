#include "observation/host.h"

namespace qzv {

namespace {
constexpr const char* kAimMark = "照准 ";
constexpr const char* kAimEnd = " 点后按 OK !";
constexpr const char* kLeftMark = "正镜 ";
constexpr const char* kRightMark = "倒镜 ";
}  // namespace

std::string AimPromptText(bool faceLeft, bool needDir, bool needZen, bool needDist, const std::string& name) {
  const std::string what =
      std::string(needDir ? "方向值" : "") + " " + (needZen ? "天顶距" : "") + " " + (needDist ? "距离" : "");
  return std::string(faceLeft ? kLeftMark : kRightMark) + "测量 " + what + "\r" + kAimMark + name + kAimEnd;
}

std::optional<AimRequest> ParseAimPrompt(const std::string& text) {
  const std::string mark = std::string("\r") + kAimMark;
  const auto from = text.find(mark);
  const auto to = text.rfind(kAimEnd);
  if (from == std::string::npos || to == std::string::npos || to < from + mark.size()) {
    return std::nullopt;
  }
  const bool left = text.rfind(kLeftMark, 0) == 0;
  if (!left && text.rfind(kRightMark, 0) != 0) {
    return std::nullopt;
  }
  AimRequest request{text.substr(from + mark.size(), to - from - mark.size()), left};
  if (request.target.empty()) {
    return std::nullopt;
  }
  return request;
}

bool SynchronisedPrompts::AskYesNo(const std::string& caption, const std::string& text) {
  bool answer = false;
  host_.Synchronise([&] { answer = host_.AskYesNo(caption, text); });
  return answer;
}

PromptAnswer SynchronisedPrompts::AskYesNoRetry(const std::string& caption, const std::string& text) {
  PromptAnswer answer = PromptAnswer::No;
  host_.Synchronise([&] { answer = host_.AskYesNoRetry(caption, text); });
  return answer;
}

PromptAnswer SynchronisedPrompts::AskYesNoRetryHelp(const std::string& caption, const std::string& text) {
  PromptAnswer answer = PromptAnswer::No;
  host_.Synchronise([&] { answer = host_.AskYesNoRetryHelp(caption, text); });
  return answer;
}

std::optional<std::string> SynchronisedPrompts::InputText(const std::string& caption,
                                                          const std::string& prompt,
                                                          const std::string& initial) {
  std::optional<std::string> answer;
  host_.Synchronise([&] { answer = host_.InputText(caption, prompt, initial); });
  return answer;
}

void SynchronisedPrompts::ShowMessage(const std::string& text) {
  host_.Synchronise([&] { host_.ShowMessage(text); });
}

}  // namespace qzv
