#include "ui/main_state.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "instrument/connect.h"
#include "observation/modes.h"
#include "observation/point_learning.h"
#include "sim/sim_operator.h"
#include "sim/simulator.h"
#include "ui/settings_files.h"
#include "ui/station_check.h"

namespace qzv::ui {

namespace {

// How often the window looks whether an ended run has let go of its thread.
constexpr int kWorkerWatchMs = 100;

}  // namespace

MainState::MainState(QWidget* window) : host(window), window_(window), prompts_(host) {
  connect(&host, &QtObservationHost::documentChanged, this, &MainState::documentChanged);
  // Queued: the worker is still inside its last step when it says so.
  connect(&host, &QtObservationHost::runEnded, this, &MainState::ReleaseWorker, Qt::QueuedConnection);
  host.aimTarget = [this](const std::string& target, bool faceLeft) {
    AimSimulatedTelescope(target, faceLeft);
  };
  host.checkForm = OpenWorkerCheckForm;
  LoadInstrumentSettings();
}

MainState::~MainState() {
  // A worker still running is ended the way "结束" ends it; its last steps
  // need this thread, so the destructor runs only after the run ended (the
  // window refuses to close before).
  if (worker_) {
    // Only when the window goes without its closing steps (a test, a
    // crash path): the worker's last steps run on this thread, so events
    // are served until it has let go.
    worker_->End();
    // Its last step reports the end of the run, which lets it go.
    while (worker_)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (instrument_)
    instrument_->Disconnect();
  instrument_.reset();
  simulator_.reset();
}

void MainState::SetProject(const std::string& dir) {
  doc.recording.projectDir = dir;
  emit projectChanged();
}

std::string MainState::ConnectedName() const {
  return Trim(instrument_->maker + " " + instrument_->model);
}

void MainState::LoadInstrumentSettings() {
  const auto lines = ReadTextLines(SettingsFilePath(std::string(kInstParamFileName)));
  instParams = lines ? ParseInstParams(*lines) : InstParamFile{};
  if (instrument_)
    instrument_->Disconnect();
  instrument_ = UnconnectedInstrument(ParseInstrumentSettings(instParams.instText));
  simulator_.reset();
  ApplyInstrumentParams(instParams);
}

void MainState::ApplyInstrumentParams(const InstParamFile& params) {
  instParams = params;
  const coor_3ps library = PrismLibrary(instParams);
  doc.prismNames = library.names;
  doc.prismValues.assign(library.values.begin(), library.values.end());
  emit connectionChanged();
}

void MainState::SetInstrumentBusy(bool busy) {
  instrumentBusy_ = busy;
  emit instrumentBusyChanged(busy);
}

bool MainState::RunInstrumentJob(std::function<void()> job, std::function<void()> done) {
  if (instrumentBusy_)
    return false;
  SetInstrumentBusy(true);
  QThread* thread = QThread::create(std::move(job));
  connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
    thread->deleteLater();
    SetInstrumentBusy(false);
    if (done)
      done();
  });
  thread->start();
  return true;
}

void MainState::Connect(const std::string& port, std::function<void(const std::string&)> done) {
  if (Running()) {
    done("测量进行中，不能更换仪器");
    return;
  }
  if (instrumentBusy_) {
    done("仪器正忙，请稍候");
    return;
  }
  InstrumentSettings inst = ParseInstrumentSettings(instParams.instText);
  CommSettingsResult comm = ParseCommSettings(instParams.commText);
  if (!comm.error.empty() || !inst.error.empty()) {
    done(comm.error.empty() ? inst.error : comm.error);
    return;
  }
  instrument_->Disconnect();
  simulator_.reset();

  PortOpener opener;
  const std::string simEntry = kBuiltInSimulator;
  if (port.rfind(simEntry, 0) == 0) {
    const std::string sceneFile = port.size() > simEntry.size() + 1 ? port.substr(simEntry.size() + 1) : "";
    if (sceneFile.empty()) {
      scene_ = sim::DemoScene();
    } else {
      const sim::SceneResult loaded = sim::LoadScene(sceneFile);
      if (!loaded.error.empty()) {
        done(loaded.error);
        return;
      }
      scene_ = loaded.scene;
    }
    sim::SimOptions options;
    options.scene = scene_;
    options.model = scene_.model;
    options.timeScale = simTimeScale;
    std::string error;
    auto simulator = sim::Simulator::Create(options, error);
    if (!simulator) {
      done(error);
      return;
    }
    simulator_ = std::make_unique<sim::InProcessSimulator>(std::move(simulator));
    opener = simulator_->Opener();
    inst.params.maker = "Leica";
    inst.params.model = scene_.model;
    inst.params.mode = kModeAutomatic;
  } else {
    comm.params.port = port;
  }

  auto connected = std::make_shared<std::unique_ptr<TTheodoliteServer>>();
  auto error = std::make_shared<std::string>();
  const InstrumentParams params = inst.params;
  const CommParams commParams = comm.params;
  RunInstrumentJob(
      [this, connected, error, params, commParams, opener] {
        *error = ConnectInstrument(*connected, params, commParams, {&prompts_, nullptr, opener});
        // Target recognition follows the mode the instrument starts in.
        if (error->empty() && *connected)
          SelectMeasureMode(**connected, params.mode);
      },
      [this, connected, error, inst, done] {
        if (error->empty() && *connected) {
          instrument_ = std::move(*connected);
          instrument_->distanceWait = inst.distanceWait;
          instrument_->turnTime = inst.turnTime;
          instrument_->halfTurnTime = inst.turnTime / 2;
        } else {
          if (*connected)
            (*connected)->Disconnect();
          instrument_ = UnconnectedInstrument(inst);
          simulator_.reset();
          if (error->empty())
            *error = "不支持的仪器型号 " + inst.params.model;
        }
        if (error->empty() && simulator_ && learnFromScene)
          LearnFromSimulatorScene();
        emit connectionChanged();
        done(*error);
      });
}

