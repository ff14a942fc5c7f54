// Faults met while observing: face differences and readings out of
// tolerance, closing errors, an instrument that stops answering, failed
// aiming, errors inside a step and a run folder that cannot be made.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/files.h"
#include "meas_fixture.h"
#include "observation/backup.h"
#include "station/directions.h"

namespace qzv::meas_test {
namespace {

StringList ThreeTargets(const std::string& code = "111") {
  return {TargetLine("T1", code), TargetLine("T2", code), TargetLine("T4", code)};
}

TEST(WorkerFaults, FaceDifferenceBeyondSixtySecondsAsksAndNoMeasuresAgain) {
  sim::Scene scene = SceneWithoutNeighbour();
  scene.collimation = 40;  // 2C of 80″
  SimStation s(scene);
  s.AddSets(1, ThreeTargets("110"));
  s.LearnFromScene();
  int faceQuestions = 0;
  s.host.onYesNo = [&](const std::string& text) {
    if (text.find("正倒镜测量差异太大!") == std::string::npos) {
      return true;  // the distance to the learned position
    }
    return ++faceQuestions > 1;  // No once: that pointing is measured again
  };
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(faceQuestions, 4);  // three face-right pointings, one of them twice
  EXPECT_EQ(s.host.Count(s.host.yesNoQuestions,
                         "警告|方向值正倒镜测量差异太大!\r\n如果接受本次测量数据请按Yes,  不接受按No(重测)"),
            4);
  ASSERT_EQ(s.doc.data.size(), 1u);
  EXPECT_EQ(s.doc.data[0].setFlag, 0);
  const TgeneralSurvey& t1 = s.doc.data[0].points[0];
  EXPECT_NEAR(TwoC(t1.values[0], t1.values[2]), 80, 5);
}

TEST(WorkerFaults, ReadingSpreadBeyondLimitIsMeasuredAgainWithoutQuestionUntilTheOperatorDecides) {
  SimStation s(SceneWithoutNeighbour());
  s.doc.limits.maxReadingSpread = 0;  // no two readings agree to 0.1 mm often
  s.doc.limits.checkClosing = 0;
  s.AddSets(1, {TargetLine("T5", "103"), TargetLine("T2", "100")});
  s.LearnFromScene();
  s.host.rejectedAnswer = RejectedAnswer::skip;
  ASSERT_TRUE(s.Run());
  EXPECT_TRUE(s.host.retryQuestions.empty());
  ASSERT_FALSE(s.host.rejectedQuestions.empty());
  EXPECT_NE(s.host.rejectedQuestions[0].find("目标 T5 连续5次测量不合格!"), std::string::npos);
  const TgeneralSurvey& t5 = s.doc.data[0].points[0];
  EXPECT_EQ(t5.distFlag, 255);
  EXPECT_EQ(t5.dirFlag, 255);
}

// The first target cannot be aimed at; after five failures the operator
// ends. The station is saved, but with nothing observed it adds no section
// to the coordinate library, which keeps the sections that place targets.
TEST(WorkerFaults, StationEndedWithNothingObservedAddsNoLibrarySection) {
  sim::Fault vanish;
  vanish.kind = sim::Fault::Kind::Vanish;
  vanish.target = "T1";
  vanish.after = 0;
  SimStation s(SceneWithoutNeighbour(), {vanish});
  s.AddSets(1, ThreeTargets());
  s.LearnFromScene();
  s.host.rejectedAnswer = RejectedAnswer::end;
  const std::string library = (std::filesystem::path(s.folder.str()) / "COORDLIB.TXT").string();
  const StringList before = {"KOR POINT COORDINATES LIB,Ver1.00", "OLD", "OLD,0.0000,0.0000,0.00000,77,",
                             "T1,10.0000,0.0000,0.00000,77,"};
  ASSERT_EQ(WriteLinesAtomic(library, before), "");
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(s.host.Count(s.host.rejectedQuestions, "目标 T1 连续5次测量不合格!"), 1);
  EXPECT_TRUE(s.doc.recording.stationSaved);
  EXPECT_EQ(LoadListIfExists(library), before);
}

TEST(WorkerFaults, ReadingSpreadInPullModeAsksRetryOrIgnore) {
  SimStation s(SceneWithoutNeighbour(), {}, kModeFetch);
  s.doc.limits.maxReadingSpread = 0;
  s.doc.limits.checkClosing = 0;
  s.AddSets(1, {TargetLine("T5", "103"), TargetLine("T2", "100")});
  s.host.onAim = [&](const std::string& text) { s.AimByHand(text); };
  s.host.retryAnswers = {true};  // Retry once, then Ignore
  ASSERT_TRUE(s.Run());
  ASSERT_GE(s.host.retryQuestions.size(), 2u);
  EXPECT_EQ(s.host.retryQuestions[0], "警告|距离读数超限！重测请按【重试】,否则按【忽略】：");
  EXPECT_EQ(s.doc.data[0].points[0].distFlag, 0);
}

TEST(WorkerFaults, ClosingErrorBeyondLimitRetryRepeatsTheSet) {
  SimStation s(SceneWithoutNeighbour());
  s.doc.limits.maxClosing = 0;  // every closing error is too large
  s.AddSets(1, DemoTargets("100"));
  s.LearnFromScene();
  s.host.retryAnswers = {true};  // Retry on the first, Ignore afterwards
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(s.host.Count(s.host.retryQuestions, "警告|半测回归零差超限！需要重测?"), 3);
  ASSERT_EQ(s.doc.data.size(), 2u);
  EXPECT_EQ(s.doc.data[0].setFlag, 255);
  EXPECT_EQ(s.doc.data[1].setFlag, 0);
  EXPECT_EQ(s.doc.data[1].points.size(), 7u);
}

TEST(WorkerFaults, TwoCSpreadInSetRepeatsTheSetInAutomaticCheckMode) {
  struct Case {
    const char* name;
    CheckMode mode;
    std::vector<int> flags;
    int forms;
  };
  for (const Case& c :
       {Case{"automatic", CheckMode::automatic, {255, 255}, 0}, Case{"manual", CheckMode::manual, {0}, 2}}) {
    SCOPED_TRACE(c.name);
    SimStation s(SceneWithoutNeighbour());
    s.doc.limits.check2CInSet = 1;
    s.doc.limits.max2CInSet = 0;  // no spread is small enough
    s.doc.checkMode = c.mode;
    s.AddSets(1, ThreeTargets("100"));
    s.LearnFromScene();
    int starts = 0;
    s.host.onProgress = [&](const ProgressText& p) {
      if (p.face == "正" && p.target == "T1" && ++starts == 2) {
        s.Worker().End();  // the second attempt is ended
      }
    };
    ASSERT_TRUE(s.Run());
    std::vector<int> flags;
    for (const Tgeneral1Set& set : s.doc.data) {
      flags.push_back(set.setFlag);
    }
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(s.host.checkForms, c.forms);  // manual: the 2C view, then the station check
    EXPECT_EQ(s.host.Count(s.host.statuses, "2C检查"), 1);
  }
}

TEST(WorkerFaults, InstrumentThatStopsAnsweringAsksTheWaitingQuestion) {
  sim::Fault lost;
  lost.kind = sim::Fault::Kind::NoReply;
  lost.request = "2108";
  lost.count = 1;
  SimStation s(SceneWithoutNeighbour(), {lost});
  s.AddSets(1, ThreeTargets());
  s.LearnFromScene();
  s.host.onYesNo = [](const std::string& text) { return text.find("继续等待吗?") == std::string::npos; };
  ASSERT_TRUE(s.Run());
  EXPECT_GE(s.host.Count(s.host.yesNoQuestions, "继续等待吗?"), 1);
  ASSERT_EQ(s.doc.data.size(), 1u);
  EXPECT_EQ(s.doc.data[0].setFlag, 0);
  for (const TgeneralSurvey& p : s.doc.data[0].points) {
    EXPECT_NE(p.values[0], 0);
  }
}

TEST(WorkerFaults, RecognitionOffRefusesTheStart) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, ThreeTargets());
  s.instrument->SetATR(false);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.host.messages, StringList{"自动照准开关没有打开，请先打开!"});
  EXPECT_TRUE(s.doc.data.empty());
}

