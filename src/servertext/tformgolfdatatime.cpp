/*
 * A dialog for the timed server-text feed. The constructor builds fixed-position widgets and
 * points the link's countdown hook at Label3. FormCreate must run next, as NReceiveTimeClick does,
 * to load the period, data file, kind and mode from main_.Settings. Each button handler writes
 * main_.Settings and main_.ServerText, stops or restarts main_.GolfTimer and saves the settings.
 * BtnSend, BitBtnOk, BtnCancelMode and the editing controls are enabled to match ReceiveAuto:
 * automatic mode leaves only the mode-cancel button enabled. The path panel, the kind group and
 * the auto group stay hidden; F7 shows the kind group, and the auto group sits right of the client
 * area.
 */
#include "servertext/tformgolfdatatime.h"
#include "preview/boardview.h"
#include "servertext/serversend.h"
#include "shell/launchers.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

#include <array>

#include "link/boardcommands.h"
#include "link/linkstate.h"
#include "messages/formcontrols.h"
#include "servertext/serverpathpanel.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

// FormCreate fixes the dialog at this client size, so rgAuto, placed at kClientWidth + 10, lies
// outside it.
constexpr int kClientWidth = 353;
constexpr int kClientHeight = 282;
constexpr int kRowHeight = 22;

using formctl::MakeButton;
using formctl::MakeLabel;

// A radio group of the design: a box with one radio button per item in columns.
QGroupBox* MakeRadioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                          const QRect& place, QButtonGroup*& buttons) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(place);
  buttons = new QButtonGroup(box);
  // The width inside 6-pixel margins is shared evenly: rgKind's 325 pixels and 3 items give (325 -
  // 12) / 3 = 104, so the buttons start at x 6, 110 and 214.
  const int width = (place.width() - 12) / static_cast<int>(items.size());
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i], box);
    r->setGeometry(6 + i * width, 20, width, kRowHeight);
    // The id is the item's position, so checkedId, button(i) and the stored ReceiveKind all count
    // items from 0.
    buttons->addButton(r, i);
  }
  return box;
}

}  // namespace

int32_t TFormGolfDataTime::PeriodOf(const QString& text) {
  // Blanks at the end are cut before parsing, so "45  " gives 45 while "4x" gives 30.
  const std::optional<int32_t> n = boardcmd::ParseDecimalNumber(TrimRightBlanks(text));
  return n ? *n : 30;
}

