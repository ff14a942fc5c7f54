#include "observation/worker.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "foundation/coordlib.h"
#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/project_lock.h"
#include "instrument/theodolite_server.h"
#include "observation/backup.h"
#include "observation/modes.h"
#include "observation/task_file.h"
#include "observation/tolerance_check.h"
#include "station/network_shapes.h"
#include "station/results.h"
#include "station/station_file.h"

namespace qzv {

namespace {

// The run folder could not be made: the measurement does not start.
struct StartRefused {
  std::string message;
};

constexpr auto kHoldPoll = std::chrono::milliseconds(500);

// Re-observation sets made in a check form wait in pendingSets (those of
// the 2C view of a set too) until a confirmed check form lets them be
// appended; the latest form's confirmation counts. Sets of a form whose
// "添加补测任务" was left clear are dropped: no set is observed that its
// form did not confirm.
void KeepCheckFormSets(SupplementaryState& state, CheckFormResult form) {
  state.confirmed = form.confirmed;
  if (!form.confirmed) {
    return;
  }
  for (StringList& set : form.pendingSets) {
    state.pendingSets.push_back(std::move(set));
  }
}

// The station's targets in its own frame, from its results.
TGSIPoints StationTargetPoints(const StringList& names, const TstnSurveydata& data) {
  const StringList block = StationBlock(StationResultsLines(names, data));
  return BlockToLocalPoints(block, 0, 0, 0, 0);
}

}  // namespace

TmeasWorker::TmeasWorker(MeasurementDocument& doc, TTheodoliteServer& instrument, ObservationHost& host,
                         const TsurveyLimits& limits)
    : now(LocalNow),
      doc_(doc),
      instrument_(instrument),
      host_(host),
      workLimits_(limits),
      workExtra_(doc.extraLimits),
      instrumentPrompts_(host) {}

TmeasWorker::~TmeasWorker() {
  if (thread_.joinable()) {
    End();
    thread_.join();
  }
}

void TmeasWorker::Start() {
  thread_ = std::thread([this] { ObserveStation(); });
}

void TmeasWorker::Pause() {
  SetPaused(true);
}

void TmeasWorker::Continue() {
  SetPaused(false);
}

void TmeasWorker::SetPaused(bool paused) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_ || endRequested_) {
      return;
    }
    paused_ = paused;
    if (!paused) {
      // The hold is over once the caller returns, not when the worker wakes:
      // a WaitHeld right after "继续" must not see the old hold.
      held_ = false;
    }
  }
  cv_.notify_all();
  host_.Synchronise([this, paused] {
    doc_.display.svyButton = paused ? kButtonContinue : kButtonPause;
    doc_.display.status = paused ? "测量暂停" : "测量进行中";
    doc_.display.pausePanelVisible = paused;
    host_.StatusShown(doc_.display.status);
    host_.PauseShown(paused);
  });
}

void TmeasWorker::RepeatTarget() {
  workerCommand = cmdRepeatTarget;
  Continue();
}

void TmeasWorker::RepeatSet() {
  workerCommand = cmdRepeatSet;
  Continue();
}

void TmeasWorker::CancelSet() {
  workerCommand = cmdCancelSet;
  Continue();
}

void TmeasWorker::End() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_ || endRequested_) {
      return;
    }
    endRequested_ = true;
    held_ = false;
  }
  cv_.notify_all();
  host_.Synchronise([this] {
    doc_.display.status = "关闭任务";
    host_.StatusShown(doc_.display.status);
  });
}

bool TmeasWorker::PauseRequested() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paused_;
}

bool TmeasWorker::Held() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

bool TmeasWorker::Finished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

bool TmeasWorker::WaitHeld(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait_for(lock, timeout, [this] { return held_ || finished_; });
  return held_;
}

bool TmeasWorker::WaitFinished(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool done = cv_.wait_for(lock, timeout, [this] { return finished_; });
  lock.unlock();
  if (done && thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
    thread_.join();
  }
  return done;
}

void TmeasWorker::Sync(const std::function<void()>& step) {
  std::exception_ptr error;
  host_.Synchronise([&] {
    try {
      step();
    } catch (...) {
      error = std::current_exception();
    }
  });
  if (error) {
    std::rethrow_exception(error);
  }
}

void TmeasWorker::CheckPoint() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (paused_ && !endRequested_) {
    // Set again on every wake: "继续" clears it, and a "暂停" pressed before
    // the worker woke holds it here once more.
    if (!held_) {
      held_ = true;
      cv_.notify_all();
    }
    cv_.wait_for(lock, kHoldPoll);
  }
  held_ = false;
  if (endRequested_) {
    throw EndNow{};
  }
}

