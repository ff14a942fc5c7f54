#include "ui/form_widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace qzv::ui {

QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& caption,
                        const QString& toolTip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(objectName));
  button->setMinimumHeight(kTouchHeight);
  button->setMinimumWidth(kTouchHeight);
  if (!toolTip.isEmpty())
    button->setToolTip(toolTip);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* objectName, const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(objectName));
  box->setChecked(checked);
  box->setMinimumHeight(kTouchHeight - 8);
  return box;
}

QRadioButton* MakeRadio(QWidget* parent, const char* objectName, const QString& caption) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(QString::fromLatin1(objectName));
  radio->setMinimumHeight(kTouchHeight - 8);
  return radio;
}

QSpinBox* MakeSpin(QWidget* parent, const char* objectName, int minimum, int maximum, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(objectName));
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  spin->setWrapping(false);
  spin->setMinimumHeight(kTouchHeight - 8);
  spin->setMinimumWidth(80);
  return spin;
}

QLineEdit* MakeEdit(QWidget* parent, const char* objectName, const QString& text, int maxLength) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(objectName));
  if (maxLength > 0)
    edit->setMaxLength(maxLength);
  edit->setMinimumHeight(kTouchHeight - 8);
  return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* objectName, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(objectName));
  return label;
}

void MarkNotYetAvailable(QWidget* control, const QString& why) {
  control->setEnabled(false);
  control->setToolTip(why);
}

void ShowValidity(QLineEdit* edit, bool valid) {
  edit->setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { background: #ffd0d0; }"));
}

}  // namespace qzv::ui
