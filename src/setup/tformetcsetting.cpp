/*
 * Builds and runs the settings dialog for the interface language, the display type, the board
 * address and the CRC/framing mode. The constructor creates the controls, captions them through
 * the main window's language table, then fills them from the main window's settings. Each send
 * button fills a BoardCommandRequest and passes it to DispatchBoardCommand. The request's
 * buttonSet disables the dialog during the dispatch, beforeTargets moves the main window's board
 * chooser, and afterTargets stores the choice and rewrites the parameter file. OK writes the
 * language and, only if the CRC choice was changed, the packet flags, then closes the dialog.
 */
#include "setup/tformetcsetting.h"
#include "shell/launchers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "lang/languageloader.h"
#include "link/boardcommands.h"
#include "setup/boarddispatch.h"
#include "setup/setupdialogkit.h"
#include "shell/tformmain.h"

using boardcmd::TrimRightBlanks;
using setupkit::IndexKeepingCombo;
using setupkit::Make;
using setupkit::MakeLabel;

namespace {

// The first four names share their index order with cbLanguage's items, so a combo index converts
// directly to the stored name and back.
constexpr std::array<const char*, 5> kLanguageNames{"korea", "english", "japan", "china", "arap"};
constexpr std::array<const char*, 6> kDisplayTypes{"16D_HS", "16D_VS", "08D_VS", "08D_GP", "04D_GP", "04D_DV"};
// Parallel to kDisplayTypes: the item at index i sends code i, e.g. index 3 "08D_GP" sends 9.
constexpr std::array<uint8_t, 6> kDisplayCodes{16, 15, 11, 9, 6, 4};

}  // namespace

// Out-of-range indices fall back to "english"; for example, -1 from an empty combo gives
// "english".
QString LanguageNameOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kLanguageNames.size())) return QStringLiteral("english");
  return QString::fromLatin1(kLanguageNames[static_cast<size_t>(index)]);
}

// The match ignores case, so "Japan" gives 2; any unknown name gives 1, the English slot.
int LanguageIndexOfName(const QString& name) {
  const QString lower = name.toLower();
  for (size_t i = 0; i < kLanguageNames.size(); ++i)
    if (lower == QLatin1String(kLanguageNames[i])) return static_cast<int>(i);
  return 1;
}

// Out-of-range indices send 9, the same code as "08D_GP".
uint8_t DisplayTypeCode(int index) {
  if (index < 0 || index >= static_cast<int>(kDisplayCodes.size())) return 9;
  return kDisplayCodes[static_cast<size_t>(index)];
}

// The order matters: captions and FormCreate assume every control already exists.
TFormEtcSetting::TFormEtcSetting(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormEtcSeting");
  BuildControls();
  ApplyCaptions();
  FormCreate();
}

QString TFormEtcSetting::Text(const char* key) const { return form_.LangText(QString::fromLatin1(key)); }