TEST(WorkerFaults, FailedAimingIsNeverTakenForAReading) {
  SimStation s;  // the demo scene: a second prism beside T3
  s.doc.limits.checkClosing = 0;
  s.AddSets(1, {TargetLine("T2", "111"), TargetLine("T3", "111", 1.8)});
  s.LearnFromScene();
  s.host.rejectedAnswer = RejectedAnswer::skip;
  ASSERT_TRUE(s.Run());
  ASSERT_EQ(s.host.rejectedQuestions.size(), 2u);  // T3 in each face
  EXPECT_NE(s.host.rejectedQuestions[0].find("T3"), std::string::npos);
  const TgeneralSurvey& t3 = s.doc.data[0].points[1];
  EXPECT_EQ(t3.dirFlag, 255);
  for (double v : {t3.values[0], t3.values[3]}) {
    EXPECT_EQ(v, 0);
  }
  EXPECT_NE(s.doc.data[0].points[0].values[0], 0);
}

TEST(WorkerFaults, RejectedReadingsEndAnswerSavesAndEnds) {
  SimStation s;
  s.doc.limits.checkClosing = 0;
  s.AddSets(2, {TargetLine("T2", "111"), TargetLine("T3", "111", 1.8)});
  s.LearnFromScene();
  s.host.rejectedAnswer = RejectedAnswer::end;
  ASSERT_TRUE(s.Run());
  ASSERT_EQ(s.doc.data.size(), 1u);
  EXPECT_EQ(s.doc.data[0].setFlag, 255);
  EXPECT_TRUE(std::filesystem::exists(s.doc.recording.stationFile));
  EXPECT_EQ(s.doc.display.svyButton, "开始");
}

