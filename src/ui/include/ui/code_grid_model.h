#pragma once
// A table model over one grid of the station data check form: row 0 is the
// header, column 0 the row labels, and every cell's text drawn in the colour
// of its flag code.

#include <QAbstractTableModel>

#include "station/check_form.h"

namespace qzv::ui {

class CodeGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  CodeGridModel(const CodeGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // After the grid changed: the whole view is read anew.
  void Refresh();
  // Grid column and row of a model index.
  static int GridCol(const QModelIndex& index) { return index.column(); }
  static int GridRow(const QModelIndex& index) { return index.row() + 1; }

 private:
  const CodeGrid& grid_;
};

}  // namespace qzv::ui