// Geometry is fixed in pixels; the lower groups lie below the 232-pixel height set at the end, as
// well as being hidden.
void TFormEtcSetting::BuildControls() {
  rgLanguage = Make<QGroupBox>(this, "rgLanguage", QRect(10, 8, 420, 64));
  Label5 = MakeLabel(rgLanguage, "Label5", QRect(12, 24, 100, 28));
  cbLanguage = Make<IndexKeepingCombo>(rgLanguage, "cbLanguage", QRect(116, 24, 160, 28));
  cbLanguage->addItems({"Korean", "English", "Japanese", "Chinese"});
  BtnLangType = Make<QPushButton>(rgLanguage, "BtnLangType", QRect(296, 22, 110, 32));

  gbDispType = Make<QGroupBox>(this, "gbDispType", QRect(10, 80, 420, 64));
  cbDispType = Make<IndexKeepingCombo>(gbDispType, "cbDispType", QRect(116, 24, 160, 28));
  for (const char* t : kDisplayTypes) cbDispType->addItem(QString::fromLatin1(t));
  BtnDispType = Make<QPushButton>(gbDispType, "BtnDispType", QRect(296, 22, 110, 32));

  Label6 = MakeLabel(this, "Label6", QRect(10, 154, 130, 28));
  CBDisplay2 = Make<QComboBox>(this, "CBDisplay2", QRect(144, 154, 200, 28));
  Label6->hide();
  CBDisplay2->hide();
  BitBtnOk = Make<QPushButton>(this, "BitBtnOk", QRect(320, 190, 110, 32));
  // Enter presses OK, because every other button has autoDefault switched off below.
  BitBtnOk->setDefault(true);

  // The hidden groups: nothing shows them.
  gbSignAddr = Make<QGroupBox>(this, "gbSignAddr", QRect(10, 232, 420, 96));
  Label7 = MakeLabel(gbSignAddr, "Label7", QRect(12, 24, 100, 26));
  eSignAddr = Make<QLineEdit>(gbSignAddr, "eSignAddr", QRect(116, 24, 40, 26));
  // Two characters is the most that ParseHexAddress accepts (00 to FF).
  eSignAddr->setMaxLength(2);
  eSignAddr->setText("0");
  BtnSignAddr = Make<QPushButton>(gbSignAddr, "BtnSignAddr", QRect(296, 22, 110, 30));
  Label8 = MakeLabel(gbSignAddr, "Label8", QRect(12, 60, 100, 26));
  CBDisplay3 = Make<QComboBox>(gbSignAddr, "CBDisplay3", QRect(116, 60, 160, 26));
  CBDisplay3->hide();

  gbCRC = Make<QGroupBox>(this, "gbCRC", QRect(10, 336, 420, 96));
  cbCRC = Make<IndexKeepingCombo>(gbCRC, "cbCRC", QRect(12, 24, 120, 26));
  BtnCRC = Make<QPushButton>(gbCRC, "BtnCRC", QRect(140, 22, 80, 30));
  BtnReadCRC = Make<QPushButton>(gbCRC, "BtnReadCRC", QRect(226, 22, 80, 30));
  laCRC = setupkit::MakeReadout(gbCRC, "laCRC", QRect(312, 22, 96, 30), QString());
  Label9 = MakeLabel(gbCRC, "Label9", QRect(12, 60, 100, 26));
  CBDisplay4 = Make<QComboBox>(gbCRC, "CBDisplay4", QRect(116, 60, 160, 26));
  for (QWidget* w : std::initializer_list<QWidget*>{BtnReadCRC, laCRC, Label9, CBDisplay4}) w->hide();
  gbSignAddr->hide();
  gbCRC->hide();

  for (QPushButton* b : {BtnLangType, BtnDispType, BtnSignAddr, BtnCRC, BtnReadCRC}) b->setAutoDefault(false);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormEtcSetting::BitBtnOkClick);
  connect(BtnLangType, &QPushButton::clicked, this, &TFormEtcSetting::BtnLangTypeClick);
  connect(BtnDispType, &QPushButton::clicked, this, &TFormEtcSetting::BtnDispTypeClick);
  connect(BtnSignAddr, &QPushButton::clicked, this, &TFormEtcSetting::BtnSignAddrClick);
  // Both CRC buttons share one handler, which tells read from send by the sender pointer.
  connect(BtnCRC, &QPushButton::clicked, this, [this] { BtnCRCClick(BtnCRC); });
  connect(BtnReadCRC, &QPushButton::clicked, this, [this] { BtnCRCClick(BtnReadCRC); });
  resize(440, 232);
}

