#pragma once
// The board-list window: a grid with one row per registered board over the main window's
// BoardTable, the list files (Open, Save, Save As), the row commands, the group rename, the
// connect-by-hand commands, and the connection test and size command on the ticked boards.
// Created once right after the main window and kept for the whole run; shown modally from
// the setup menu's board-list item.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "link/boardgrid.h"
#include "link/boardrecord.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class TFormGroupName;
class TFormMain;
class TFormMessage;
class TFormSignInput;

class TFormUserSet : public QDialog {
  Q_OBJECT

 public:
  explicit TFormUserSet(TFormMain* owner);
  ~TFormUserSet() override;

  // Creation at program start: loads the list or builds the default one; in board-list mode
  // refills the main window's board combo and chooses LastSignBoardName (or item 0).
  void FormCreate();

  // --- list files ---
  // 1 when the file was loaded into the table and the grid, else 0 (nothing changed).
  int LoadBoardTable(const QString& path);
  // Copies the cells into the records and writes the board rows to path; 1 or 0. A refused
  // list (an empty cell, a text without a code page 949 form) or a failed write is reported
  // and leaves the old file whole.
  int WriteBoardTable(const QString& path);
  // WriteBoardTable to LastMultiFile, then BoardCount and the caption.
  int SaveBoardTable();
  // Loads the list's Sys path, or builds and saves the default one-board list there.
  // fromMenu: the menu item's variant (8 modules wide, narrower columns 4, 6 and 8).
  void LoadOrBuildDefaultList(bool fromMenu);
  // Sys folder + the file name of LastMultiFile.
  QString ListSysPath() const;
  void btnOpenClick();
  void btnSaveClick(QObject* sender);
  // The open and save dialogs; tests replace them. An empty result is a cancel.
  std::function<QString(const QString& title, const QString& proposed)> AskOpenFile;
  std::function<QString(const QString& title, const QString& proposed)> AskSaveFile;

  // --- rows ---
  void btnAddClick();
  void btnDeleteClick();
  void btnDupeClick();
  void btnModifyClick();
  void BGroupModifyClick();
  void cbSelectClick();
  void UserGridSelectCell(int row, int column);
  void ToggleRowCheck(int row, int column);

  // --- link ---
  void BConnectClick();
  void BDisconnectClick();
  void btnConnectClick();  // connection test of every ticked board
  void btnQIRSSetClick();  // size command (size, then reset) for every ticked board
  // Refills cbSign, chooses item 0 when nothing is chosen, closes the window.
  void BitBtnOkClick();

  // The menu item: reloads the list, makes the board chosen in cbSign (or row 1) current.
  void PrepareFromMenu();
  // The setup hub's board-list button: the list file of the settings when it loads, else a
  // one-board list in the window only (8 modules wide, 2 high; the file stays as it is); the
  // list buttons are shown.
  void PrepareFromSetupHub();

  // Shows the grid's cells, current row and ticks.
  void RefreshGrid();
  SizeUnits Units() const;
  NewRowDefaults RowDefaults() const;
  BoardTableArray& Table();

  BoardGrid Grid;
  int32_t ConnectedLinkKind = 0;
  QPointer<TFormSignInput> SignInput;
  QPointer<TFormGroupName> GroupNameDialog;
  QPointer<TFormMessage> WaitBox;

  QTableWidget* UserGrid = nullptr;
  QPushButton *btnOpen = nullptr, *btnSaveAs = nullptr, *btnSave = nullptr, *btnAdd = nullptr,
              *btnModify = nullptr, *btnDelete = nullptr, *btnDupe = nullptr, *BGroupModify = nullptr,
              *btnConnect = nullptr, *btnQIRSSet = nullptr, *BConnect = nullptr, *BDisconnect = nullptr,
              *btnCancel = nullptr;
  QCheckBox* cbSelect = nullptr;

 protected:
  void reject() override;  // Esc closes like btnCancel
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetGridHeader(bool narrow);
  void ShowCaptionWithFile();
  // OpenLink with a record's link settings. False when the link did not open; a record whose
  // port or address text is not a number opens nothing.
  bool OpenBoardLink(const BoardRecord& record);
  void LogLinkFailure(const BoardRecord& record);
  // Column 4 and Connected of board row r: 1 "Connect", 0 "DisConnect", -1 empty (testing).
  void SetConnectedCell(int r, int state);
  void ReportTruncatedList(const QString& path, int fileRecords);
  void ReportWriteFailure(const QString& error);
  // A list file that did not load whole keeps its bytes as "<name>.bak" before it is first
  // overwritten; false (and the file is not written) when that copy cannot be made.
  bool KeepPartialList(const QString& path);
  QString ListFileName() const;
  QString ListSavePath() const;
  QString FileDialogFolder() const;

  TFormMain& main_;
  bool startingUp_ = false;  // creation at start: failures go to the log, no box
  QStringList partialLists_;  // loaded list files that did not load whole, no copy kept yet
  bool pressing_ = false;    // a mouse press is selecting a cell
  int currentColumn_ = 0;
};

extern TFormUserSet* FormUserSet;

// The group fields (20 bytes each) of records 0 to count - 1, for GetSelectedBoardIndex.
QList<QByteArray> BoardGroupFields(const BoardTableArray& table, int count);

// Connects the main window's board-list menu item and the refill of cbSign when it drops down.
void ConnectBoardRegistry(TFormMain& form);
