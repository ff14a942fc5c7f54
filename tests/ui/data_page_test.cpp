// The tab "数据" on a project with stored stations: the list and its
// counts, standby marking, the preview with "方向置零", the manual save
// that never overwrites, and emptying the station only after a question.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

#include "foundation/files.h"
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

void WriteStation(const QString& path, int sets, const std::string& name) {
  const StationRecord station = recording_test::TestStation(sets, name);
  QVERIFY(WriteLinesAtomic(path.toStdString(), StationToLines(station.names, station.header, station.data))
              .empty());
}

QStringList Listed(TcircleMeasForm& form) {
  auto* list = Find<QListWidget>(form, "chkboxstn");
  QStringList names;
  for (int i = 0; i < list->count(); ++i)
    names << list->item(i)->text();
  return names;
}

void Tick(TcircleMeasForm& form, const QString& name) {
  const auto items = Find<QListWidget>(form, "chkboxstn")->findItems(name, Qt::MatchExactly);
  QCOMPARE(items.size(), 1);
  items.front()->setCheckState(Qt::Checked);
}

void ChooseProject(TcircleMeasForm& form, const QString& project) {
  form.pathPage().chooseFolder = [project] { return project; };
  Click(form, "btnChooseProject");
}

// The window's current station: name typed on the station page, sets given.
void SetCurrentStation(TcircleMeasForm& form, const std::string& name, int sets) {
  auto* box = Find<QComboBox>(form, "cmb_stnname");
  box->setEditText(QString::fromStdString(name));
  emit box->lineEdit()->editingFinished();
  const StationRecord station = recording_test::TestStation(sets, name);
  form.state().doc.pointNames = station.names;
  form.state().doc.data = station.data;
  form.state().doc.recording.stationSaved = false;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class DataPageTest : public QObject {
  Q_OBJECT

 private slots:
  void listCountsStandbyAndPreview() {
    Folders folders;
    Operator crew;
    const QString survey = folders.project + "/SURVEY";
    QDir().mkpath(survey);
    WriteStation(survey + "/A", 1, "A");
    WriteStation(survey + "/A.1", 2, "A");
    WriteStation(survey + "/B", 1, "B");
    WriteStation(survey + "/C.1_", 1, "C");
    TcircleMeasForm form;
    ChooseProject(form, folders.project);

    QCOMPARE(Listed(form), (QStringList{"A", "A.1", "B"}));
    QCOMPARE(Find<QLabel>(form, "Label4")->text(), QStringLiteral("测站数2/3"));
    Tick(form, "A.1");
    QCOMPARE(Find<QLabel>(form, "Label16")->text(), QStringLiteral("选择1/1"));

    Click(form, "Button33");  // 备/用: A.1 set aside
    QVERIFY(QFile::exists(survey + "/A.1_"));
    QVERIFY(!QFile::exists(survey + "/A.1"));
    QCOMPARE(Listed(form), (QStringList{"A", "B"}));
    QCOMPARE(Find<QLabel>(form, "Label4")->text(), QStringLiteral("测站数2/2"));

    Click(form, "CheckBox15");  // 全显
    QCOMPARE(Listed(form).size(), 4);
    QVERIFY(Listed(form).contains("A.1_"));
    QVERIFY(Listed(form).contains("C.1_"));
    Tick(form, "A.1_");
    QCOMPARE(Find<QLabel>(form, "Label16")->text(), QStringLiteral("选择1/1"));
    Click(form, "Button33");
    QVERIFY(QFile::exists(survey + "/A.1"));
    QVERIFY(!QFile::exists(survey + "/A.1_"));

    Click(form, "CheckBox9");  // all ticked
    QCOMPARE(Find<QLabel>(form, "Label16")->text(), QStringLiteral("选择3/4"));

    // The preview of A: the time, then the six targets.
    auto* list = Find<QListWidget>(form, "chkboxstn");
    list->setCurrentItem(list->findItems("A", Qt::MatchExactly).front());
    QCOMPARE(Find<QCheckBox>(form, "CheckBox18")->text(), QStringLiteral("预览测站A"));
    auto* tree = Find<QTreeWidget>(form, "tvStn");
    QCOMPARE(tree->topLevelItemCount(), 7);
    QVERIFY(tree->topLevelItem(0)->text(0).startsWith(QStringLiteral("时间:20261213")));
    QTreeWidgetItem* targetB = tree->topLevelItem(2);
    QVERIFY(targetB->text(0).startsWith("B:"));
    QVERIFY(!targetB->child(0)->text(0).startsWith("L:0.00000"));
    tree->setCurrentItem(targetB->child(1));  // a child stands for its target
    Click(form, "Button8");
    targetB = tree->topLevelItem(2);
    QVERIFY2(targetB->child(0)->text(0).startsWith("L:0.00000("), qPrintable(targetB->child(0)->text(0)));
    QVERIFY2(targetB->child(2)->text(0).startsWith("H:0.0000("), qPrintable(targetB->child(2)->text(0)));
    QVERIFY(!tree->topLevelItem(3)->child(0)->text(0).startsWith("L:0.00000"));
    QCOMPARE(crew.texts.size(), 0);
  }

  void manualSaveNeverOverwrites() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    ChooseProject(form, folders.project);
    SetCurrentStation(form, "K5", 1);
    Click(form, "Button23");
    const QString survey = folders.project + "/SURVEY";
    QVERIFY(QFile::exists(survey + "/K5.M"));
    const QByteArray first = Bytes(survey + "/K5.M");

    SetCurrentStation(form, "K5", 2);
    Click(form, "Button23");
    QCOMPARE(Bytes(survey + "/K5.M1"), first);  // the older copy moved aside
    QVERIFY(Bytes(survey + "/K5.M") != first);
    Click(form, "Button23");
    QCOMPARE(Bytes(survey + "/K5.M1"), first);  // never overwritten
    QVERIFY(QFile::exists(survey + "/K5.M2"));
    QCOMPARE(Listed(form), (QStringList{"K5.M", "K5.M1", "K5.M2"}));
    QCOMPARE(crew.texts.size(), 0);

    // A save that cannot be made says so.
    form.state().doc.recording.stationName = "..";
    form.state().doc.recording.stationNameEdit = "..";
    Click(form, "Button23");
    QCOMPARE(crew.Count(QStringLiteral("手动存盘失败")), 1);
  }

  void clearingAsksAndOffersToSaveFirst() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    ChooseProject(form, folders.project);
    SetCurrentStation(form, "K6", 2);

    // 取消 at the offer to save: nothing happens.
    crew.answer = [](const MessageRequest&) { return MessageReply{Answer::cancel, {}}; };
    Click(form, "Button19");
    QCOMPARE(form.state().doc.data.size(), 2u);
    QCOMPARE(crew.Count(QStringLiteral("先存盘吗")), 1);
    QCOMPARE(crew.Count(QStringLiteral("清空当前测站记录的数据吗")), 0);

    // 否 (not saved), then 否 at the question: the data stay.
    crew.answer = [](const MessageRequest&) { return MessageReply{Answer::no, {}}; };
    Click(form, "Button19");
    QCOMPARE(form.state().doc.data.size(), 2u);
    QCOMPARE(crew.Count(QStringLiteral("清空当前测站记录的数据吗")), 1);
    QVERIFY(!QDir(folders.project + "/SURVEY").exists());

    // 是 to both: saved first, then emptied.
    crew.answer = nullptr;
    Click(form, "Button19");
    QVERIFY(form.state().doc.data.empty());
    QVERIFY(QFile::exists(folders.project + "/SURVEY/K6"));
    QCOMPARE(Listed(form), QStringList{"K6"});
  }
};

QTEST_MAIN(DataPageTest)
#include "data_page_test.moc"
