#include "ui/check_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/files.h"
#include "observation/forward_back.h"
#include "observation/meas_steps.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"
#include "ui/text_grid_model.h"

namespace qzv::ui {

CheckTab::CheckTab(MainState& state, QWidget* parent)
    : QWidget(parent), state_(state), grid_({"方向点", "本站", "他站", "较差(mm)"}) {
  auto* outer = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("checkPages"));
  outer->addWidget(pages_);

  auto* forwardBack = new QWidget(pages_);
  auto* layout = new QVBoxLayout(forwardBack);
  auto* row = new QHBoxLayout;
  row->addWidget(MakeLabel(forwardBack, "Label1", QStringLiteral("往返较差")));
  distanceRadio_ = MakeRadio(forwardBack, "RadioButton6", QStringLiteral("距离"));
  heightRadio_ = MakeRadio(forwardBack, "RadioButton7", QStringLiteral("高差"));
  row->addWidget(distanceRadio_);
  row->addWidget(heightRadio_);
  row->addStretch();
  layout->addLayout(row);
  model_ = new TextGridModel(grid_, this);
  model_->alignment = [](int col) {
    return col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
  };
  view_ = new QTableView(forwardBack);
  view_->setObjectName(QStringLiteral("sgrd_chk"));
  view_->setModel(model_);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(view_);
  pages_->addTab(forwardBack, QStringLiteral("往返较差"));

  // A click on the radio that is already checked checks again.
  connect(distanceRadio_, &QRadioButton::clicked, this, [this] { ForwardBackCheck(true); });
  connect(heightRadio_, &QRadioButton::clicked, this, [this] { ForwardBackCheck(false); });
}

CheckTab::~CheckTab() = default;

void CheckTab::ForwardBackCheck(bool useDistance) {
  MeasurementDocument& doc = state_.doc;
  const StationRecord station{doc.pointNames, BuildStationHeader(MakeHeaderSource(doc, state_.Instrument())),
                              doc.data};
  const qzv::ForwardBackCheck check = CheckForwardBack(doc.recording, station, useDistance, LocalNow());
  grid_.ClearData();
  for (const ForwardBackRow& r : check.rows) {
    const int row = grid_.AppendRow();
    grid_.SetCell(0, row, r.target);
    grid_.SetCell(1, row, r.here);
    grid_.SetCell(2, row, r.other);
    grid_.SetCell(3, row, r.difference);
  }
  model_->Refresh();
  if (!check.error.empty())
    Warn(this, QStringLiteral("往返较差无法计算：\n") + Q(check.error));
}

}  // namespace qzv::ui
