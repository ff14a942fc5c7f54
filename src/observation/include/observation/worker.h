#pragma once
// The measurement worker: observes one station set by set on its own
// thread. Every step that touches the measurement document runs through
// the host's Synchronise; instrument motions and aiming run on the worker
// thread. The operator steers it through the command word and pause.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/types.h"
#include "observation/host.h"
#include "observation/meas_state.h"
#include "observation/meas_steps.h"
#include "station/limits.h"
#include "station/station_data.h"

namespace qzv {

class TTheodoliteServer;

// The command word.
inline constexpr int cmdRun = 0;
inline constexpr int cmdEnd = 2;           // leave the set loop and save
inline constexpr int cmdRepeatTarget = 3;  // measure the current target of the current face again
inline constexpr int cmdRepeatSet = 4;     // abandon and repeat the current set
inline constexpr int cmdCancelSet = 5;     // abandon the current set (setFlag 255) and go on

// Stage names shown on the status button, in order.
inline constexpr const char* kStagePrepare = "测量准备";
inline constexpr const char* kStageTask = "获取任务";
inline constexpr const char* kStageLearning = "准备点学习";
inline constexpr const char* kStageFaceLeft = "正镜测量";
inline constexpr const char* kStageClosing = "归零检查";
inline constexpr const char* kStageFaceRight = "倒镜测量";
inline constexpr const char* kStageBackup = "测回备份";
inline constexpr const char* kStageClosingRight = "归零差检查";
inline constexpr const char* kStage2C = "2C检查";
inline constexpr const char* kStageTolerance = "限差检查";
inline constexpr const char* kStageNextSet = "进入下测回";
inline constexpr const char* kStageSave = "保存数据";
inline constexpr const char* kStageFinish = "测量收尾";

// Readings rejected this many times in a row make the worker ask.
inline constexpr int kRejectionsBeforeQuestion = 5;
// Limit of face differences and of the distance to the learned position.
inline constexpr double kFaceDifferenceLimit = 60;  // arc seconds

class TmeasWorker {
 public:
  // limits: the tolerance controls taken at start (the limits beyond the
  // 16 bytes are taken from doc at the same moment).
  TmeasWorker(MeasurementDocument& doc, TTheodoliteServer& instrument, ObservationHost& host,
              const TsurveyLimits& limits);
  // Ends the run the way "结束" does and waits for the thread.
  ~TmeasWorker();
  TmeasWorker(const TmeasWorker&) = delete;
  TmeasWorker& operator=(const TmeasWorker&) = delete;

  // Starts ObserveStation on its own thread.
  void Start();

  // The operator's buttons (any thread). Pause holds the worker at its next
  // check point; the three commands set the command word and continue.
  // When Continue (or a command, or End) returns, a hold is over: Held()
  // is false and WaitHeld waits for the next hold.
  void Pause();
  void Continue();
  void RepeatTarget();
  void RepeatSet();
  void CancelSet();
  // "结束": the worker stops at its next check point (or at once when held),
  // saves the station and finishes; no observation step runs after it.
  void End();

  bool PauseRequested() const;
  // The worker is standing at a check point, held by a pause.
  bool Held() const;
  bool Finished() const;
  // Blocks until the worker is held or finished, or timeout has passed;
  // true when held.
  bool WaitHeld(std::chrono::milliseconds timeout);
  // Blocks until the run has ended, or timeout has passed.
  bool WaitFinished(std::chrono::milliseconds timeout);

  // The worker's body; runs on the worker thread (tests may call it on
  // their own thread). Never throws.
  void ObserveStation();

  std::atomic<int> workerCommand{cmdRun};

  // Where the worker stands (read by tests and displays).
  int SetIndex() const { return setIndex_.load(); }
  int TargetIndex() const { return targetIndex_.load(); }
  bool FaceLeft() const { return faceLeft_.load(); }
  int PointingState() const { return pointingState_.load(); }

