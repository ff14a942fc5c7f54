#pragma once
// What a station observation needs from the program that runs it: a way to
// run a step on the thread that owns the measurement document (the window
// program's main thread; tests and the command line run steps directly),
// and the operator, asked with the fixed texts and button sets of the
// measurement. Everything the worker shows or asks goes through here.

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/types.h"
#include "instrument/operator_prompts.h"
#include "station/limits.h"

namespace qzv {

// The answer to a pointing whose readings were rejected five times in a row.
enum class RejectedAnswer {
  retry,  // measure the target again
  skip,   // leave its values empty, flagged 255
  end,    // end the measurement (the station is saved)
};

// The station data check form, opened modally by the 2C check of a set in
// manual check mode and by the tolerance check after the last set.
struct CheckFormRequest {
  StringList stationLines;  // the station file lines of the current data
  TsurveyLimits limits;
  ExtraLimits extra;
  int setIndex = -1;  // the set whose 2C view is shown; −1: the whole station
};
struct CheckFormResult {
  bool confirmed = false;  // the operator confirmed re-observation
  TarrList pendingSets;    // re-observation sets made in the form
};

// The progress line: "k/n", "正"/"倒", the target.
struct ProgressText {
  std::string sets;
  std::string face;
  std::string target;
  std::string caption;  // sets + ":" + face + ":" + target
};

class ObservationHost : public OperatorPrompts {
 public:
  // Runs step on the document's thread and returns when it has run. When
  // called on that thread itself it must run step directly. step never
  // throws.
  virtual void Synchronise(const std::function<void()>& step) = 0;

  // A warning box with Retry and Ignore; true for Retry.
  virtual bool AskRetryIgnore(const std::string& caption, const std::string& text) = 0;
  // The prompt to aim at a target; returns when the operator pressed OK.
  virtual void AskAim(const std::string& text) = 0;
  // Retry, skip or end after readings were rejected five times in a row.
  virtual RejectedAnswer AskRejected(const std::string& text) = 0;
  virtual CheckFormResult OpenCheckForm(const CheckFormRequest& request) {
    (void)request;
    return {};
  }
  virtual void Beep() {}

  // Notifications on the document's thread after the display changed.
  virtual void StatusShown(const std::string& text) { (void)text; }
  virtual void ProgressShown(const ProgressText& progress) { (void)progress; }
  // The worker is held (paused) or goes on.
  virtual void PauseShown(bool paused) { (void)paused; }
  // The run has ended (saved and finished, or refused, failed or ended by
  // "结束"): called once, last, after the worker reports Finished(). The
  // worker's thread is still waiting for this call, so the worker must not
  // be destroyed from inside it.
  virtual void RunEnded() {}
};

// The aim prompt of a pointing: "正镜 测量 方向值 天顶距 距离\r照准 T1 点后按 OK !"
// (the wanted readings left blank when not wanted).
std::string AimPromptText(bool faceLeft, bool needDir, bool needZen, bool needDist, const std::string& name);
// What an aim prompt asks for: the target and the face. Nothing for another
// text. A host with a simulated operator answers the prompt with it.
struct AimRequest {
  std::string target;
  bool faceLeft = true;
};
std::optional<AimRequest> ParseAimPrompt(const std::string& text);

// The operator of an instrument driven on the worker thread: every
// question is handed to the host's thread and the worker waits for the
// answer.
class SynchronisedPrompts : public OperatorPrompts {
 public:
  explicit SynchronisedPrompts(ObservationHost& host) : host_(host) {}
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  PromptAnswer AskYesNoRetry(const std::string& caption, const std::string& text) override;
  PromptAnswer AskYesNoRetryHelp(const std::string& caption, const std::string& text) override;
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override;
  void ShowMessage(const std::string& text) override;

 private:
  ObservationHost& host_;
};

// A host for tests and the command line: steps run on the calling thread,
// one at a time (the operator's buttons may be pressed from another thread).
class DirectHost : public ObservationHost {
 public:
  void Synchronise(const std::function<void()>& step) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    step();
  }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace qzv