// main_ keeps a reference to the owner, which must outlive the dialog because the destructor
// writes through it.
TFormGolfDataTime::TFormGolfDataTime(TFormMain* owner) : QDialog(owner), main_(*owner) {
  setObjectName("FormGolfDataTime");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  resize(kClientWidth, kClientHeight);
  const auto T = [owner](const char* key) { return owner->LangText(QString::fromLatin1(key)); };
  setWindowTitle(T("FormServerDataTimeCaption"));

  Label1 = MakeLabel(this, "Label1", T("FormServerDataTimeLabel1"), QRect(24, 14, 170, kRowHeight));
  // Label3 shows the countdown that the link reports; FormCreate, bApplyClick and rgAutoClick
  // write the period into it.
  Label3 = MakeLabel(this, "Label3", QString(), QRect(200, 15, 45, kRowHeight - 4));
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setAutoFillBackground(true);
  Label3->setStyleSheet("QLabel { color: red; background: black; font-weight: bold; }");
  Label2 = MakeLabel(this, "Label2", QStringLiteral("초"), QRect(251, 14, 20, kRowHeight));
  TeLabel2 = MakeLabel(this, "TeLabel2", QStringLiteral("파일 업로드 주기 설정 :"), QRect(24, 42, 170, kRowHeight));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(200, 39, 45, kRowHeight);
  TeLabel1 = MakeLabel(this, "TeLabel1", QStringLiteral("초"), QRect(251, 42, 20, kRowHeight));
  bApply = MakeButton(this, "bApply", T("BtnApply"), QRect(273, 38, 68, 25));
  BtnSend = MakeButton(this, "BtnSend", T("FormServerDataTimergAutoItem2"), QRect(77, 72, 98, 32));
  BtnCancelMode = MakeButton(this, "BtnCancelMode", T("MessageButton14"), QRect(181, 72, 98, 32));
  BitBtnOk = MakeButton(this, "BitBtnOk", T("FormServerDataTimergAutoItem1"), QRect(77, 110, 202, 28));
  laPath = MakeLabel(this, "laPath", T("FormServerDataGridPathCation"), QRect(16, 146, 280, kRowHeight - 4));
  LabeledEditPath = new QLineEdit(this);
  LabeledEditPath->setObjectName("LabeledEditPath");
  LabeledEditPath->setGeometry(15, 166, 286, kRowHeight);
  SpeedButtonPath = MakeButton(this, "SpeedButtonPath", QStringLiteral("..."), QRect(305, 166, 32, kRowHeight));
  BitBtnCancel = MakeButton(this, "BitBtnCancel", T("MessageButton10"), QRect(261, 240, 80, 30));

  Label14 = MakeLabel(this, "Label14", T("CBSignBoard"), QRect(45, 248, 90, kRowHeight));
  Label14->hide();
  CBDisplay = new QComboBox(this);
  CBDisplay->setObjectName("CBDisplay");
  CBDisplay->setGeometry(136, 245, 118, kRowHeight);
  CBDisplay->hide();

  rgKind = MakeRadioGroup(this, "rgKind", T("FormServerDataTimergKindCaption"),
                          {T("FormServerDataTimergKindItem1"), T("FormServerDataTimergKindItem2"),
                           T("FormServerDataTimergKindItem3")},
                          QRect(16, 194, 325, 44), rgKindButtons);
  rgKind->hide();
  rgAuto = MakeRadioGroup(this, "rgAuto", T("FormServerDataTimergAutoCaption"),
                          {T("FormServerDataTimergAutoItem2"), T("FormServerDataTimergAutoItem1")},
                          QRect(kClientWidth + 10, 72, 200, 44), rgAutoButtons);
  rgAuto->hide();

  // The panel stays hidden but keeps the path grid. Its two hooks tie its send permission to
  // BitBtnOk's enabled state.
  PathPanel = new ServerPathPanel(*owner, this);
  PathPanel->SlotCount = 0;
  PathPanel->hide();
  PathPanel->SendEnabled = [this] { return BitBtnOk->isEnabled(); };
  PathPanel->EnableOk = [this](bool on) { BitBtnOk->setEnabled(on); };

  connect(BtnSend, &QPushButton::clicked, this, &TFormGolfDataTime::BtnSendClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormGolfDataTime::BitBtnOkClick);
  connect(BtnCancelMode, &QPushButton::clicked, this, &TFormGolfDataTime::BtnCancelModeClick);
  connect(bApply, &QPushButton::clicked, this, &TFormGolfDataTime::bApplyClick);
  connect(SpeedButtonPath, &QPushButton::clicked, this, &TFormGolfDataTime::SpeedButtonPathClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &TFormGolfDataTime::BitBtnCancelClick);
  connect(rgAutoButtons, &QButtonGroup::idClicked, this, [this](int) { rgAutoClick(); });
  // F7 shows or hides the kind group.
  auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
  connect(f7, &QShortcut::activated, this, [this] { rgKind->setVisible(!rgKind->isVisible()); });

  // The QPointer makes a countdown that arrives after Label3 is destroyed write nothing; the
  // destructor also clears the hook.
  main_.Link.Hooks.ConnectCountdown = [label = QPointer<QLabel>(Label3)](const QString& text) {
    if (label) label->setText(text);
  };
}

TFormGolfDataTime::~TFormGolfDataTime() { main_.Link.Hooks.ConnectCountdown = nullptr; }

// checkedId is -1 when no kind is checked, and that counts as kind 0.
int TFormGolfDataTime::KindIndex() const { return std::max(0, rgKindButtons->checkedId()); }

