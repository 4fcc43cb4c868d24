#include "shell/tformmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "link/tformuserset.h"
#include "messages/tformentset.h"
#include "messages/tformenv.h"
#include "messages/tformmessageinfo.h"
#include "orvelkam_version.h"
#include "platform/appdir.h"
#include "platform/inifile.h"
#include "setup/boardinfodialogs.h"
#include "shell/buttonkeys.h"
#include "setup/setupmenus.h"
#include "servertext/tformgolfdatatime.h"
#include "setup/tformcontrol.h"
#include "setup/tformsignseting.h"
#include "setup/tformtotsetup.h"
#include "schedule/schedulecommands.h"
#include "shell/launchers.h"
#include "schedule/scheduleeditors.h"
#include "shell/messageform.h"
#include "textimage/tformcdmatext.h"
#include "upload/uploadcommands.h"
#include "upload/colorform.h"
#include "preview/previewmessages.h"
#include "preview/boardview.h"
#include "textimage/tformtext.h"

TFormMain* FormMain = nullptr;

QString ProgramVersionText() { return QStringLiteral(ORVELKAM_FILE_VERSION); }

TFormMain::TFormMain(QWidget* owner) : QMainWindow(owner) {
  FormMain = this;
  setObjectName("FormMain");
  BuildFolderTree();
  BuildControls();
}

TFormMain::~TFormMain() {
  if (FormMain == this) FormMain = nullptr;
}

void TFormMain::BuildFolderTree() {
  Folders.AppDir = ProgramFolder::AppDir();
  QDir::setCurrent(Folders.AppDir);
  for (const QString& folder : Folders.creationOrder()) {
    const QString path = Folders.AppDir + folder;
    if (!QDir(path).exists()) QDir().mkdir(path);  // one level; parents come first
  }
  Folders.SkinFile = Folders.AppDir + Folders.SkinDir + "/MainSkin.uskn";
}

void TFormMain::BuildControls() {
  BuildDesignControls();

  // Timers.
  BootTimer = new QTimer(this);
  BootTimer->setObjectName("BootTimer");
  BootTimer->setInterval(500);
  NowTimer = new QTimer(this);
  NowTimer->setObjectName("NowTimer");
  NowTimer->setInterval(1000);
  GolfTimer = new QTimer(this);
  GolfTimer->setObjectName("GolfTimer");
  GolfTimer->setInterval(1000);
  connect(BootTimer, &QTimer::timeout, this, &TFormMain::BootTimerTimer);
  connect(NowTimer, &QTimer::timeout, this, &TFormMain::NowTimerTimer);
  connect(GolfTimer, &QTimer::timeout, this, &TFormMain::GolfTimerTimer);

  connect(BitBtnPClose, &QPushButton::clicked, this, &TFormMain::BitBtnPCloseClick);
  connect(mmExit, &QAction::triggered, this, &TFormMain::BitBtnPCloseClick);
  connect(BLogClear, &QPushButton::clicked, this, &TFormMain::BLogClearClick);
  ConnectScheduleCommands(*this);
  connect(NLogFile, &QAction::triggered, this, &TFormMain::NLogFileClick);
  connect(BReset, &QPushButton::clicked, this, &TFormMain::BResetClick);
  connect(mmPowerOn, &QAction::triggered, this, &TFormMain::mmPowerOnClick);
  connect(mmPowerOff, &QAction::triggered, this, &TFormMain::mmPowerOffClick);
  connect(mmTimeSync, &QAction::triggered, this, &TFormMain::mmTimeSyncClick);
  ConnectBoardRegistry(*this);
  ConnectUploadCommands(*this);
  ConnectMessageDialog(*this);
  ConnectBoardControl(*this);  // setup area: the control dialog's menu item and reply
  ConnectSetupDialogs(*this);  // setup area: power time, temperature, link and other settings dialogs
  ConnectTextEditor(*this);
  connect(BtnInfor, &QPushButton::clicked, this, &TFormMain::BtnInforClick);
  connect(NBoardTime, &QAction::triggered, this, &TFormMain::BtnInforClick);
  ConnectMeasureDialog(*this);
  ConnectEnvDialog(*this);
  ConnectBoardInformationDialogs(*this);  // setup area: I/O state survey, about box, firmware upgrade
  ConnectDisplayListsAndFonts(*this);  // upload area: display lists, board fonts, colour form, function keys
  InstallButtonEnterKey(this);          // shell area: Enter on a focused button presses it
  ConnectBoardSizeDialog(*this);          // setup area: board size and divided display
  ConnectColourTextEditor(*this);
  ConnectLaunchers(*this);  // shell area: template picture, converter, Label2, the commands that open nothing
  ConnectScheduleEditors(*this);  // schedule area: Modify, copy to a removable disk
  ConnectPreview(*this);  // preview area: preview mode button and menu item
  ConnectBoardView(*this);  // preview area: board view, board and address choosers
  ConnectServerTextDialog(*this);  // servertext area: the server-text dialog
  ConnectSetupHub(*this);          // setup area: the setup hub and its board clock

  // The window has no close box of its own: the exit button and menu item are its ways out.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
}

