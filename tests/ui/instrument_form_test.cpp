// The instrument parameters form against the built-in simulator: bad line
// settings named, connect, each test, disconnect; the prism library edited
// and kept for the next measurement; the instrument library written once
// per instrument; the form opened modally from the station page.

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "observation/meas_steps.h"
#include "station/station_file.h"
#include "ui/circle_meas_form.h"
#include "ui/instrument_form.h"
#include "ui/main_state.h"
#include "ui/settings_files.h"
#include "ui_fixture.h"
#include "window_steps.h"

using namespace qzv;
using namespace qzv::ui;
using namespace qzv::ui::testing;

namespace {

void ConnectSimulator(Tinstrumtform& dialog, MainState& state) {
  state.simTimeScale = 0;
  Find<QComboBox>(dialog, "ComboBox5")->setEditText(QString::fromUtf8(kBuiltInSimulator));
  Click(dialog, "Button9");
  QTRY_VERIFY_WITH_TIMEOUT(!state.InstrumentBusy(), 20000);
  QCOMPARE(Find<QLineEdit>(dialog, "Edit6")->text(), QStringLiteral("连接成功!"));
  QVERIFY(state.Connected());
}

void RunTest(Tinstrumtform& dialog, MainState& state, const char* kind) {
  Click(dialog, kind);
  Click(dialog, "Button11");
  QVERIFY(!Find<QWidget>(dialog, "Button11")->isEnabled() || !state.InstrumentBusy());
  QTRY_VERIFY_WITH_TIMEOUT(!state.InstrumentBusy(), 20000);
}

double Number(Tinstrumtform& dialog, const char* edit) {
  return StrToFloatX(Find<QLineEdit>(dialog, edit)->text().trimmed().toStdString());
}

void TypeInto(Tinstrumtform& dialog, const char* name, const QString& text) {
  auto* edit = Find<QLineEdit>(dialog, name);
  edit->setText(text);
  emit edit->textEdited(text);
}

StringList FileLines(const QString& path) {
  const auto lines = ReadTextLines(path.toStdString());
  return lines ? *lines : StringList{};
}

}  // namespace

class InstrumentFormTest : public QObject {
  Q_OBJECT

 private slots:
  void connectTestAndDisconnect() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    MainState& state = form.state();
    Tinstrumtform dialog(state, &form);
    dialog.show();

    // Line settings that cannot work say why; nothing is connected.
    Find<QComboBox>(dialog, "ComboBox5")->setEditText(QString::fromUtf8(kBuiltInSimulator));
    Find<QComboBox>(dialog, "ComboBox1")->setEditText("96OO");
    Click(dialog, "Button9");
    QVERIFY(Find<QLineEdit>(dialog, "Edit6")->text().contains(QStringLiteral("波特率“96OO”")));
    QVERIFY(!state.Connected());
    Find<QComboBox>(dialog, "ComboBox1")->setEditText("19200");
    Find<QComboBox>(dialog, "ComboBox5")->setEditText(" ");
    Click(dialog, "Button9");
    QCOMPARE(Find<QLineEdit>(dialog, "Edit6")->text(), QStringLiteral("端口号为空"));

    ConnectSimulator(dialog, state);
    QVERIFY(Find<QLabel>(dialog, "LblInst")->styleSheet().contains("green"));
    QCOMPARE(Find<QComboBox>(dialog, "ComboBox8")->currentText(),
             QString::fromStdString(state.Instrument().serialNo));

    RunTest(dialog, state, "RadioButton1");  // 测角
    QVERIFY(!Find<QLineEdit>(dialog, "Edit6")->text().isEmpty());
    QVERIFY(Number(dialog, "Edit9") > 0);  // a zenith distance was read

    RunTest(dialog, state, "RadioButton2");  // 测距
    QVERIFY(Number(dialog, "Edit11") > 1);
    QVERIFY(state.Instrument().distanceWait >= 500 && state.Instrument().distanceWait <= 5000);

