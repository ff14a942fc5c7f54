// The operator's commands at the worker's check points: pause and
// continue, repeat target, repeat set, cancel set and end.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "meas_fixture.h"

namespace qzv::meas_test {
namespace {

using std::chrono::seconds;

StringList ThreeTargets() {
  return {TargetLine("T1", "111"), TargetLine("T2", "111"), TargetLine("T4", "111")};
}

// The (face, target) sequence of the progress lines of one set.
std::vector<std::string> Pointings(ScriptedHost& host, const std::string& sets) {
  std::lock_guard<std::mutex> lock(host.logMutex);
  std::vector<std::string> seq;
  for (const ProgressText& p : host.progress) {
    if (p.sets == sets) {
      seq.push_back(p.face + p.target);
    }
  }
  return seq;
}

std::vector<int> SetFlags(const TstnSurveydata& data) {
  std::vector<int> flags;
  for (const Tgeneral1Set& set : data) {
    flags.push_back(set.setFlag);
  }
  return flags;
}

TEST(WorkerCommands, PauseHoldsTheWorkerUntilContinued) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  s.host.onProgress = [&](const ProgressText& p) {
    if (p.face == "正" && p.target == "T2" && !pressed.exchange(true)) {
      s.Worker().Pause();
    }
  };
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(20000)));
  {
    std::lock_guard<std::mutex> lock(s.host.logMutex);
    EXPECT_EQ(s.doc.display.svyButton, "继续");
    EXPECT_EQ(s.doc.display.status, "测量暂停");
    EXPECT_TRUE(s.doc.display.pausePanelVisible);
    EXPECT_EQ(WorkerStateText(s.worker.get()), "测量暂停中");
  }
  s.worker->Continue();
  ASSERT_TRUE(s.worker->WaitFinished(seconds(60)));
  EXPECT_EQ(WorkerStateText(nullptr), "测量已停止");
  ASSERT_EQ(s.doc.data.size(), 1u);
  EXPECT_EQ(s.doc.data[0].setFlag, 0);
  EXPECT_EQ(Pointings(s.host, "1/1"),
            (std::vector<std::string>{"正T1", "正T2", "正T4", "倒T4", "倒T2", "倒T1"}));
}

// Each button that lets a held worker go on ends the hold before it
// returns; the worker waking later must not leave a caller looking at the
// old hold.
TEST(WorkerCommands, HoldIsOverWhenTheReleasingButtonReturns) {
  struct Case {
    const char* button;
    void (TmeasWorker::*press)();
  };
  const Case cases[] = {{"继续", &TmeasWorker::Continue},
                        {"目标重测", &TmeasWorker::RepeatTarget},
                        {"测回重测", &TmeasWorker::RepeatSet},
                        {"结束", &TmeasWorker::End}};
  for (const Case& c : cases) {
    SimStation s(SceneWithoutNeighbour());
    s.AddSets(1, ThreeTargets());
    s.LearnFromScene();
    s.host.onStatus = [&](const std::string& text) {
      if (text == kStageFaceLeft) {
        s.Worker().Pause();
      }
    };
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(20000))) << c.button;
    s.host.onStatus = nullptr;
    // Held again at once after each release, many times over.
    for (int i = 0; i < 40 && !s.worker->Finished(); ++i) {
      (s.worker.get()->*c.press)();
      EXPECT_FALSE(s.worker->Held()) << c.button << " " << i;
      s.worker->Pause();
      if (!s.worker->WaitHeld(std::chrono::milliseconds(20000))) {
        break;
      }
    }
    s.worker->Continue();
    s.worker->End();
    ASSERT_TRUE(s.worker->WaitFinished(seconds(60))) << c.button;
    EXPECT_FALSE(s.worker->Held());
  }
}

// A window enables its controls again when the run has ended, however it
// ended; the call comes once, last, on the document's thread.
TEST(WorkerCommands, RunEndedIsReportedOnceAfterTheWorkerFinished) {
  struct EndingHost : ScriptedHost {
    void RunEnded() override {
      ++ended;
      TmeasWorker* w = worker.load();
      finishedWhenEnded = w != nullptr && w->Finished();
      heldLock = lockDepth > 0;
    }
    void Synchronise(const std::function<void()>& step) override {
      ScriptedHost::Synchronise([&] {
        ++lockDepth;
        step();
        --lockDepth;
      });
    }
    std::atomic<int> ended{0};
    std::atomic<bool> finishedWhenEnded{false};
    std::atomic<bool> heldLock{false};
    std::atomic<TmeasWorker*> worker{nullptr};
    int lockDepth = 0;
  };
  enum class Ending { complete, end, refused, failed };
  for (const Ending ending : {Ending::complete, Ending::end, Ending::refused, Ending::failed}) {
    SimStation s(SceneWithoutNeighbour());
    EndingHost host;
    s.AddSets(1, ThreeTargets());
    s.LearnFromScene();
    if (ending == Ending::refused) {
      // No run folder can be made under a file named like the project.
      s.doc.recording.projectDir = (std::filesystem::path(s.folder.str()) / "plain-file").string();
      std::ofstream(s.doc.recording.projectDir) << "x";
    }
    if (ending == Ending::failed) {
      host.onProgress = [](const ProgressText&) { throw std::runtime_error("display gone"); };
    }
    auto worker = std::make_unique<TmeasWorker>(s.doc, *s.instrument, host, s.doc.limits);
    host.worker = worker.get();
    worker->Start();
    if (ending == Ending::end) {
      worker->End();
    }
    ASSERT_TRUE(worker->WaitFinished(seconds(120)));
    EXPECT_EQ(host.ended, 1) << static_cast<int>(ending);
    EXPECT_TRUE(host.finishedWhenEnded) << static_cast<int>(ending);
    EXPECT_TRUE(host.heldLock) << static_cast<int>(ending);
  }
}

