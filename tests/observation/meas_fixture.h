#pragma once
// A station observed against the in-process simulator through the real
// driver: a temporary project, a scripted operator and a measurement
// document with a set task over the simulator's scene.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/connect.h"
#include "observation/host.h"
#include "observation/meas_state.h"
#include "observation/modes.h"
#include "observation/point_learning.h"
#include "observation/task_grid.h"
#include "observation/worker.h"
#include "recording_fixtures.h"
#include "sim/sim_operator.h"
#include "sim/simulator.h"
#include "station/limits.h"

namespace qzv::meas_test {

using recording_test::TempFolder;

// An operator who answers from a script and writes down what was shown.
class ScriptedHost : public DirectHost {
 public:
  // Runs the step, then afterStep (on the thread that asked for the step).
  void Synchronise(const std::function<void()>& step) override {
    DirectHost::Synchronise(step);
    if (afterStep) {
      afterStep();
    }
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    Record(yesNoQuestions, caption + "|" + text);
    if (onYesNo) {
      return onYesNo(text);
    }
    return Next(yesAnswers, defaultYes);
  }
  PromptAnswer AskYesNoRetry(const std::string&, const std::string& text) override {
    Record(yesNoQuestions, text);
    return PromptAnswer::No;
  }
  PromptAnswer AskYesNoRetryHelp(const std::string&, const std::string& text) override {
    Record(yesNoQuestions, text);
    return PromptAnswer::No;
  }
  std::optional<std::string> InputText(const std::string&, const std::string& prompt,
                                       const std::string&) override {
    Record(inputs, prompt);
    return std::nullopt;
  }
  void ShowMessage(const std::string& text) override {
    Record(messages, text);
    if (onMessage) {
      onMessage(text);
    }
  }
  bool AskRetryIgnore(const std::string& caption, const std::string& text) override {
    Record(retryQuestions, caption + "|" + text);
    return Next(retryAnswers, defaultRetry);
  }
  void AskAim(const std::string& text) override {
    Record(aims, text);
    if (onAim) {
      onAim(text);
    }
  }
  RejectedAnswer AskRejected(const std::string& text) override {
    Record(rejectedQuestions, text);
    return rejectedAnswer;
  }
  CheckFormResult OpenCheckForm(const CheckFormRequest& request) override {
    ++checkForms;
    return onCheckForm ? onCheckForm(request) : CheckFormResult{};
  }
  void Beep() override { ++beeps; }
  void StatusShown(const std::string& text) override {
    Record(statuses, text);
    if (onStatus) {
      onStatus(text);
    }
  }
  void ProgressShown(const ProgressText& p) override {
    {
      std::lock_guard<std::mutex> lock(logMutex);
      progress.push_back(p);
    }
    if (onProgress) {
      onProgress(p);
    }
  }

  std::mutex logMutex;
  StringList messages, statuses, yesNoQuestions, retryQuestions, aims, rejectedQuestions, inputs;
  std::vector<ProgressText> progress;
  int beeps = 0;
  int checkForms = 0;
  std::deque<bool> yesAnswers;
  bool defaultYes = true;
  std::deque<bool> retryAnswers;  // true: Retry
  bool defaultRetry = false;
  RejectedAnswer rejectedAnswer = RejectedAnswer::skip;
  std::function<bool(const std::string&)> onYesNo;
  std::function<void(const std::string&)> onAim;
  std::function<void(const std::string&)> onMessage;
  std::function<void(const ProgressText&)> onProgress;
  std::function<void(const std::string&)> onStatus;
  std::function<CheckFormResult(const CheckFormRequest&)> onCheckForm;
  std::function<void()> afterStep;

