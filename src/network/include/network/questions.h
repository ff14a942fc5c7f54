#pragma once
// Questions the adjustment puts to the operator. The window shows them as
// yes/no boxes; the command line answers from its options.
#include <string>

#include "foundation/types.h"

namespace qzv {

class TquestionAsker {
 public:
  virtual ~TquestionAsker() = default;
  // true for Yes.
  virtual bool AskYesNo(const std::string& question) = 0;
};

// Gives the same answer to every question and keeps the questions asked.
class TfixedAnswer : public TquestionAsker {
 public:
  explicit TfixedAnswer(bool answer) : answer_(answer) {}
  bool AskYesNo(const std::string& question) override {
    asked.push_back(question);
    return answer_;
  }
  StringList asked;

 private:
  bool answer_;
};

}  // namespace qzv