QString TFormMain::GetVersionInfoText(const QString& valueName) {
  if (valueName.compare("FileVersion", Qt::CaseInsensitive) == 0) return ProgramVersionText();
  return QString();
}

QString TFormMain::SettingsFilePath() const { return Folders.AppDir + "orvelkam.ini"; }

QString TFormMain::SysFile(const QString& name) const { return Folders.AppDir + Folders.SysDir + "/" + name; }

void TFormMain::FormCreate() {
  // 1. Version parts.
  VersionParts = GetVersionInfoText("FileVersion").split('.').mid(0, 4);
  // 2-4. Settings, group names, language texts.
  LoadSettings();
  LoadGroupNames();
  LoadLanguage(Settings.Main.Lang);
  // 5-6. Write everything back; clear the failure counter.
  SaveSettings();
  Run.ServerCommFail = 0;
  SaveServerCommFail();
  // 7. Start banner.
  AddCommLog(QString(), LangText("Message70"), Qt::black);
  AddCommLog(QString(), LangText("Message71"), Qt::black);
  AddCommLog(QString(), QString(122, QLatin1Char('-')), Qt::black);
  AddCommLog(QString(), LangText("LogMessage02"), Qt::black);
  if (!Layout.SettingsNote.isEmpty()) AddCommLog(QString(), Layout.SettingsNote, Qt::red);
  // 8. The serial link of a single serial board.
  if (Settings.User.FlagMultiComm == 0 && Settings.Main.ComKind == 0) {
    OpenLink(false, Settings.Main.PortUse1, Settings.Main.BaudRate1, Settings.Main.DTR1, Settings.Main.RTS1, QString(),
             0, false, QString());
  }
  // 9. Play-control row of the preview.
  PanelPreviewButton->setFixedHeight(SpeedButtonPlay->height() + 10);
  {
    int left = (PanelPreviewButton->width() - 5 * SpeedButtonPlay->width() - SpeedButtonSlide->width()) / 2;
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButtonPlay, BitBtnFirst, BitBtnPrev, BitBtnNext,
                                                     BitBtnLast, SpeedButtonSlide}) {
      w->move(left, 5);
      left += w->width();
    }
  }
  // 10. Server path file.
  LoadServerPathFile(Settings.Main.LastPathFile);
  // 11-12. Preview geometry and the board panel.
  LayOutPreviewGeometry();
  ShowBoardPanel();
  // 13. Parameter file.
  ParamBlock.fill(0);
  {
    const QString path = Folders.AppDir + Folders.SdMemoryDir + "/PARAM000.OVL";
    AccessParamFile(path, QFile::exists(path) ? 0 : 1);
  }
  // 14-15. Server texts in automatic mode.
  if (Settings.Main.ReceiveAuto) SendServerDataToBoards();
  Run.ServerCheckDeadline = 0;
  // 16. Old log files.
  DeleteOldLogFiles(Folders.AppDir + Folders.LogDir + "/");
  // 17. Relay server.
  if (Settings.Main.ReceiveData == 2) StartRelayServer();
  // 18. Board address list.
  FillBoardAddressList();
  // 19. Option layout (also starts a new, empty schedule).
  ApplyOptionLayout();
  // 20. The boot timer runs once after the message loop has started.
  BootTimer->start();
  NowTimer->start();
  // 21-22.
  if (Settings.User.FlagMultiComm == 2) NBoardTime->setVisible(false);
  TePanel1->hide();
  Splitter3->handle(1)->hide();
}

