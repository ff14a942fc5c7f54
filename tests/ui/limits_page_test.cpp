// The tolerance page: the grade rows, the presets by standard and the
// operator's own presets.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include "station/presets.h"
#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui_fixture.h"

using namespace qzv;
using namespace qzv::ui;
using namespace qzv::ui::testing;

class LimitsPageTest : public QObject {
  Q_OBJECT

 private:
  static int PresetIndex(QComboBox& box, const std::string& id) {
    const TolerancePreset* preset = FindPreset(BuiltInPresets(), id);
    if (preset == nullptr)
      qFatal("no preset %s", id.c_str());
    return box.findText(QString::fromStdString(preset->name));
  }

 private slots:
  void aPresetFillsTheFieldsAndTheSets() {
    Folders folders;
    Operator crew;
    TcircleMeasForm form;
    // A one-set task.
    auto* name = Find<QLineEdit>(form, "Edit11");
    name->setText("T1");
    emit name->textEdited("T1");
    Click(form, "btnAdd1Set");
    auto* box = Find<QComboBox>(form, "cmbPreset");
    QCOMPARE(box->currentText(), QStringLiteral("自定义"));  // the grade rows are no preset

    const TolerancePreset& preset = BuiltInPresets().back();
    const int index = box->findText(QString::fromStdString(preset.name));
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
    QCOMPARE(box->currentText(), QString::fromStdString(preset.name));
    QCOMPARE(form.state().doc.limits, preset.values.limits);
    QCOMPARE(form.state().doc.extraLimits, preset.values.extra);
    QCOMPARE(crew.Count(QStringLiteral("个测回，把测回任务改为")), 1);
    QCOMPARE(form.state().doc.task.Count(), preset.RequiredSets());
    QVERIFY(!Find<QLabel>(form, "lblPresetSource")->text().isEmpty());

    Find<QSpinBox>(form, "Edit20")->setValue(Find<QSpinBox>(form, "Edit20")->value() + 1);
    QCOMPARE(box->currentText(), QStringLiteral("自定义"));
  }

  void ownPresetsAreKeptInTheSettingsFolder() {
    Folders folders;
    Operator crew;
    crew.answer = [](const MessageRequest& request) {
      MessageReply reply = Operator::DefaultReply(request);
      if (request.input)
        reply.text = QStringLiteral("隧道公司A");
      return reply;
    };
    {
      TcircleMeasForm form;
      Find<QSpinBox>(form, "Edit20")->setValue(3);
      Find<QSpinBox>(form, "EditFaceDist")->setValue(2);
      Click(form, "btnSavePreset");
      QCOMPARE(Find<QComboBox>(form, "cmbPreset")->currentText(), QStringLiteral("隧道公司A"));
    }
    TcircleMeasForm form;
    auto* box = Find<QComboBox>(form, "cmbPreset");
    const int index = box->findText(QStringLiteral("隧道公司A"));
    QVERIFY(index >= 0);
    emit box->activated(index);
    QCOMPARE(Find<QSpinBox>(form, "Edit20")->value(), 3);
    QCOMPARE(Find<QSpinBox>(form, "EditFaceDist")->value(), 2);
  }
};

QTEST_MAIN(LimitsPageTest)
#include "limits_page_test.moc"