void TmeasWorker::PauseableSleep(double seconds) {
  // Callers check the operator's pauses; a day bounds the wait all the same,
  // so that no value can overflow the clock.
  constexpr double kLongestPause = 86400;  // s
  const double bounded = seconds > 0 ? std::min(seconds, kLongestPause) : 0.0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(bounded * 1000));
  for (;;) {
    CheckPoint();
    std::unique_lock<std::mutex> lock(mutex_);
    if (std::chrono::steady_clock::now() >= deadline) {
      return;
    }
    cv_.wait_until(lock, deadline, [this] { return paused_ || endRequested_; });
  }
}

void TmeasWorker::PauseFromStep() {
  // Pausing twice is harmless, so the worker is held whatever the button
  // shows (a caption test would let the learned-point loop run unheld).
  Pause();
}

void TmeasWorker::ShowStatus(const std::string& text) {
  {
    // "测量暂停" and "关闭任务" stay until the operator goes on.
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_ || endRequested_) {
      return;
    }
  }
  Sync([&] {
    doc_.display.status = text;
    host_.StatusShown(text);
  });
}

void TmeasWorker::Stage(const char* name) {
  CheckPoint();
  ShowStatus(name);
}

void TmeasWorker::MarkSet(std::uint8_t flag) {
  Sync([&] {
    if (dataSetIndex_ >= 0 && dataSetIndex_ < static_cast<int>(doc_.data.size())) {
      doc_.data[static_cast<std::size_t>(dataSetIndex_)].setFlag = flag;
    }
  });
}

void TmeasWorker::BackupLastSet() {
  Sync([&] {
    const PathResult piece =
        BackupSet(doc_.recording, doc_.recording.stationName, doc_.pointNames, doc_.data);
    if (!piece.ok()) {
      throw std::runtime_error("测回备份失败: " + piece.error);
    }
    piecePath_ = piece.path;
  });
}

void TmeasWorker::RunClosingCheck(const char* stage, bool faceLeft) {
  Stage(stage);
  int closing = kCheckInLimit;
  Sync([&] {
    closing = CheckClosing(doc_.data[static_cast<std::size_t>(dataSetIndex_)], set_.startTarget, faceLeft,
                           workLimits_, host_);
  });
  if (closing == kCheckRepeat) {
    workerCommand = cmdRepeatSet;  // "重试": the set is observed again
  }
}

void TmeasWorker::DiscardFinishedSet() {
  Sync([&] {
    Tgeneral1Set& set = doc_.data[static_cast<std::size_t>(dataSetIndex_)];
    set.setFlag = kFlagDiscarded;
    const std::string error = RewriteBackupPiece(piecePath_, doc_.pointNames, set, dataSetIndex_);
    if (!error.empty()) {
      throw std::runtime_error("测回备份失败: " + error);
    }
  });
}

void TmeasWorker::SaveAll(bool withLibrary) {
  if (stationWritten_) {
    return;  // "结束" pressed while saving: the station is not written twice
  }
  stationWritten_ = true;
  Sync([&] {
    if (doc_.data.empty()) {
      return;  // nothing observed, nothing to save
    }
    const StationRecord record{doc_.pointNames, header_, doc_.data};
    const PathResult saved = SaveStation(doc_.recording, record, now());
    if (!saved.ok()) {
      host_.ShowMessage("测站数据保存失败！\r\n" + saved.error);
    } else if (withLibrary) {
      const TGSIPoints points = StationTargetPoints(doc_.pointNames, doc_.data);
      // A station without one observed target adds no section: it would
      // place nothing and only stand in front of the useful ones.
      if (points.size() > 1) {
        // Read, changed and written back: another observation into the same
        // project would otherwise lose its section or this one.
        const ProjectLock lock(doc_.recording.projectDir);
        if (!lock.ok()) {
          host_.ShowMessage("坐标库更新失败！\r\n" + lock.error());
        } else if (const CoordLibUpdate lib =
                       UpdateCoordinateLibrary(doc_.recording.projectDir, doc_.recording.stationName, points);
                   !lib.ok) {
          host_.ShowMessage("坐标库更新失败！\r\n" + lib.error);
        }
      }
    }
    if (!doc_.recording.backupDir.empty()) {
      std::string error;
      SaveTaskCopy(doc_.recording.backupDir, TaskFile{doc_.recording.stationName, doc_.task.Sets()}, error);
      if (!error.empty()) {
        host_.ShowMessage("测回任务备份失败！\r\n" + error);
      }
    }
  });
}

