#include "ui/text_grid_model.h"

#include <QTableView>

namespace qzv::ui {

TextGridModel::TextGridModel(TextGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

int TextGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.DataRowCount();
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  const int col = index.column();
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(grid_.Cell(col, row));
    case Qt::BackgroundRole:
      if (cellColour) {
        const QColor colour = cellColour(col, row);
        if (colour.isValid())
          return colour;
      }
      if (row == grid_.selectedRow)
        return QColor(0xd8, 0xe8, 0xff);
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignment ? alignment(col) : (Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal)
    return QString::fromStdString(grid_.Cell(section, 0));
  return section + 1;
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && editable_.count(index.column()) != 0)
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TextGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || editable_.count(index.column()) == 0)
    return false;
  const int col = index.column();
  const int row = index.row() + 1;
  std::string text = value.toString().toStdString();
  if (editFilter) {
    const std::optional<std::string> taken = editFilter(col, row, text);
    if (!taken)
      return false;
    text = *taken;
  }
  grid_.SetCell(col, row, text);
  emit dataChanged(index, index);
  emit cellEdited(col, row);
  return true;
}

void TextGridModel::Refresh() {
  beginResetModel();
  endResetModel();
}

void TextGridModel::ApplyColumnVisibility(QTableView& view) const {
  for (int col = 0; col < grid_.ColCount(); ++col)
    view.setColumnHidden(col, !grid_.ColumnVisible(col));
}

}  // namespace qzv::ui
