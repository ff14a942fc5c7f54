#pragma once
// Steps of the main window that several tests take: the project and
// station, the built-in simulator, two sets of four targets, learning.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui/path_page.h"
#include "ui_fixture.h"

namespace qzv::ui::testing {

// Chooses the project, the grade and the station on a new window.
inline void SetUpStation(TcircleMeasForm& form, const QString& project, const QString& station) {
  form.pathPage().chooseFolder = [project] { return project; };
  Click(form, "btnChooseProject");
  Click(form, "RadioGroup1_1");
  auto* name = Find<QComboBox>(form, "cmb_stnname");
  name->setEditText(station);
  emit name->lineEdit()->editingFinished();
  Find<QLineEdit>(form, "Edit1")->setText("0");
  Find<QLineEdit>(form, "Edit4")->setText("0");
  Find<QLineEdit>(form, "Edit2")->setText("1.550");
}

// timeScale 0: instrument time costs nothing; a run a test must catch in
// the middle needs some.
inline void ConnectSimulator(TcircleMeasForm& form, double timeScale = 0) {
  form.state().simTimeScale = timeScale;
  Find<QComboBox>(form, "cmbPort")->setCurrentText(QString::fromUtf8(kBuiltInSimulator));
  Click(form, "Button29");
  QTRY_VERIFY_WITH_TIMEOUT(form.state().Connected() && !form.state().InstrumentBusy(), 20000);
  QVERIFY(Find<QLabel>(form, "Label37")->text().startsWith(QStringLiteral("已连接")));
}

// Two sets of T1 … T4, T3 aimed by hand.
inline void DefineTwoSets(TcircleMeasForm& form) {
  const QStringList names = {"T1", "T2", "T3", "T4"};
  for (int i = 0; i < names.size(); ++i) {
    if (i > 0)
      Click(form, "BtnAdd1Tgt");
    auto* edit = Find<QLineEdit>(form, "Edit11");
    edit->setText(names[i]);
    emit edit->textEdited(names[i]);
    Find<QComboBox>(form, "cmbPrismName")->setEditText(names[i] == "T3" ? "=" : "1");
    auto* height = Find<QLineEdit>(form, "Edit22");
    const QString h = names[i] == "T3" ? "1.800" : "1.500";
    height->setText(h);
    emit height->textEdited(h);
  }
  Click(form, "btnAdd1Set");
  Click(form, "btnAdd1Set");
  QCOMPARE(Find<QLabel>(form, "LblSetsSum")->text(), QStringLiteral("/2个测回"));
  Click(form, "SpeedButton2");  // from set 2 round to set 1
  QCOMPARE(Find<QLabel>(form, "LblCrntSetNum")->text(), QStringLiteral("当前第1"));
}

// Every target aimed at by the (simulated) operator and measured.
inline void LearnTargets(TcircleMeasForm& form) {
  Click(form, "Button21");
  auto* grid = Find<QTableView>(form, "SGRD_learnpnt");
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    grid->selectRow(row);
    Click(form, "Button11");
    QTRY_VERIFY_WITH_TIMEOUT(!form.state().InstrumentBusy(), 20000);
    QVERIFY(!grid->model()->index(row, 1).data().toString().isEmpty());
  }
}

}  // namespace qzv::ui::testing
