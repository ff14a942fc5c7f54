// The tab "任务" driven as the operator drives it.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui/task_page.h"
#include "ui_fixture.h"

using namespace qzv::ui;
using namespace qzv::ui::testing;

class TaskPageTest : public QObject {
  Q_OBJECT

 private:
  static QString Cell(TcircleMeasForm& form, int row, int col) {
    return Find<QTableView>(form, "SGRD_1setTask")->model()->index(row, col).data().toString();
  }
  static void SetCell(TcircleMeasForm& form, int row, int col, const QString& text) {
    auto* model = Find<QTableView>(form, "SGRD_1setTask")->model();
    model->setData(model->index(row, col), text);
  }
  static void Name(TcircleMeasForm& form, const QString& name) {
    auto* edit = Find<QLineEdit>(form, "Edit11");
    edit->setText(name);
    emit edit->textEdited(name);
  }

 private slots:
  void headerCountsTheReadings() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    Name(form, "A");
    Click(form, "BtnAdd1Tgt");
    Click(form, "BtnAdd1Tgt");
    Click(form, "CheckBox4");  // zenith and distance off for the third row
    Click(form, "BtnAdd1Tgt");
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("B"));
    QCOMPARE(Cell(form, 2, 1), QStringLiteral("100"));
    QCOMPARE(Cell(form, 3, 1), QStringLiteral("100"));
    Click(form, "btnAdd1Set");
    const auto& sets = form.state().doc.task.Sets();
    QCOMPARE(sets.size(), 1u);
    QCOMPARE(QString::fromStdString(sets[0][0]), QStringLiteral("4,2,2"));
  }

  void emptyAndRepeatedNamesAreRepaired() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    Name(form, "A");
    Click(form, "BtnAdd1Tgt");
    Click(form, "BtnAdd1Tgt");
    SetCell(form, 1, 0, "A");
    SetCell(form, 2, 0, "");
    Click(form, "btnAdd1Set");
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("A-1"));
    QCOMPARE(Cell(form, 2, 0), QStringLiteral("T_3"));
    QCOMPARE(crew.Count(QStringLiteral("2行点名有重复，自动填写为")), 1);
    QCOMPARE(crew.Count(QStringLiteral("3行点名为空，自动填写为")), 1);
  }

  void aSetIsInsertedAfterTheCurrentOne() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    for (const char* name : {"S1", "S2", "S3", "S4"}) {
      Name(form, name);
      Click(form, "btnAdd1Set");
    }
    Click(form, "SpeedButton1");  // back to set 3
    Click(form, "SpeedButton1");  // set 2
    QCOMPARE(Find<QLabel>(form, "LblCrntSetNum")->text(), QStringLiteral("当前第2"));
    Name(form, "NEW");
    Click(form, "btnAdd1Set");
    QCOMPARE(Find<QLabel>(form, "LblCrntSetNum")->text(), QStringLiteral("当前第3"));
    QCOMPARE(Find<QLabel>(form, "LblSetsSum")->text(), QStringLiteral("/5个测回"));
    const auto& sets = form.state().doc.task.Sets();
    const char* expected[] = {"S1", "S2", "NEW", "S3", "S4"};
    for (int i = 0; i < 5; ++i)
      QVERIFY(sets[i][1].rfind(expected[i], 0) == 0);
    Click(form, "SpeedButton4");  // "÷" removes set 3
    QCOMPARE(Find<QLabel>(form, "LblSetsSum")->text(), QStringLiteral("/4个测回"));
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("S3"));
  }

  void commasAndBadHeightsAreRefused() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    Name(form, "P09");
    Click(form, "BtnAdd1Tgt");
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("P10"));
    SetCell(form, 1, 0, "A,B");
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("P10"));
    SetCell(form, 1, 2, "1.5m");
    QCOMPARE(Cell(form, 1, 2), QStringLiteral("1.5"));
    QCOMPARE(crew.Count(QStringLiteral("不能有逗号")), 1);
    QCOMPARE(crew.Count(QStringLiteral("棱镜高应为")), 1);
  }

  void taskFilesRoundTripAndClearing() {
    Folders folders;
    Operator crew;
    const QString path = folders.project + "/A.tsk";
    {
      TcircleMeasForm form;
      Name(form, "T1");
      Click(form, "BtnAdd1Tgt");
      Click(form, "btnAdd1Set");
      Click(form, "btnAdd1Set");
      QVERIFY(form.taskPage().SaveTask(path.toStdString()));
      Click(form, "Button6");
      Click(form, "Button13");  // cleared after 是
      QCOMPARE(Find<QLabel>(form, "LblSetsSum")->text(), QStringLiteral("/0个测回"));
      QCOMPARE(crew.Count(QStringLiteral("清空当前定义的测回任务吗?")), 1);
    }
    TcircleMeasForm form;
    form.taskPage().chooseFile = [path](bool) { return path; };
    Click(form, "Button6");
    Click(form, "Button17");
    QCOMPARE(Find<QLabel>(form, "LblSetsSum")->text(), QStringLiteral("/2个测回"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("T2"));
  }
};

QTEST_MAIN(TaskPageTest)
#include "task_page_test.moc"