  // The clock of time stamps; tests may fix it.
  std::function<std::tm()> now;

 private:
  struct EndNow {};

  // Runs step through the host and rethrows what it threw on this thread.
  void Sync(const std::function<void()>& step);
  // A check point: holds while paused; throws EndNow after "结束".
  void CheckPoint();
  // Sleeps seconds, held by a pause and ended by "结束" like a check point.
  void PauseableSleep(double seconds);
  // "暂停" / "继续": the flag, the button, the status and the pause panel.
  void SetPaused(bool paused);
  // The worker presses "暂停" itself (unlearned targets, supplementary sets).
  void PauseFromStep();
  void Stage(const char* name);
  void ShowStatus(const std::string& text);

  void ObserveSets();
  bool ObserveFace(bool left);
  void MeasurePointing();
  // One pass of the pointing loop; false when the pointing is to be left.
  bool PointingPass(int& rejections);
  // The aim of an automatic pointing from the learned position.
  void AimAtLearnedPosition();
  // An automatic aiming that read hz, v (d.ms) farther from the aim than
  // the aiming window: the recognition stood on another prism.
  bool AimedOffThePrism(double hzDms, double vDms) const;
  bool AskAfterRejections();
  // Counts a rejected pass (a pass whose checks passed resets the count;
  // a pass that only collected a reading leaves it); after five in a row
  // the operator decides. False when the pointing is to be left.
  bool CountRejection(int& rejections, bool rejected);
  void MarkSet(std::uint8_t flag);
  void BackupLastSet();
  // The half-set closing check of one face; a failure repeats the set.
  void RunClosingCheck(const char* stage, bool faceLeft);
  // The set already backed up is abandoned: setFlag 255, in its piece too.
  void DiscardFinishedSet();
  void SaveAll(bool withLibrary);
  void EndRun();
  void FailRun(const std::string& what);

  MeasurementDocument& doc_;
  TTheodoliteServer& instrument_;
  ObservationHost& host_;
  TsurveyLimits workLimits_;
  ExtraLimits workExtra_;
  SynchronisedPrompts instrumentPrompts_;

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool paused_ = false;
  bool held_ = false;
  bool endRequested_ = false;
  bool finished_ = false;

  std::atomic<int> setIndex_{0};
  std::atomic<int> targetIndex_{1};
  std::atomic<bool> faceLeft_{true};
  std::atomic<int> pointingState_{0};

  // The set being observed.
  PreparedSet set_;
  int dataSetIndex_ = -1;  // its entry in the station data
  std::string piecePath_;  // its backup piece
  StationHeader header_;
  bool stationWritten_ = false;     // SaveAll has run
  double pauseAfterDirection_ = 0;  // s
  bool automatic_ = false;
  std::uint8_t savedMode_ = 0;  // the mode before the pointing
  // The pointing being measured.
  struct Pointing {
    std::string name;
    int row = 0;     // current-set grid row of this face
    int offset = 0;  // first value of this face
    bool operatorAims = false;
    bool closing = false;  // the closing pointing of the set
    int wantDir = 0, wantZen = 0, wantDist = 0;
    int gotDir = 0, gotZen = 0, gotDist = 0;
    StringList distReadings;
    double aimHz = 0, aimV = 0;        // rad
    double hzWindow = 0, vWindow = 0;  // rad
    std::uint8_t distFlagBefore = 0;
  };
  Pointing p_;
};

// The status button's text when clicked: "测量暂停中" while the worker is
// held by a pause, "测量已停止" without a worker; empty otherwise.
std::string WorkerStateText(const TmeasWorker* worker);

// "开始": nothing without a set; the start question when the current set is
// not set 1 (any answer but Yes ends); in automatic measurement target
// recognition must be on. Returns the started worker, or nullptr.
std::unique_ptr<TmeasWorker> StartMeasurement(MeasurementDocument& doc, TTheodoliteServer& instrument,
                                              ObservationHost& host);

}  // namespace qzv
