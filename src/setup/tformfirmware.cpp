/*
 * Reads the chosen firmware file once at creation, keeps those bytes as the checked image and
 * shows its information text. The version check then asks either the single link's board or each
 * chosen board of the list for its firmware information. The reply parser hands the board's type
 * to FirmwareInfoRead, and boards whose type takes the file are remembered in fitting_ or
 * singleFits_. The upload reads the file again, refuses it unless it equals the checked bytes, and
 * sends it block by block to the remembered boards only. So a check must come before any upload,
 * and form_.Run.AbortFlag, cleared at the start of each, ends the block loop and the board loop.
 */
#include "setup/tformfirmware.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "link/boardcommands.h"
#include "link/commands.h"
#include "setup/boarddispatch.h"
#include "setup/firmwareimage.h"
#include "setup/formparts.h"
#include "shell/messageform.h"
#include "shell/launchers.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"

// The default chooser opens only existing files, with the .bin filter offered first; value(0)
// gives an empty text when the dialog is cancelled or nothing is selected.
std::function<QString(QWidget*, const QString&)> ChooseFirmwareFile = [](QWidget* owner, const QString& folder) {
  QFileDialog dialog(owner, QStringLiteral("Open Firmware File"), folder);
  dialog.setObjectName("OpenDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Firmware File (*.bin)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("bin"));
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};

namespace {

// The whole file; nothing when it cannot be opened or read, or is empty.
std::optional<QByteArray> ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // Comparing with the file's size makes a short read count as a failure rather than yielding part
  // of the file.
  if (bytes.isEmpty() || bytes.size() != file.size()) return std::nullopt;
  return bytes;
}

// The single link's target; the divided display is reached over the single link's port or
// address too, at QiraAddress.
CommandTarget SingleLinkTarget(const MainSettings& settings) {
  // A copy with FlagMultiComm cleared makes ResolveTargets resolve the single link without
  // touching the real settings; its first target is taken.
  MainSettings single = settings;
  single.User.FlagMultiComm = 0;
  return ResolveTargets(single, -1, QString(), {}).targets.front();
}

// The boards of the list the chooser names, with their table indexes: one board, or every
// board of a group in table order.
std::vector<std::pair<int, CommandTarget>> ChosenBoards(const TFormMain& form, const QComboBox* chooser) {
  std::vector<std::pair<int, CommandTarget>> out;
  const std::vector<BoardLinkRecord> boards = RegisteredBoardLinks(form);
  // The chooser lists the registered boards first, and entries past them name groups. For example,
  // with 3 boards, index 1 gives board 1 alone, while index 4 gives every board whose trimmed
  // GroupName equals entry 4's trimmed text; index -1 gives nothing.
  const int index = chooser->currentIndex();
  const int count = static_cast<int>(boards.size());
  if (index >= 0 && index < count) {
    out.emplace_back(index, ListTarget(form.Settings, boards[static_cast<size_t>(index)]));
  } else if (index >= 0) {
    const QString group = TrimRightBlanks(chooser->currentText());
    for (int i = 0; i < count; ++i)
      if (TrimRightBlanks(boards[static_cast<size_t>(i)].GroupName) == group)
        out.emplace_back(i, ListTarget(form.Settings, boards[static_cast<size_t>(i)]));
  }
  return out;
}

}  // namespace

TFormFirmware::TFormFirmware(TFormMain& form, QWidget* owner, const QString& path)
    : QDialog(owner), FirmwarePath(path), form_(form) {
  setObjectName("FormFirmware");
  BuildControls();
  FormCreate();
}

