// The setup hub's schedule upload: the file named in eSchPath is rebuilt into the board data
// files and sent to the hub's targets, each stopped before and started after its data. No link
// is closed afterwards; the hub's port buttons or the next opening close it.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>

#include "boardfiles/boardschedulebuild.h"
#include "link/boardcommands.h"
#include "setup/boarddispatch.h"
#include "setup/setupdialogkit.h"
#include "setup/tformtotsetup.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "textimage/filenames.h"
#include "upload/tformtransferoption.h"
#include "upload/uploadcommands.h"
#include "upload/uploadengine.h"

namespace {

// Every way out of the upload puts the hub and the main window's timer back.
class HubUploadEnd {
 public:
  HubUploadEnd(TFormTotSetup& hub, TFormMain& form) : hub_(hub), form_(form) {}
  ~HubUploadEnd() { Finish(); }
  HubUploadEnd(const HubUploadEnd&) = delete;
  HubUploadEnd& operator=(const HubUploadEnd&) = delete;

  void Finish() {
    if (done_) return;
    done_ = true;
    if (form_.TransferForm) CloseTransferForm();
    form_.Run.AbortFlag = 0;
    hub_.EnableCommandButtons(true);
    if (form_.GolfTimer) {
      if (form_.Settings.Main.ReceiveAuto)
        form_.GolfTimer->start();
      else
        form_.GolfTimer->stop();
    }
    hub_.raise();
    hub_.activateWindow();
  }

 private:
  TFormTotSetup& hub_;
  TFormMain& form_;
  bool done_ = false;
};

bool HasAnimationRows(const TFormMain& form) {
  const auto rows = ScheduleRowsOf(form);
  return std::any_of(rows.begin(), rows.end(),
                     [](const ScheduleRow& row) { return row.ContentKind == ContentKind::VideoImage; });
}

// The start command after a target's data, also after a cancel: the board is never left stopped.
void StartDisplay(TFormMain& form, bool tcp, uint8_t address, const QString& prefix) {
  form.Run.AbortFlag = 0;
  SendDisplayRun(form, tcp, address, 1, prefix);
}

}  // namespace