    RunTest(dialog, state, "RadioButton4");  // 倒镜
    QVERIFY(state.Instrument().turnTime >= 1000 && state.Instrument().turnTime <= 20000);
    QCOMPARE(state.Instrument().halfTurnTime, state.Instrument().turnTime / 2);

    Click(dialog, "RadioButton3");  // 指令
    QVERIFY(!Find<QLineEdit>(dialog, "Edit7")->isHidden());
    Find<QLineEdit>(dialog, "Edit7")->setText("%R1Q,5003:");
    RunTest(dialog, state, "RadioButton3");
    QVERIFY2(Find<QLineEdit>(dialog, "Edit6")
                 ->text()
                 .contains(QString::fromStdString(state.Instrument().serialNo)),
             qPrintable(Find<QLineEdit>(dialog, "Edit6")->text()));

    Find<QPlainTextEdit>(dialog, "Memo1")->setPlainText("%R1Q,5004:\n\n  %R1Q,5003:  \n");
    RunTest(dialog, state, "RadioButton5");  // 批: the last reply shows
    QVERIFY(Find<QLineEdit>(dialog, "Edit6")
                ->text()
                .contains(QString::fromStdString(state.Instrument().serialNo)));
    QVERIFY(Find<QLineEdit>(dialog, "Edit7")->isHidden());

    Click(dialog, "Button5");  // 清空
    QVERIFY(Find<QLineEdit>(dialog, "Edit6")->text().isEmpty());

