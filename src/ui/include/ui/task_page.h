#pragma once
// The tab "任务": the set being edited in the grid SGRD_1setTask, the target
// editor, the navigation through the task's sets, and task files.

#include <QAbstractTableModel>
#include <QWidget>

#include "observation/main_settings.h"
#include "observation/task_grid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace qzv::ui {

class MainState;

// The rows of the set being edited.
class TaskGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TaskGridModel(QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const TaskGrid& rows() const { return rows_; }
  void SetRows(TaskGrid rows);
  void SetRow(int row, const TaskRow& values);

 signals:
  // A cell typed into was refused (the reason for the operator).
  void editRefused(const QString& reason);

 private:
  TaskGrid rows_{TaskRow{}};
};

class TaskPage : public QWidget {
  Q_OBJECT
 public:
  TaskPage(MainState& state, QWidget* parent = nullptr);

  void ShowSettings(const MainSettings& settings);
  void CollectSettings(MainSettings& settings) const;
  // Shows the task's current set and the set labels (after a task was
  // opened or sets were added by the tolerance check).
  void ShowTask();
  // Opens a task file (the file dialog's answer); false when it could not be
  // read.
  bool OpenTaskFile(const std::string& path);
  // Saves the task; with an empty path the file dialog asks.
  bool SaveTask(const std::string& path);
  // Replaces the file dialogs (tests): the answer to a question for a file
  // name (save true: a file to write).
  std::function<QString(bool save)> chooseFile;

 private:
  void AddSet();                 // btnAdd1Set "添加1测回"
  void ReplaceSet();             // SpeedButton3 "√"
  void RemoveSet();              // SpeedButton4 "÷"
  void PreviousSet();            // SpeedButton1 "←"
  void NextSet();                // SpeedButton2 "→"
  void AddTarget();              // BtnAdd1Tgt "+"
  void DeleteTarget();           // BtnDel1Tgt "-"
  void MoveTarget(int step);     // "↑" / "↓"
  void MoveSelection(int step);  // "▲" / "▼"
  void SetCodeForAll();          // CheckBox14 "批"
  void ClearTask();              // Button13
  void RowSelected();            // SGRD_1setTaskSelection
  void WriteRowFromEditor();
  void ZenithBoxClicked(bool checked);  // CheckBox4
  void PrismNamesFromLibrary();         // Button34 "镜号"
  bool ValidateGrid();                  // ValidateTaskNames with its messages
  TaskRow EditorRow() const;
  int SelectedRow() const;
  void SelectRow(int row);
  void ShowSetLabels();
  void ShowCurrentSetRows();
  void UpdateEnabled();

  MainState& state_;
  TaskGridModel model_;
  QTableView* grid_ = nullptr;              // SGRD_1setTask
  QLineEdit* targetNameEdit_ = nullptr;     // Edit11
  QCheckBox* directionBox_ = nullptr;       // CheckBox3
  QCheckBox* zenithDistanceBox_ = nullptr;  // CheckBox4
  QSpinBox* readingsSpin_ = nullptr;        // Edit7
  QLineEdit* prismHeightEdit_ = nullptr;    // Edit22
  QComboBox* prismNameBox_ = nullptr;       // cmbPrismName
  QCheckBox* batchBox_ = nullptr;           // CheckBox14
  QLabel* currentSetLabel_ = nullptr;       // LblCrntSetNum
  QLabel* setCountLabel_ = nullptr;         // LblSetsSum
  QWidget* filePanel_ = nullptr;
  QPushButton* filePanelButton_ = nullptr;  // Button6
  QList<QWidget*> editControls_;            // disabled while a worker exists
  int rememberedReadings_ = 1;              // Edit7's tag
  bool showingRow_ = false;
};

}  // namespace qzv::ui
