// The station data check form as the operator uses it: a stored station
// with planted outliers, its flagged cells, the "重测" boxes, confirming
// supplementary sets, discarding a set, saving the text.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "station/limits.h"
#include "ui/meas_check_form.h"
#include "ui/settings_files.h"
#include "ui_fixture.h"

using namespace qzv;
using namespace qzv::ui;
using namespace qzv::ui::testing;

namespace {

const QColor kFuchsia(255, 0, 255);

StringList OutlierStation() {
  const std::optional<StringList> lines = ReadTextLines(QZV_STATION_DATA "/KZ07_outliers.txt");
  return lines ? *lines : StringList{};
}

MeasCheckRequest Request() {
  MeasCheckRequest request;
  request.lines = OutlierStation();
  request.limits = ApplyGradeDefaults({}, 2);
  return request;
}

// The first cell of a grid with the given code.
QModelIndex CellWithCode(QTableView& view, int code) {
  QAbstractItemModel& model = *view.model();
  for (int r = 0; r < model.rowCount(); ++r) {
    for (int c = 1; c < model.columnCount(); ++c) {
      if (model.index(r, c).data(Qt::UserRole).toInt() == code)
        return model.index(r, c);
    }
  }
  return {};
}

int Code(const QModelIndex& index) {
  return index.data(Qt::UserRole).toInt();
}

// Confirms the tasks the flags make, "添加补测任务" ticked or not.
void ConfirmTasks(Tmeaschk_frm& form, bool addTasks) {
  Click(form, "btn_CfgRptDir1");
  if (addTasks)
    Click(form, "CheckBox6");
}

}  // namespace

class MeasCheckFormTest : public QObject {
  Q_OBJECT

 private slots:
  void flaggedCellsAndTheReobsBox() {
    Operator crew;
    Tmeaschk_frm form(Request());
    QCOMPARE(form.windowTitle(), QStringLiteral("测站名:KZ07"));
    QCOMPARE(Find<QTabWidget>(form, "PageControl2")->tabText(1), QStringLiteral("测回间2C"));
    auto* view = Find<QTableView>(form, "sgrd_dir");
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("测回号"));
    const QModelIndex failing = CellWithCode(*view, 254);
    QVERIFY(failing.isValid());
    QCOMPARE(failing.data(Qt::ForegroundRole).value<QColor>(), kFuchsia);

