#pragma once
// A table model over one of the engine's text grids: the grid's row 0 is the
// header, data rows are the model's rows. The grid stays the engine's; the
// model only shows it and, for the columns made editable, writes typed text
// back into it.

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <set>

#include "observation/meas_grid.h"

class QTableView;

namespace qzv::ui {

class TextGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TextGridModel(TextGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // After the grid changed: the whole view is read anew.
  void Refresh();
  // Shows in view the columns the grid shows.
  void ApplyColumnVisibility(QTableView& view) const;

  void SetEditableColumns(std::set<int> columns) { editable_ = std::move(columns); }
  // Text typed into a cell passes through here (e.g. capitals); returning
  // nothing refuses it.
  std::function<std::optional<std::string>(int col, int row, const std::string& text)> editFilter;
  // The background of a cell (grid column, grid row), invalid for none.
  std::function<QColor(int col, int row)> cellColour;
  // Column alignment (grid column); left and vertically centred otherwise.
  std::function<Qt::Alignment(int col)> alignment;

  TextGrid& grid() { return grid_; }

 signals:
  // A cell was edited by the operator (grid column and row).
  void cellEdited(int col, int row);

 private:
  TextGrid& grid_;
  std::set<int> editable_;
};

}  // namespace qzv::ui