TEST(WorkerFaults, ErrorInsideAStepEndsLikeEndAndTellsTheOperator) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, ThreeTargets());
  s.doc.task.Append({"2,0,0", TargetLine("T1", "1x0"), TargetLine("T2", "100")});
  s.LearnFromScene();
  ASSERT_TRUE(s.Run());
  EXPECT_TRUE(s.worker->Finished());
  EXPECT_EQ(s.host.Count(s.host.messages, "观测代码"), 1);
  EXPECT_EQ(s.host.Count(s.host.messages, "完成任务!"), 1);
  EXPECT_EQ(s.doc.display.svyButton, "开始");
  EXPECT_EQ(s.doc.display.status, "测量就绪");
  ASSERT_EQ(s.doc.data.size(), 1u);  // the first set, saved
  EXPECT_TRUE(s.doc.recording.stationSaved);
  EXPECT_TRUE(std::filesystem::exists(s.doc.recording.stationFile));
}

TEST(WorkerFaults, RunFolderThatCannotBeMadeStopsBeforeObserving) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, ThreeTargets());
  s.LearnFromScene();
  s.doc.recording.stationName = "A/B";
  ASSERT_TRUE(s.Run());
  ASSERT_FALSE(s.host.messages.empty());
  EXPECT_EQ(s.host.messages[0].rfind(std::string(kBackupFolderFailed), 0), 0u);
  EXPECT_TRUE(s.doc.data.empty());
  EXPECT_TRUE(s.host.progress.empty());
  EXPECT_EQ(s.doc.display.svyButton, "开始");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(s.folder.str()) / "SURVEY"));
}

TEST(WorkerFaults, AtmosphereThatCannotBeReadAfterASetKeepsTheSetsOwn) {
  for (const bool readFails : {false, true}) {
    SCOPED_TRACE(readFails ? "no reply to 2029" : "2029 answers");
    std::vector<sim::Fault> faults;
    if (readFails) {
      sim::Fault fault;
      fault.kind = sim::Fault::Kind::NoReply;
      fault.request = "2029";
      faults.push_back(fault);
    }
    SimStation s(SceneWithoutNeighbour(), faults);
    s.AddSets(1, ThreeTargets());
    s.LearnFromScene();
    s.host.onYesNo = [](const std::string& text) { return text.find("继续等待") == std::string::npos; };
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(s.doc.data.size(), 1u);
    const Tgeneral1Set& set = s.doc.data[0];
    if (readFails) {
      // Not 0 °C and 0 hPa, which would turn into a large wrong correction.
      EXPECT_NEAR(set.temperature, StrToFloatX(s.doc.station.temperature), 1e-3);
      EXPECT_NEAR(set.pressure, StrToFloatX(s.doc.station.pressure), 1e-3);
    } else {
      EXPECT_NEAR(set.temperature, s.scene.temperature, 1e-3);
      EXPECT_NEAR(set.pressure, s.scene.pressure, 1e-3);
    }
  }
}

}  // namespace
}  // namespace qzv::meas_test