void TFormMain::LayOutPreviewGeometry() {
  const int w = Settings.Main.ModuleWidth;
  const int h = Settings.Main.ModuleHeight;
  PreviewScale = (static_cast<qint64>(w) * h <= 32) ? 2 : 1;
  const int boardW = std::max(0, 16 * w * PreviewScale);
  const int boardH = std::max(0, 16 * h * PreviewScale);
  PanelPreMain->setFixedSize(boardW, boardH);
  PanelPreMain->move(5, 5);
  PanelBoard->setGeometry(0, 0, boardW, boardH);
  PanelMidBoard->setFixedHeight(16 * MidBoardSize);
  PanelSmlBoard->setFixedHeight(16 * SmallBoardSize);
  PBoardSide->setFixedSize(boardW + 10, boardH + 10);
  int previewHeight = PanelShowName->height() + PBoardSide->height() + 8;
  if (previewHeight < 128)
    previewHeight = 128;
  else
    previewHeight = 16 * h * PreviewScale + PanelShowName->height() + 10;
  // The preview takes at most the room the screen leaves beside the schedule and the log (a
  // larger board scrolls); the window grows to give it that room, but never past the screen.
  previewHeight = std::min(previewHeight, PreviewHeightCap());
  PanelPreView->setMinimumHeight(previewHeight);
  const int wanted = MainDesign::kToolbarHeight + previewHeight + 2 * MainDesign::kSplitterWidth +
                     MainDesign::kScheduleMinHeight + MainDesign::kLogPanelHeight;
  if (height() < wanted) resize(width(), wanted);
  KeepWithinScreen();
  Image6Size = QSize(std::max(0, 16 * w), std::max(0, 16 * h));
  PanelShowName->setText(LangText("PanelName1") + " - " + QString::number(h) + " x " + QString::number(w));
}

void TFormMain::FillBoardAddressList() {
  const int keep = Settings.Main.QiraAddress;
  cbQIDRAddress->clear();
  for (int i = 0; i < 32; ++i) cbQIDRAddress->addItem(QString("QIRA %1").arg(i, 2, 10, QLatin1Char('0')));
  cbQIDRAddress->setCurrentIndex(keep >= 0 && keep < 32 ? keep : -1);
  Settings.Main.QiraAddress = keep;
}

void TFormMain::showEvent(QShowEvent* event) {
  // The skin of the original has no counterpart here; the window keeps the platform style.
  QMainWindow::showEvent(event);
  KeepWithinScreen();
}

void TFormMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TFormMain::BitBtnPCloseClick() {
  Run.Tag = 2;
  Run.AbortFlag = 1;
  close();
}

void TFormMain::CloseWithoutAsking() {
  Run.Tag = 0;
  close();
}

bool TFormMain::FormCloseQuery() {
  Run.AbortFlag = 1;
  if (Run.ClosingDone) return true;
  if (Settings.Main.ReceiveAuto || Run.Tag != 2) {
    RunClosingSteps(false);
    return true;
  }
  if (Run.ScheduleSaved) {
    const QString text = LangText("Message02");
    const int answer = ShowMessageForm("\r\n" + text + "\r\n", LangText("MessageButton01"),
                                       LangText("MessageButton02"), QString(), static_cast<int>(text.size()) - 2, 3, 2,
                                       Qt::black);
    if (answer != MessageYes) return false;
    RunClosingSteps(true);
    return true;
  }
  const QString text = LangText("Message01");
  const int answer = ShowMessageForm("\r\n" + text + "\r\n", LangText("MessageButton01"), LangText("MessageButton02"),
                                     LangText("MessageButton03"), static_cast<int>(text.size()) + 4, 3, 3, Qt::black);
  if (answer == MessageYes) {
    BSaveClick();
    if (!Run.ScheduleSaved) return false;
    RunClosingSteps(true);
    return true;
  }
  if (answer == MessageNo) {
    RunClosingSteps(true);
    return true;
  }
  return false;
}

