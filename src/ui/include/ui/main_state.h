#pragma once
// What the main window works on: the measurement document, the instrument
// object (never none), the measurement worker while a station is observed,
// the instrument parameters and the built-in simulator. The tab pages share
// it; it tells them through signals when the project, the connection or
// the run changed.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "instrument/instrument_library.h"
#include "instrument/theodolite_server.h"
#include "observation/host.h"
#include "observation/meas_state.h"
#include "observation/worker.h"
#include "sim/scene.h"
#include "ui/qt_host.h"

class QWidget;

namespace qzv::sim {
class InProcessSimulator;
}

namespace qzv::ui {

// The port box's entry for the simulator inside the program; a scene file
// follows a ":" ("内置模拟器:/path/scene.txt").
inline constexpr const char* kBuiltInSimulator = "内置模拟器";

class MainState : public QObject {
  Q_OBJECT
 public:
  explicit MainState(QWidget* window);
  ~MainState() override;

  MeasurementDocument doc;
  QtObservationHost host;
  InstParamFile instParams;  // instParam.txt of the settings folder
  double simTimeScale = 1;   // the built-in simulator's speed (0: no waits)

  // --- project ---
  const std::string& ProjectDir() const { return doc.recording.projectDir; }
  // Sets the project directory (case kept) and tells the pages.
  void SetProject(const std::string& dir);

  // --- instrument ---
  TTheodoliteServer& Instrument() { return *instrument_; }
  bool Connected() const { return instrument_->connected; }
  std::string ConnectedName() const;
  bool UsesBuiltInSimulator() const { return simulator_ != nullptr; }
  // instParam.txt read anew; an unconnected instrument object built from
  // it; the prism library copied into the document.
  void LoadInstrumentSettings();
  // The instrument parameters as the instrument form left them: the prism
  // library is copied into the document (the next measurement's prism
  // corrections); the instrument object stays as it is.
  void ApplyInstrumentParams(const InstParamFile& params);
  // Connects the configured instrument on port (a device, or the built-in
  // simulator entry) off the GUI thread; done(error) runs on the GUI thread
  // afterwards, the error empty on success.
  void Connect(const std::string& port, std::function<void(const std::string& error)> done);
  // Closes the link; an unconnected instrument object stays.
  void Disconnect();
  // Runs an instrument operation off the GUI thread (never two at once);
  // done runs on the GUI thread afterwards. False when one is running.
  bool RunInstrumentJob(std::function<void()> job, std::function<void()> done);
  bool InstrumentBusy() const { return instrumentBusy_; }
  // The simulated operator aims at a target of the built-in simulator's
  // scene (nothing without it).
  void AimSimulatedTelescope(const std::string& target, bool faceLeft);
  // The learned positions of every target of the built-in simulator's scene
  // (a demonstration without aiming at each target first). False without
  // the simulator.
  bool LearnFromSimulatorScene();
  // After every connection to the built-in simulator.
  bool learnFromScene = false;

  // --- measurement ---
  bool Running() const { return worker_ != nullptr; }
  TmeasWorker* Worker() { return worker_.get(); }
  bool Held() const { return worker_ && worker_->Held(); }
  // "开始" with the limits of the tolerance page; false when nothing started.
  bool StartWorker();
  // The prisms of the task's targets that the library does not hold ("="
  // is the hand-aimed mark, not a prism).
  StringList UnknownTaskPrisms() const;
  // The station data hold a set that is not on disk yet.
  bool UnsavedStation() const;

  OperatorPrompts& prompts() { return prompts_; }

 signals:
  void projectChanged();
  void connectionChanged();
  void runStateChanged(bool running);
  void instrumentBusyChanged(bool busy);
  void documentChanged();
  // The worker stands held at a check point (or goes on).
  void heldChanged(bool held);
  // A stored station became the current one ("续测", "备复"): the station
  // page shows its name, observer, recorder and weather.
  void stationContinued();
  // Station files were written, renamed or deleted.
  void stationFilesChanged();

 private:
  // Watches whether the worker is held; lets it go once its run has ended.
  void WatchWorker();
  void ReleaseWorker();
  void SetInstrumentBusy(bool busy);

  QWidget* window_;
  SynchronisedPrompts prompts_;
  std::unique_ptr<TTheodoliteServer> instrument_;
  std::unique_ptr<sim::InProcessSimulator> simulator_;
  sim::Scene scene_;
  std::unique_ptr<TmeasWorker> worker_;
  bool instrumentBusy_ = false;
  bool lastHeld_ = false;
};

}  // namespace qzv::ui