// Multi-board mode (FlagMultiComm 1) shows both board choosers. CBDisplay takes every cbSign item.
// cbSelect starts with a "select all" item and then takes only the first BoardCount items, so its
// indices run one ahead of cbSign's.
void TFormGolfDataTime::FormCreate() {
  const auto& s = main_.Settings;
  Edit1->setAlignment(Qt::AlignRight);
  Edit1->setText(QString::number(s.User.SvrMsgChkTime));
  PathPanel->SetUpPathGrid();
  if (s.User.FlagMultiComm == 1) {
    Label14->show();
    CBDisplay->show();
    PathPanel->Label6->show();
    PathPanel->cbSelect->show();
    CBDisplay->clear();
    PathPanel->cbSelect->clear();
    PathPanel->cbSelect->addItem(QStringLiteral("전체 선택"));
    for (int i = 0; i < main_.cbSign->count(); ++i) {
      CBDisplay->addItem(main_.cbSign->itemText(i));
      if (i < main_.Run.BoardCount) PathPanel->cbSelect->addItem(main_.cbSign->itemText(i));
    }
    CBDisplay->setCurrentIndex(0);
    PathPanel->cbSelect->setCurrentIndex(0);
  }
  Label3->setText(QString::number(s.User.SvrMsgChkTime));
  // This overrides the index 0 set above, so the dialog opens on the board the main window shows.
  CBDisplay->setCurrentIndex(main_.cbSign->currentIndex());
  // In automatic mode only BtnCancelMode is enabled; in manual mode it is the only button
  // disabled.
  const bool autoMode = s.Main.ReceiveAuto != 0;
  BtnSend->setEnabled(!autoMode);
  BtnCancelMode->setEnabled(autoMode);
  BitBtnOk->setEnabled(!autoMode);
  EnableEditing(!autoMode);
  if (QAbstractButton* b = rgKindButtons->button(s.Main.ReceiveKind)) b->setChecked(true);
  // Item 0 of rgAuto is automatic, item 1 manual.
  if (QAbstractButton* b = rgAutoButtons->button(autoMode ? 0 : 1)) b->setChecked(true);
  LabeledEditPath->setText(TrimRightBlanks(s.Main.DataFile));
  LabeledEditPath->setCursorPosition(static_cast<int>(LabeledEditPath->text().size()));
  // rgAutoClick asks the leave question only once this is set.
  Initialised = 1;
  setFixedSize(kClientWidth, kClientHeight);
}

void TFormGolfDataTime::EnableEditing(bool on) {
  ServerPathPanel* p = PathPanel;
  // BitBtnCancel is on this list, so while editing is off the dialog cannot be closed, and Esc
  // does nothing either.
  const std::array<QWidget*, 14> controls = {p->btnOpen, p->btnSaveAs,    p->btnSave,   p->btnUp,     p->btnDown,
                                             p->btnModify, p->btnDel,    p->btnDupe,   p->btnDupeGroup, p->cbFileCnt,
                                             CBDisplay,  BitBtnCancel, p->cbSelect, p->UserGrid};
  for (QWidget* w : controls)
    w->setEnabled(on);
}

// Switches to automatic mode. The timer is stopped so that no tick runs during the immediate send.
// ServerCheckDueTick 0 makes the restarted timer begin a new period at its next tick. Settings are
// saved last, so ReceiveAuto 1 is kept.
void TFormGolfDataTime::BtnSendClick() {
  BtnSend->setEnabled(false);
  BitBtnOk->setEnabled(false);
  BtnCancelMode->setEnabled(true);
  EnableEditing(false);
  auto& s = main_.Settings;
  main_.Run.AbortFlag = 0;
  s.User.SvrMsgChkTime = PeriodOf(Edit1->text());
  s.Main.ReceiveAuto = 1;
  s.Main.ReceiveKind = KindIndex();
  main_.GolfTimer->stop();
  main_.SendServerDataToBoards();
  main_.ServerText.ServerCheckDueTick = 0;
  main_.GolfTimer->start();
  main_.SaveSettings();
}

