// The sub-tab "路径": the folder tree chooses the project, folders are
// made and removed, files deleted only after a "是", and a stored station
// or a backup run folder of a killed observation comes back into the window.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include "foundation/files.h"
#include "observation/backup.h"
#include "recording_fixtures.h"
#include "station/station_file.h"
#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui/path_page.h"
#include "ui_fixture.h"

using namespace qzv;
using namespace qzv::ui;
using namespace qzv::ui::testing;

namespace {

void SelectInTree(TcircleMeasForm& form, const QString& folder) {
  auto* tree = Find<QTreeView>(form, "ShellTreeView1");
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  const QModelIndex index = model->index(folder);
  QVERIFY(index.isValid());
  tree->setCurrentIndex(index);
}

QString TreeFolder(TcircleMeasForm& form) {
  auto* tree = Find<QTreeView>(form, "ShellTreeView1");
  return qobject_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex());
}

void SelectFile(TcircleMeasForm& form, const QString& name) {
  auto* list = Find<QListWidget>(form, "FileListBox1");
  const auto items = list->findItems(name, Qt::MatchExactly);
  QCOMPARE(items.size(), 1);
  list->clearSelection();
  items.front()->setSelected(true);
}

void TypeFolderName(TcircleMeasForm& form, const QString& name) {
  Find<QLineEdit>(form, "Edit6")->setText(name);
  Click(form, "Button5");
}

MessageReply Reply(Answer answer) {
  return {answer, {}};
}

void WriteStation(const QString& path, int sets, const std::string& name) {
  const StationRecord station = recording_test::TestStation(sets, name);
  QVERIFY(WriteLinesAtomic(path.toStdString(), StationToLines(station.names, station.header, station.data))
              .empty());
}

}  // namespace

class PathPageTest : public QObject {
  Q_OBJECT

 private slots:
  void theTreeChoosesTheProjectKeepingItsCase() {
    Folders folders;
    Operator crew;
    const QString project = folders.root.filePath("Mixed Case/Proj.1");
    QDir().mkpath(project + "/SURVEY/Sub");
    QDir().mkpath(project + "/Notes");
    TcircleMeasForm form;
    SelectInTree(form, project + "/Notes");
    QCOMPARE(QString::fromStdString(form.state().ProjectDir()), project + "/Notes");
    SelectInTree(form, project + "/SURVEY/Sub");
    QCOMPARE(QString::fromStdString(form.state().ProjectDir()), project);
    SelectInTree(form, project + "/SURVEY");
    QCOMPARE(QString::fromStdString(form.state().ProjectDir()), project);
    QCOMPARE(Find<QLabel>(form, "Label11")->text(), project);
    QVERIFY(Find<QPushButton>(form, "Button12")->isHidden());
    QCOMPARE(crew.texts.size(), 0);
  }

  void foldersAndFilesGoOnlyAfterAYes() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    form.pathPage().chooseFolder = [&folders] { return folders.project; };
    Click(form, "btnChooseProject");
    QCOMPARE(TreeFolder(form), folders.project);

    for (const char* bad : {"a/b", "..", "", "x\\y"}) {
      TypeFolderName(form, QString::fromLatin1(bad));
      QCOMPARE(crew.Count(QStringLiteral("创建目录失败！")), 1);
      crew.texts.clear();
    }
    QVERIFY(QDir(folders.project).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    TypeFolderName(form, "SURVEY");
    QVERIFY(QDir(folders.project + "/SURVEY").exists());
    QVERIFY(Find<QLineEdit>(form, "Edit6")->text().isEmpty());
    QCOMPARE(crew.texts.size(), 0);

    const QString survey = folders.project + "/SURVEY";
    WriteStation(survey + "/A", 1, "A");
    SelectInTree(form, survey);
    QCOMPARE(QString::fromStdString(form.state().ProjectDir()), folders.project);
    QVERIFY(Find<QPushButton>(form, "Button32")->isHidden());
    SelectFile(form, "A");
    QVERIFY(!Find<QPushButton>(form, "Button32")->isHidden());  // 续测 for one file of SURVEY

    // A folder that is not empty stays.
    Click(form, "Button10");
    QCOMPARE(crew.Count(QStringLiteral("真的要删除目录吗")), 1);
    QVERIFY(QDir(survey).exists());

    crew.answer = [](const MessageRequest&) { return Reply(Answer::no); };
    SelectFile(form, "A");
    Click(form, "Button26");
    QCOMPARE(crew.Count(QStringLiteral("真的要删除文件吗")), 1);
    QVERIFY(QFile::exists(survey + "/A"));
    crew.answer = nullptr;
    SelectFile(form, "A");
    Click(form, "Button26");
    QVERIFY(!QFile::exists(survey + "/A"));
    QCOMPARE(Find<QListWidget>(form, "FileListBox1")->count(), 0);

    crew.answer = [](const MessageRequest&) { return Reply(Answer::no); };
    Click(form, "Button10");
    QVERIFY(QDir(survey).exists());
    crew.answer = nullptr;
    Click(form, "Button10");
    QVERIFY(!QDir(survey).exists());
    QCOMPARE(TreeFolder(form), folders.project);
  }

