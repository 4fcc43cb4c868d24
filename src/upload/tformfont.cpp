/*
 * The board font dialog and its upload. The constructor builds five label, edit and browse rows,
 * and FormCreate fills the edits from the stored names that exist in the font folder. A browse
 * button finds its index by matching itself in Browsers(), and that one index picks both the edit
 * and the setting. Send resolves the targets, hands the board choice to the main window and runs
 * SendFontFiles for each target. SendFontFiles reads three or five files, joins their section
 * images into one buffer and sends it block by block. It leaves lastConfirmed_ for BtnSendClick's
 * summary line.
 */
#include "upload/tformfont.h"
#include "shell/launchers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "boardfiles/scheduleblock.h"
#include "link/boardcommands.h"
#include "link/commands.h"
#include "messages/sendtargets.h"
#include "setup/formparts.h"
#include "setup/setupdialogkit.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "textimage/filenames.h"
#include "upload/fontupload.h"
#include "upload/uploaddialogparts.h"
#include "upload/uploadengine.h"

namespace {

// The whole file; nothing when it cannot be read.
std::optional<QByteArray> ReadFontFile(const QString& path) {
  // Refuses an empty path, a file that cannot be opened, and a read that returned fewer bytes than
  // the file size or ended with an error.
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (bytes.size() != file.size() || file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

}  // namespace

TFormFont::TFormFont(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormFont");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(form.LangText("FormFontCaption"));
  // Each created widget is written back through the out pointers, so the member fields are set by
  // the time a row returns.
  auto row = [this](QWidget* parent, int y, const char* label, const char* edit, const char* button,
                    const char* key, QLabel** l, QLineEdit** e, QPushButton** b) {
    *l = Make<QLabel>(parent, label, QRect(10, y, 260, 20));
    (*l)->setText(form_.LangText(QString::fromLatin1(key)));
    *e = Make<QLineEdit>(parent, edit, QRect(10, y + 20, 236, 24));
    *b = Make<QPushButton>(parent, button, QRect(250, y + 20, 28, 24));
    (*b)->setText(QStringLiteral("..."));
    (*b)->setAutoDefault(false);
    // The button itself is captured by value, not the member it was stored in, and it is passed as
    // the sender that sbAFPathClick looks up.
    connect(*b, &QPushButton::clicked, this, [this, b = *b] { sbAFPathClick(b); });
  };
  rgFontSetup = Make<QGroupBox>(this, "rgFontSetup", QRect(8, 2, 288, 166));
  rgFontSetup->setTitle(form.LangText("FormFontLabel4"));
  row(rgFontSetup, 18, "laASCIIFont", "eASCIIFont", "sbAFPath", "FormFontLabel1", &laASCIIFont, &eASCIIFont, &sbAFPath);
  row(rgFontSetup, 66, "laKorFont", "eKorFont", "sbKFPath", "FormFontLabel2", &laKorFont, &eKorFont, &sbKFPath);
  row(rgFontSetup, 114, "laUserFont", "eUserFont", "sbUFPath", "FormFontLabel3", &laUserFont, &eUserFont, &sbUFPath);
  cbExtension = Make<QCheckBox>(this, "cbExtension", QRect(14, 170, 276, 22));
  cbExtension->setText(form.LangText("FormFontcbExtension"));
  connect(cbExtension, &QCheckBox::clicked, this, &TFormFont::cbExtensionClick);
  gbExtension = Make<QGroupBox>(this, "gbExtension", QRect(8, 192, 288, 106));
  row(gbExtension, 8, "laASCII2Font", "eASCII2Font", "sbAF2Path", "FormFontLabel5", &laASCII2Font, &eASCII2Font,
      &sbAF2Path);
  row(gbExtension, 54, "laUser2Font", "eUser2Font", "sbUF2Path", "FormFontLabel6", &laUser2Font, &eUser2Font,
      &sbUF2Path);
  Label14 = Make<QLabel>(this, "Label14", QRect(10, 302, 110, 26));
  Label14->setText(form.LangText("CBSignBoard"));
  CBDisplay = Make<QComboBox>(this, "CBDisplay", QRect(124, 302, 172, 26));
  Label14->hide();
  CBDisplay->hide();
  BtnSend = Make<QPushButton>(this, "BtnSend", QRect(64, 334, 112, 30));
  BtnSend->setText(form.LangText("FormServerDataTimeBtnSend"));
  BitBtnOk = Make<QPushButton>(this, "BitBtnOk", QRect(184, 334, 112, 30));
  BitBtnOk->setText(form.LangText("MessageButton10"));
  for (QPushButton* b : {BtnSend, BitBtnOk}) b->setAutoDefault(false);
  connect(BtnSend, &QPushButton::clicked, this, &TFormFont::BtnSendClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormFont::BitBtnOkClick);
  resize(304, 368);
  FormCreate();
}

// This order must match the ASCIIFontFileName indices and the section numbers 0 to 4 that
// SendFontFiles and SectionBlocks use.
std::array<QLineEdit*, 5> TFormFont::Edits() const { return {eASCIIFont, eKorFont, eUserFont, eASCII2Font, eUser2Font}; }
std::array<QPushButton*, 5> TFormFont::Browsers() const { return {sbAFPath, sbKFPath, sbUFPath, sbAF2Path, sbUF2Path}; }

void TFormFont::FormCreate() {
  setupkit::FollowMainChooser(form_, Label14, CBDisplay);
  const QString folder = form_.Folders.AppDir + form_.Folders.FontDir;
  const auto& names = form_.Settings.Main.ASCIIFontFileName;
  // An edit is cleared first and filled only when the stored name's file part exists in the font
  // folder. A stored path in another folder is replaced by the font-folder file of that name, or
  // the edit is left empty.
  auto fill = [&](size_t i) {
    QLineEdit* edit = Edits()[i];
    edit->clear();
    const QString candidate = folder + "/" + FileNames::NamePart(names[i]);
    if (!FileNames::NamePart(names[i]).isEmpty() && QFileInfo(candidate).isFile()) {
      edit->setText(candidate);
      // Moves the cursor to the end so the file name, not the folder, is what shows in a narrow
      // edit.
      edit->end(false);
    }
  };
  // The extension checkbox is set and applied before the two extension edits are filled. Those
  // edits are filled even when the checkbox leaves them disabled.
  for (size_t i = 0; i < 3; ++i) fill(i);
  cbExtension->setChecked(form_.Settings.Main.ExtensionFont != 0);
  cbExtensionClick();
  for (size_t i = 3; i < 5; ++i) fill(i);
  setFixedSize(304, 368);
}

void TFormFont::sbAFPathClick(QObject* sender) {
  const auto browsers = Browsers();
  const auto at = std::find(browsers.begin(), browsers.end(), sender);
  // A sender that is not one of the five browse buttons changes nothing.
  if (at == browsers.end()) return;
  const size_t i = size_t(at - browsers.begin());
  QString& setting = form_.Settings.Main.ASCIIFontFileName[i];
  OpenFileRequest r;
  r.folder = form_.Folders.AppDir + form_.Folders.FontDir;
  // An empty setting, or one holding a single space, proposes the folder itself; otherwise the
  // folder plus the setting's file name.
  r.proposed = setting.isEmpty() || setting == " " ? r.folder : r.folder + "/" + FileNames::NamePart(setting);
  r.filters = {QStringLiteral("Font File (*.fnt)"), QStringLiteral("All File (*)")};
  r.suffix = QStringLiteral("fnt");
  const QString picked = ChooseUploadFile(this, r);
  if (picked.isEmpty()) return;
  Edits()[i]->setText(picked);
  Edits()[i]->end(false);
  // The setting is written as soon as a file is picked, not only on OK.
  setting = picked;
}

void TFormFont::cbExtensionClick() {
  const bool on = cbExtension->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{gbExtension, laASCII2Font, eASCII2Font, sbAF2Path, laUser2Font,
                                                    eUser2Font, sbUF2Path})
    w->setEnabled(on);
}

void TFormFont::BitBtnOkClick() {
  // Copies all five edits, including the extension ones while they are disabled.
  for (size_t i = 0; i < 5; ++i) form_.Settings.Main.ASCIIFontFileName[i] = Edits()[i]->text();
  done(1);
}

void TFormFont::ShowBox(const QString& text, const char* widthKey) {
  const QString width = form_.LangText(QString::fromLatin1(widthKey));
  // The box width is the length of the widthKey language text minus 2.
  ShowMessageForm("\r\n" + text + "\r\n", form_.LangText("MessageButton04"), QString(), QString(),
                  int(width.size()) - 2, 3, 1, Qt::black);
}

bool TFormFont::GroupServed() const {
  // True only in multi-comm mode when the chosen entry comes after the BoardCount boards, for
  // example index 4 with 4 boards. It is used to hold back the failure box during such a run.
  return form_.Settings.User.FlagMultiComm == 1 && CBDisplay->currentIndex() >= form_.Run.BoardCount;
}

void TFormFont::BtnSendClick() {
  TFormMain& f = form_;
  const std::optional<TargetPlan> plan = PrepareTargets(f, {CBDisplay->currentIndex(), CBDisplay->currentText()},
                                                        {QString(), f.LangText("LogMessage53")});
  if (!plan) return;
  // The main window takes the chosen board or group, or nothing is sent.
  if (!setupkit::MoveMainChooser(f, CBDisplay)) return;
  // The dialog stays disabled for the whole run. AbortFlag is cleared so a cancel left from an
  // earlier run does not stop this one.
  setEnabled(false);
  BtnSend->setEnabled(false);
  f.Run.AbortFlag = 0;

  // The log line names the three base files, plus the two extension files when the extension is
  // checked.
  QString log = f.LangText("LogMessage53") + " - " + FileNames::NamePart(eASCIIFont->text()) + ", " +
                FileNames::NamePart(eKorFont->text()) + ", " + FileNames::NamePart(eUserFont->text());
  if (cbExtension->isChecked())
    log += ", " + FileNames::NamePart(eASCII2Font->text()) + ", " + FileNames::NamePart(eUser2Font->text());

  if (TFormTransfer* t = OpenTransferForm()) {
    t->SetItemName(f.LangText("LogMessage63"));
    t->SetFilePercent(0);
    t->SetOverallPercent(0);
    t->StartShowing();
  }
  ServeTargets(f, *plan, {QString(), f.LangText("LogMessage53")}, [&](const CommandTarget& t) -> std::optional<bool> {
    // A cancel ends the run: the boards after it get nothing.
    if (f.Run.AbortFlag) return std::nullopt;
    // The board name shown is the log prefix without its last three characters.
    if (t.fromList && f.TransferForm) f.TransferForm->ShowBoardName(t.link.logPrefix.chopped(3));
    const QString prefix = t.fromList ? t.link.logPrefix : QString();
    f.AddCommLog(prefix, log, Qt::black);
    UploadResult result;
    // A run that did not return 1 counts as Cancelled when AbortFlag is set, otherwise as Failed.
    result.outcome = SendFontFiles(t.link.isTcp, t.address) == 1 ? UploadOutcome::Done
                     : f.Run.AbortFlag                          ? UploadOutcome::Cancelled
                                                                : UploadOutcome::Failed;
    result.confirmed = lastConfirmed_;
    LogUploadResult(f, prefix, f.LangText("LogMessage53") + " ", result);
    return std::nullopt;
  });
  CloseTransferForm();
  setEnabled(true);
  BtnSend->setEnabled(true);
}

int TFormFont::SendFontFiles(bool isTcp, uint8_t address) {
  TFormMain& f = form_;
  LinkState& link = f.Link;
  const int packetSize = PacketSizeOf(f.Settings.Main.PacketKind);
  const QString folder = f.Folders.AppDir + f.Folders.FontDir;
  // Reset first, so a return during the file checks still reports a confirmed state.
  lastConfirmed_ = true;
  const int sections = cbExtension->isChecked() ? 5 : 3;

  std::array<QByteArray, fontupload::kSections> files;
  for (int s = 0; s < sections; ++s) {
    QLineEdit* edit = Edits()[size_t(s)];
    QString path = edit->text();
    // Only the three base sections fall back to the font folder. A missing extension file reaches
    // ReadFontFile and is refused there with Message31.
    if (s < 3 && !QFileInfo(path).isFile()) {
      const QString fallback = folder + "/" + FileNames::NamePart(path);
      if (FileNames::NamePart(path).isEmpty() || !QFileInfo(fallback).isFile()) {
        ShowBox(FileNames::NamePart(path) + " " + f.LangText("Message06"));
        return 0;
      }
      // The edit shows the path that is actually sent.
      edit->setText(fallback);
      edit->end(false);
      path = fallback;
    }
    const std::optional<QByteArray> bytes = ReadFontFile(path);
    // A file shorter than its header has no font data: it is refused, never sent as nothing.
    if (!bytes || bytes->size() < fontupload::kHeaderSize) {
      ShowBox(f.LangText("Message31"));
      return 0;
    }
    files[size_t(s)] = *bytes;
  }

  // Each section's image in its own place, then block after block under one running number.
  QByteArray buffer;
  // Section s starts in the buffer after all earlier sections' blocks. With 2, 12 and 8 blocks the
  // buffer holds 22 blocks, and running number 14 is the first block of section 2.
  std::array<int, fontupload::kSections> blocks{};
  for (int s = 0; s < sections; ++s) {
    blocks[size_t(s)] = fontupload::SectionBlocks(s, files[size_t(s)].size(), packetSize);
    buffer += fontupload::SectionImage(files[size_t(s)], blocks[size_t(s)], packetSize);
  }
  // Total block count, used only for the progress percentage.
  const int total = int(buffer.size() / packetSize);
  const QString line = f.LangText("LogMessage63") + " " + f.LangText("LogMessage45");
  // Acknowledged may clear this, through the reference, when a board's answer is not confirmed.
  // The value stays in lastConfirmed_ for the summary.
  bool& confirmed = lastConfirmed_;
  confirmed = true;
  int n = 0;
  for (int s = 0; s < sections; ++s) {
    for (int within = 0; within < blocks[size_t(s)]; ++within, ++n) {
      // Waits 100 ms before the first block of every section after the first.
      if (within == 0 && s > 0) link.DelayMs(100);
      // A cancel stops the upload whether or not the board answers.
      if (f.Run.AbortFlag) return 0;
      // n runs on across sections, so it, and not within, gives the block's place in the buffer.
      const QByteArrayView block = QByteArrayView(buffer).sliced(qsizetype(n) * packetSize, packetSize);
      const bool sent = link.SendFileBlockWait(isTcp, address, s, within, n, block, CmdFontBlock);
      if (!upload::Acknowledged(link, sent, address, CmdFontBlock, &confirmed)) {
        // The box appears only when the run was not cancelled and is not being served to an entry
        // after the boards. The FAIL line is logged in every case.
        if (!f.Run.AbortFlag && !GroupServed()) ShowBox(f.LangText("Message44"), "Message44");
        f.AddCommLog(QString(), line + "FAIL]" + link.PacketLogText, Qt::red);
        return 0;
      }
      f.AddCommLog(QString(), line + "OK]" + link.PacketLogText, Qt::black);
      // Progress after each block: block n = 10 of 22 shows 50 percent.
      if (TFormTransfer* t = f.TransferForm) t->SetFilePercent((n + 1) * 100.0 / total);
    }
  }
  return 1;
}

void mmFontClick(TFormMain& form) {
  LaunchDialog(form, form.OpenBoardFontDialog, new TFormFont(form, &form));
}