void TFormMain::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery()) {
    event->accept();
    QApplication::quit();
  } else {
    event->ignore();
  }
}

void TFormMain::RunClosingSteps(bool askedUser) {
  Run.SkipSavePrompt = 1;
  Run.QuietClose = !askedUser;
  CloseAllLinks();
  FreeUploadTables();
  if (Settings.User.FlagMultiComm == 1) {
    const QString name = QFileInfo(QString(Settings.Main.LastMultiFile).replace('\\', '/')).fileName();
    WriteBoardTable(Folders.AppDir + Folders.SysDir + "/" + name);
  }
  SaveSettings();
  SaveGroupNames();
  if (askedUser) SaveIOStateData(SysFile("IOStateData.dat"));
  BCloseClick();
  AddCommLog(QString(), LangText("LogMessage01"), Qt::black);
  Run.ClosingDone = true;
}

// ---------------------------------------------------------------- settings files

void TFormMain::LoadSettings() {
  const QString path = SettingsFilePath();
  CreateEmptyFileIfMissing(path);
  IniFile ini(path);
  const SystemLanguage lang = SystemDefaultLanguage();
  ReadSettings(ini, Settings, Folders.AppDir, lang, QDateTime::currentDateTime());
  Layout.SettingsNote = ReplaceUnusableBoardSize(Settings.Main);
  Lang.GridCharset = lang.charset;
}

bool TFormMain::SaveSettings() {
  const QString path = SettingsFilePath();
  CreateEmptyFileIfMissing(path);
  IniFile ini(path);
  QString error;
  bool ok = ini.readable() && WriteSettings(ini, Settings, &error);
  if (ok) ok = ini.save(&error);
  if (!ok) {
    if (error.isEmpty()) error = QStringLiteral("Unable to read %1").arg(path);
    AddCommLog(QString(), error, Qt::red);
  }
  return ok;
}

void TFormMain::LoadGroupNames() {
  IniFile ini(SysFile("group.ini"));
  for (int n = 1; n <= 10; ++n) Lang.GroupNames[n] = ini.readString("Group", "GroupName" + QString::number(n), "Group" + QString::number(n));
}

bool TFormMain::SaveGroupNames() {
  const QString path = SysFile("group.ini");
  CreateEmptyFileIfMissing(path);
  IniFile ini(path);
  QString error;
  bool ok = ini.readable();
  for (int n = 1; n <= 10 && ok; ++n) ok = ini.writeString("Group", "GroupName" + QString::number(n), Lang.GroupNames[n], &error);
  if (ok) ok = ini.save(&error);
  if (!ok) AddCommLog(QString(), error.isEmpty() ? QStringLiteral("Unable to write to %1").arg(path) : error, Qt::red);
  return ok;
}

void TFormMain::LoadServerCommFail() {
  const QString path = SysFile("RetryRun.ini");
  CreateEmptyFileIfMissing(path);
  Run.ServerCommFail = IniFile(path).readInteger("Server", "ServerCommFail", 10);
}

bool TFormMain::SaveServerCommFail() {
  const QString path = SysFile("RetryRun.ini");
  CreateEmptyFileIfMissing(path);
  IniFile ini(path);
  ini.writeInteger("Server", "ServerCommFail", Run.ServerCommFail);
  QString error;
  if (!ini.readable() || !ini.save(&error)) {
    AddCommLog(QString(), error.isEmpty() ? QStringLiteral("Unable to write to %1").arg(path) : error, Qt::red);
    return false;
  }
  return true;
}