void TFormFirmware::BuildControls() {
  setWindowTitle(form_.LangText("MenuQIRADownload"));
  TeLabel1 = Make<QLabel>(this, "TeLabel1", QRect(16, 14, 300, 22));
  TeLabel1->setText(QStringLiteral("QIRA Information :"));
  Label1 = Make<QLabel>(this, "Label1", QRect(36, 40, 400, 44));
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TeLabel2 = Make<QLabel>(this, "TeLabel2", QRect(16, 92, 300, 22));
  TeLabel2->setText(QStringLiteral("Firmware Information :"));
  Label2 = Make<QLabel>(this, "Label2", QRect(36, 118, 400, 44));
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setWordWrap(true);  // a refusal's reason may be longer than a line
  for (QLabel* bold : {TeLabel1, TeLabel2}) {
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
  }
  Label14 = Make<QLabel>(this, "Label14", QRect(16, 174, 130, 26));
  Label14->setText(form_.LangText("CBSignBoard"));
  CBDisplay = Make<QComboBox>(this, "CBDisplay", QRect(150, 174, 200, 26));
  // The board chooser stays hidden unless FormCreate finds the list mode.
  Label14->hide();
  CBDisplay->hide();
  BVerCheck = Make<QPushButton>(this, "BVerCheck", QRect(16, 214, 130, 32));
  BVerCheck->setText("QIRA " + form_.LangText("MessageButton15"));
  DataTransfer = Make<QPushButton>(this, "DataTransfer", QRect(160, 214, 130, 32));
  DataTransfer->setText(form_.LangText("FormServerDataTimeBtnSend"));
  // The upload stays off until a check finds at least one board that takes the file.
  DataTransfer->setEnabled(false);
  BitBtnOk = Make<QPushButton>(this, "BitBtnOk", QRect(304, 214, 130, 32));
  BitBtnOk->setText(form_.LangText("MessageButton10"));
  BUSBDrive = Make<QPushButton>(this, "BUSBDrive", QRect(16, 254, 200, 30));
  BUSBDrive->setText(form_.LangText("MenuCopyUSBDrive"));
  BUSBDrive->hide();
  // No button is auto-default, so Enter presses none of them.
  for (QPushButton* b : {BVerCheck, DataTransfer, BitBtnOk, BUSBDrive}) b->setAutoDefault(false);
  connect(BVerCheck, &QPushButton::clicked, this, &TFormFirmware::BVerCheckClick);
  connect(DataTransfer, &QPushButton::clicked, this, &TFormFirmware::DataTransferClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormFirmware::BitBtnOkClick);
  connect(BUSBDrive, &QPushButton::clicked, this, &TFormFirmware::BUSBDriveClick);
  resize(452, 260);
  setFixedSize(size());
}

QString TFormFirmware::FileName() const { return FirmwarePath; }

QString TFormFirmware::TooLargeText(const QFileInfo& file) const {
  const int blockSize = firmware::BlockSize(form_.Settings.Main.PacketKind);
  // Empty for a missing path or a file whose block count fits; only then does FormCreate read the
  // file.
  if (!file.isFile() || !firmware::TooManyBlocks(file.size(), blockSize)) return QString();
  // The Korean text is chosen only for the language "korea", compared case-insensitively; any
  // other language gets the English one.
  const bool korean = form_.Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
  return korean ? QStringLiteral("파일이 너무 큽니다: %1바이트 블록 65,535개를 넘습니다.").arg(blockSize)
                : QStringLiteral("File too large: more than 65,535 blocks of %1 bytes.").arg(blockSize);
}

void TFormFirmware::FormCreate() {
  const QFileInfo file(FirmwarePath);
  const QString tooLarge = TooLargeText(file);
  // A file too large to count is readable: it says so, and is not read whole.
  const std::optional<QByteArray> bytes = tooLarge.isEmpty() ? ReadWhole(FirmwarePath) : std::nullopt;
  // An empty existing file returns below before the chooser is filled, so it stays hidden.
  const bool empty = file.exists() && file.size() == 0;
  if (!tooLarge.isEmpty()) {
    Label2->setText(file.fileName() + " " + tooLarge);
  } else if (bytes && firmware::TypeOf(*bytes) >= 0) {
    image_ = *bytes;
    FirmwareType = firmware::TypeOf(image_);
    Label1->clear();
    Label2->setText(firmware::InfoText(image_));
  } else {
    // The main window has no status bar: the file's line says it cannot be read.
    Label2->setText(QFileInfo(FirmwarePath).fileName() + " " + form_.LangText("Message31"));
    if (empty) return;
  }
  if (form_.Settings.User.FlagMultiComm == 1) {
    Label14->show();
    CBDisplay->show();
    CBDisplay->clear();
    // The chooser copies the main window's entries and current choice, so its indexes are the ones
    // ChosenBoards resolves against the board list.
    if (form_.cbSign) {
      for (int i = 0; i < form_.cbSign->count(); ++i) CBDisplay->addItem(form_.cbSign->itemText(i));
      CBDisplay->setCurrentIndex(form_.cbSign->currentIndex());
    }
  }
}