  int Count(const StringList& list, const std::string& part) {
    std::lock_guard<std::mutex> lock(logMutex);
    int n = 0;
    for (const std::string& s : list) {
      n += s.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
  }

 private:
  void Record(StringList& list, const std::string& text) {
    std::lock_guard<std::mutex> lock(logMutex);
    list.push_back(text);
  }
  bool Next(std::deque<bool>& answers, bool fallback) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (answers.empty()) {
      return fallback;
    }
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

// The task line of a target: name, code, prism height, prism name.
inline std::string TargetLine(const std::string& name, const std::string& code, double height = 1.5,
                              const std::string& prism = "1") {
  return name + "," + code + "," + FormatNum(12, 3, height) + "," + prism;
}

class SimStation {
 public:
  explicit SimStation(sim::Scene sceneIn = sim::DemoScene(), std::vector<sim::Fault> faults = {},
                      std::uint8_t mode = kModeAutomatic)
      : scene(std::move(sceneIn)) {
    sim::SimOptions options;
    options.scene = scene;
    options.timeScale = 0;
    options.faults = std::move(faults);
    std::string err;
    auto simulator = sim::Simulator::Create(options, err);
    EXPECT_TRUE(err.empty()) << err;
    link = std::make_unique<sim::InProcessSimulator>(std::move(simulator));
    InstrumentParams params{"Leica", scene.model, scene.serialNo, 0, 0, mode};
    CommParams comm;
    comm.timeoutSec = 1;
    ConnectOptions connect;
    connect.prompts = &host;
    connect.opener = link->Opener();
    const std::string error = ConnectInstrument(instrument, params, comm, connect);
    EXPECT_TRUE(error.empty()) << error;
    SelectMeasureMode(*instrument, mode);

    doc.recording.projectDir = folder.str();
    doc.recording.programDir = folder.str();
    doc.recording.stationName = "A";
    doc.recording.stationNameEdit = "A";
    doc.limits = ApplyGradeDefaults(TsurveyLimits{}, 1);
    doc.limits.maxReadingSpread = 5;
    doc.station.pauseAfterDirection = 0;
    doc.station.pauseAfterSet = 0;
    doc.station.beepAfterSet = false;
    // Noise alone can fail a check across sets; the tests that want the
    // supplementary sets switch the automatic check on.
    doc.checkMode = CheckMode::manual;
    doc.station.instrumentHeight = FormatNum(12, 3, scene.instrumentHeight);
    doc.prismNames = {"1"};
    doc.prismValues = {coor_3{0, 0, 0}};
  }

  sim::SimInstrument& Sim() { return link->simulator().instrument(); }

  // count sets, each with the given target lines.
  void AddSets(int count, const StringList& targetLines) {
    TaskGrid rows;
    for (const std::string& line : targetLines) {
      const StringList f = SplitText(line, ",", 4);
      rows.push_back({f[0], f[1], f[2], f[3]});
    }
    for (int i = 0; i < count; ++i) {
      doc.task.Append(BuildSetFromGrid(rows, doc.recording.stationName, doc.pointNames));
    }
    doc.task.Select(0);
  }

  // The learned position of every prism of the scene, as aiming would give
  // it.
  void LearnFromScene() {
    for (const sim::TargetReading& t : sim::SimulatedOperator(Sim()).Targets()) {
      SetLearnedPosition(doc.learnGrid, t.name, t.hz, t.v, t.slope);
    }
  }

  // The operator aims by hand at the target the prompt names.
  void AimByHand(const std::string& prompt) {
    const std::optional<AimRequest> request = ParseAimPrompt(prompt);
    ASSERT_TRUE(request.has_value()) << prompt;
    ASSERT_TRUE(sim::SimulatedOperator(Sim()).Aim(request->target, request->faceLeft)) << request->target;
  }

  // Starts the measurement and waits for its end.
  bool Run(std::chrono::seconds timeout = std::chrono::seconds(120)) {
    return Start() && worker->WaitFinished(timeout);
  }
  // Starts the measurement; false when it was refused.
  bool Start() {
    worker = StartMeasurement(doc, *instrument, host);
    started.set_value(worker.get());
    return worker != nullptr;
  }
  // The running worker, for the operator's hooks (waits for the start).
  TmeasWorker& Worker() { return *startedWorker.get(); }
  // The last progress line shown.
  ProgressText LastProgress() {
    std::lock_guard<std::mutex> lock(host.logMutex);
    return host.progress.empty() ? ProgressText{} : host.progress.back();
  }

  sim::Scene scene;
  TempFolder folder;
  ScriptedHost host;
  MeasurementDocument doc;
  std::unique_ptr<sim::InProcessSimulator> link;
  std::unique_ptr<TTheodoliteServer> instrument;
  std::promise<TmeasWorker*> started;
  std::shared_future<TmeasWorker*> startedWorker = started.get_future().share();
  std::unique_ptr<TmeasWorker> worker;  // destroyed first: its thread may use the rest
};

// The demo scene without the second prism beside T3, so that every target
// is found within the search window of a 2 m prism spacing.
inline sim::Scene SceneWithoutNeighbour() {
  std::string text = sim::DemoSceneText();
  const auto at = text.find("neighbour");
  text.erase(at, text.find('\n', at) - at + 1);
  return sim::ParseScene(text, "demo").scene;
}

// The scene's six targets read in both faces with two distance readings.
inline StringList DemoTargets(const std::string& code = "112") {
  return {TargetLine("T1", code), TargetLine("T2", code),      TargetLine("T3", code, 1.8),
          TargetLine("T4", code), TargetLine("T5", code, 2.0), TargetLine("T6", code, 1.3)};
}

}  // namespace qzv::meas_test
