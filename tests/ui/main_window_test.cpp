// The main window as a crew uses it: settings kept across a restart, a
// whole station observed with the built-in simulator, closing mid-run.

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "observation/worker.h"
#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui/path_page.h"
#include "ui_fixture.h"
#include "window_steps.h"

using namespace qzv::ui;
using namespace qzv::ui::testing;

// The runs are paused and closed in the middle: at 1/50 of instrument time
// a busy machine cannot let them end first.
constexpr double kRunTimeScale = 0.02;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  static QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      files << it.next();
    return files;
  }

 private slots:
  void settingsSurviveARestart() {
    Folders folders;
    Operator crew;
    {
      TcircleMeasForm form;
      SetUpStation(form, folders.project, "KZ07");
      Find<QSpinBox>(form, "Edit20")->setValue(5);  // edited after the grade
      Click(form, "CheckBox2");
      Click(form, "RadioButton2");
      Find<QComboBox>(form, "ComboBox8")->setCurrentIndex(2);
      Find<QLineEdit>(form, "Edit3")->setText("21.5");
      Find<QLineEdit>(form, "Edit8")->setText("995.0");
      Find<QLineEdit>(form, "Edit9")->setText(QStringLiteral("张三"));
      Find<QLineEdit>(form, "Edit10")->setText(QStringLiteral("李四"));
      Find<QLineEdit>(form, "Edit13")->setText("0.8");
      Click(form, "CheckBox17");
      Find<QSpinBox>(form, "Edit26")->setValue(3);
      form.show();
      QVERIFY(form.close());
      QCOMPARE(crew.Count(QStringLiteral("退出测量吗")), 1);
    }
    TcircleMeasForm form;
    QCOMPARE(form.state().ProjectDir(), folders.project.toStdString());  // case and blanks kept
    QCOMPARE(Find<QComboBox>(form, "cmb_stnname")->currentText(), QStringLiteral("KZ07"));
    QVERIFY(Find<QRadioButton>(form, "RadioGroup1_1")->isChecked());
    QCOMPARE(Find<QSpinBox>(form, "Edit20")->value(), 5);  // the grade did not overwrite it
    QCOMPARE(Find<QSpinBox>(form, "Edit16")->value(), 9);
    QVERIFY(Find<QCheckBox>(form, "CheckBox2")->isChecked());
    QVERIFY(Find<QRadioButton>(form, "RadioButton2")->isChecked());
    QCOMPARE(Find<QComboBox>(form, "ComboBox8")->currentIndex(), 2);
    QCOMPARE(Find<QLineEdit>(form, "Edit2")->text(), QStringLiteral("1.550"));
    QCOMPARE(Find<QLineEdit>(form, "Edit3")->text(), QStringLiteral("21.5"));
    QCOMPARE(Find<QLineEdit>(form, "Edit8")->text(), QStringLiteral("995.0"));
    QCOMPARE(Find<QLineEdit>(form, "Edit9")->text(), QStringLiteral("张三"));
    QCOMPARE(Find<QLineEdit>(form, "Edit10")->text(), QStringLiteral("李四"));
    QCOMPARE(Find<QLineEdit>(form, "Edit13")->text(), QStringLiteral("0.8"));
    QCOMPARE(Find<QLineEdit>(form, "Edit1")->text(), QStringLiteral("0"));
    QVERIFY(!Find<QCheckBox>(form, "CheckBox17")->isChecked());
    QCOMPARE(Find<QSpinBox>(form, "Edit26")->value(), 3);
    QCOMPARE(Find<QLabel>(form, "Label11")->text(), folders.project);
  }

  void firstStartShowsThePathPage() {
    Folders folders;
    TcircleMeasForm form;
    auto* settings = Find<QTabWidget>(form, "PageControl2");
    QCOMPARE(settings->currentWidget()->objectName(), QStringLiteral("TabSheetPath"));
    QCOMPARE(Find<QLabel>(form, "Label37")->text(), QStringLiteral("未连接"));
    QVERIFY(Find<QRadioButton>(form, "RadioGroup1_2")->isChecked());
    QCOMPARE(Find<QSpinBox>(form, "Edit20")->value(), 8);
  }

  void oldSettingsFileInGb18030() {
    Folders folders;
    QStringEncoder gb("GB18030");
    QVERIFY(gb.isValid());
    const QString text = QStringLiteral(
        "0,0\r\n1,0,8,8,4,4,1,3\r\n2,5,5\r\n1,1,5,3\r\n测站一,张三,李四,1,15.0,1002.0,1.6,2,1\r\n");
    QFile file(folders.settings + "/SVYPARAMS.TXT");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gb.encode(text));
    file.close();
    TcircleMeasForm form;
    QCOMPARE(Find<QComboBox>(form, "cmb_stnname")->currentText(), QStringLiteral("测站一"));
    QCOMPARE(Find<QLineEdit>(form, "Edit9")->text(), QStringLiteral("张三"));
    QVERIFY(Find<QRadioButton>(form, "RadioGroup1_0")->isChecked());
    QCOMPARE(Find<QSpinBox>(form, "Edit19")->value(), 4);
  }

  void startIsRefusedWithoutProjectOrWithBadFields() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    ConnectSimulator(form, kRunTimeScale);
    DefineTwoSets(form);
    Click(form, "btnSVY");
    QVERIFY(!form.state().Running());
    QCOMPARE(crew.Count(QStringLiteral("选择项目目录")), 1);
    SetUpStation(form, folders.project, "A1");
    Find<QLineEdit>(form, "Edit3")->setText("abc");
    Click(form, "btnSVY");
    QVERIFY(!form.state().Running());
    QCOMPARE(crew.Count(QStringLiteral("温度(℃)应为")), 1);
    QVERIFY(QDir(folders.project).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  }

  void aWholeStationObservedFromTheWindow() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    form.show();
    SetUpStation(form, folders.project, "KZ07");
    ConnectSimulator(form, kRunTimeScale);
    DefineTwoSets(form);
    LearnTargets(form);

    int pressed = 0;  // 目标重测, then 测回重测, each once while held
    Click(form, "btnSVY");
    QVERIFY(form.state().Running());
    QVERIFY(!Find<QPushButton>(form, "Button29")->isEnabled());
    QVERIFY(!Find<QPushButton>(form, "btnAdd1Set")->isEnabled());
    for (const char* command : {"btnTargetAgain", "btnSetAgain"}) {
      // Paused while a target is being measured.
      QTRY_VERIFY_WITH_TIMEOUT(!form.state().Running() || form.state().Worker()->PointingState() == 1, 20000);
      Click(form, "btnSVY");  // 暂停
      QTRY_VERIFY_WITH_TIMEOUT(form.state().Held() || !form.state().Running(), 20000);
      QVERIFY2(form.state().Running(), "the run ended before it could be paused");
      QTRY_VERIFY(!Find<QWidget>(form, "btnTargetAgain")->isHidden());
      QTRY_VERIFY(Find<QRadioButton>(form, "RadioButton4")->isEnabled());  // modes while held
      Click(form, command);
      ++pressed;
    }
    // A station the check finds out of tolerance holds for the confirmation
    // of its supplementary sets: the crew goes on twice, then ends.
    int confirmations = 0;
    for (;;) {
      QTRY_VERIFY_WITH_TIMEOUT(!form.state().Running() || form.state().Held(), 120000);
      if (!form.state().Running())
        break;
      QVERIFY(crew.Count(QStringLiteral("请查看并确认补测任务!")) > confirmations);
      Click(form, ++confirmations <= 2 ? "btnSVY" : "btnStopSVY");
      QTRY_VERIFY(!form.state().Held());
    }
    QCOMPARE(pressed, 2);
    QCOMPARE(Find<QPushButton>(form, "btnSVY")->text(), QStringLiteral("开始"));
    QCOMPARE(Find<QPushButton>(form, "btnSVYStatus")->text(), QStringLiteral("测量就绪"));
    QVERIFY(Find<QPushButton>(form, "Button29")->isEnabled());
    QVERIFY(crew.Count(QStringLiteral("照准 T3 点后按 OK !")) >= 4);
    QVERIFY(crew.Count(QStringLiteral("完成任务!")) >= 1);  // once more after supplementary sets

    const QStringList survey = FilesUnder(folders.project + "/SURVEY");
    QVERIFY2(survey.contains(folders.project + "/SURVEY/KZ07"), qPrintable(survey.join(",")));
    const QStringList backups = FilesUnder(folders.project + "/SVYBAK");
    QVERIFY(backups.filter("BAKHIST.TXT").size() == 1);
    QVERIFY(!backups.filter("_KZ07/").isEmpty());
    QFile library(folders.project + "/COORDLIB.TXT");
    QVERIFY(library.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(library.readAll()).contains("KZ07"));
    QVERIFY(form.state().doc.recording.stationSaved);
    // Two sets observed (and any supplementary ones), one more abandoned by 测回重测.
    int kept = 0;
    for (const auto& set : form.state().doc.data)
      kept += set.setFlag == 255 ? 0 : 1;
    QVERIFY(kept >= 2);
    QString flags;
    for (const auto& set : form.state().doc.data)
      flags += QString::number(set.setFlag) + " ";
    QVERIFY2(form.state().doc.data.size() >= 3u, qPrintable(flags));
  }

  void closingMidRunAsksAndEndsTheRun() {
    Folders folders;
    Operator crew;
    auto* form = new TcircleMeasForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TcircleMeasForm> alive(form);
    form->show();
    SetUpStation(*form, folders.project, "B2");
    ConnectSimulator(*form, kRunTimeScale);
    DefineTwoSets(*form);
    LearnTargets(*form);
    Click(*form, "btnSVY");
    QVERIFY(form->state().Running());
    QTRY_VERIFY_WITH_TIMEOUT(form->state().Worker() && !form->state().Worker()->FaceLeft(), 30000);
    form->close();
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 60000);
    QCOMPARE(crew.Count(QStringLiteral("退出测量吗")), 1);
    QVERIFY(QFile::exists(folders.settings + "/SVYPARAMS.TXT"));
    // What was observed before the close is on disk.
    QVERIFY(!FilesUnder(folders.project + "/SVYBAK").filter("_B2/").isEmpty());
    QVERIFY(QFile::exists(folders.project + "/SURVEY/B2"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