void TFormFirmware::FirmwareInfoRead(uint8_t type, const QString& text) {
  BoardType = type;
  Label1->setText(text);
  // QueryTarget clears this flag before each send, so only a reply to the current query counts.
  typeSeen_ = true;
}

bool TFormFirmware::QueryTarget(const CommandTarget& t, bool fromList) {
  const QString prefix = fromList ? t.link.logPrefix : QString();
  // Only list targets are checked for a valid address and port here; the single link is opened as
  // resolved.
  if (fromList && (!t.addressValid || !t.portValid)) {
    form_.AddCommLog(prefix, form_.LangText("Message33") + " [FAIL]", Qt::red);
    return false;
  }
  if (!OpenTargetLink(form_, t.link)) {
    if (fromList) form_.AddCommLog(prefix, form_.LangText("LogMessage06"), Qt::red);
    return false;
  }
  LinkState& link = form_.Link;
  typeSeen_ = false;
  const bool sent = link.SendCommandWait(t.link.isTcp, t.address, CmdReadFirmwareInfo, 0);
  // A link that awaits no reply logs OK, but the target fits only if FirmwareInfoRead was still
  // called during the send.
  const bool ok = sent && (!link.AwaitsReply(t.address) || link.LastReplyCommand == CmdReadFirmwareInfo);
  const QString text = form_.LangText("Message60") + " " + form_.LangText("LogMessage45");
  form_.AddCommLog(prefix, text + (ok ? "OK]" : "FAIL]") + link.PacketLogText, ok ? Qt::black : Qt::red);
  // The link is closed after every query, so each board of a group is opened afresh.
  form_.CloseLink(t.link.isTcp);
  // Only a type this board sent counts; the file must be one that can be sent at all.
  return ok && typeSeen_ && firmware::IsSendable(image_, firmware::BlockSize(form_.Settings.Main.PacketKind)) &&
         firmware::BoardTakes(BoardType, FirmwareType);
}

// Clears the abort flag, asks the targets, and enables the upload only when some target takes the
// file.
void TFormFirmware::BVerCheckClick() {
  form_.Run.AbortFlag = 0;
  const bool list = form_.Settings.User.FlagMultiComm == 1;
  const auto boards = list ? ChosenBoards(form_, CBDisplay) : std::vector<std::pair<int, CommandTarget>>{};
  const int count = static_cast<int>(RegisteredBoardLinks(form_).size());
  // A single chosen board with a bad address or port stops the whole check here. Then ChosenBoards
  // has returned exactly that one board, so front() is it. A group entry is not checked here; its
  // bad boards are logged one by one in QueryTarget.
  if (list && CBDisplay->currentIndex() >= 0 && CBDisplay->currentIndex() < count &&
      (!boards.front().second.addressValid || !boards.front().second.portValid)) {
    ShowBadBoardText(form_);
    return;
  }
  BVerCheck->setEnabled(false);
  DataTransfer->setEnabled(false);
  // Results of an earlier check are dropped, so a board that no longer answers is not uploaded to.
  fitting_.clear();
  singleFits_ = false;
  if (list) {
    // Every board of a group is asked; the upload goes to those whose type takes the file.
    for (const auto& [index, target] : boards)
      if (QueryTarget(target, true)) fitting_.insert(index);
  } else {
    singleFits_ = QueryTarget(SingleLinkTarget(form_.Settings), false);
  }
  DataTransfer->setEnabled(singleFits_ || !fitting_.empty());
  BVerCheck->setEnabled(true);
}