    Click(dialog, "Button10");  // 断开
    QCOMPARE(Find<QLineEdit>(dialog, "Edit6")->text(), QStringLiteral("已断开仪器"));
    QVERIFY(!state.Connected());
    QVERIFY(Find<QLabel>(dialog, "LblInst")->styleSheet().contains("red"));
    // An unconnected instrument object is left: a test asks the operator.
    crew.answer = [](const MessageRequest&) { return MessageReply{Answer::cancel, {}}; };
    RunTest(dialog, state, "RadioButton1");
    QVERIFY(!state.Connected());
    dialog.close();
  }

  void prismEditsReachTheNextMeasurement() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    MainState& state = form.state();
    {
      Tinstrumtform dialog(state, &form);
      dialog.show();
      auto* grid = Find<QTableView>(dialog, "SGRD_prism");
      QCOMPARE(grid->model()->rowCount(), 2);                                    // "1" and "="
      QCOMPARE(Find<QLineEdit>(dialog, "Edit14")->text(), QStringLiteral("B"));  // no file yet
      grid->setCurrentIndex(grid->model()->index(1, 0));
      QCOMPARE(Find<QLineEdit>(dialog, "Edit14")->text(), QStringLiteral("="));
      TypeInto(dialog, "Edit15", "-17.5");
      TypeInto(dialog, "Edit16", "2");
      QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("-17.5"));

      grid->setCurrentIndex(grid->model()->index(0, 0));
      QCOMPARE(Find<QLineEdit>(dialog, "Edit14")->text(), QStringLiteral("1"));
      Click(dialog, "Button18");  // + : "2" with the last row's corrections
      QCOMPARE(grid->model()->rowCount(), 3);
      QCOMPARE(grid->model()->index(2, 0).data().toString(), QStringLiteral("2"));
      QCOMPARE(grid->model()->index(2, 1).data().toString(), QStringLiteral("-17.5"));
      QCOMPARE(Find<QLineEdit>(dialog, "Edit14")->text(), QStringLiteral("2"));
      Click(dialog, "Button17");  // ↑
      QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("2"));
      Click(dialog, "UpDown1Up");  // the selected row takes the new number
      QCOMPARE(Find<QLineEdit>(dialog, "Edit14")->text(), QStringLiteral("3"));
      QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("3"));
      Click(dialog, "Button19");  // -
      QCOMPARE(grid->model()->rowCount(), 2);
      QVERIFY(QFile::exists(folders.settings + "/instParam.txt") == false);
      dialog.close();
    }
    const StringList lines = FileLines(folders.settings + "/instParam.txt");
    QVERIFY(lines.size() == 6);
    QCOMPARE(lines[5], std::string("=,-17.5,2,"));
    QVERIFY(!QFile::exists(folders.settings + "/INSTLIB.TXT"));  // nothing was connected
    // The next set prepared carries the corrections of the edited prism.
    state.doc.task.Append({"2,1,0", "B,111,1.500,=", "C,111,1.500,1"});
    PrepareSet(state.doc, 0, TsurveyLimits{}, false, LocalNow());
    const TgeneralSurvey& b = state.doc.data.back().points[0];
    QCOMPARE(b.prismConst, -17.5);
    QCOMPARE(b.prismOffset, 2.0);
    QCOMPARE(state.doc.data.back().points[1].prismConst, 0.0);
    state.doc.data.clear();

    // Read again by the next form.
    Tinstrumtform again(state, &form);
    auto* grid = Find<QTableView>(again, "SGRD_prism");
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("-17.5"));
    QCOMPARE(Find<QLineEdit>(again, "Edit14")->text(), QStringLiteral("1"));
    again.close();
  }

  void aPrismEditChangesTheNextObservedDistance() {
    // T1 of the demo scene carries a prism without constant, 120.934 m from
    // the station; the library is told prism "1" adds 20 mm.
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    form.show();
    SetUpStation(form, folders.project, "P1");
    {
      Tinstrumtform dialog(form.state(), &form);
      dialog.show();
      auto* grid = Find<QTableView>(dialog, "SGRD_prism");
      grid->setCurrentIndex(grid->model()->index(0, 0));
      QCOMPARE(Find<QLineEdit>(dialog, "Edit14")->text(), QStringLiteral("1"));
      TypeInto(dialog, "Edit15", "20");
      dialog.close();
    }
    ConnectSimulator(form);
    DefineTwoSets(form);
    LearnTargets(form);
    Click(form, "btnSVY");
    for (;;) {
      QTRY_VERIFY_WITH_TIMEOUT(!form.state().Running() || form.state().Held(), 120000);
      if (!form.state().Running())
        break;
      Click(form, "btnStopSVY");  // supplementary sets are not needed here
      QTRY_VERIFY(!form.state().Held());
    }
    const StringList results = ReadStationResults((folders.project + "/SURVEY/P1").toStdString());
    double horizontal = 0;
    for (const std::string& line : results) {
      const StringList f = SplitText(line, ",", 10);
      if (f.size() > 7 && f[0] == "T1")
        horizontal = StrToFloatX(f[7]);
    }
    const double trueHorizontal = std::hypot(120.0, 15.0);
    QVERIFY2(std::fabs(horizontal - trueHorizontal - 0.020) < 0.004,
             qPrintable(QString::number(horizontal - trueHorizontal, 'f', 4)));
  }

  void theLibraryKeepsOneLinePerInstrument() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    for (const char* baud : {"9600", "38400"}) {
      Tinstrumtform dialog(form.state(), &form);
      dialog.show();
      Find<QComboBox>(dialog, "ComboBox1")->setEditText(QString::fromLatin1(baud));
      ConnectSimulator(dialog, form.state());
      dialog.close();
    }
    const StringList library = FileLines(folders.settings + "/INSTLIB.TXT");
    QCOMPARE(library.size(), 1u);
    QVERIFY2(library[0].find(",38400,") != std::string::npos, library[0].c_str());
    QVERIFY(form.state().Connected());  // the form leaves the connection as it is
  }

  void openedModallyFromTheStationPage() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    form.show();
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<Tinstrumtform*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      seen = true;
      QCOMPARE(dialog->windowTitle(), QStringLiteral("仪器参数"));
      ConnectSimulator(*dialog, form.state());
      dialog->close();
    });
    Click(form, "Button7");
    QVERIFY(seen);
    QVERIFY(Find<QLabel>(form, "Label37")->text().startsWith(QStringLiteral("已连接")));
  }
};

QTEST_MAIN(InstrumentFormTest)
#include "instrument_form_test.moc"