void TFormEtcSetting::ApplyCaptions() {
  setWindowTitle(Text("FormEtcSetingCaption"));
  rgLanguage->setTitle(Text("FormSignSetingrgLanguage"));
  Label5->setText(Text("FormSignSetingLabel3"));
  BtnLangType->setText(Text("BtnApply"));
  gbDispType->setTitle(Text("FormSignSetinggbDispType"));
  for (QPushButton* b : {BtnDispType, BtnSignAddr, BtnCRC}) b->setText(Text("FormServerDataTimeBtnSend"));
  Label6->setText(Text("CBSignBoard"));
  BitBtnOk->setText(Text("MessageButton10"));
  gbSignAddr->setTitle(Text("FormSignSetinggbSignAddr"));
  Label7->setText(Text("FormSignSetingLabel4"));
  Label8->setText(Text("CBSignBoard"));
  gbCRC->setTitle(Text("FormEtcSetingInforCaption"));
  BtnReadCRC->setText(Text("MessageButton15"));
  Label9->setText(Text("CBSignBoard"));
}

// The items are language texts, so this runs again after a language change; the selection is
// restored from the main window's CrcModeIndex.
void TFormEtcSetting::FillCrcList() {
  cbCRC->clear();
  cbCRC->addItems({Text("FormEtcSetingItem1"), Text("FormEtcSetingItem2")});
  cbCRC->setItemIndex(form_.CrcModeIndex);
}

void TFormEtcSetting::FormCreate() {
  cbDispType->setItemIndex(form_.Settings.Main.DisplayType);
  setupkit::FollowMainChooser(form_, Label6, CBDisplay2);
  // The hidden choosers copy the main sign list only in multi-communication mode, starting at its
  // first board.
  if (form_.Settings.User.FlagMultiComm == 1 && form_.cbSign)
    for (QComboBox* c : {CBDisplay3, CBDisplay4}) {
      c->clear();
      for (int i = 0; i < form_.cbSign->count(); ++i) c->addItem(form_.cbSign->itemText(i));
      c->setCurrentIndex(0);
    }
  cbLanguage->setItemIndex(LanguageIndexOfName(form_.Settings.Main.Lang));
  FillCrcList();
  // Remembered so that OK leaves the packet flags alone unless the user picked a different CRC
  // item.
  openedCrcIndex_ = cbCRC->itemIndex();
  // Locks the size left by BuildControls' resize to 440 by 232.
  setFixedSize(size());
}

void TFormEtcSetting::BitBtnOkClick() {
  form_.Settings.Main.Lang = LanguageNameOfIndex(cbLanguage->itemIndex());
  // The framing options follow the system-information choice only when it was changed here.
  if (cbCRC->itemIndex() != openedCrcIndex_) {
    form_.CrcModeIndex = cbCRC->itemIndex();
    UserSection& u = form_.Settings.User;
    // Index 1 sets CRC only, 2 sets DLE only, 3 sets both and 0 sets neither.
    u.FlagCrcPacket = (form_.CrcModeIndex == 1 || form_.CrcModeIndex == 3) ? 1 : 0;
    u.FlagDlePacket = (form_.CrcModeIndex == 2 || form_.CrcModeIndex == 3) ? 1 : 0;
  }
  accept();
}

void TFormEtcSetting::BtnLangTypeClick() {
  // Asks before an unsaved schedule is dropped; cancel keeps the language.
  if (!ApplyLanguageChoice(form_, LanguageNameOfIndex(cbLanguage->itemIndex()))) return;
  // Recaptions the open dialog, then rebuilds the CRC items in the new language and refreshes the
  // main window's board information.
  ApplyCaptions();
  FillCrcList();
  form_.ShowBoardInfo();
}

void TFormEtcSetting::SetCommandButtons(bool enabled) {
  // Disabling the dialog disables its children too; the buttons are also set one by one.
  setEnabled(enabled);
  for (QPushButton* b : {BtnDispType, BtnSignAddr, BtnCRC}) b->setEnabled(enabled);
}

