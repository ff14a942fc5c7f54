// The office windows: "往返较差" on the 检查 tab, the control network form,
// the two-station comparison and the record table output, driven as the
// office user clicks them.

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/station_file.h"
#include "synthetic_network.h"
#include "ui/check_tab.h"
#include "ui/circle_meas_form.h"
#include "ui/compare_form.h"
#include "ui/data_page.h"
#include "ui/main_state.h"
#include "ui/net_form.h"
#include "ui/net_plot_view.h"
#include "ui/net_shape_page.h"
#include "ui/path_page.h"
#include "ui/settings_files.h"
#include "ui_fixture.h"

using namespace qzv::ui;
using namespace qzv::ui::testing;

namespace {

const QString kFixture = QStringLiteral(QZV_TEST_SOURCE_DIR "/station/data/KZ07.txt");

void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

QString CellText(QWidget& top, const char* view, int row, int col) {
  auto* table = Find<QTableView>(top, view);
  return table->model()->index(row, col).data().toString();
}

int Rows(QWidget& top, const char* view) {
  return Find<QTableView>(top, view)->model()->rowCount();
}

int RedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
    }
  }
  return n;
}

void ChooseProject(TcircleMeasForm& form, const QString& project) {
  form.pathPage().chooseFolder = [project] { return project; };
  Click(form, "btnChooseProject");
}

// A quadrilateral between two known points, every station observed to
// every other one, distances and height differences both ways.
qzv::StringList SmallNetwork() {
  qzv::testing::TsyntheticNetwork net;
  net.points = {{"A", 0, 0}, {"B", 1000, 0}, {"C", 1000, 800}, {"D", 0, 800}};
  net.known = {"A", "B"};
  net.stations = {
      {"A", {"B", "C", "D"}}, {"B", {"C", "D", "A"}}, {"C", {"D", "A", "B"}}, {"D", {"A", "B", "C"}}};
  net.dirNoise = 1.0;
  net.distNoise = 1.0;
  // A → B up 1.000 m, back down 0.985 m: 15 mm against 10·√1 (二等) and
  // 40·√1 (四等).
  net.extraLines = {"A", "B,H,1.0000", "B", "A,H,-0.9850"};
  return net.Text();
}

}  // namespace

class OfficeWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void forwardBackOfTheSavedAndTheUnsavedStation() {
    Folders folders;
    Operator op;
    TcircleMeasForm form;
    ChooseProject(form, folders.project);
    const QString survey = folders.project + "/SURVEY";
    QDir().mkpath(survey);
    // KZ07 was observed back from T1 and T2.
    WriteFile(survey + "/T1", "*T1\n@T1\nKZ07,0,2,90,2,512.3700,2,512.3500,1.6000,2\n");
    WriteFile(survey + "/T2", "*T2\n@T2\nKZ07,0,2,90,2,233.0600,2,233.0500,-5.0000,2\n");

    // Unsaved: the station data of KZ07 in memory only.
    const auto station = qzv::LoadStationFile(S(kFixture), false);
    QVERIFY2(station.ok(), station.error.c_str());
    form.state().doc.pointNames = station.value.names;
    form.state().doc.data = station.value.data;
    form.state().doc.recording.stationSaved = false;
    form.ShowTab(QStringLiteral("检查"));
    Click(form, "RadioButton6");
    QCOMPARE(Rows(form, "sgrd_chk"), 2);
    QCOMPARE(CellText(form, "sgrd_chk", 0, 0), QStringLiteral("T1"));
    QCOMPARE(CellText(form, "sgrd_chk", 0, 2), QStringLiteral("512.3500"));
    const double here = CellText(form, "sgrd_chk", 0, 1).toDouble();
    QCOMPARE(CellText(form, "sgrd_chk", 0, 3), Q(qzv::FormatNum(12, 1, (512.35 - here) * 1000)));
    Click(form, "RadioButton7");
    QCOMPARE(Rows(form, "sgrd_chk"), 2);
    const double dh = CellText(form, "sgrd_chk", 0, 1).toDouble();
    QCOMPARE(CellText(form, "sgrd_chk", 0, 3), Q(qzv::FormatNum(12, 1, (-1.6 - dh) * 1000)));
    // No temporary file is left behind.
    QCOMPARE(QDir(survey).entryList(QDir::Files), (QStringList{"T1", "T2"}));
    QVERIFY(!form.state().doc.recording.stationSaved);