// One send by hand. AbortFlag is 1 while the path table is saved to LastPathFile and is cleared
// before the send. Every exit runs restore, so the buttons come back whatever the result.
void TFormGolfDataTime::BitBtnOkClick() {
  auto& s = main_.Settings;
  main_.Run.AbortFlag = 1;
  BtnSend->setEnabled(false);
  EnableEditing(false);
  BitBtnCancel->setEnabled(true);
  if (!s.Main.LastPathFile.isEmpty()) PathPanel->SaveServerPathFile(s.Main.LastPathFile);
  BitBtnOk->setEnabled(false);
  main_.Run.AbortFlag = 0;
  s.Main.ReceiveKind = KindIndex();
  auto restore = [this] {
    BitBtnOk->setEnabled(true);
    BtnSend->setEnabled(true);
    EnableEditing(true);
  };
  // The texts are made at the chosen board's own size: a board chosen alone whose record gives
  // none gets nothing, and the main window stays as it is.
  const int choice = CBDisplay->currentIndex();
  // Only a single board's index is checked. Indices at or past BoardCount (groups) skip the
  // page-length test.
  if (s.User.FlagMultiComm == 1 && choice >= 0 && choice < main_.Run.BoardCount &&
      servertext::PageLength(main_, choice) == 0) {
    ShowNotice(main_.LangText("Message33"));
    restore();
    return;
  }
  // The main window takes the chosen board or group; a cancelled save question sends nothing.
  if (!ChooseSignBoard(main_, choice)) {
    restore();
    return;
  }
  const int result = main_.SendServerDataManual(s.Main.ReceiveKind, CBDisplay->currentIndex());
  // Only result 1 puts the dialog in manual mode and saves. Any other result changes only
  // ReceiveKind, which was already written above.
  if (result == 1) {
    s.User.SvrMsgChkTime = PeriodOf(Edit1->text());
    s.Main.ReceiveAuto = 0;
    s.Main.ReceiveKind = KindIndex();
    main_.GolfTimer->stop();
    main_.ServerText.ServerCheckDueTick = 0;
    main_.SaveSettings();
  }
  restore();
}

void TFormGolfDataTime::CloseLinkAfterWait() {
  // The wait is the open delay plus 5000 ms, widened to 64 bits first; for example, a delay of
  // 3000 gives 8000 ms. After it, any link still open is closed, with a nonzero ServerLinkKind
  // passed as CloseLink's TCP flag.
  main_.Link.WaitWhileConnecting(qint64{main_.Settings.User.SvrCommOpenDly} + 5000);
  if (main_.Link.ClientSocket1.isConnected() || main_.Link.ComPort1.isOpen())
    main_.CloseLink(main_.ServerText.ServerLinkKind != 0);
}

// Leaves automatic mode without a question. The button disables itself first, and the link is
// closed before the settings are saved.
void TFormGolfDataTime::BtnCancelModeClick() {
  BtnCancelMode->setEnabled(false);
  main_.Run.AbortFlag = 1;
  main_.Settings.Main.ReceiveAuto = 0;
  main_.GolfTimer->stop();
  EnableEditing(true);
  CloseLinkAfterWait();
  main_.SaveSettings();
  BtnSend->setEnabled(true);
  BitBtnOk->setEnabled(true);
}

// The new period is shown and a new period starts at the next tick. It reaches the settings file
// only with a later SaveSettings.
void TFormGolfDataTime::bApplyClick() {
  const int32_t period = PeriodOf(Edit1->text());
  main_.Settings.User.SvrMsgChkTime = period;
  Label3->setText(QString::number(period));
  main_.ServerText.ServerCheckDueTick = 0;
  BitBtnOk->setEnabled(true);
}