TEST(WorkerCommands, RepeatTargetInFaceRightMeasuresItAgainThenGoesOn) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  s.host.onStatus = [&](const std::string& status) {
    const ProgressText p = s.LastProgress();
    if (status == "测距离" && p.face == "倒" && p.target == "T4" && !pressed.exchange(true)) {
      s.Worker().Pause();
      s.Worker().RepeatTarget();
    }
  };
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(Pointings(s.host, "1/1"),
            (std::vector<std::string>{"正T1", "正T2", "正T4", "倒T4", "倒T4", "倒T2", "倒T1"}));
  ASSERT_EQ(s.doc.data.size(), 1u);
  EXPECT_EQ(s.doc.data[0].setFlag, 0);
}

TEST(WorkerCommands, CancelSetMarksItDiscardedAndGoesToTheNextSet) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(3, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  s.host.onProgress = [&](const ProgressText& p) {
    if (p.sets == "2/3" && p.target == "T2" && !pressed.exchange(true)) {
      s.Worker().Pause();
      s.Worker().CancelSet();
    }
  };
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(SetFlags(s.doc.data), (std::vector<int>{0, 255, 0}));
  for (const std::string& p : Pointings(s.host, "2/3")) {
    EXPECT_EQ(p.rfind("正", 0), 0u) << p;
  }
  EXPECT_EQ(Pointings(s.host, "3/3").size(), 6u);
}

TEST(WorkerCommands, RepeatSetObservesTheSetAgainIntoANewEntry) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(2, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  s.host.onStatus = [&](const std::string& status) {
    const ProgressText p = s.LastProgress();
    if (status == "测角度" && p.sets == "2/2" && p.face == "倒" && p.target == "T2" &&
        !pressed.exchange(true)) {
      s.Worker().Pause();
      s.Worker().RepeatSet();
    }
  };
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(SetFlags(s.doc.data), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(Pointings(s.host, "2/2").size(), 5u + 6u);
}

TEST(WorkerCommands, EndMidSetSavesAndRunsNoFurtherStep) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(3, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  s.host.onProgress = [&](const ProgressText& p) {
    if (p.sets == "2/3" && p.target == "T4" && !pressed.exchange(true)) {
      s.Worker().End();
    }
  };
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(SetFlags(s.doc.data), (std::vector<int>{0, 255}));
  EXPECT_TRUE(s.doc.recording.stationSaved);
  EXPECT_TRUE(std::filesystem::exists(s.doc.recording.stationFile));
  EXPECT_EQ(s.doc.display.svyButton, "开始");
  EXPECT_EQ(s.host.Count(s.host.messages, "完成任务!"), 1);
  EXPECT_TRUE(Pointings(s.host, "3/3").empty());
  std::lock_guard<std::mutex> lock(s.host.logMutex);
  const auto end = std::find(s.host.statuses.begin(), s.host.statuses.end(), "关闭任务");
  ASSERT_NE(end, s.host.statuses.end());
  EXPECT_EQ(StringList(end + 1, s.host.statuses.end()), StringList{"测量就绪"});
}

TEST(WorkerCommands, StartQuestionNamesTheCurrentSet) {
  struct Case {
    const char* name;
    bool answer;
    std::size_t setsObserved;
  };
  for (const Case& c : {Case{"yes", true, 2}, Case{"no", false, 0}}) {
    SCOPED_TRACE(c.name);
    SimStation s(SceneWithoutNeighbour());
    s.AddSets(3, ThreeTargets());
    s.doc.task.Select(1);
    s.LearnFromScene();
    s.host.yesAnswers = {c.answer};
    const bool started = s.Run();
    EXPECT_EQ(started, c.answer);
    ASSERT_FALSE(s.host.yesNoQuestions.empty());
    EXPECT_EQ(s.host.yesNoQuestions[0], "警告|从第2测回开始吗?\r\n如果不是请在测回任务中调整到第1测回");
    EXPECT_EQ(s.doc.data.size(), c.setsObserved);
    if (c.answer) {
      EXPECT_EQ(Pointings(s.host, "2/3").size(), 6u);
      EXPECT_EQ(Pointings(s.host, "3/3").size(), 6u);
      EXPECT_TRUE(Pointings(s.host, "1/3").empty());
    }
  }
}

TEST(WorkerCommands, UnlearnedTargetPausesUntilLearned) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, ThreeTargets());
  s.LearnFromScene();
  s.doc.learnGrid.SetCell(learn::kDirection, FindLearnRow(s.doc.learnGrid, "T2"), "");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(20000)));
  EXPECT_EQ(s.host.Count(s.host.messages, "还有点不能找到目标，请\"点学习\""), 1);
  {
    std::lock_guard<std::mutex> lock(s.host.logMutex);
    EXPECT_TRUE(s.doc.display.learningPageInFront);
    s.LearnFromScene();
  }
  s.worker->Continue();
  ASSERT_TRUE(s.worker->WaitFinished(seconds(60)));
  ASSERT_EQ(s.doc.data.size(), 1u);
  EXPECT_EQ(s.doc.data[0].setFlag, 0);
  EXPECT_EQ(s.host.Count(s.host.messages, "还有点不能找到目标"), 1);
}

}  // namespace
}  // namespace qzv::meas_test