    // Saved: the file answers even with nothing in memory.
    QVERIFY(QFile::copy(kFixture, survey + "/KZ07"));
    form.state().doc.data.clear();
    form.state().doc.recording.stationSaved = true;
    form.state().doc.recording.stationFile = S(survey + "/KZ07");
    Click(form, "RadioButton6");
    QCOMPARE(Rows(form, "sgrd_chk"), 2);
    QCOMPARE(CellText(form, "sgrd_chk", 1, 0), QStringLiteral("T2"));
    QCOMPARE(op.texts.size(), 0);
  }

  void networkFormUpdateExtractDifferencesAndClosure() {
    Folders folders;
    Operator op;
    auto* form = new NetForm;
    form->SetProjectDir(S(folders.project));
    form->SetLastFileName(QStringLiteral("Project A"));
    form->SetNetworkText(SmallNetwork());
    form->show();
    auto* station1 = Find<QComboBox>(*form, "ComboBox1");
    QCOMPARE(station1->count(), 4);
    QCOMPARE(station1->itemText(0), QStringLiteral("A"));

    // 浏览: from station A, back B, fore D: 1000 m, 800 m, their side and 90°.
    Find<QComboBox>(*form, "ComboBox3")->setCurrentText("B");
    Find<QComboBox>(*form, "ComboBox4")->setCurrentText("A");
    Find<QComboBox>(*form, "ComboBox5")->setCurrentText("D");
    auto value = [&](const char* name) { return Find<QLineEdit>(*form, name)->text().toDouble(); };
    QVERIFY(std::abs(value("Edit8") - 1000) < 0.01);
    QVERIFY(std::abs(value("Edit9") - 800) < 0.01);
    QVERIFY(std::abs(value("Edit11") - std::hypot(1000, 800)) < 0.01);
    QVERIFY(std::abs(qzv::DmsToDeg(value("Edit12")) - 90) < 0.01);

    // 提取↓: the plane text loses the H lines, the height text keeps them.
    Click(*form, "Button5");
    QVERIFY(!Find<QPlainTextEdit>(*form, "Memo4")->toPlainText().contains(",H,"));
    Click(*form, "Button7");
    QVERIFY(Find<QPlainTextEdit>(*form, "Memo5")->toPlainText().contains(QStringLiteral("A,B,1.00000")));

    // 往返差: the A–B heights 15 mm apart pass 四等 and fail 二等.
    Click(*form, "RadioButton1");  // the difference network is built off the GUI thread
    QTRY_COMPARE(Rows(*form, "StringGrid1"), 1);
    QCOMPARE(CellText(*form, "StringGrid1", 0, 0), QStringLiteral("√"));
    QCOMPARE(CellText(*form, "StringGrid1", 0, 5).trimmed(), QStringLiteral("15.0"));
    Click(*form, "RadioGroup1_0");
    QCOMPARE(Find<QLineEdit>(*form, "Edit1")->text(), QStringLiteral("10"));
    Click(*form, "RadioButton1");
    QCOMPARE(CellText(*form, "StringGrid1", 0, 0), QStringLiteral("×"));
    Find<QLineEdit>(*form, "Edit1")->setText("abc");
    Click(*form, "RadioButton1");
    QCOMPARE(op.Count(QStringLiteral("限差系数")), 1);
    Click(*form, "RadioButton2");  // distances: every pair both ways
    QTRY_COMPARE(Rows(*form, "StringGrid1"), 6);

    // 保存 into TRAVNET, 打开↓ back after 清空.
    QString saved;
    form->chooseFile = [&](bool save, const QString& suggested) {
      if (save) {
        saved = suggested + ".txt";
        return saved;
      }
      return saved;
    };
    Click(*form, "Button2");
    QVERIFY(saved.contains("TRAVNET"));
    QVERIFY(QFile::exists(saved));
    Click(*form, "Button4");
    QVERIFY(Find<QPlainTextEdit>(*form, "Memo1")->toPlainText().isEmpty());
    Click(*form, "Button3");
    QCOMPARE(form->NetworkText(), SmallNetwork());

    // 闭合差: the loop A, B, C, D, A, B within 2·√4·1.8″.
    Click(*form, "Button9");  // before "？": nothing to compute with
    QCOMPARE(op.Count(QStringLiteral("？")), 1);
    Click(*form, "Button10");
    auto* points = Find<QListWidget>(*form, "CKL_pnts");
    QCOMPARE(points->count(), 4);
    Click(*form, "CheckBox1");
    Click(*form, "Button18");
    points->item(0)->setCheckState(Qt::Checked);
    Click(*form, "CheckBox1");  // all off
    points->item(0)->setCheckState(Qt::Checked);
    points->item(1)->setCheckState(Qt::Checked);
    Click(*form, "Button18");
    QCOMPARE(Rows(*form, "SG_closure"), 6);
    Click(*form, "Button9");
    QCOMPARE(Find<QLineEdit>(*form, "Edit5")->text(), QStringLiteral("7.2"));
    QCOMPARE(Find<QLabel>(*form, "Label6")->text(), QStringLiteral("<"));
    QVERIFY(Find<QLabel>(*form, "Label6")->styleSheet().contains("green"));
    QVERIFY(std::abs(Find<QLineEdit>(*form, "Edit2")->text().toDouble()) < 7.2);

    // A loop of two points and a name not in the network give messages.
    Click(*form, "Button11");
    Click(*form, "Button18");
    Click(*form, "Button9");
    QCOMPARE(op.Count(QStringLiteral("至少需要三个点")), 1);
    form->close();
  }

  void aLargeTextReachesTheMemoInParts() {
    auto* form = new NetForm;
    qzv::StringList lines = SmallNetwork();
    for (int i = 0; i < 3000; ++i) {
      lines.push_back("S" + std::to_string(i));
      lines.push_back("T" + std::to_string(i) + ",S,100.0000");
    }
    form->SetNetworkText(lines);
    form->show();
    auto* memo = Find<QPlainTextEdit>(*form, "Memo1");
    QVERIFY(form->MemoLoading());
    QVERIFY(memo->isReadOnly());
    QCOMPARE(form->NetworkText(), lines);  // the whole text counts from the start
    QTRY_VERIFY(!form->MemoLoading());
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->blockCount(), static_cast<int>(lines.size()) + 1);
    QCOMPARE(Find<QComboBox>(*form, "ComboBox1")->count(), 4 + 3000);
    form->close();
  }

  void networkAdjustmentRunsOffTheGuiThread() {
    Folders folders;
    QTemporaryDir exportDir;
    Operator op;
    auto* form = new NetForm;
    form->SetProjectDir(S(exportDir.path()));
    form->SetLastFileName(QStringLiteral("net"));
    form->SetNetworkText(SmallNetwork());
    form->show();
    // The event loop keeps turning while the adjustment runs.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    clock.start();
    tick.start(5);
    QSignalSpy finished(form, &NetForm::adjustmentFinished);
    Click(*form, "adjustButton");
    QVERIFY(form->AdjustmentRunning());
    QVERIFY(!Find<QPushButton>(*form, "adjustButton")->isEnabled());
    QCOMPARE(Find<QProgressBar>(*form, "adjustProgress")->maximum(), 0);  // busy
    QVERIFY(finished.wait(30000) || finished.count() == 1);
    tick.stop();
    QVERIFY(longest < 500);
    QCOMPARE(form->LastResult().status, 1);
    QVERIFY(Find<QPushButton>(*form, "adjustButton")->isEnabled());
    QCOMPARE(Rows(*form, "adjustPoints"), 4);
    QCOMPARE(CellText(*form, "adjustPoints", 0, 1), QString());  // an unknown point first
    QVERIFY(!CellText(*form, "adjustPoints", 0, 7).isEmpty());   // its ellipse
    QVERIFY(Rows(*form, "adjustObservations") > 12);
    QVERIFY(!Find<QPlainTextEdit>(*form, "adjustReport")->toPlainText().isEmpty());

    // The plot: two new points with their ellipses, four points named.
    NetPlotView& plot = form->plotView();
    QCOMPARE(plot.Plot().points.size(), std::size_t(4));
    QCOMPARE(plot.Plot().lines.size(), std::size_t(6));
    const QImage image = plot.RenderImage(QSize(800, 600));
    QCOMPARE(plot.LastEllipseCount(), 2);
    QCOMPARE(plot.LastNameCount(), 4);
    QCOMPARE(RedPixels(image), 0);
    Click(*form, "plotZoomIn");
    Click(*form, "plotFitAll");
    QString exported;
    form->chooseFile = [&](bool, const QString& suggested) { return exported = suggested; };
    Click(*form, "plotExport");
    QVERIFY(exported.endsWith(".png"));
    QVERIFY(QImage(exported).width() > 0);
    form->chooseFile = [&](bool, const QString& suggested) { return exported = suggested + ".pdf"; };
    Click(*form, "plotExport");
    QFile pdf(exported);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(4) == "%PDF");
    form->close();
  }

  void flaggedObservationsAreRedInThePlot() {
    Operator op;
    qzv::StringList text = SmallNetwork();
    for (std::string& line : text) {
      if (line.rfind("C,S,", 0) == 0) {  // A → C 0.3 m too long
        line = "C,S," + qzv::FormatNum(12, 6, qzv::StrToFloatX(line.substr(4)) + 0.3);
        break;
      }
    }
    auto* form = new NetForm;
    form->SetNetworkText(text);
    form->show();
    Click(*form, "adjustRobust");
    QSignalSpy finished(form, &NetForm::adjustmentFinished);
    Click(*form, "adjustButton");
    QVERIFY(finished.wait(30000) || finished.count() == 1);
    int flagged = 0;
    for (const qzv::TobservationResult& o : form->LastResult().observations)
      flagged += o.flagged ? 1 : 0;
    QVERIFY(flagged > 0);
    QVERIFY(RedPixels(form->plotView().RenderImage(QSize(800, 600))) > 50);
    form->close();
  }

  void adjustmentQuestionsAreAskedInBoxes() {
    Operator op;
    op.answer = [](const MessageRequest& request) {
      MessageReply reply = Operator::DefaultReply(request);
      if (request.buttons == ButtonSet::yesNo)
        reply.answer = Answer::no;
      return reply;
    };
    auto* form = new NetForm;
    form->SetNetworkText(SmallNetwork());
    form->show();
    Find<QLineEdit>(*form, "adjustMaxIterations")->setText("0");
    Find<QLineEdit>(*form, "adjustCoordLimit")->setText("0");
    Click(*form, "adjustButton");
    QCOMPARE(op.Count(QStringLiteral("坐标收敛限须为大于 0 的数")), 1);
    QVERIFY(!form->AdjustmentRunning());
    Find<QLineEdit>(*form, "adjustCoordLimit")->setText("0.0000001");
    QSignalSpy finished(form, &NetForm::adjustmentFinished);
    Click(*form, "adjustButton");
    QVERIFY(finished.wait(30000) || finished.count() == 1);
    QCOMPARE(op.Count(QStringLiteral("坐标迭代次数已超过0次")), 1);
    QCOMPARE(form->LastResult().status, 1);
    QVERIFY(Find<QPlainTextEdit>(*form, "adjustReport")
                ->toPlainText()
                .contains(QStringLiteral("坐标迭代未收敛")));
    form->close();
  }

  void comparisonNeedsTwoCommonPoints() {
    Operator op;
    CompareForm form;
    qzv::TGSIPoints here(3), there(3);
    const char* names[] = {"P1", "P2", "P3"};
    for (int i = 0; i < 3; ++i) {
      here[i].name = names[i];
      here[i].x = 10.0 * (i + 1);
      here[i].y = 5.0 * i * i;
      // The same points turned by 90° and shifted.
      there[i].name = names[i];
      there[i].x = -here[i].y + 100;
      there[i].y = here[i].x - 50;
    }
    form.SetStations("A", here, "B", there);
    Click(form, "Button1");
    QCOMPARE(Rows(form, "StringGrid1"), 3);
    QVERIFY(Find<QPlainTextEdit>(form, "Memo1")->toPlainText().startsWith(QStringLiteral("中误差:")));
    QVERIFY(std::abs(CellText(form, "StringGrid1", 2, 1).toDouble()) < 0.1);

    Find<QLineEdit>(form, "Edit1")->setText("0");
    Click(form, "Button1");
    QCOMPARE(op.Count(QStringLiteral("预计中误差须为大于 0 的数")), 1);

    Find<QLineEdit>(form, "Edit1")->setText("1");
    there.resize(1);
    form.SetStations("A", here, "B", there);
    Click(form, "Button1");
    QCOMPARE(op.Count(QStringLiteral("公共点少于2个")), 1);
    QCOMPARE(Rows(form, "StringGrid1"), 0);
  }

  void netShapePageOpensTheFormsAndWritesReports() {
    Folders folders;
    Operator op;
    TcircleMeasForm form;
    ChooseProject(form, folders.project);
    const QString survey = folders.project + "/SURVEY";
    QDir().mkpath(survey);
    QVERIFY(QFile::copy(kFixture, survey + "/KZ07"));
    QVERIFY(QFile::copy(kFixture, survey + "/KZ07.1"));
    {
      QFile fixture(kFixture);
      QVERIFY(fixture.open(QIODevice::ReadOnly));
      // A set line whose date does not read.
      WriteFile(survey + "/BAD", fixture.readAll().replace("2024-05-14 08:02:11", "2024-05-xx 08:02:11"));
    }
    WriteFile(survey + "/KZ07.~", "left over\n");
    form.ShowTab(QStringLiteral("数据"));
    auto* data = form.findChild<DataPage*>();
    QVERIFY(data != nullptr);
    NetShapePage& page = data->netShapePage();
    page.RefreshStations();
    auto* list = Find<QListWidget>(form, "chkboxstn");
    QCOMPARE(list->count(), 3);  // the "~" file is not listed

    // 控制网 with one station: its block in Memo1.
    page.SetTicked("KZ07", true);
    Click(form, "Button16");
    QVERIFY(page.netForm() != nullptr);
    QVERIFY(page.netForm()->NetworkText().size() > 5);
    QCOMPARE(page.netForm()->LastFileName(), QStringLiteral("Project A"));
    page.netForm()->close();

    // 双站对比 with one ticked: nothing; with two: the form.
    Click(form, "Button24");
    QVERIFY(page.compareForm() == nullptr);
    page.SetTicked("KZ07.1", true);
    Click(form, "Button24");
    QVERIFY(page.compareForm() != nullptr);
    Click(*page.compareForm(), "Button1");
    QCOMPARE(Rows(*page.compareForm(), "StringGrid1"), 5);
    page.compareForm()->close();

    // 报表输出 to Excel: an existing file is kept, the report goes beside it,
    // the written file is opened, the exported stations are unticked and the
    // one that does not read stays ticked with its message.
    page.SetTicked("BAD", true);
    const QString taken = folders.project + "/report.xlsx";
    WriteFile(taken, "keep");
    QStringList opened;
    page.chooseReportFile = [&](bool workbook, const QString&) { return workbook ? taken : QString(); };
    page.openReport = [&](const QString& path) { opened << path; };
    Click(form, "RadioGroup2_0");
    Click(form, "Button27");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0], folders.project + "/report1.xlsx");
    QFile kept(taken);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep"));
    QCOMPARE(Q(qzv::JoinList(page.TickedFiles(), ",")), QStringLiteral("BAD"));
    QCOMPARE(op.Count(QStringLiteral("BAD")), 1);

    // A report that cannot be written is an error, nothing is opened and
    // the stations stay ticked.
    page.SetTicked("KZ07", true);
    page.chooseReportFile = [&](bool, const QString&) {
      return taken + "/inside.xlsx";
    };  // a file, no folder
    Click(form, "Button27");
    QCOMPARE(op.Count(QStringLiteral("报表未能写出")), 1);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(Q(qzv::JoinList(page.TickedFiles(), ",")), QStringLiteral("BAD,KZ07"));
#ifdef QZV_SYSTEM_PYTHON3
    QProcess python;
    python.start(
        QStringLiteral(QZV_SYSTEM_PYTHON3),
        {"-c", "import sys, openpyxl; wb = openpyxl.load_workbook(sys.argv[1]); print(len(wb.sheetnames))",
         opened[0]});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray("2"));  // 全记录 of two stations
#endif
  }
};

QTEST_MAIN(OfficeWindowsTest)
#include "office_windows_test.moc"
