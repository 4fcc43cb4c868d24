#pragma once
// The path panel of the server-text dialog: the server path table as a grid with one row per
// board and slot (key, data file, effect, speed, display time), the view chooser (all boards or
// one board), the slot count, the row commands and the open, save and save-as buttons of
// server path files. The dialog embeds the panel (hidden in its layout) and uses it when it
// opens (SetUpPathGrid) and when it sends by hand (the save button).
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QModelIndex;
class QTableWidget;
class QTableWidgetItem;
class TFormMain;

// What a file chooser of the panel asks for.
struct PathFileRequest {
  QString title;
  QString folder;
  QString fileName;  // proposed, relative to folder or absolute
  QStringList filters;
  QString defaultSuffix;
  bool save = false;
};

class ServerPathPanel : public QWidget {
 public:
  // Grid columns.
  enum Column { ColKey = 0, ColPath, ColEffect, ColSpeed, ColTime, ColCount };
  // The combo notifications the in-place list reports to WMCommand.
  enum Notification { CBN_KILLFOCUS = 4, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10 };

  ServerPathPanel(TFormMain& main, QWidget* owner);
  ~ServerPathPanel() override;

  // The opening's set-up: header texts and widths, the grid from LastPathFile or, when that
  // cannot be loaded, a cleared table with default rows; Label5. Sets Initialised.
  void SetUpPathGrid();
  // Default rows for every board (board-list mode) and slot 1..SlotCount; the table is untouched.
  void ResetPathGrid();
  // Loads a path file into the table and shows it; false leaves everything as it was.
  bool LoadPathGrid(const QString& path);
  // Copies the grid into the table and writes the file. Every row is checked first (a path
  // that does not fit its field shows Message38, boards x slots beyond the table's 1000
  // records Message32); a file that cannot be written shows Message32. A refused or failed save
  // changes neither the table nor the file.
  bool SaveServerPathFile(const QString& path);
  int EffectIndexOf(const QString& name) const;
  const QStringList& ServerEffectNames() const { return effectNames_; }

  // The record a grid row (from 0) stands for in the view shown; -1 beyond the table.
  int RecordOfRow(int row) const;

  // --- handlers ---
  void UserGridDrawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void UserGridDblClick();
  void btnModifyClick();
  void btnUpClick();
  void btnDownClick();
  void btnDelClick();
  void btnDupeClick();
  void btnDupeGroupClick();
  void cbSelectDropDown();
  void cbSelectChange();
  void cbFileCntChange();
  void bPathCntApplyClick();
  void btnOpenClick();
  // Both save buttons, told apart by the sender. True when a file was written.
  bool btnSaveClick(QObject* sender);
  // The in-place list's notifications (its own signals stand for them).
  void WMCommand(int notification);

  // --- state ---
  int32_t SlotCount = 0;
  int32_t PreviousView = 0;
  int32_t ShownView = 0;  // the view whose rows the grid holds (0 all boards, k board k)
  uint8_t Initialised = 0;
  QPointer<QComboBox> CellCombo;

  // --- hooks to the hosting dialog ---
  // Whether the dialog's send button is enabled (the view chooser consults it).
  std::function<bool()> SendEnabled;
  // Enables or disables the dialog's OK button with the save buttons.
  std::function<void(bool)> EnableOk;
  // Chooses a file; an empty text when cancelled. Unset: a file dialog.
  std::function<QString(const PathFileRequest&)> AskFile;

  // --- controls (object names are the design names) ---
  QTableWidget* UserGrid = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* cbSelect = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cbFileCnt = nullptr;
  QPushButton* bPathCntApply = nullptr;
  QPushButton *btnOpen = nullptr, *btnSaveAs = nullptr, *btnSave = nullptr;
  QPushButton *btnUp = nullptr, *btnDown = nullptr, *btnModify = nullptr, *btnDel = nullptr, *btnDupe = nullptr,
              *btnDupeGroup = nullptr;

 private:
  bool BoardListMode() const;
  int BoardRows() const;  // boards shown in the all-boards view
  void AddDefaultRow(int board1, int slot1);
  void FillRowsFromRecords(int firstRecord);
  void SetEffectCell(int row, int effectIndex);
  void SelectFileCount(int count);
  void SelectViewQuietly(int index);
  void EnableSaving(bool on);
  void ShowLabel5();
  void CopyRows(int fromRow, int toRow, int count);
  void SwapRows(int a, int b);
  int SelectedSlotCount() const;
  QString ChooseFile(const PathFileRequest& request);
  // The open (save false) or save-as request for server path files, in the program's Sys folder.
  PathFileRequest PathFileRequestFor(bool save) const;
  QString SysFolder() const;
  bool AskToSave(bool* cancelled);

  TFormMain& main_;
  QStringList effectNames_;
};