void TmeasWorker::EndRun() {
  // A set left unfinished keeps its unobserved zeros out of every reduction.
  try {
    if (dataSetIndex_ >= 0) {
      Sync([&] {
        Tgeneral1Set& set = doc_.data[static_cast<std::size_t>(dataSetIndex_)];
        if (set.endTime == 0) {
          set.setFlag = kFlagDiscarded;
        }
      });
    }
    SaveAll(false);
  } catch (const std::exception& e) {
    Sync([&] { host_.ShowMessage(std::string("保存数据出错: ") + e.what()); });
  }
  Sync([&] { FinishMeasurement(doc_, host_); });
}

void TmeasWorker::FailRun(const std::string& what) {
  try {
    Sync([&] { host_.ShowMessage("测量出错，测量已结束，已观测的数据已保存。\r\n" + what); });
  } catch (...) {
    // The operator is told below by the finished state.
  }
  EndRun();
}

void TmeasWorker::ObserveStation() {
  // Questions the instrument asks on this thread go to the host's thread.
  OperatorPrompts* previousPrompts = &instrument_.Operator();
  instrument_.SetOperator(&instrumentPrompts_);
  try {
    ObserveSets();
  } catch (const EndNow&) {
    EndRun();
  } catch (const StartRefused& refused) {
    Sync([&] {
      ResetMeasurementDisplay(doc_);
      host_.StatusShown(doc_.display.status);
      host_.ShowMessage(refused.message);
    });
  } catch (const std::exception& e) {
    FailRun(e.what());
  } catch (...) {
    FailRun("未知错误");
  }
  instrument_.SetOperator(previousPrompts);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    paused_ = false;
    held_ = false;
  }
  cv_.notify_all();
  // Last of all, so that the window finds the worker finished when it
  // enables its controls again.
  host_.Synchronise([this] { host_.RunEnded(); });
}

