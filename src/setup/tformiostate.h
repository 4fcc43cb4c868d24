#pragma once
// The I/O state survey: one grid row per board of the board list with its check box, the
// state of its five fans, five doors and four power supplies ("O" in order, "X" not) and its
// temperature; the survey asks every ticked board for its state. The states and the ticks live
// in the main window's I/O state table and in Sys/IOStateData.dat.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TFormMain;
class TFormMessage;

class TFormIOState : public QDialog {
  Q_OBJECT

 public:
  TFormIOState(TFormMain& form, QWidget* owner);

  // The header, one row per board, then the table from IOStateData.dat.
  void FormCreate();

  // Clears the table and reads the file into it, then writes the state cells of every board
  // row. True when the file exists and is not empty; otherwise nothing changes.
  bool LoadIOStateData(const QString& path);
  // row: the board row (1 for the first board); flips its check flag and redraws the box.
  void ToggleRowCheck(int row, int column);
  // A cell of board row `row` (1-based) was selected: the check column toggles the row.
  void UserGridSelectCell(int row, int column);
  // "All Check": every board row takes the box's state.
  void cbSelectClick();
  // Writes the state cells (columns 3 to 17) of a board row from its record.
  void ShowRowState(int row);
  // Empties the state cells of a board row.
  void ClearRowState(int row);
  // The survey of the ticked boards.
  void btnConnectClick();
  void btnCancelClick();
  // The reply parser filled the record of table row `index` (0-based).
  void IOStateRead(int index);

  // The path of the table's file in the Sys folder.
  QString DataFilePath() const;
  int BoardRows() const;

  QTableWidget* UserGrid = nullptr;
  QPushButton* btnConnect = nullptr;
  QPushButton* btnCancel = nullptr;
  QCheckBox* cbSelect = nullptr;
  // Present only while the survey runs.
  QPointer<TFormMessage> WaitNotice;

 protected:
  void reject() override;  // the Escape key: as btnCancel

 private:
  void BuildControls();
  void SurveyRow(int row);

  TFormMain& form_;
  int filledIndex_ = -1;
  bool toggledOnPress_ = false;
};

// Opens the survey modally with the main window's pointer set while it is open.
void mmIOStateClick(TFormMain& form);