void TFormFirmware::ShowFileNotice(const QString& text, int widthChars) {
  // The text is framed by blank lines and given a single MessageButton04 button.
  ShowMessageForm("\r\n" + text + "\r\n", form_.LangText("MessageButton04"), QString(), QString(), widthChars, 3, 1,
                  Qt::black);
}

bool TFormFirmware::SendBlocks(const CommandTarget& t, const QString& prefix, bool showError, const QByteArray& image,
                               const QString& logText) {
  LinkState& link = form_.Link;
  const int blockSize = firmware::BlockSize(form_.Settings.Main.PacketKind);
  // Dereferenced without a check: DataTransferClick refuses the file unless IsSendable holds
  // before any call.
  const int count = *firmware::BlockCount(image.size(), blockSize);
  int retries = 0;
  // The index advances only when a block is taken, and retries restart at zero for each block. For
  // example, with SvrCommRepeat 2 a block is sent at most three times before the board is given
  // up.
  for (int i = 0; i < count;) {
    if (form_.Run.AbortFlag) return false;
    const QByteArray block = firmware::Block(image, count, i, blockSize);
    // The block index is the log mode: from the third block on the dump is shortened.
    const bool sent = link.SendDataWait(t.link.isTcp, t.address, showError, CmdFirmwareBlock, i, block);
    const bool awaited = link.AwaitsReply(t.address);
    // A complete reply to a block with ack 1 or 2 is a refusal, not a failure to retry. Setting
    // AbortFlag and returning false stops every later block and board.
    if (sent && awaited && link.LastReplyComplete && link.LastReplyCommand == CmdFirmwareBlock &&
        (link.LastReplyAck == 1 || link.LastReplyAck == 2)) {
      // The board refused the file; the reply parser shows why and stops the run.
      form_.AddCommLog(prefix, logText + " [FAIL]" + link.PacketLogText, Qt::red);
      form_.Run.AbortFlag = 1;
      return false;
    }
    // A target that awaits no reply counts each sent block as taken.
    if (sent && (!awaited || link.LastReplyAcknowledged(CmdFirmwareBlock))) {
      form_.AddCommLog(prefix, logText + " [OK]" + link.PacketLogText, Qt::black);
      const int percent = firmware::Progress(i, count);
      if (TFormTransfer* progress = form_.TransferForm) progress->SetFilePercent(percent);
      // The window's percent and the signal get the same value after each taken block.
      emit progressShown(percent);
      retries = 0;
      ++i;
      continue;
    }
    if (retries < form_.Settings.User.SvrCommRepeat) {
      ++retries;
      // The reply flag is cleared before the wait, so a reply from the failed attempt is not taken
      // for the resend's.
      link.ReplyReceived = 0;
      link.WaitReply(200);
      // The frame writer connects a dropped TCP link again before the block is resent.
      form_.AddCommLog(prefix, form_.LangText("LogMessage69") + " " + QString::number(retries) + link.PacketLogText,
                       Qt::red);
      continue;
    }
    form_.AddCommLog(prefix, logText + " [FAIL]" + link.PacketLogText, Qt::red);
    if (!form_.Run.AbortFlag) {
      const QString text = logText + " " + form_.LangText("Message44");
      // The notice appears only when no abort is pending; its width comes from the lengths of
      // Message43 and Message44 less 2.
      ShowFileNotice(text, static_cast<int>(form_.LangText("Message43").size() + form_.LangText("Message44").size()) - 2);
    }
    return true;  // a group goes on with its next board
  }
  return true;
}