void MainState::Disconnect() {
  if (Running() || instrumentBusy_)
    return;
  instrument_->Disconnect();
  instrument_ = UnconnectedInstrument(ParseInstrumentSettings(instParams.instText));
  simulator_.reset();
  emit connectionChanged();
}

void MainState::AimSimulatedTelescope(const std::string& target, bool faceLeft) {
  if (!simulator_)
    return;
  sim::SimInstrument& telescope = simulator_->simulator().instrument();
  const sim::Prism* prism = telescope.FindPrism(target);
  if (prism == nullptr)
    return;
  const double hz = NormalizeAngle(prism->azimuth - scene_.orientation + (faceLeft ? 0 : kPi));
  telescope.PositionTo(hz, faceLeft ? prism->zenith : kTwoPi - prism->zenith);
}

bool MainState::LearnFromSimulatorScene() {
  if (!simulator_)
    return false;
  for (const sim::Prism& prism : simulator_->simulator().instrument().prisms()) {
    SetLearnedPosition(doc.learnGrid, prism.name, prism.azimuth - scene_.orientation, prism.zenith,
                       prism.slope);
  }
  emit documentChanged();
  return true;
}

bool MainState::StartWorker() {
  if (Running() || instrumentBusy_)
    return false;
  worker_ = StartMeasurement(doc, *instrument_, host);
  if (!worker_)
    return false;
  emit runStateChanged(true);
  WatchWorker();
  return true;
}

void MainState::ReleaseWorker() {
  if (!worker_ || !worker_->Finished())
    return;
  worker_.reset();  // the thread has left its last step: joins at once
  if (lastHeld_) {
    lastHeld_ = false;
    emit heldChanged(false);
  }
  emit runStateChanged(false);
  emit documentChanged();
}

void MainState::WatchWorker() {
  QTimer::singleShot(kWorkerWatchMs, this, [this] {
    if (!worker_)
      return;
    // A finished worker still tells the host its run has ended through a
    // blocking call to this thread: it is let go on that notice, never here,
    // where joining it would wait for this very thread.
    if (worker_->Finished())
      return;
    const bool held = worker_->Held();
    if (held != lastHeld_) {
      lastHeld_ = held;
      emit heldChanged(held);
    }
    WatchWorker();
  });
}

StringList MainState::UnknownTaskPrisms() const {
  StringList unknown;
  for (const TaskSet& set : doc.task.Sets()) {
    for (std::size_t i = 1; i < set.size(); ++i) {
      const StringList fields = SplitText(set[i], kFieldSeparatorText, 4);
      const std::string prism = Trim(fields[3]);
      if (prism.empty() || prism == kHandAimedPrism)
        continue;
      const bool known =
          std::find(doc.prismNames.begin(), doc.prismNames.end(), prism) != doc.prismNames.end();
      if (!known && std::find(unknown.begin(), unknown.end(), prism) == unknown.end())
        unknown.push_back(prism);
    }
  }
  return unknown;
}

bool MainState::UnsavedStation() const {
  return !doc.recording.stationSaved && !doc.data.empty();
}

}  // namespace qzv::ui
