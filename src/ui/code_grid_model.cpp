#include "ui/code_grid_model.h"

#include <QColor>

namespace qzv::ui {

CodeGridModel::CodeGridModel(const CodeGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int CodeGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(grid_.RowCount() - 1, 0);
}

int CodeGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant CodeGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  const int col = GridCol(index);
  const int row = GridRow(index);
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(grid_.Text(col, row));
    case Qt::ForegroundRole: {
      if (col == 0)
        return {};
      const RgbColour c = FlagColour(grid_.Code(col, row));
      return QColor(c.r, c.g, c.b);
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(col == 0 ? (Qt::AlignCenter) : (Qt::AlignRight | Qt::AlignVCenter));
    case Qt::UserRole:
      return grid_.Code(col, row);
    default:
      return {};
  }
}

QVariant CodeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal)
    return QString::fromStdString(grid_.Text(section, 0));
  return section + 1;
}

void CodeGridModel::Refresh() {
  beginResetModel();
  endResetModel();
}

}  // namespace qzv::ui
