#pragma once
// The main window and the program's central object. Every other window reaches the shared
// state through the global FormMain. Members are grouped by concern; the settings members
// are named after their keys (Settings.User.FlagMultiComm, Settings.Main.PortUse1, ...).
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

#include "boardfiles/boardfilestate.h"
#include "link/boardrecord.h"
#include "link/linkopen.h"
#include "link/linkstate.h"
#include "preview/boardviewstate.h"
#include "schedule/schedulestate.h"
#include "servertext/servertextstate.h"
#include "shell/layout.h"
#include "shell/settings.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

// Dialog classes of the other areas; the main window holds a pointer to each while it is open.
class TFormComPort;
class TFormControl;
class TFormSignSeting;
class TFormOnOffTime;
class TFormFont;
class TFormEtcSetting;
class TFormTimeSet;
class TFormMessageInfo;
class TFormText;
class TFormFrame;
class TFormCDMAText;
class TFormEntSet;
class TFormEnv;
class TFormGolfDataTime;
class TFormQIRAImage;
class TFormTempSetup;
class TFormTotSetup;
class TFormIOState;
class TFormFirmware;
class TFormLog;
class TFormAbout;
class TFormPreview;
class TFormTransfer;
class TFormQIRAType;
class TFormScheduleTime;
struct MainMessage;

// The folder tree below the program folder. Every folder but DataDir is given without a
// trailing separator, relative to AppDir; AppDir ends with "/".
struct ProgramFolders {
  QString AppDir;
  QString DataDir = "Data/";
  QString TextDir = "Data/Text";
  QString ImageDir = "Data/Image";
  QString SchDir = "Data/Sch";
  QString VideoDir = "Data/Video";
  QString SysDir = "Sys";
  QString FontDir = "Sys/Font";
  QString SkinDir = "Sys/Skin";
  QString SdMemoryDir = "SD_Memory";
  QString LogDir = "Log";
  QString BackupDir = "Sys/Backup";
  QString DefaultSchName = "Default.sch";
  QString DefaultSpeedText = "20";
  QString DefaultStayTimeText = "2";
  QString SkinFile;

  // The folders in creation order (parents before children).
  QStringList creationOrder() const {
    return {DataDir, TextDir, ImageDir, SchDir, VideoDir, SysDir, FontDir, SkinDir, SdMemoryDir, LogDir, BackupDir};
  }
};

// The language texts and the name lists built from them.
struct LanguageState {
  static constexpr int kSlots = 823;
  std::vector<QString> LangTable = std::vector<QString>(kSlots);
  std::vector<QByteArray> FileTypeTexts = std::vector<QByteArray>(100);  // code page 949, as read
  std::vector<QString> FileTypeNames = std::vector<QString>(100);
  std::vector<QString> EffectNames = std::vector<QString>(10);
  std::vector<QString> DirectionNames = std::vector<QString>(39);
  // Entries 1 to 10 are used; entry 0 stays empty.
  std::array<QString, 11> GroupNameItems;
  std::array<QString, 11> GroupNames;
  int GridCharset = 1;
};