    auto* box = Find<QCheckBox>(form, "chk_rptDir");
    view->setCurrentIndex(failing);
    QVERIFY(box->isChecked());  // selecting a failing value ticks the box
    QCOMPARE(Code(failing), 254);
    box->click();  // accepted
    QCOMPARE(Code(failing), 10);
    QCOMPARE(failing.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
    box->click();
    QCOMPARE(Code(failing), 254);
    // A good value rejected turns blue.
    const QModelIndex good = CellWithCode(*view, 0);
    view->setCurrentIndex(good);
    QVERIFY(!box->isChecked());
    box->click();
    QCOMPARE(Code(good), 210);
    QCOMPARE(good.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(crew.texts.size(), 0);
  }

  void confirmedSetsComeBackOnlyWhenAddingIsTicked() {
    Operator crew;
    for (const bool tick : {true, false}) {
      Tmeaschk_frm::BeforeShow() = [tick](Tmeaschk_frm& form) {
        ConfirmTasks(form, tick);
        QTimer::singleShot(0, &form, &QDialog::reject);
      };
      const MeasCheckOutcome outcome = Tmeaschk_frm::Run(nullptr, Request());
      QCOMPARE(outcome.confirmed, tick);
      QVERIFY(!outcome.pendingSets.empty());
      QVERIFY(outcome.stationLoaded);
    }
    QCOMPARE(crew.Count(QStringLiteral("创建了")), 4);  // direction and zenith/distance tasks, twice
    // A new opening starts unconfirmed, whatever the last one decided.
    Tmeaschk_frm::BeforeShow() = [](Tmeaschk_frm& form) {
      QVERIFY(!Find<QCheckBox>(form, "CheckBox6")->isChecked());
      QTimer::singleShot(0, &form, &QDialog::reject);
    };
    const MeasCheckOutcome again = Tmeaschk_frm::Run(nullptr, Request());
    QVERIFY(!again.confirmed);
    QVERIFY(again.pendingSets.empty());
    Tmeaschk_frm::BeforeShow() = nullptr;
  }

  void theTaskPageListsTheNumberedTasks() {
    Operator crew;
    Tmeaschk_frm form(Request());
    ConfirmTasks(form, false);
    const QString text = Find<QPlainTextEdit>(form, "Memo2")->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("1\n")));
    QCOMPARE(form.Outcome().pendingSets.size(), form.model().PendingSets().size());
  }

  void aDiscardedSetLeavesTheGridsAfterUpdateAndCheck() {
    Operator crew;
    Tmeaschk_frm form(Request());
    const int rows = Find<QTableView>(form, "sgrd_2c")->model()->rowCount();
    Find<QSpinBox>(form, "Edit2")->setValue(2);
    QCOMPARE(Find<QLineEdit>(form, "Edit1")->text(), QString::fromStdString(form.model().ShownInstHeight()));
    Click(form, "CheckBox1");
    QCOMPARE(form.Outcome().station[1].setFlag, 255);
    Click(form, "btnCHK1");
    Click(form, "btnCHK");
    QCOMPARE(Find<QTableView>(form, "sgrd_2c")->model()->rowCount(), rows - 1);
    QCOMPARE(crew.texts.size(), 0);
  }

  void aDiscardedValueAndAnInstrumentHeight() {
    Operator crew;
    Tmeaschk_frm form(Request());
    auto* raw = Find<QTableView>(form, "sgrd_Setdata");
    raw->setCurrentIndex(raw->model()->index(5, 2));  // face right of the third target, 天顶距
    Click(form, "CheckBox2");
    QCOMPARE(form.Outcome().station[0].points[2].zenFlag, 255);
    QCOMPARE(raw->model()->index(5, 2).data(Qt::UserRole).toInt(), 210);
    auto* height = Find<QLineEdit>(form, "Edit1");
    height->setText("1.6543");
    emit height->textEdited(height->text());
    QCOMPARE(form.Outcome().station[0].instHeight, 1.6543f);
    height->setText("x");
    emit height->textEdited(height->text());
    QCOMPARE(form.Outcome().station[0].instHeight, 1.6543f);
    Click(form, "CheckBox4");  // 天顶距 column hidden
    QVERIFY(raw->isColumnHidden(2));
  }

  void closingWithUnsavedEditsAsks() {
    Operator crew;
    crew.answer = [](const MessageRequest&) { return MessageReply{Answer::no, {}}; };
    Tmeaschk_frm form(Request());
    form.show();
    Click(form, "CheckBox1");
    form.reject();
    QVERIFY(form.isVisible());
    QCOMPARE(crew.Count(QStringLiteral("尚未保存")), 1);
    crew.answer = nullptr;
    form.reject();
    QVERIFY(!form.isVisible());
    // Nothing edited: no question.
    Tmeaschk_frm clean(Request());
    clean.show();
    clean.reject();
    QVERIFY(!clean.isVisible());
    QCOMPARE(crew.Count(QStringLiteral("尚未保存")), 2);
  }

  void saveAsNeverReplacesAFileSilently() {
    Operator crew;
    QTemporaryDir dir;
    const QString path = dir.filePath("KZ07.txt");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    Tmeaschk_frm form(Request());
    form.chooseFile = [path](bool save) { return save ? path : QString(); };
    crew.answer = [](const MessageRequest&) { return MessageReply{Answer::no, {}}; };
    Click(form, "Button1");
    QCOMPARE(crew.Count(QStringLiteral("已存在")), 1);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old\r\n"));
    old.close();
    crew.answer = nullptr;
    Click(form, "Button1");
    const std::optional<StringList> saved = ReadTextLines(path.toStdString());
    QVERIFY(saved);
    QCOMPARE(saved->size(), OutlierStation().size());
    QCOMPARE(form.windowTitle(), QStringLiteral("KZ07.txt"));
    QCOMPARE(form.Outcome().lastDir, dir.path().toStdString());
    // A text that is no station is not saved at all.
    Find<QPlainTextEdit>(form, "Memo1")->setPlainText("*KZ07\nx\ny\nz\n=1\nbad");
    Click(form, "Button1");
    QCOMPARE(crew.Count(QStringLiteral("未保存")), 1);
    QCOMPARE(ReadTextLines(path.toStdString())->size(), OutlierStation().size());
  }

  void theLegendShowsAndHides() {
    Tmeaschk_frm form(Request());
    form.show();
    auto* button = Find<QPushButton>(form, "Button2");
    auto* legend = Find<QWidget>(form, "legendPanel");
    Find<QTabWidget>(form, "PageControl1")->setCurrentIndex(3);
    QVERIFY(!legend->isVisible());
    button->click();
    QVERIFY(legend->isVisible());
    QCOMPARE(button->text(), QStringLiteral("隐︽"));
    button->click();
    QVERIFY(!legend->isVisible());
    QCOMPARE(button->text(), QStringLiteral("显︾"));
  }

  void aTextThatIsNoStationIsReportedNotChecked() {
    Operator crew;
    MeasCheckRequest request = Request();
    request.lines = {"*X", "a", "b", "c", "=1", "nonsense"};
    Tmeaschk_frm form(request);
    QCOMPARE(crew.Count(QStringLiteral("测站数据有误")), 1);
    QVERIFY(!form.Outcome().stationLoaded);
    Click(form, "btn_CfgRptDir1");  // nothing to confirm: no task, no message
    QVERIFY(form.Outcome().pendingSets.empty());
  }
};

QTEST_MAIN(MeasCheckFormTest)
#include "meas_check_form_test.moc"