// Checks the file again, then sends it to the single link's board or to each fitting board of the
// chosen entry, under a progress window.
void TFormFirmware::DataTransferClick() {
  const QString name = FileName();
  const QString tooLarge = TooLargeText(QFileInfo(name));
  if (!tooLarge.isEmpty()) {
    const QString text = name + " " + tooLarge;
    ShowFileNotice(text, static_cast<int>(text.size()) - 2);
    return;
  }
  const QString unreadable = name + " " + form_.LangText("Message31");
  const std::optional<QByteArray> bytes = ReadWhole(name);
  const int blockSize = firmware::BlockSize(form_.Settings.Main.PacketKind);
  // Only the bytes whose type was checked are sent: a file that is not firmware, is too long
  // to count, or has changed since the dialog read it is refused before anything is sent.
  if (!bytes || !firmware::IsSendable(*bytes, blockSize) || *bytes != image_) {
    ShowFileNotice(unreadable, static_cast<int>(unreadable.size()) - 2);
    return;
  }
  // The whole dialog is disabled during the run; the progress window, a child of it, still takes
  // its cancel.
  setEnabled(false);
  DataTransfer->setEnabled(false);
  const int count = *firmware::BlockCount(bytes->size(), blockSize);
  // The image sent carries the block count set by WithBlockCount; image_ itself stays as read.
  const QByteArray image = firmware::WithBlockCount(*bytes, count);
  form_.Run.AbortFlag = 0;

  // An earlier progress window is deleted before a new one takes the main window's pointer.
  delete form_.TransferForm.data();
  // Owned by this dialog, so that its cancel button works while the dialog is modal.
  auto* progress = new TFormTransfer(this);
  form_.TransferForm = progress;
  progress->SetFileCount(1, 1);
  progress->SetOverallPercent(0);
  progress->SetFilePercent(0);
  progress->SetItemName(name);
  progress->StartShowing();
  const QString logText = name + " " + form_.LangText("Message30");

  if (form_.Settings.User.FlagMultiComm == 1) {
    for (const auto& [index, t] : ChosenBoards(form_, CBDisplay)) {
      if (form_.Run.AbortFlag) break;  // a cancel or a refusal ends the whole run
      const QString& prefix = t.link.logPrefix;
      if (!t.addressValid || !t.portValid) {
        form_.AddCommLog(prefix, form_.LangText("Message33") + " [FAIL]", Qt::red);
        continue;
      }
      if (!fitting_.count(index)) {
        // Not asked, or its type does not take this file.
        form_.AddCommLog(prefix, logText + " [FAIL] " + form_.LangText("Message93"), Qt::red);
        continue;
      }
      // A board whose link does not open is passed over without a log line here.
      if (!OpenTargetLink(form_, t.link)) continue;
      if (form_.TransferForm) form_.TransferForm->ShowBoardName(form_.BoardTable[static_cast<size_t>(index)].name());
      // False means a cancel or a refusal, which ends the run for the rest of the group; a board
      // given up after its retries does not.
      if (!SendBlocks(t, prefix, false, image, logText)) break;
    }
  } else {
    if (form_.TransferForm) form_.TransferForm->LabelSign->hide();
    const CommandTarget t = SingleLinkTarget(form_.Settings);
    // The single board is sent to only when the last check found it fitting; it shows send errors,
    // unlike boards of a list.
    if (singleFits_ && OpenTargetLink(form_, t.link)) SendBlocks(t, QString(), true, image, logText);
  }

  // 100 % for a moment, whatever the outcome; the links stay open.
  if (TFormTransfer* shown = form_.TransferForm) {
    shown->SetFileCount(1, 1);
    shown->SetOverallPercent(100);
    shown->SetFilePercent(100);
    form_.Link.DelayMs(100);
    // The main window's pointer is cleared before the window closes, so nothing reaches it while
    // it is deleted.
    form_.TransferForm = nullptr;
    shown->close();
    delete shown;
  }
  setEnabled(true);
  DataTransfer->setEnabled(true);
}

// Closes with result 1.
void TFormFirmware::BitBtnOkClick() { done(1); }

void mmFirmwreUpdateClick(TFormMain& form) {
  // The file dialog opens in the application folder with trailing blanks trimmed.
  const QString folder = TrimRightBlanks(QDir::cleanPath(form.Folders.AppDir));
  const QString path = ChooseFirmwareFile(&form, folder);
  // A cancelled file dialog opens nothing; otherwise LaunchDialog runs the dialog with
  // OpenFirmwareDialog as its pointer.
  if (!path.isEmpty()) LaunchDialog(form, form.OpenFirmwareDialog, new TFormFirmware(form, &form, path));
  form.raise();
  form.activateWindow();
}
