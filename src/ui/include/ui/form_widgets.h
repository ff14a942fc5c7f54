#pragma once
// Controls made the same way on every page: named by their objectName,
// captioned exactly, big enough for a finger on a tablet.

#include <QString>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace qzv::ui {

// Smallest height of a control a finger presses.
inline constexpr int kTouchHeight = 44;

QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& caption,
                        const QString& toolTip = {});
QCheckBox* MakeCheckBox(QWidget* parent, const char* objectName, const QString& caption, bool checked);
QRadioButton* MakeRadio(QWidget* parent, const char* objectName, const QString& caption);
QSpinBox* MakeSpin(QWidget* parent, const char* objectName, int minimum, int maximum, int value);
QLineEdit* MakeEdit(QWidget* parent, const char* objectName, const QString& text, int maxLength = 0);
QLabel* MakeLabel(QWidget* parent, const char* objectName, const QString& caption);
// A button present but not yet usable: disabled, the tooltip says why.
void MarkNotYetAvailable(QWidget* control, const QString& why);
// The edit shows whether its text is acceptable (red background when not).
void ShowValidity(QLineEdit* edit, bool valid);

}  // namespace qzv::ui
