#include "observation/host.h"

namespace qzv {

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
