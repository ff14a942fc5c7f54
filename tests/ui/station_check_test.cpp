// The station data check form from the main window: "测站检查" for the
// station in memory and for another station's file, and in manual check
// mode during a run, where re-observation sets confirmed in the form are
// observed before the station is saved.

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "observation/worker.h"
#include "station/checks.h"
#include "station/station_file.h"
#include "ui/meas_check_form.h"
#include "ui/settings_files.h"
#include "ui/station_check.h"
#include "window_steps.h"

using namespace qzv;
using namespace qzv::ui;
using namespace qzv::ui::testing;

namespace {

const char* const kOutlierFile = QZV_STATION_DATA "/KZ07_outliers.txt";

// The outlier station as the station in memory.
void LoadOutlierStation(TcircleMeasForm& form) {
  const Parsed<StationContent> read = LoadStationFile(kOutlierFile, false);
  QVERIFY2(read.ok(), read.error.c_str());
  form.state().doc.data = read.value.data;
  form.state().doc.pointNames = read.value.names;
}

// Every opening of the check form: counted, then handled by act and closed.
struct FormDriver {
  int openings = 0;
  QString lastTitle;
  std::function<void(Tmeaschk_frm&)> act;
  FormDriver() {
    Tmeaschk_frm::BeforeShow() = [this](Tmeaschk_frm& form) {
      ++openings;
      lastTitle = form.windowTitle();
      if (act)
        act(form);
      QTimer::singleShot(0, &form, &QDialog::reject);
    };
  }
  ~FormDriver() { Tmeaschk_frm::BeforeShow() = nullptr; }
};

// The tasks the flags make, confirmed; added to the set task when tick.
void ConfirmFlagged(Tmeaschk_frm& form, bool tick) {
  Click(form, "btn_CfgRptDir1");
  if (tick)
    Click(form, "CheckBox6");
}

int KeptSets(const TstnSurveydata& data) {
  int kept = 0;
  for (const Tgeneral1Set& set : data)
    kept += set.setFlag == 255 ? 0 : 1;
  return kept;
}

}  // namespace

class StationCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void stationInMemoryGetsTheConfirmedSets() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    LoadOutlierStation(form);
    const int before = form.state().doc.task.Count();
    FormDriver driver;
    std::size_t made = 0;
    driver.act = [&](Tmeaschk_frm& check) {
      ConfirmFlagged(check, true);
      made = check.model().PendingSets().size();
    };
    Click(form, "Button15");
    QCOMPARE(driver.openings, 1);
    QCOMPARE(driver.lastTitle, QStringLiteral("测站名:KZ07"));
    QVERIFY(made > 0);
    QCOMPARE(form.state().doc.task.Count(), before + static_cast<int>(made));
    QCOMPARE(Find<QLabel>(form, "LblSetsSum")->text(), QStringLiteral("/%1个测回").arg(before + made));
    QVERIFY(form.state().doc.supplementary.pendingSets.empty());
    QVERIFY(!form.state().doc.supplementary.confirmed);
    // The flags of the check are in the station in memory.
    int flagged = 0;
    for (const auto& set : form.state().doc.data)
      for (const auto& t : set.points)
        flagged += (t.dirFlag == 254) + (t.zenFlag == 254) + (t.distFlag == 254);
    QVERIFY(flagged > 0);
  }

  void unconfirmedSetsAreNotAppended() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    LoadOutlierStation(form);
    const int before = form.state().doc.task.Count();
    FormDriver driver;
    driver.act = [](Tmeaschk_frm& check) { ConfirmFlagged(check, false); };
    Click(form, "Button15");
    // Opened again and closed at once: the last opening's ticking does not carry over.
    driver.act = nullptr;
    Click(form, "Button15");
    QCOMPARE(driver.openings, 2);
    QCOMPARE(form.state().doc.task.Count(), before);
  }

  void anotherStationsFile() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    auto* bar = form.findChild<StationCheckBar*>();
    QVERIFY(bar != nullptr);
    FormDriver driver;
    Click(form, "CheckBox8");
    bar->chooseFile = [] { return QString(); };  // cancelled
    Click(form, "Button15");
    QCOMPARE(driver.openings, 0);
    bar->chooseFile = [] { return QString::fromUtf8(kOutlierFile); };
    Click(form, "Button15");
    QCOMPARE(driver.openings, 1);
    QCOMPARE(driver.lastTitle, QStringLiteral("测站文件:KZ07_outliers.txt"));
    QCOMPARE(bar->tag(), 1);
    QCOMPARE(form.state().doc.recording.checkedFile, std::string(kOutlierFile));
    bar->chooseFile = [] { return QStringLiteral("/no/such/station.txt"); };
    Click(form, "Button15");
    QCOMPARE(driver.openings, 1);
    QCOMPARE(crew.Count(QStringLiteral("文件不存在")), 1);
  }

  void manualModeRunObservesTheSetChosenInTheForm() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    form.show();
    SetUpStation(form, folders.project, "KZ07");
    Click(form, "RadioButton2");  // 人工
    ConnectSimulator(form);
    DefineTwoSets(form);
    LearnTargets(form);

    FormDriver driver;
    int stationForms = 0;
    driver.act = [&](Tmeaschk_frm& check) {
      if (check.request().setIndex >= 0 || stationForms++ > 0)
        return;  // a set's 2C view, or the check after the supplementary set
      // T2's zenith distance and distance of set 1 to be observed again,
      // though they passed.
      Find<QTabWidget>(check, "PageControl3")->setCurrentIndex(1);
      auto* view = Find<QTableView>(check, "sgrd_Z");
      QAbstractItemModel& model = *view->model();
      int col = 1;
      while (col < model.columnCount() && model.headerData(col, Qt::Horizontal).toString() != "T2")
        ++col;
      view->setCurrentIndex(model.index(0, col));
      Click(check, "chk_rptZ");
      QCOMPARE(model.index(0, col).data(Qt::UserRole).toInt(), 210);
      ConfirmFlagged(check, true);
      QCOMPARE(check.model().PendingSets(), (TarrList{{"0,1,1", "T2,011,1.5000,1"}}));
    };
    Click(form, "btnSVY");
    QVERIFY(form.state().Running());
    // The confirmation of the added set holds the worker; 继续 observes it.
    QTRY_VERIFY_WITH_TIMEOUT(form.state().Held() || !form.state().Running(), 120000);
    QVERIFY2(form.state().Running(), "the run ended without the supplementary set");
    QCOMPARE(crew.Count(QStringLiteral("请查看并确认补测任务")), 1);
    QCOMPARE(form.state().doc.task.Count(), 3);
    Click(form, "btnSVY");
    QTRY_VERIFY_WITH_TIMEOUT(!form.state().Running(), 120000);
    QCOMPARE(stationForms, 2);  // after the last set, and after the added one
    QCOMPARE(KeptSets(form.state().doc.data), 3);

    // The saved station passes its check.
    const QString saved = folders.project + "/SURVEY/KZ07";
    QVERIFY(QFile::exists(saved));
    const Parsed<StationContent> read = LoadStationFile(saved.toStdString(), true);
    QVERIFY2(read.ok(), read.error.c_str());
    QCOMPARE(KeptSets(read.value.data), 3);
    const StationCheck check = CheckStation(read.value.data, form.state().doc.limits, false);
    QVERIFY(check.passed());
  }
};

QTEST_MAIN(StationCheckTest)
#include "station_check_test.moc"
