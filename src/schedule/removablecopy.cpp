// Copying the board data files to a removable disk after a save.
#include <QAction>
#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

#include "platform/ansitext.h"
#include "platform/atomicfile.h"
#include "platform/tick.h"
#include "schedule/scheduleeditors.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"

namespace {

// The text's length in bytes in the ANSI code page, passed on to ShowMessageForm; the QString
// length is used when encode gives nothing.
int ansiBytes(const QString& text) {
  const auto bytes = AnsiText::encode(text);
  return bytes ? static_cast<int>(bytes->size()) : static_cast<int>(text.size());
}

bool korean(const TFormMain& f) {
  return f.Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
}

// Source and copy are compared by SHA-256 as well as by size.
QByteArray checksum(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// The main window takes no input while the copy runs; the progress window stays usable.
class CopyLock {
 public:
  // Disables the central widget, the menu bar, the main toolbar and the USB menu action while it
  // lives. The destructor enables them again and brings the main window to the front, also when
  // the block is left early.
  explicit CopyLock(TFormMain& f) : f_(f) { set(false); }
  ~CopyLock() {
    set(true);
    f_.raise();
    f_.activateWindow();
  }
  CopyLock(const CopyLock&) = delete;
  CopyLock& operator=(const CopyLock&) = delete;

 private:
  void set(bool on) {
    for (QWidget* w : {f_.centralWidget(), static_cast<QWidget*>(f_.menuBar()), static_cast<QWidget*>(f_.ToolbarMain)})
      if (w) w->setEnabled(on);
    if (f_.mmUSBDrive) f_.mmUSBDrive->setEnabled(on);
  }
  TFormMain& f_;
};

// A wait that keeps every window live.
void pumpedPause(int ms) {
  // Keeps calling ProcessMessages until the tick passes end, so windows keep painting and taking
  // input during the pause.
  const qint64 end = Tick::Now() + ms;
  while (Tick::Now() < end) ProcessMessages();
}

}  // namespace

int ProbeRemovableDrive(const RemovableDrives::Drive& drive) {
  // Gives 0 for a drive without a device, 1 for one without a medium and 2 for one that can take
  // files.
  if (drive.Device.isEmpty()) return 0;
  return drive.hasMedium() ? 2 : 1;
}

QStringList BoardDataFileNames(const QString& folder) {
  QStringList names;
  const QDir dir(folder);
  // Lists only .ovl files, in any letter case and including hidden and system ones, sorted by
  // name; subfolders are not entered.
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    if (info.suffix().compare(QLatin1String("ovl"), Qt::CaseInsensitive) == 0) names << info.fileName();
  }
  return names;
}

bool CopyFileToMedium(const QString& source, const QString& target, QString* error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = in.errorString();
    return false;
  }
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    if (error) *error = in.errorString();
    return false;
  }
  // The target is written whole through AtomicFile, then read back and compared, so a medium that
  // drops or changes bytes counts as a failure.
  if (!AtomicFile::write(target, bytes, error)) return false;
  QFile back(target);
  if (!back.open(QIODevice::ReadOnly)) {
    if (error) *error = back.errorString();
    return false;
  }
  const QByteArray written = back.readAll();
  if (written.size() != bytes.size() || checksum(written) != checksum(bytes)) {
    if (error) *error = QStringLiteral("the copy differs from the original");
    return false;
  }
  return true;
}

int CopyBoardFilesToDrive(TFormMain& f, const QString& root, bool copy, BoardFileCopyResult* result) {
  // A blank root copies nothing, returns 0 and leaves result untouched.
  if (root.trimmed().isEmpty()) return 0;
  const QString folder = f.Folders.AppDir + f.Folders.SdMemoryDir;
  const QStringList names = BoardDataFileNames(folder);
  BoardFileCopyResult r;
  r.Total = static_cast<int>(names.size());
  if (copy) {
    // Cleared first so that an abort left over from an earlier transfer does not stop this copy.
    // The flag is checked only before each file, so a file already started is always finished.
    f.Run.AbortFlag = 0;
    for (const QString& name : names) {
      if (f.Run.AbortFlag) {
        r.Cancelled = true;
        break;
      }
      if (f.TransferForm) f.TransferForm->SetItemName(name);
      QString error;
      if (CopyFileToMedium(folder + "/" + name, root + "/" + name, &error))
        ++r.Copied;
      else
        r.Failed << name + " : " + error;
      // The count and the bar show the files that arrived: a failure never reaches "n / n", 100 %.
      if (f.TransferForm) {
        f.TransferForm->SetFileCount(r.Copied, r.Total);
        // Total is at least 1 inside the loop because it counts the names being looped over. For
        // example, 3 of 4 files copied shows 75 %.
        f.TransferForm->SetOverallPercent(r.Copied * 100.0 / r.Total);
      }
      // Lets the windows paint and take input between files.
      ProcessMessages();
    }
  }
  if (result) *result = r;
  return r.Total;
}

