#include "ui/compare_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/number.h"
#include "foundation/text.h"
#include "ui/form_widgets.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"
#include "ui/text_grid_model.h"

namespace qzv::ui {

CompareForm::CompareForm(QWidget* parent) : QWidget(parent, Qt::Window), grid_({"点名", "dx", "dy", "dh"}) {
  setObjectName(QStringLiteral("Tform_compair"));
  setWindowTitle(QStringLiteral("测站比较"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(640, 480);
  auto* layout = new QVBoxLayout(this);
  auto* stations = new QHBoxLayout;
  thisBox_ = new QComboBox(this);
  thisBox_->setObjectName(QStringLiteral("cmbthis"));
  thatBox_ = new QComboBox(this);
  thatBox_->setObjectName(QStringLiteral("cmbThat"));
  stations->addWidget(thisBox_, 1);
  stations->addWidget(thatBox_, 1);
  layout->addLayout(stations);
  auto* options = new QHBoxLayout;
  options->addWidget(MakeLabel(this, "Label1", QStringLiteral("预计中误差(mm)")));
  sigmaEdit_ = MakeEdit(this, "Edit1", QStringLiteral("1"));
  options->addWidget(sigmaEdit_);
  removeBox_ = MakeCheckBox(this, "CheckBox1", QStringLiteral("粗差剔除"), true);
  options->addWidget(removeBox_);
  QPushButton* compare = MakeButton(this, "Button1", QStringLiteral("比"));
  options->addWidget(compare);
  options->addStretch();
  layout->addLayout(options);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  memo_->setMaximumHeight(120);
  layout->addWidget(memo_);
  model_ = new TextGridModel(grid_, this);
  model_->alignment = [](int col) {
    return col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
  };
  auto* view = new QTableView(this);
  view->setObjectName(QStringLiteral("StringGrid1"));
  view->setModel(model_);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(view, 1);
  connect(compare, &QPushButton::clicked, this, &CompareForm::Compare);
}

CompareForm::~CompareForm() = default;

void CompareForm::SetStations(const QString& thisName, const TGSIPoints& thisPoints, const QString& thatName,
                              const TGSIPoints& thatPoints) {
  this_ = thisPoints;
  that_ = thatPoints;
  for (QComboBox* box : {thisBox_, thatBox_}) {
    box->clear();
    box->addItems({thisName, thatName});
  }
  thatBox_->setCurrentIndex(1);
}

bool CompareForm::Compare() {
  const std::string text = Trim(S(sigmaEdit_->text()));
  char* end = nullptr;
  const double sigmaMm = std::strtod(text.c_str(), &end);
  const bool valid = !text.empty() && *end == '\0' && std::isfinite(sigmaMm) && sigmaMm > 0;
  ShowValidity(sigmaEdit_, valid);
  if (!valid) {
    Warn(this, QStringLiteral("预计中误差须为大于 0 的数（mm）：") + sigmaEdit_->text());
    return false;
  }
  result_ = CompareStations(this_, that_, sigmaMm, removeBox_->isChecked());
  memo_->clear();
  grid_.ClearData();
  model_->Refresh();
  if (!result_.estimated) {
    Warn(this, Q(result_.message));
    return false;
  }
  for (const std::string& line : result_.memo)
    memo_->appendPlainText(Q(line));
  for (const TcompareRow& row : result_.rows) {
    const int r = grid_.AppendRow();
    grid_.SetCell(0, r, row.name);
    grid_.SetCell(1, r, FormatNum(12, 1, row.dX * 1000));
    grid_.SetCell(2, r, FormatNum(12, 1, row.dY * 1000));
  }
  model_->Refresh();
  return true;
}

}  // namespace qzv::ui