  void continueTakesOverAStoredStation() {
    Folders folders;
    Operator crew;
    const QString survey = folders.project + "/SURVEY";
    QDir().mkpath(survey);
    WriteStation(survey + "/K1.1", 2, "K1");
    TcircleMeasForm form;
    // An unsaved station in the window.
    auto* name = Find<QComboBox>(form, "cmb_stnname");
    name->setEditText("K9");
    emit name->lineEdit()->editingFinished();
    form.state().doc.data = recording_test::TestStation(1, "K9").data;

    SelectInTree(form, survey);
    SelectFile(form, "K1.1");
    Click(form, "Button32");
    QCOMPARE(crew.Count(QStringLiteral("先存盘吗")), 1);
    QVERIFY(QFile::exists(survey + "/K9"));  // saved first
    QCOMPARE(form.state().doc.data.size(), 2u);
    QCOMPARE(form.state().doc.recording.stationName, std::string("K1"));
    QCOMPARE(form.state().doc.recording.stationFile, (survey + "/K1.1").toStdString());
    QVERIFY(form.state().doc.recording.stationSaved);
    QCOMPARE(name->currentText(), QStringLiteral("K1"));
    QCOMPARE(Find<QLineEdit>(form, "Edit9")->text(), QStringLiteral("Wang"));
    QCOMPARE(Find<QTabWidget>(form, "PageControl2")->currentWidget()->objectName(),
             QStringLiteral("TabSheetStation"));
  }

  void restoreBringsBackTheSetsOfAKilledObservation() {
    Folders folders;
    Operator crew;
    // An observation of K2 killed after two sets: backups, no station file.
    RecordingState killed;
    killed.projectDir = folders.project.toStdString();
    const StationRecord observed = recording_test::TestStation(2, "K2");
    const BackupFolderResult run = CreateBackupFolder(killed, "K2", recording_test::Day(2026, 12, 13));
    QVERIFY2(run.ok(), run.detail.c_str());
    QVERIFY(SaveBackupHeader(killed, observed.header).empty());
    TstnSurveydata sets;
    for (const Tgeneral1Set& set : observed.data) {
      sets.push_back(set);
      QVERIFY(BackupSet(killed, "K2", observed.names, sets).ok());
    }

    TcircleMeasForm form;
    SelectInTree(form, QString::fromStdString(run.runFolder));
    QCOMPARE(QString::fromStdString(form.state().ProjectDir()), folders.project);
    QVERIFY(!Find<QPushButton>(form, "Button12")->isHidden());
    Click(form, "Button12");
    QVERIFY(QFile::exists(folders.project + "/SURVEY/K2"));
    QCOMPARE(form.state().doc.data.size(), 2u);
    QCOMPARE(Find<QComboBox>(form, "cmb_stnname")->currentText(), QStringLiteral("K2"));
    auto* stations = Find<QListWidget>(form, "chkboxstn");
    QCOMPARE(stations->count(), 1);
    QCOMPARE(stations->item(0)->text(), QStringLiteral("K2"));
    QCOMPARE(crew.texts.size(), 0);
  }
};

QTEST_MAIN(PathPageTest)
#include "path_page_test.moc"