void TmeasWorker::ObserveSets() {
  Stage(kStagePrepare);
  workerCommand = cmdRun;
  int setIndex = 0;
  std::string refusal;
  Sync([&] {
    setIndex = doc_.task.CurrentNumber() - 1;
    if (setIndex < 0) {
      setIndex = 0;
    }
    const std::tm t = now();
    // The run folder is named after the station, so the name comes first.
    EnsureStationName(doc_, t);
    header_ = BuildStationHeader(MakeHeaderSource(doc_, instrument_));
    const BackupFolderResult folder = CreateBackupFolder(doc_.recording, doc_.recording.stationName, t);
    if (!folder.ok()) {
      refusal = folder.error + (folder.detail.empty() ? "" : "\r\n" + folder.detail);
      return;
    }
    std::string error;
    SaveTaskCopy(doc_.recording.backupDir, TaskFile{doc_.recording.stationName, doc_.task.Sets()}, error);
    if (!error.empty()) {
      throw std::runtime_error("测回任务备份失败: " + error);
    }
    error = SaveBackupHeader(doc_.recording, header_);
    if (!error.empty()) {
      throw std::runtime_error("备份文件头写入失败: " + error);
    }
    doc_.recording.stationSaved = false;
    pauseAfterDirection_ = doc_.station.pauseAfterDirection;
  });
  if (!refusal.empty()) {
    throw StartRefused{refusal};
  }
  setIndex_ = setIndex;

  bool more = true;
  while (more) {
    if (workerCommand == cmdEnd) {
      break;
    }
    Stage(kStageTask);
    // Every pass prepares a new entry: a set that is observed again has
    // already been abandoned (flagged) by the branch that repeats it, and a
    // "测回重测" pressed before any set was prepared has nothing to repeat.
    Sync([&] {
      automatic_ = instrument_.measureMode == 2;
      set_ = PrepareSet(doc_, setIndex_, workLimits_, automatic_, now());
      dataSetIndex_ = static_cast<int>(doc_.data.size()) - 1;
      pauseAfterDirection_ = doc_.station.pauseAfterDirection;
    });
    pointingState_ = 0;
    workerCommand = cmdRun;

    Stage(kStageLearning);
    bool learnReady = false;
    while (!learnReady) {
      if (automatic_) {
        Sync([&] {
          learnReady = CheckLearnedPoints(doc_, set_.lineCount);
          if (!learnReady) {
            PauseFromStep();
            host_.ShowMessage(kUnlearnedMessage);
          }
        });
      } else {
        learnReady = true;
      }
      if (!learnReady) {
        CheckPoint();
      }
    }

    faceLeft_ = true;
    targetIndex_ = 1;
    Sync([&] { doc_.data[static_cast<std::size_t>(dataSetIndex_)].startTime = StationTimeOf(now()); });
    workerCommand = cmdRun;
    Stage(kStageFaceLeft);
    ObserveFace(true);

    int cmd = workerCommand;
    if (cmd != cmdCancelSet && cmd != cmdEnd && cmd != cmdRepeatSet && set_.closingSet) {
      RunClosingCheck(kStageClosing, true);
    }
    cmd = workerCommand;
    if (cmd == cmdEnd) {
      MarkSet(kFlagDiscarded);
      break;
    }
    if (cmd == cmdRepeatSet || cmd == cmdCancelSet) {
      // An abandoned set stays in the station data, discarded.
      MarkSet(kFlagDiscarded);
      workerCommand = cmdRun;
      if (cmd == cmdCancelSet) {
        setIndex_ = setIndex_ + 1;
      }
      Sync([&] { more = setIndex_ <= doc_.task.Count() - 1; });
      continue;
    }

    faceLeft_ = false;
    Stage(kStageFaceRight);
    const bool rightDone = ObserveFace(false);

    Sync([&] { doc_.data[static_cast<std::size_t>(dataSetIndex_)].endTime = StationTimeOf(now()); });
    if (ReadsAtmosphereAfterSet(instrument_.measureMode)) {
      // A failed read hands back the operator's own values (the set's, or the
      // station page's): a 0 °C / 0 hPa atmosphere would later be "corrected"
      // into wrong distances.
      coor_2 held;
      Sync([&] {
        const Tgeneral1Set& set = doc_.data[static_cast<std::size_t>(dataSetIndex_)];
        held = {set.temperature, set.pressure};
        if (held.y <= 0) {
          held = {StrToFloatX(doc_.station.temperature), StrToFloatX(doc_.station.pressure)};
        }
      });
      const coor_2 atmosphere = instrument_.GetAtmosphere(held);
      Sync([&] {
        Tgeneral1Set& set = doc_.data[static_cast<std::size_t>(dataSetIndex_)];
        set.temperature = static_cast<float>(atmosphere.x);
        set.pressure = static_cast<float>(atmosphere.y);
        set.additiveConstant = static_cast<float>(instrument_.additiveConstant);
        set.scaleConstant = static_cast<float>(instrument_.scaleConstant);
        set.atmConstant = static_cast<float>(instrument_.atmConstant);
        set.atmPressureFactor = static_cast<float>(instrument_.atmPressureFactor);
      });
    }
    cmd = workerCommand;
    const bool complete = rightDone && cmd != cmdEnd && cmd != cmdRepeatSet && cmd != cmdCancelSet;
    if (!complete) {
      MarkSet(kFlagDiscarded);
    }
    Stage(kStageBackup);
    BackupLastSet();
    Sync([&] {
      if (doc_.station.beepAfterSet) {
        host_.Beep();
      }
    });
    // "测回取消" pressed while the worker was held before the backup.
    cmd = workerCommand;
    if (cmd == cmdCancelSet) {
      DiscardFinishedSet();
      setIndex_ = setIndex_ + 1;
      workerCommand = cmdRun;
      Sync([&] { more = setIndex_ <= doc_.task.Count() - 1; });
      continue;
    }
    if (complete && set_.closingSet) {
      RunClosingCheck(kStageClosingRight, false);
    }
    if (complete && workLimits_.check2CInSet == 1) {
      Sync([&] {
        if (!TwoCSpreadFails(doc_.data, dataSetIndex_, workLimits_, workExtra_)) {
          return;
        }
        if (doc_.checkMode == CheckMode::automatic) {
          workerCommand = cmdRepeatSet;
          return;
        }
        CheckFormRequest request{StationToLines(doc_.pointNames, header_, doc_.data), workLimits_, workExtra_,
                                 dataSetIndex_};
        KeepCheckFormSets(doc_.supplementary, host_.OpenCheckForm(request));
      });
      ShowStatus(kStage2C);
    }
    double pauseAfterSet = 0;
    Sync([&] { pauseAfterSet = doc_.station.pauseAfterSet; });
    PauseableSleep(pauseAfterSet);

    cmd = workerCommand;
    if (cmd == cmdEnd) {
      break;
    }
    if (cmd == cmdRepeatSet) {
      DiscardFinishedSet();
      workerCommand = cmdRun;
      Sync([&] { more = setIndex_ <= doc_.task.Count() - 1; });
      continue;
    }
    bool lastSet = false;
    Sync([&] { lastSet = setIndex_ == doc_.task.Count() - 1; });
    if (lastSet) {
      Stage(kStageTolerance);
      Sync([&] {
        const int before = doc_.task.Count();
        doc_.checkButtonTag = 3;
        const ToleranceCheckResult result =
            CheckTolerancesAfterLastSet(doc_.checkMode, doc_.excludeFlagged, doc_.data, doc_.pointNames,
                                        header_, workLimits_, doc_.task, doc_.supplementary, workExtra_);
        if (result.openCheckForm) {
          KeepCheckFormSets(doc_.supplementary,
                            host_.OpenCheckForm({result.formLines, workLimits_, workExtra_, -1}));
          AppendPendingSets(doc_.task, doc_.supplementary);
        }
        if (doc_.task.Count() > before) {
          // The worker is held before the operator reads the message, so
          // that "继续" and "结束" both find it waiting.
          PauseFromStep();
          const SupplementaryConfirmation c = ConfirmSupplementary(host_, doc_.task);
          for (int i = 0; i < c.beeps; ++i) {
            host_.Beep();
          }
          doc_.display.setCountCaption = c.countCaption;
        }
      });
    }
    Stage(kStageNextSet);
    if (workerCommand == cmdRepeatSet) {
      // "测回重测" while held here (for instance at the confirmation of the
      // supplementary sets): the set just observed is observed again.
      DiscardFinishedSet();
      workerCommand = cmdRun;
    } else {
      setIndex_ = setIndex_ + 1;
    }
    Sync([&] {
      doc_.currentSet.ClearData();
      more = setIndex_ <= doc_.task.Count() - 1;
    });
  }
  Stage(kStageSave);
  SaveAll(true);
  pointingState_ = 0;
  Stage(kStageFinish);
  Sync([&] { FinishMeasurement(doc_, host_); });
}

