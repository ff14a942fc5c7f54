#pragma once
// Tform_compair "测站比较": the target points of "that" station carried
// onto the common points of "this" station by a fitted plane
// transformation, and the differences that remain.

#include <QWidget>

#include "foundation/points.h"
#include "network/compare.h"
#include "observation/meas_grid.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace qzv::ui {

class TextGridModel;

class CompareForm : public QWidget {
  Q_OBJECT
 public:
  explicit CompareForm(QWidget* parent = nullptr);
  ~CompareForm() override;

  // The two stations' points in their own frames, named by their files.
  void SetStations(const QString& thisName, const TGSIPoints& thisPoints, const QString& thatName,
                   const TGSIPoints& thatPoints);
  // Button1Click "比"; false when nothing was compared (a message said why).
  bool Compare();
  const TcompareResult& LastResult() const { return result_; }

 private:
  TGSIPoints this_;
  TGSIPoints that_;
  TcompareResult result_;
  QComboBox* thisBox_ = nullptr;    // cmbthis
  QComboBox* thatBox_ = nullptr;    // cmbThat
  QLineEdit* sigmaEdit_ = nullptr;  // Edit1
  QCheckBox* removeBox_ = nullptr;  // CheckBox1
  QPlainTextEdit* memo_ = nullptr;  // Memo1
  TextGrid grid_;
  TextGridModel* model_ = nullptr;  // StringGrid1
};

}  // namespace qzv::ui
