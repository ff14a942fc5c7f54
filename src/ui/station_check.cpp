#include "ui/station_check.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/files.h"
#include "observation/meas_steps.h"
#include "observation/recording.h"
#include "observation/tolerance_check.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/meas_check_form.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

CheckFormResult OpenWorkerCheckForm(QWidget* parent, const CheckFormRequest& request) {
  MeasCheckRequest form;
  form.lines = request.stationLines;
  form.limits = request.limits;
  form.setIndex = request.setIndex;
  MeasCheckOutcome outcome = Tmeaschk_frm::Run(parent, form);
  CheckFormResult result;
  result.confirmed = outcome.confirmed;
  result.pendingSets = std::move(outcome.pendingSets);
  return result;
}

int CheckStationInMemory(QWidget* parent, MainState& state, const TsurveyLimits& limits) {
  MeasurementDocument& doc = state.doc;
  if (doc.checkButtonTag != 3)
    doc.checkButtonTag = 0;
  const StationHeader header = BuildStationHeader(MakeHeaderSource(doc, state.Instrument()));
  const ToleranceCheckResult check =
      CheckTolerances(false, doc.excludeFlagged, doc.data, doc.pointNames, header, limits, doc.task,
                      doc.supplementary, doc.extraLimits);
  emit state.documentChanged();  // the flags just written
  MeasCheckRequest request;
  request.lines = check.formLines;
  request.limits = limits;
  request.takesStationOver = true;
  MeasCheckOutcome outcome = Tmeaschk_frm::Run(parent, request);
  if (doc.checkButtonTag == 3 || !outcome.confirmed || outcome.pendingSets.empty())
    return 0;
  doc.supplementary.confirmed = true;
  doc.supplementary.pendingSets = std::move(outcome.pendingSets);
  const int appended = AppendPendingSets(doc.task, doc.supplementary);
  if (outcome.stationLoaded) {
    doc.data = std::move(outcome.station);
    doc.pointNames = std::move(outcome.pointNames);
  }
  emit state.documentChanged();
  return appended;
}

bool CheckStationFile(QWidget* parent, MainState& state, const TsurveyLimits& limits,
                      const std::string& path) {
  const CheckedStationFile file = OpenStationForCheck(state.doc.recording, path);
  if (!file.ok()) {
    Warn(parent, Q(file.error));
    return false;
  }
  MeasCheckRequest request;
  request.lines = file.lines;
  request.limits = limits;
  request.fileName = file.path;
  request.lastDir = file.folder;
  Tmeaschk_frm::Run(parent, request);
  return true;
}

StationCheckBar::StationCheckBar(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("stationCheckBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  checkButton_ = MakeButton(this, "Button15", QStringLiteral("测站检查"));
  otherStationBox_ = MakeCheckBox(this, "CheckBox8", QStringLiteral("其它测站"), false);
  layout->addWidget(checkButton_);
  layout->addWidget(otherStationBox_);
  layout->addStretch();
  connect(checkButton_, &QPushButton::clicked, this, &StationCheckBar::CheckClicked);
  connect(&state_, &MainState::runStateChanged, this, &StationCheckBar::UpdateEnabled);
  UpdateEnabled();
}

bool StationCheckBar::OtherStation() const {
  return otherStationBox_->isChecked();
}

void StationCheckBar::SetOtherStation(bool on) {
  otherStationBox_->setChecked(on);
}

void StationCheckBar::UpdateEnabled() {
  // The worker fills the station in memory meanwhile.
  checkButton_->setEnabled(!state_.Running());
}

void StationCheckBar::CheckClicked() {
  const TsurveyLimits limits = state_.doc.limits;
  if (!otherStationBox_->isChecked()) {
    tag_ = 0;
    CheckStationInMemory(window(), state_, limits);
    return;
  }
  std::string path = selectedStationFile ? selectedStationFile() : std::string();
  if (path.empty()) {
    const QString chosen =
        chooseFile ? chooseFile()
                   : QFileDialog::getOpenFileName(window(), QStringLiteral("选择测站文件"),
                                                  Q(state_.ProjectDir()), QStringLiteral("测站文件 (*)"));
    if (chosen.isEmpty())
      return;
    path = S(chosen);
  }
  tag_ = 1;
  CheckStationFile(window(), state_, limits, path);
}

}  // namespace qzv::ui