bool TmeasWorker::ObserveFace(bool left) {
  const int count = set_.targetCount;
  int i = left ? 1 : targetIndex_.load();
  while (left ? i <= count : i >= 1) {
    CheckPoint();
    int cmd = workerCommand;
    if (cmd == cmdEnd || cmd == cmdRepeatSet || cmd == cmdCancelSet) {
      return false;
    }
    targetIndex_ = i;
    Sync([&] {
      TextGrid& grid = doc_.currentSet;
      const int row = left ? FaceLeftRow(i) : FaceRightRow(i);
      p_ = Pointing{};
      p_.name = grid.Cell(crnt::kName, FaceLeftRow(i));
      p_.row = row;
      p_.wantDir = WantedReadings(grid, crnt::kWantDir, row);
      p_.wantZen = WantedReadings(grid, crnt::kWantZen, row);
      p_.wantDist = WantedReadings(grid, crnt::kWantDist, row);
      grid.selectedRow = row;
      grid.SetCell(crnt::kFace, row, left ? kFaceLeftText : kFaceRightText);
      p_.operatorAims = OperatorAims(instrument_.measureMode, grid.Cell(crnt::kPrism, FaceLeftRow(i)));
      p_.closing = set_.closingSet && i == set_.lineCount;
      const ProgressText progress = ShowProgress(doc_, setIndex_, left, i);
      host_.ProgressShown(progress);
    });
    MeasurePointing();
    PauseableSleep(pauseAfterDirection_);
    cmd = workerCommand;
    if (cmd == cmdEnd || cmd == cmdRepeatSet || cmd == cmdCancelSet) {
      return false;
    }
    if (cmd == cmdRepeatTarget) {
      workerCommand = cmdRun;
      continue;
    }
    i += left ? 1 : -1;
  }
  if (left) {
    targetIndex_ = count;
  }
  return true;
}

std::string WorkerStateText(const TmeasWorker* worker) {
  if (worker == nullptr || worker->Finished()) {
    return "测量已停止";
  }
  return worker->PauseRequested() ? "测量暂停中" : "";
}

std::unique_ptr<TmeasWorker> StartMeasurement(MeasurementDocument& doc, TTheodoliteServer& instrument,
                                              ObservationHost& host) {
  if (doc.task.Empty()) {
    return nullptr;
  }
  const int number = doc.task.CurrentNumber();
  if (number != 1 && !host.AskYesNo("警告", "从第" + std::to_string(number) + "测回开始吗?" + "\r\n" +
                                                "如果不是请在测回任务中调整到第1测回")) {
    return nullptr;
  }
  if (instrument.measureMode == 2 && !instrument.GetATR()) {
    host.ShowMessage("自动照准开关没有打开，请先打开!");
    return nullptr;
  }
  doc.display.svyButton = kButtonPause;
  doc.display.status = "测量进行中";
  host.StatusShown(doc.display.status);
  auto worker = std::make_unique<TmeasWorker>(doc, instrument, host, doc.limits);
  worker->workerCommand = cmdRun;
  worker->Start();
  return worker;
}

}  // namespace qzv