void TFormEtcSetting::BtnDispTypeClick() {
  BoardCommandRequest r;
  r.command = CmdDisplayType;
  r.frame = FrameKind::Short;
  // For example, item 0 "16D_HS" sends parameter 16.
  r.parameter = DisplayTypeCode(cbDispType->itemIndex());
  r.okText = Text("LogMessage31");
  r.failText = Text("LogMessage30");
  r.buttonSet = [this](bool enabled) { SetCommandButtons(enabled); };
  r.chooser = CBDisplay2;
  r.beforeTargets = [this] { return setupkit::MoveMainChooser(form_, CBDisplay2); };
  r.afterTargets = [this] {
    // Whatever the boards answered: the index is kept and the parameter file rewritten.
    form_.Settings.Main.DisplayType = cbDispType->itemIndex();
    setupkit::RebuildParamFile(form_);
  };
  DispatchBoardCommand(form_, r);
}

void TFormEtcSetting::BtnSignAddrClick() {
  // An empty or non-hex entry stops here with a notice, so nothing is dispatched.
  const std::optional<uint8_t> address = setupkit::ParseHexAddress(eSignAddr->text());
  if (!address) {
    setupkit::ShowLocalNotice(form_, QStringLiteral("주소는 16진수 한두 자리(00 ~ FF)로 입력하십시오."),
                              QStringLiteral("Enter each address as one or two hexadecimal digits (00 to FF)."));
    return;
  }
  // The log texts end in "OK]" or "FAIL]", appended to the shared prefix.
  const QString text = Text("FormSignSetinggbSignAddr") + " " + Text("LogMessage45");
  BoardCommandRequest r;
  r.command = CmdSetAddress;
  r.frame = FrameKind::Short;
  r.parameter = *address;
  r.okText = text + "OK]";
  r.failText = text + "FAIL]";
  r.buttonSet = [this](bool enabled) { SetCommandButtons(enabled); };
  r.chooser = CBDisplay3;
  r.beforeTargets = [this] { return setupkit::MoveMainChooser(form_, CBDisplay3); };
  DispatchBoardCommand(form_, r);
}

void TFormEtcSetting::BtnCRCClick(QPushButton* sender) {
  const bool read = sender == BtnReadCRC;
  const int choice = cbCRC->itemIndex();
  const QString text = Text("LogMessage67") + " " + Text("LogMessage45");
  BoardCommandRequest r;
  r.command = CmdCrcMode;
  r.frame = FrameKind::Data;
  // A read sends the two bytes 01 00; a send sends 00 followed by the chosen index, e.g. 00 01 for
  // item 1.
  r.payload = read ? QByteArray("\x01\x00", 2) : QByteArray(1, '\0') + static_cast<char>(choice & 0xFF);
  r.okText = text + "OK]";
  r.failText = text + "FAIL]";
  // Only the read sets dividedAddress, using the low byte of the main window's QiraAddress.
  if (read) r.dividedAddress = static_cast<uint8_t>(form_.Settings.Main.QiraAddress & 0xFF);
  r.buttonSet = [this](bool enabled) { SetCommandButtons(enabled); };
  r.chooser = CBDisplay2;
  r.beforeTargets = [this] { return setupkit::MoveMainChooser(form_, CBDisplay2); };
  // The choice is captured at click time, and byte 24 of the parameter block is set to it while
  // the file is rebuilt; this happens after a read as well as a send.
  r.afterTargets = [this, choice] {
    setupkit::RebuildParamFile(form_, [this, choice] { form_.ParamBlock[24] = static_cast<uint8_t>(choice & 0xFF); });
  };
  DispatchBoardCommand(form_, r);
}

// Puts a reported CRC mode into the laCRC readout.
void TFormEtcSetting::ShowCrcMode(const QString& text) { laCRC->setText(text); }

void RunEtcSettingDialog(TFormMain& form, QWidget* owner) {
  // The dialog is created on the heap with owner as its parent and handed to LaunchDialog with the
  // main window's OpenEtcSettingDialog member.
  LaunchDialog(form, form.OpenEtcSettingDialog, new TFormEtcSetting(form, owner));
}