void TFormGolfDataTime::SpeedButtonPathClick() {
  const QString typed = LabeledEditPath->text();
  // An empty edit, or one holding a single blank, starts the dialog in the application's system
  // folder; otherwise it starts in the folder of the typed path.
  const QString folder = (typed.isEmpty() || typed == " ") ? main_.Folders.AppDir + main_.Folders.SysDir
                                                            : QFileInfo(typed).absolutePath();
  QString chosen;
  if (AskDataFile) {
    chosen = AskDataFile(folder);
  } else {
    QFileDialog dialog(this, QStringLiteral("Open Data File"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Data File (*.txt *.dat)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().first();
  }
  // A cancelled choice leaves both the edit and Settings.Main.DataFile as they were.
  if (chosen.isEmpty()) return;
  LabeledEditPath->setText(chosen);
  LabeledEditPath->setCursorPosition(static_cast<int>(chosen.size()));
  main_.Settings.Main.DataFile = chosen;
}

bool TFormGolfDataTime::AskLeaveAutoMode() {
  const QString q = main_.LangText("Message75");
  // The box width is the question's length plus 4; a 40-character question gives 44.
  return ShowMessageForm("\r\n" + q + "\r\n", main_.LangText("MessageButton01"), main_.LangText("MessageButton03"),
                         QString(), static_cast<int>(q.size()) + 4, 3, 2, Qt::black) == MessageYes;
}

// Close. In automatic mode a "no" to the question returns before ReceiveAuto is cleared, so the
// dialog stays open in automatic mode. closing_ is set before accept, so a later reject goes
// straight to QDialog::reject.
void TFormGolfDataTime::BitBtnCancelClick() {
  auto& s = main_.Settings;
  main_.Run.AbortFlag = 1;
  s.Main.ReceiveKind = KindIndex();
  if (s.Main.ReceiveAuto && !AskLeaveAutoMode()) return;
  s.Main.ReceiveAuto = 0;
  BtnSend->setEnabled(false);
  BtnCancelMode->setEnabled(false);
  BitBtnOk->setEnabled(true);
  main_.GolfTimer->stop();
  CloseLinkAfterWait();
  closing_ = true;
  accept();
}

// Esc presses the close button; the window has no close box of its own.
void TFormGolfDataTime::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  // While BitBtnCancel is disabled, Esc is ignored.
  if (BitBtnCancel->isEnabled()) BitBtnCancelClick();
}

// In automatic mode after FormCreate, a click asks first. Yes goes to manual mode and sets
// ServerPathChanged, so the next send clears the boards' RAM. No re-checks the automatic item and
// keeps ReceiveAuto 1. Otherwise the mode follows the checked item.
void TFormGolfDataTime::rgAutoClick() {
  auto& s = main_.Settings;
  auto select = [this](int item) {
    if (QAbstractButton* b = rgAutoButtons->button(item)) b->setChecked(true);
  };
  const QString period = QString::number(s.User.SvrMsgChkTime);
  if (s.Main.ReceiveAuto && Initialised) {
    if (AskLeaveAutoMode()) {
      main_.Run.AbortFlag = 1;
      s.Main.ReceiveAuto = 0;
      main_.GolfTimer->stop();
      select(1);
      Label3->setText(period);
      BtnSend->setEnabled(false);
      BitBtnOk->setEnabled(true);
      EnableEditing(true);
      main_.ServerText.ServerPathChanged = 1;
    } else {
      select(0);
      s.Main.ReceiveAuto = 1;
      BtnSend->setEnabled(true);
      BitBtnOk->setEnabled(false);
      EnableEditing(false);
    }
  } else {
    main_.Run.AbortFlag = 1;
    Label3->setText(period);
    const bool automatic = rgAutoButtons->checkedId() == 0;
    BtnSend->setEnabled(automatic);
    BitBtnOk->setEnabled(!automatic);
    EnableEditing(!automatic);
    s.Main.ReceiveAuto = automatic ? 1 : 0;
    if (!automatic) main_.ServerText.ServerPathChanged = 1;
    // This overrides the 1 set above: manual mode (BitBtnOk enabled) leaves AbortFlag 1, and
    // automatic mode leaves 0.
    main_.Run.AbortFlag = BitBtnOk->isEnabled() ? 1 : 0;
  }
  main_.SaveSettings();
}

// The menu item of the main window that shows the dialog.
void TFormMain::NReceiveTimeClick() {
  // FormCreate runs before the dialog is launched, so it opens with the settings already loaded.
  auto* dialog = new TFormGolfDataTime(this);
  dialog->FormCreate();
  LaunchDialog(*this, OpenServerTextDialog, dialog);
}

void ConnectServerTextDialog(TFormMain& form) {
  QObject::connect(form.NReceiveTime, &QAction::triggered, &form, &TFormMain::NReceiveTimeClick);
}
