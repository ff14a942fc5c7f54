#pragma once
// Every question the instrument layer (and the observation engine) puts to
// the operator goes through this interface; the core never shows a window.
// The window program answers with message boxes, the command line from the
// terminal, tests from a script.

#include <optional>
#include <string>

namespace qzv {

enum class PromptAnswer { Yes, No, Retry, Help };

class OperatorPrompts {
 public:
  virtual ~OperatorPrompts() = default;
  // A question with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // Buttons Yes, No and Retry.
  virtual PromptAnswer AskYesNoRetry(const std::string& caption, const std::string& text) = 0;
  // Buttons Yes, No, Retry and Help.
  virtual PromptAnswer AskYesNoRetryHelp(const std::string& caption, const std::string& text) = 0;
  // An input box; the confirmed text, or nothing when cancelled.
  virtual std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                               const std::string& initial) = 0;
  // A message with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
};

// The operator who is not there: every question is answered No, every input
// cancelled, messages are dropped. Used where no operator was given.
class AbsentOperator : public OperatorPrompts {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  PromptAnswer AskYesNoRetry(const std::string&, const std::string&) override { return PromptAnswer::No; }
  PromptAnswer AskYesNoRetryHelp(const std::string&, const std::string&) override { return PromptAnswer::No; }
  std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void ShowMessage(const std::string&) override {}
};

}  // namespace qzv