void TFormMain::mmUSBDriveClick() {
  // 1. Save: the copy goes on only when this save wrote the schedule and its board data files.
  Schedule.SaveWroteBoardFiles = 0;
  BSaveClick();
  if (!Schedule.SaveCompleted || !Schedule.SaveWroteBoardFiles) return;

  // 2-3. The first removable disk with a medium.
  const std::vector<RemovableDrives::Drive> drives = RemovableDrives::List();
  QString root;
  bool anyWithoutMedium = false;
  for (const RemovableDrives::Drive& d : drives) {
    const int probe = ProbeRemovableDrive(d);
    // Drives are tried in List order; the first with a medium is used even when an earlier one had
    // none.
    if (probe == 2) {
      root = d.MountPoint;
      break;
    }
    if (probe == 1) anyWithoutMedium = true;
  }
  if (root.isEmpty()) {
    // Message81 when at least one drive had no medium, else Message80.
    const QString m = LangText(anyWithoutMedium ? "Message81" : "Message80");
    ShowMessageForm("\r\n" + m + "\r\n", LangText("MessageButton04"), QString(), QString(), ansiBytes(m) - 2, 3, 1,
                    Qt::black);
    return;
  }

  // 4-5.
  BoardFileCopyResult outcome;
  {
    // Held until the progress window closes, so the failure and cancel messages below appear with
    // the main window usable again.
    const CopyLock lock(*this);
    // A dry run for the file count only: copy is false, so nothing is written and no progress
    // window is touched.
    const int total = CopyBoardFilesToDrive(*this, root, false);

    // 7. The notice.
    auto* notice = new TFormMessage(this);
    notice->ShowAsNotice(LangText("MessageCaption"),
                         "\r\n" + LangText("Message82") + "\r\n\r\n" + LangText("Message83") + "\r\n", QSize(336, 160));
    notice->laMessage->setGeometry(0, 18, 336, 70);
    notice->laMessage->setAlignment(Qt::AlignCenter);
    QPalette palette = notice->laMessage->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    notice->laMessage->setPalette(palette);
    QFont plain = notice->laMessage->font();
    plain.setBold(false);
    notice->laMessage->setFont(plain);

    // 8. The progress window.
    TFormTransfer* progress = OpenTransferForm();
    if (progress) {
      progress->LabelSign->hide();
      progress->LabelCount->show();
      progress->SetFileCount(0, total);
      progress->SetOverallPercent(0);
      progress->LabelTotalPacket->hide();
      progress->Label1->hide();
      progress->ProgressBar1->hide();
      progress->SetItemName(QStringLiteral("SD Memory Data"));
      progress->show();
      progress->StartShowing();
      // 9. The notice sits centred on top of the progress window.
      const QRect frame = progress->frameGeometry();
      // Centred horizontally over the progress window, with its bottom edge on the window's top
      // edge.
      notice->move(frame.left() + (frame.width() - notice->frameGeometry().width()) / 2,
                   frame.top() - notice->frameGeometry().height());
    }
    notice->show();
    notice->repaint();
    notice->raise();

    // 10. Copying.
    CopyBoardFilesToDrive(*this, root, true, &outcome);

    // 11. The closing display: whole only when every file arrived.
    if (TransferForm && outcome.Failed.isEmpty() && !outcome.Cancelled) {
      // Only full success shows n / n and 100 %; after a failure or a cancel the display stays at
      // the share that was copied.
      TransferForm->SetFileCount(outcome.Total, outcome.Total);
      TransferForm->SetOverallPercent(100);
      TransferForm->show();
      TransferForm->raise();
    }
    // Keeps the final state on screen for half a second before closing.
    pumpedPause(500);

    // 12.
    delete notice;
    CloseTransferForm();
  }

  const bool ko = korean(*this);
  // Each failure is logged as "name : error", while the message box below lists only the names.
  for (const QString& failure : outcome.Failed)
    AddCommLog(QString(), (ko ? QStringLiteral("이동식 디스크로 복사 실패: ") : QStringLiteral("Copy to the removable disk failed: ")) + failure,
               Qt::red);
  if (!outcome.Failed.isEmpty()) {
    QStringList names;
    // section keeps the text before the first " : ", which is the file name.
    for (const QString& failure : outcome.Failed) names << failure.section(QLatin1String(" : "), 0, 0);
    const QString m = (ko ? QStringLiteral("이동식 디스크로 복사하지 못했습니다: ") : QStringLiteral("Could not copy to the removable disk: ")) +
                      names.join(", ");
    // The byte count passed on is capped at 60 however many names are listed.
    ShowMessageForm("\r\n" + m + "\r\n", LangText("MessageButton04"), QString(), QString(), std::min(ansiBytes(m), 60) - 2,
                    3, 1, Qt::black);
  } else if (outcome.Cancelled) {
    // A cancel without failures reports the count; for example, "2 of 5" when two files were
    // copied before the abort.
    const QString m = ko ? QStringLiteral("복사를 취소했습니다: %1 / %2 파일을 복사했습니다.").arg(outcome.Copied).arg(outcome.Total)
                         : QStringLiteral("Copy cancelled: %1 of %2 files copied.").arg(outcome.Copied).arg(outcome.Total);
    AddCommLog(QString(), m, Qt::black);
    ShowMessageForm("\r\n" + m + "\r\n", LangText("MessageButton04"), QString(), QString(), ansiBytes(m) - 2, 3, 1,
                    Qt::black);
  }
}

void ConnectScheduleEditors(TFormMain& f) {
  QObject::connect(f.BModify, &QPushButton::clicked, &f, [&f] { f.BModifyClick(); });
  QObject::connect(f.mmModify, &QAction::triggered, &f, [&f] { f.BModifyClick(); });
  QObject::connect(f.mmUSBDrive, &QAction::triggered, &f, [&f] { f.mmUSBDriveClick(); });
}