void TFormTotSetup::BSchSendClick() {
  TFormMain& f = form_;
  const QString path = eSchPath->text();

  // 1. Display lists are not schedules.
  if (upload::IsDisplayListName(path)) {
    const QString refusal = Text("Message61");
    ShowMessageForm("\r\n" + refusal + "\r\n", Text("MessageButton04"), QString(), QString(),
                    static_cast<int>(refusal.size()) - 2, 5, 1, Qt::black);
    return;
  }

  // In board-list mode the main window takes the board or group chosen here, as it does for the
  // other dialogs that serve a board of their own choosing, so that the files are built at that
  // board's size; a board whose size it cannot take gets nothing built or sent.
  if (f.Settings.User.FlagMultiComm == 1 && CBDisplay->currentIndex() >= 0) {
    if (upload::RefuseBoardAlone(f, ResolveTargets(f.Settings, CBDisplay->currentIndex(), CBDisplay->currentText(),
                                                   RegisteredBoardLinks(f))))
      return;
    if (!setupkit::MoveMainChooser(f, CBDisplay)) return;
  }

  // 2.
  if (f.GolfTimer) f.GolfTimer->stop();
  f.Run.AbortFlag = 0;
  EnableCommandButtons(false);
  HubUploadEnd end(*this, f);

  // 3. A rebuild that fails or breaks off sends nothing. The builder would build the rows in
  // memory for a file it cannot read: a missing file is a failure here.
  bool built = false;
  f.BoardFiles.PictureFaultShown = false;
  try {
    built = QFileInfo(path).isFile() && f.MakeBoardDataFiles(path);
  } catch (const std::exception&) {
    built = false;
  }
  const QString name = FileNames::NamePart(path);
  if (!built) {
    end.Finish();
    // A picture that could not be used has had its own box, which names it and says why.
    if (!f.BoardFiles.PictureFaultShown) ShowNotice(name + Text("Message32"));
    return;
  }

  // 4. Which animations go again.
  if (HasAnimationRows(f)) {
    auto dialog = std::make_unique<TFormTransferOption>(this);
    dialog->SetEntries(f.Schedule.ScheduleTable.data(),
                       std::clamp<int>(f.Schedule.ScheduleRowCount, 0, int(f.Schedule.ScheduleTable.size())));
    dialog->SetScheduleName(name);
    int result = TFormTransferOption::kCancel;
    try {
      result = dialog->exec();
    } catch (const std::exception&) {
      return;
    }
    if (result == TFormTransferOption::kCancel) return;
  }

  // 5. Board-list mode: one board or every board of a group.
  if (f.Settings.User.FlagMultiComm == 1) {
    const int index = CBDisplay->currentIndex();
    if (index < 0) return;  // no choice, nothing to serve
    const TargetPlan plan = ResolveTargets(f.Settings, index, CBDisplay->currentText(), RegisteredBoardLinks(f));
    const bool group = plan.kind == TargetKind::Group;
    bool cancelled = false;
    for (const CommandTarget& t : plan.targets) {
      const QString& prefix = t.link.logPrefix;
      if (cancelled) {
        f.AddCommLog(prefix, Text("LogMessage05") + " [FAIL]", Qt::red);
        continue;
      }
      // A board whose size is not the one the files were built at gets nothing, not even the name.
      if (!upload::TakesBoardDataFiles(f, t, group)) {
        f.AddCommLog(prefix, Text("Message33") + " [FAIL]", Qt::red);
        continue;
      }
      // The name is recorded before the link is opened.
      BoardRecord& record = f.BoardTable[static_cast<size_t>(t.boardIndex)];
      upload::StoreScheduleName(group ? record.GroupScheduleName : record.ScheduleName, name);
      if (!t.addressValid || !t.portValid) {
        f.AddCommLog(prefix, Text("Message33") + " [FAIL]", Qt::red);
        continue;
      }
      if (!OpenTargetLink(f, t.link)) {
        f.AddCommLog(prefix, Text("LogMessage06"), Qt::red);
        continue;
      }
      const bool tcp = t.linkKind != BoardRecord::LinkSerial;
      SendDisplayRun(f, tcp, t.address, 2, prefix);
      const UploadResult result = SendBoardDataFiles(f, tcp, t.address, 0, t.boardIndex, name);
      cancelled = result.outcome == UploadOutcome::Cancelled;
      if (t.linkKind != BoardRecord::LinkCdma) StartDisplay(f, tcp, t.address, prefix);
    }
    QString sys = f.Folders.SysDir;
    if (!sys.endsWith('/')) sys += '/';
    f.WriteBoardTable(f.Folders.AppDir + sys + FileNames::NamePart(f.Settings.Main.LastMultiFile));
    return;
  }

  // 6. The single link (at the hub's address) or the divided display (at the broadcast address).
  const TargetPlan plan = ResolveTargets(f.Settings, -1, QString(), {});
  const CommandTarget& t = plan.targets.front();
  const bool divided = plan.kind == TargetKind::Divided;
  const uint8_t address =
      divided ? kBroadcastAddress
              : static_cast<uint8_t>(cbQIRA->currentIndex() >= 0 ? cbQIRA->currentIndex() : f.Settings.Main.QiraAddress);
  upload::StoreScheduleName(f.BoardTable[0].ScheduleName, name);
  if (!OpenTargetLink(f, t.link)) return;  // OpenLink reports it
  const bool tcp = t.link.isTcp;
  if (!f.CdmaMode()) {
    // A board that would not stop (no answer, or a refusal) gets nothing more.
    if (!SendDisplayRun(f, tcp, address, 2, QString())) {
      LogUploadResult(f, QString(), UploadSummaryHead(f, name), UploadResult{UploadOutcome::Failed});
      return;
    }
    f.Link.WaitReply(30);
  }
  SendBoardDataFiles(f, tcp, address, 0, 0, name);
  StartDisplay(f, tcp, address, QString());
}