// Run-time flags and counters shared by the areas.
struct RunState {
  uint8_t AbortFlag = 0;
  uint8_t SkipSavePrompt = 0;
  uint8_t ScheduleSaved = 0;
  int Tag = 0;  // 2 marks a close the user asked for with the exit button or menu item
  int PreviewRepeatIndex = 1;
  int SchedulePageTotal = 0;
  int VideoFrameTotal = 0;
  int32_t ServerCommFail = 0;
  uint8_t ConnectWaitBusy = 0;
  uint32_t ServerCheckDeadline = 0;
  int BoardCount = 0;
  int TextEditorMode = 0;
  bool ClosingDone = false;
  bool QuietClose = false;  // a close nobody asked for (shutdown signal, automatic mode): no boxes
};

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormMain(QWidget* owner = nullptr);
  ~TFormMain() override;

  // The start-up sequence, run once after construction.
  void FormCreate();

  // --- settings files ---
  void LoadSettings();
  // Writes every key; a refused write is logged and the program goes on. Returns false on failure.
  bool SaveSettings();
  void LoadGroupNames();
  bool SaveGroupNames();
  void LoadServerCommFail();
  bool SaveServerCommFail();
  QString SettingsFilePath() const;
  static QString GetVersionInfoText(const QString& valueName);

  // --- closing ---
  void BitBtnPCloseClick();
  // Decides whether the window may close; runs the closing steps when it may.
  bool FormCloseQuery();
  // A close that asks nothing (system shutdown, SIGTERM).
  void CloseWithoutAsking();

  // --- language (lang area) ---
  void LoadLanguage(const QString& language);
  void ApplyLanguageTexts();
  QString LangText(const QString& key) const;

  // --- communication log (link area) ---
  void AddCommLog(const QString& prefix, const QString& text, const QColor& colour);
  void DeleteOldLogFiles(const QString& folder);
  void BLogClearClick();
  void NLogFileClick();  // the log viewer

  // --- board link (link area) ---
  bool OpenLink(bool isTcp, const QString& portName, int baudIndex, int dtrMode, int rtsMode, const QString& host,
                int32_t tcpPort, bool useDns, const QString& logPrefix);
  bool CloseLink(bool isTcp);
  void CloseAllLinks();
  void StartRelayServer();
  bool WriteBoardTable(const QString& path);
  // Board commands of the main window: reset, power on, power off, clock set.
  void BResetClick();
  void mmPowerOnClick();
  void mmPowerOffClick();
  void mmTimeSyncClick();

  // --- parameter file (shell area) ---
  int AccessParamFile(const QString& path, int mode);

  // --- layout (shell area) ---
  void ApplyOptionLayout();
  void FormResize();
  void ShowBoardPanel();

  // --- schedule (schedule area) ---
  // The save question before a schedule is replaced: true lets the caller go on.
  bool ConfirmSaveSchedule();
  void BNewClick();
  void BOpenClick();
  void BSaveClick();
  void BSaveAsClick();
  void BCloseClick();
  void BAddClick();
  void BDeleteClick();
  void BUpClick();
  void BDownClick();
  void BDupeClick();
  // schedule area: the row's editor and the copy to a removable disk
  void BModifyClick();
  void mmUSBDriveClick();
  // Fills the grid from a schedule file (the grid holds one fresh row); false when the file
  // cannot be read or a text or animation file is missing.
  bool LoadScheduleFile(const QString& path);
  // Opens a schedule file in the window without a question, as Open does with the file chosen:
  // the grid shows its rows under its name, saved when every row's content was found, and it
  // becomes the last schedule. False, with the window untouched, when the file cannot be read
  // or is empty.
  bool OpenScheduleFile(const QString& path);
  // Reopens the last schedule at start-up (the boot timer's schedule steps).
  void ReopenLastSchedule();
  // Pages of every row but the current one; adds the animation frames to VideoFrameTotal.
  int CountSchedulePages();
  // Inserts a fresh row after the current one; false when the row or page limit refuses it.
  bool AddScheduleRow();
  // Grid keys by virtual-key code (Enter 13, Insert 45, Delete 46, ...); a key set to 0 is
  // swallowed.
  void StringGridKeyDown(uint16_t& key, Qt::KeyboardModifiers shift);
  void StringGridSelectCell(int column, int row);
  void StringGridDblClick(const QPoint& viewportPos);
  void StringGridMouseUp();
  // The in-place editor of the current cell, opened by Enter (grid editing area).
  void OpenCellEditor(uint16_t& key);
  // --- grid editing (schedule area): the in-place list's keys, its commit, the import hook ---
  void CBEffectKeyDown(uint16_t& key, Qt::KeyboardModifiers shift);
  void CBDirKeyDown(uint16_t& key, Qt::KeyboardModifiers shift);
  // Writes the in-place list's chosen item into the current cell (a pick, or Enter).
  void CommitGridPick();
  // Destroys the in-place list and gives the grid the focus.
  void CloseCellEditor();
  // Imports the content kind chosen in the Contents Name list into the current row.
  void ImportContent();
  TFormScheduleTime* OpenScheduleTimeDialog = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction *PUp = nullptr, *PDown = nullptr, *PAdd = nullptr, *PDelete = nullptr, *PDupe = nullptr,
          *PSave = nullptr, *PSaveAs = nullptr, *PClose = nullptr;
  void FreeUploadTables();
  // Rebuilds the board data files of SD_Memory from a saved schedule file; true when every
  // file was made (boardfiles area).
  bool MakeBoardDataFiles(const QString& path);

  // --- uploads (upload area) ---
  // The schedule upload (SpeedButtonSchTransfer, or mmTransfer which toggles the button first)
  // and the animation upload (SpeedButtonFileTransfer).
  void SpeedButtonSchTransferClick(QObject* sender);
  void SpeedButtonFileTransferClick(QObject* sender);
  struct UploadState {
    uint8_t Running = 0;  // an upload command is under way; no second one starts
  } Upload;

  // --- server texts (servertext area) ---
  // Lays a server path file over ServerText.ServerPathTable; false (image untouched) for a
  // missing, unreadable or empty file. SvrMsgMaxCnt takes the file's slots per board (1..20).
  bool LoadServerPathFile(const QString& path);
  // Copies the server data file to the backup of (board, slot) and converts it for kind 0
  // (emergency message), 1 (normal message) or 2 (measurement records); true when the buffers
  // of the kind (or the empty message) are ready. Never sends.
  bool BuildServerMessages(int kind, int board, int slot);
  // The log title of a server-text kind, followed by one blank.
  QString ServerKindLabel(int kind) const;
  ServerTextState ServerText;
  void SendServerDataToBoards();
  // One send from the server-text dialog: kind, and the dialog's board index in board-list
  // mode (a group beyond the boards). The result of the last send made, 0 when none.
  int SendServerDataManual(int kind, int board);
  // The clock set of the current target with the PC's local time (the 09:00 timer).
  void AutoTimeSync();
  // The menu item that shows the server-text dialog modally.
  void NReceiveTimeClick();
  void BootTimerTimer();
  void NowTimerTimer();
  void GolfTimerTimer();

  // --- setup (setup area) ---
  bool SaveIOStateData(const QString& path);
  // --- board control dialog and command dispatch (setup area) ---
  void NControlClick();
  // The output state the power commands prepare for CDMA links: 80 characters '0' or '1'.
  QString OutputStateText = QString(80, QLatin1Char('0'));
  // The link dialog's CDMA choice for this run; the link core keeps it.
  uint8_t& CdmaMode() { return LinkCtl.CdmaLink; }
  // --- link settings and other settings dialogs (setup area) ---
  // The CDMA group's modem and destination numbers and the modem's own port, for this run.
  QString CdmaModemNumber, CdmaSendNumber;
  SerialPort ComPort2;
  // The other-settings dialog's system-information choice, for this run.
  int32_t CrcModeIndex = 0;
  // --- board size and board model dialogs (setup area) ---
  void NProgramSetingClick();
  TFormQIRAType* OpenBoardModelDialog = nullptr;
  // setup hub
  // BitBtnQIRASetup: the setup hub, shown modally with OpenSetupHub set while it is open.
  void BitBtnQIRASetupClick();

  // --- live text messages (messages area) ---
  // Opens the message dialog; saves the settings and group names after it has closed.
  void NEntClick();
  // --- measurement texts and environmental alert (messages area) ---
  // Open their dialogs; neither saves the settings afterwards.
  void NMeasureClick();
  void NEnvClick();
  TFormEnv* OpenEnvDialog = nullptr;

  // --- text-image editor (textimage area): mode 1 simple, 0 advanced ---
  void BitBtnTextClick(int editorMode);
  // --- frame-list and colour-text editors (textimage area) ---
  void BitBtnCDMAClick();
  TFormFrame* OpenFrameEditor = nullptr;
  TFormCDMAText* OpenCdmaEditor = nullptr;

  // --- preview (preview area): the main, mid-board and small-board previews ---
  std::array<QPointer<TFormPreview>, 3> PreviewForms;
  int32_t PreviewRepeatCount = 1;  // passes of the previewed item; 1 for schedule rows
  // Sizes in modules of the mid- and small-board previews; nothing sets them yet.
  int32_t MidBoardWidth = 0, MidBoardHeight = 0, SmallBoardWidth = 0, SmallBoardHeight = 0;
  void SpeedButtonPreviewClick(QObject* sender);
  void Splitter1Moved();
  void Splitter2Moved();
  // board view (preview area): what a connected board plays, and the board chooser
  BoardViewState BoardView;
  // SpeedButtonLEDScreen and mmQIRAShow (the menu item toggles the button first); the reply
  // parser and the upload end the view through it.
  void SpeedButtonLEDScreenClick(QObject* sender);
  // An item of the view has finished: the board is asked again between the stop (0, x) and the
  // restart (1, y) of the item.
  void BoardViewItemDone(intptr_t x, intptr_t y);
  void cbSignClick();
  void cbQIDRAddressClick();

  // --- information texts (messages area): BtnInfor and NBoardTime open the dialog ---
  void BtnInforClick();

  // --- menu launchers and outside programs (shell area, launchers.cpp) ---
  // BtnGrapic, mmGraphic: a fresh template picture in the picture editor.
  void BtnGrapicClick();
  // BtnFrame, mmConverter: the animation converter.
  void BtnFrameClick();
  void NPLCSetClick();     // nothing
  void mmBaseballClick();  // nothing
  // Label2 (a caption-less strip along the bottom of PanelEdit) hides NEnt when shown and
  // shows it when hidden.
  void Label2Click();
  QLabel* Label2 = nullptr;

  // --- shared state ---
  ProgramFolders Folders;
  MainSettings Settings;
  LanguageState Lang;
  RunState Run;
  ScheduleState Schedule;
  QStringList VersionParts;
  std::array<uint8_t, 196> ParamBlock{};
  BoardFileState BoardFiles;  // PlaneBuffer, DecodedEffect, the board schedule tables
  // --- board link core ---
  LinkState Link{this};
  LinkControl LinkCtl;  // open/close bookkeeping, CDMA choice, relay server
  // --- board registry: records 0 to Run.BoardCount - 1 are the board list; menu item, cbSign refill ---
  BoardTableArray BoardTable{};
  QString CdmaPortName;       // the link dialog's CDMA port, for the board entry dialog
  uint8_t CdmaBaudIndex = 0;  // 0..6: 2400 .. 115200
  void NSignMultiClick();
  void cbSignDropDown();
  int PreviewScale = 1;
  int MidBoardSize = 0;
  int SmallBoardSize = 0;

  // Open dialogs (null while closed).
  TFormComPort* OpenComPortDialog = nullptr;
  TFormControl* OpenControlDialog = nullptr;
  TFormSignSeting* OpenBoardSizeDialog = nullptr;
  TFormOnOffTime* OpenPowerTimeDialog = nullptr;
  TFormFont* OpenBoardFontDialog = nullptr;
  TFormEtcSetting* OpenEtcSettingDialog = nullptr;
  TFormTimeSet* OpenInfoTextDialog = nullptr;
  TFormMessageInfo* OpenMeasureTextDialog = nullptr;
  TFormText* OpenTextEditor = nullptr;
  TFormEntSet* OpenTextMessageDialog = nullptr;
  TFormGolfDataTime* OpenServerTextDialog = nullptr;
  TFormQIRAImage* OpenDisplayListDialog = nullptr;
  TFormTempSetup* OpenTempDialog = nullptr;
  TFormTotSetup* OpenSetupHub = nullptr;
  TFormIOState* OpenIOStateDialog = nullptr;
  TFormFirmware* OpenFirmwareDialog = nullptr;
  TFormLog* OpenLogViewer = nullptr;
  TFormAbout* OpenAboutBox = nullptr;

  // --- controls (object names are the design names) ---
  QMenu* MenuFile = nullptr;
  QMenu* MenuEdit = nullptr;
  QMenu* MenuFormat = nullptr;
  QMenu* MenuOnline = nullptr;
  QMenu* MenuSetup = nullptr;
  QMenu* MenuShow = nullptr;
  QMenu* MenuQuality = nullptr;
  QMenu* MenuOption = nullptr;
  QMenu* MenuHelp = nullptr;
  QAction* mmNew = nullptr;
  QAction* mmOpen = nullptr;
  QAction* mmSave = nullptr;
  QAction* mmSaveAs = nullptr;
  QAction* mmExit = nullptr;
  QAction* mmPreview = nullptr;
  QAction* NBoardTime = nullptr;
  QToolBar* ToolbarMain = nullptr;
  QTableWidget* StringGrid = nullptr;
  QTextEdit* RichEditLog = nullptr;
  QPushButton* BLogClear = nullptr;
  QPushButton* BitBtnPClose = nullptr;
  QPushButton* BNew = nullptr;
  QPushButton* BOpen = nullptr;
  QPushButton* BSave = nullptr;
  QPushButton* BSaveAs = nullptr;
  QPushButton* BClose = nullptr;
  QPushButton* BAdd = nullptr;
  QPushButton* BDelete = nullptr;
  QPushButton* BModify = nullptr;
  QPushButton* BDupe = nullptr;
  QPushButton* BUp = nullptr;
  QPushButton* BDown = nullptr;
  QToolButton* SpeedButtonPreview = nullptr;
  QToolButton* SpeedButtonSchTransfer = nullptr;
  QToolButton* SpeedButtonFileTransfer = nullptr;
  QToolButton* SpeedButtonPlay = nullptr;
  QToolButton* SpeedButtonSlide = nullptr;
  QPushButton* BitBtnFirst = nullptr;
  QPushButton* BitBtnPrev = nullptr;
  QPushButton* BitBtnNext = nullptr;
  QPushButton* BitBtnLast = nullptr;
  QComboBox* cbQIDRAddress = nullptr;
  QComboBox* cbSign = nullptr;
  QFrame* PanelSchedule = nullptr;
  QLabel* PanelSchName = nullptr;
  QFrame* PanelPreView = nullptr;
  QLabel* PanelShowName = nullptr;
  QFrame* PanelBoardMain = nullptr;
  QFrame* PBoardSide = nullptr;
  QFrame* PanelPreMain = nullptr;
  QFrame* PanelBoard = nullptr;
  QFrame* PanelMidBoard = nullptr;
  QFrame* PanelSmlBoard = nullptr;
  QFrame* PanelPreviewButton = nullptr;
  QFrame* TePanel1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QSplitter* Splitter2 = nullptr;
  QSplitter* Splitter3 = nullptr;
  QSize Image6Size;  // the hidden work image of the preview
  QTimer* BootTimer = nullptr;
  QTimer* NowTimer = nullptr;
  QTimer* GolfTimer = nullptr;

  // --- option layout, message map, board information, progress window (shell area) ---
  void BuildDesignControls();
  bool event(QEvent* event) override;
  // The message map: true when a handler took the message.
  bool Dispatch(MainMessage& message);
  void WMCommand(MainMessage& message);
  void ShowPreviewItem(MainMessage& message);
  void PreviewItemDone(MainMessage& message);
  // Asked before the layout pass starts a new schedule; false keeps the current one.
  bool ScheduleMayBeReplaced();
  void ShowBoardInfo();
  // The board chosen in cbSign: an index into the board table, or -1 / BoardCount for no board.
  int GetSelectedBoardIndex();
  LayoutState Layout;
  // The preview never pushes the window past the screen: a board taller or wider than the
  // room it may take scrolls in PanelBoardScroll (PBoardSide lies in PanelBoardHolder).
  QScrollArea* PanelBoardScroll = nullptr;
  QWidget* PanelBoardHolder = nullptr;
  int PreviewHeightCap() const;
  QRect AvailableScreenArea() const;
  void KeepWithinScreen();
  void FitToolbarButtons();
  // Sizes the preview panels from ModuleWidth and ModuleHeight (start-up, board size changes).
  void LayOutPreviewGeometry();
  QPointer<TFormTransfer> TransferForm;
  QToolButton *NFile = nullptr, *NEdit = nullptr, *NOption = nullptr, *NFormat = nullptr, *NShow = nullptr,
              *NSchedule = nullptr, *NOnline = nullptr, *NQuality = nullptr, *NHelp = nullptr;
  QAction* mmUSBDrive = nullptr;
  QAction *mmAdd = nullptr, *mmDelete = nullptr, *mmModify = nullptr, *mmCopy = nullptr, *mmUp = nullptr,
          *mmDown = nullptr;
  QAction *NPort = nullptr, *NSignMulti = nullptr, *NDDay = nullptr, *NFormSet = nullptr, *NProgramSeting = nullptr,
          *NWeatherSet = nullptr, *NControl = nullptr, *NPowerOnOff = nullptr, *NPLCSet = nullptr,
          *NEtcSeting = nullptr, *NTempSetup = nullptr;
  QAction *mmText = nullptr, *mmQualityText = nullptr, *mmGraphic = nullptr, *NMeasure = nullptr,
          *mmConverter = nullptr, *mmBaseball = nullptr;
  QAction *NLogFile = nullptr, *mmIOState = nullptr;
  QAction *NGolfData = nullptr, *NEnv = nullptr, *NGolfColor = nullptr, *NDBSetup = nullptr, *NSchShow = nullptr;
  QAction *mmTransfer = nullptr, *mmQIRAShow = nullptr, *mmPowerOn = nullptr, *mmPowerOff = nullptr,
          *mmTimeSync = nullptr, *mmQIRADownLoad = nullptr;
  QAction *NReceiveTime = nullptr, *mmQIRAImage = nullptr, *mmFont = nullptr, *NEnt = nullptr,
          *mmFirmwreUpdate = nullptr;
  QAction* NAbout = nullptr;
  QFrame *PanelSG = nullptr, *PanelBitBtn = nullptr, *PanelEdit = nullptr, *PanelControl = nullptr, *Panel3 = nullptr,
         *Panel1 = nullptr, *PanelSchButton = nullptr, *pnKindName = nullptr, *PanelLog = nullptr;
  QLabel *Panel10 = nullptr, *Panel14 = nullptr, *Panel4 = nullptr, *Panel6 = nullptr, *pnNo = nullptr,
         *pnFileKind = nullptr, *pnLarge = nullptr, *pnSmall = nullptr, *pQIRAInfor = nullptr, *laQIRAInfor = nullptr;
  QSplitter* Splitter4 = nullptr;
  QToolButton* SpeedButtonLEDScreen = nullptr;
  QPushButton *BitBtnQIRASetup = nullptr, *BReset = nullptr, *BitBtnText = nullptr, *BitBtnQualityText = nullptr,
              *BtnGrapic = nullptr, *BtnInfor = nullptr, *BtnFrame = nullptr, *BitBtnCDMA = nullptr,
              *SendForm = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildFolderTree();
  void BuildControls();
  void FillBoardAddressList();
  void RunClosingSteps(bool askedUser);
  QString SysFile(const QString& name) const;

  bool closeAllowed_ = false;
};

extern TFormMain* FormMain;

// The version of the program as a text ("3.4.3.0").
QString ProgramVersionText();
