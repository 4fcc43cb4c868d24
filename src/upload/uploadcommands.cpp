// The schedule upload and the animation upload of the main window.
#include "upload/uploadcommands.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <exception>
#include <memory>
#include <optional>

#include "boardfiles/boardschedulebuild.h"
#include "link/boardcommands.h"
#include "link/commands.h"
#include "schedule/schedulesave.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "textimage/filenames.h"
#include "upload/tformtransferoption.h"
#include "upload/uploadengine.h"

namespace upload {

bool IsDisplayListName(const QString& path) {
  const QString ext = FileNames::Extension(path).toLower();
  return ext == ".ov1" || ext == ".ov2" || ext == ".ov3" || ext == ".ov4";
}

}  // namespace upload

namespace {

using upload::StoreScheduleName;

enum class UploadKind { Schedule, Animation };

void SetEnabled(QWidget* w, bool on) {
  if (w) w->setEnabled(on);
}
void SetEnabled(QAction* a, bool on) {
  if (a) a->setEnabled(on);
}

bool HasAnimationRows(const TFormMain& f) {
  for (const ScheduleRow& row : ScheduleRowsOf(f))
    if (row.ContentKind == ContentKind::VideoImage) return true;
  return false;
}

// The busy state of an upload and its undoing. The schedule upload takes the whole main
// window; the animation upload leaves it usable but keeps every other upload and board
// command from starting while it runs.
class BusyState {
 public:
  BusyState(TFormMain& f, UploadKind kind) : f_(f), kind_(kind) {}

  void Enter() {
    if (f_.SpeedButtonLEDScreen && f_.SpeedButtonLEDScreen->isChecked()) {
      // The board view ends first (its button is raised and its off-switch runs).
      f_.SpeedButtonLEDScreen->setChecked(false);
      if (f_.Link.Hooks.EndBoardView) f_.Link.Hooks.EndBoardView();
    }
    if (f_.SpeedButtonPreview && f_.SpeedButtonPreview->isEnabled()) {
      SetEnabled(f_.SpeedButtonPreview, false);
      SetEnabled(f_.mmPreview, false);
    }
    SetEnabled(f_.SpeedButtonSchTransfer, false);
    SetEnabled(f_.SpeedButtonFileTransfer, false);
    SetEnabled(f_.PanelEdit, false);
    if (kind_ == UploadKind::Schedule) {
      SetEnabled(f_.ToolbarMain, false);
      SetEnabled(f_.SpeedButtonLEDScreen, false);
      SetEnabled(f_.BitBtnQIRASetup, false);
    } else {
      LockBoardCommands();
    }
    if (f_.GolfTimer) f_.GolfTimer->stop();
    f_.Run.AbortFlag = 0;
    if (kind_ == UploadKind::Schedule) f_.setEnabled(false);
  }

  void Restore() {
    for (auto& [control, wasEnabled] : locked_) {
      if (auto* w = qobject_cast<QWidget*>(control.data())) w->setEnabled(wasEnabled);
      if (auto* a = qobject_cast<QAction*>(control.data())) a->setEnabled(wasEnabled);
    }
    locked_.clear();
    QToolButton* own = kind_ == UploadKind::Schedule ? f_.SpeedButtonSchTransfer : f_.SpeedButtonFileTransfer;
    if (own) own->setChecked(false);
    SetEnabled(f_.SpeedButtonPreview, true);
    SetEnabled(f_.mmPreview, true);
    SetEnabled(f_.SpeedButtonLEDScreen, true);
    SetEnabled(f_.mmQIRAShow, true);
    SetEnabled(f_.SpeedButtonSchTransfer, true);
    SetEnabled(f_.SpeedButtonFileTransfer, true);
    SetEnabled(f_.NSignMulti, true);
    SetEnabled(f_.PanelEdit, true);
    if (kind_ == UploadKind::Schedule) {
      SetEnabled(f_.BitBtnQIRASetup, true);
      f_.setEnabled(true);
      SetEnabled(f_.ToolbarMain, true);
    }
    if (f_.GolfTimer) {
      if (f_.Settings.Main.ReceiveAuto)
        f_.GolfTimer->start();
      else
        f_.GolfTimer->stop();
    }
  }

 private:
  // Every control that starts a board exchange, kept as it was for the restore.
  void LockBoardCommands() {
    const std::initializer_list<QObject*> controls = {
        f_.mmTransfer,      f_.mmQIRAShow, f_.mmPowerOn,    f_.mmPowerOff,      f_.mmTimeSync,
        f_.mmQIRADownLoad,  f_.mmQIRAImage, f_.mmFont,      f_.mmFirmwreUpdate, f_.NControl,
        f_.NPowerOnOff,     f_.NSignMulti, f_.BReset,       f_.SendForm,        f_.SpeedButtonLEDScreen,
        f_.BitBtnQIRASetup, f_.mmUSBDrive};
    for (QObject* c : controls) {
      if (auto* w = qobject_cast<QWidget*>(c)) {
        locked_.emplace_back(c, w->isEnabled());
        w->setEnabled(false);
      } else if (auto* a = qobject_cast<QAction*>(c)) {
        locked_.emplace_back(c, a->isEnabled());
        a->setEnabled(false);
      }
    }
  }

  TFormMain& f_;
  UploadKind kind_;
  std::vector<std::pair<QPointer<QObject>, bool>> locked_;
};

class UploadCommand {
 public:
  UploadCommand(TFormMain& f, UploadKind kind) : f_(f), kind_(kind), busy_(f, kind) {}
  void Run();

 private:
  QString text(const char* key) const { return f_.LangText(QString::fromLatin1(key)); }
  QToolButton* Button() const {
    return kind_ == UploadKind::Schedule ? f_.SpeedButtonSchTransfer : f_.SpeedButtonFileTransfer;
  }
  void Release() {
    if (Button()) Button()->setChecked(false);
  }
  std::optional<QString> AskSaveAndPath();
  bool Rebuild(const QString& path);
  // The resend question, which names the schedule being sent.
  bool ChooseResends(const QString& scheduleName);
  void ServeTargets(const QString& scheduleName);
  // CmdDisplayRun 2 (stop) or 1 (start) with its log line; true when the board took it.
  bool DisplayRun(bool tcp, uint8_t address, uint8_t param, const QString& prefix);
  // Start the display again after an upload, also after a cancel; true when the run was cancelled.
  bool StartDisplayAfter(bool tcp, uint8_t address, bool sendStart, const QString& prefix);

  TFormMain& f_;
  UploadKind kind_;
  BusyState busy_;
};

std::optional<QString> UploadCommand::AskSaveAndPath() {
  if (f_.Run.ScheduleSaved) return f_.Settings.Main.LastSchName;
  const QString question = text("Message01");
  const int answer =
      ShowMessageForm("\r\n" + question + "\r\n", text("MessageButton01"), text("MessageButton02"),
                      text("MessageButton03"), int(question.size()) + 4, 3, 3, Qt::black);
  if (answer == MessageYes) {
    // Only a save that really happened lets the upload go on: never an older file.
    f_.Run.ScheduleSaved = 0;
    f_.BSaveClick();
    if (!f_.Run.ScheduleSaved) return std::nullopt;
    return f_.Settings.Main.LastSchName;
  }
  if (answer == MessageNo) {
    const QString path = f_.Folders.AppDir + f_.Folders.SchDir + "/" + f_.Folders.DefaultSchName;
    QString error;
    if (!SaveScheduleFile(path, &error)) {
      ShowNotice(FileNames::NamePart(path) + text("Message32"));
      return std::nullopt;
    }
    f_.Run.ScheduleSaved = 1;
    return path;
  }
  return std::nullopt;
}

bool UploadCommand::Rebuild(const QString& path) {
  bool built = false;
  try {
    built = f_.MakeBoardDataFiles(path);
  } catch (const std::exception&) {
    built = false;  // a rebuild that broke off is a failure, never a half-made set uploaded
  }
  if (built) return true;
  busy_.Restore();
  // A picture that could not be used has had its own box, which names it and says why.
  if (!f_.BoardFiles.PictureFaultShown) ShowNotice(FileNames::NamePart(path) + text("Message32"));
  return false;
}

bool UploadCommand::ChooseResends(const QString& scheduleName) {
  auto dialog = std::make_unique<TFormTransferOption>(&f_);
  dialog->SetEntries(f_.Schedule.ScheduleTable.data(),
                     std::clamp<int>(f_.Schedule.ScheduleRowCount, 0, int(f_.Schedule.ScheduleTable.size())));
  dialog->SetScheduleName(scheduleName);
  const int result = dialog->exec();
  dialog.reset();
  if (result == TFormTransferOption::kSend) return true;
  busy_.Restore();
  return false;
}

bool UploadCommand::DisplayRun(bool tcp, uint8_t address, uint8_t param, const QString& prefix) {
  return SendDisplayRun(f_, tcp, address, param, prefix);
}

bool UploadCommand::StartDisplayAfter(bool tcp, uint8_t address, bool sendStart, const QString& prefix) {
  const bool cancelled = f_.Run.AbortFlag != 0;
  if (sendStart) {
    // A cancelled upload still starts the display again: the board is never left stopped.
    f_.Run.AbortFlag = 0;
    DisplayRun(tcp, address, 1, prefix);
    if (cancelled) f_.Run.AbortFlag = 1;
  }
  return cancelled;
}

void UploadCommand::ServeTargets(const QString& scheduleName) {
  const int comboIndex = f_.cbSign ? f_.cbSign->currentIndex() : -1;
  const QString comboText = f_.cbSign ? f_.cbSign->currentText() : QString();
  const TargetPlan plan = ResolveTargets(f_.Settings, comboIndex, comboText, RegisteredBoardLinks(f_));
  const bool closeEach = kind_ == UploadKind::Schedule;
  const int flag = kind_ == UploadKind::Schedule ? 0 : 1;

  if (plan.kind == TargetKind::Single || plan.kind == TargetKind::Divided) {
    const CommandTarget& t = plan.targets.front();
    const bool tcp = f_.Settings.Main.ComKind != 0;
    const bool cdma = f_.CdmaMode() != 0;
    if (kind_ == UploadKind::Schedule) StoreScheduleName(f_.BoardTable[0].ScheduleName, scheduleName);
    const LinkArguments& a = t.link;
    if (!f_.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns,
                     a.logPrefix))
      return;
    if (!cdma) {
      if (!DisplayRun(tcp, t.address, 2, QString())) {
        // A board that would not stop gets nothing more; its link is closed.
        LogUploadResult(f_, QString(), UploadSummaryHead(f_, scheduleName), UploadResult{UploadOutcome::Failed});
        f_.CloseLink(tcp);
        return;
      }
      f_.Link.WaitReply(30);
    }
    SendBoardDataFiles(f_, tcp, t.address, flag, 0, scheduleName);
    StartDisplayAfter(tcp, t.address, !cdma, QString());
    if (closeEach) f_.CloseLink(tcp);
    return;
  }

  const bool group = plan.kind == TargetKind::Group;
  for (const CommandTarget& t : plan.targets) {
    const QString prefix = t.link.logPrefix;
    // A record whose address or port is not a number cannot be served, nor a board whose size
    // is not the one the files were built at; the others are.
    if (!t.addressValid || !t.portValid || !upload::TakesBoardDataFiles(f_, t, group)) {
      f_.AddCommLog(prefix, text("Message33") + " [FAIL]", Qt::red);
      continue;
    }
    const LinkArguments& a = t.link;
    if (!f_.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns,
                     a.logPrefix)) {
      f_.AddCommLog(prefix, text("LogMessage06"), Qt::red);
      continue;
    }
    const bool tcp = t.linkKind != 0;
    DisplayRun(tcp, t.address, 2, prefix);
    SendBoardDataFiles(f_, tcp, t.address, flag, t.boardIndex, scheduleName);
    const bool cancelled = StartDisplayAfter(tcp, t.address, t.linkKind != BoardRecord::LinkCdma, prefix);
    if (kind_ == UploadKind::Schedule && t.boardIndex >= 0) {
      BoardRecord& record = f_.BoardTable[size_t(t.boardIndex)];
      StoreScheduleName(record.ScheduleName, scheduleName);
      if (group) StoreScheduleName(record.GroupScheduleName, scheduleName);
    }
    if (closeEach) f_.CloseLink(tcp);
    // A cancel ends the whole run: the boards after this one get nothing.
    if (cancelled) break;
  }
  if (kind_ == UploadKind::Schedule)
    f_.WriteBoardTable(f_.Folders.AppDir + f_.Folders.SysDir + "/" +
                       FileNames::NamePart(f_.Settings.Main.LastMultiFile));
}

void UploadCommand::Run() {
  if (kind_ == UploadKind::Schedule && upload::IsDisplayListName(f_.Settings.Main.LastSchName)) {
    const QString refusal = text("Message61");
    ShowMessageForm("\r\n" + refusal + "\r\n", text("MessageButton04"), QString(), QString(),
                    int(refusal.size()) - 2, 5, 1, Qt::black);
    Release();
    return;
  }
  // A board the main window holds another board's size for gets nothing built or sent.
  if (f_.cbSign && upload::RefuseBoardAlone(f_, ResolveTargets(f_.Settings, f_.cbSign->currentIndex(),
                                                               f_.cbSign->currentText(), RegisteredBoardLinks(f_)))) {
    Release();
    return;
  }
  const std::optional<QString> path = AskSaveAndPath();
  if (!path) {
    Release();
    return;
  }
  const bool animations = HasAnimationRows(f_);
  if (kind_ == UploadKind::Animation && !animations) {
    ShowNotice(text("Message40"));
    Release();
    return;
  }
  f_.Upload.Running = 1;
  busy_.Enter();
  const QString scheduleName = FileNames::NamePart(*path);
  const bool go = Rebuild(*path) && (!animations || ChooseResends(scheduleName));
  if (go) {
    ServeTargets(scheduleName);
    if (Button() && Button()->isChecked() && f_.TransferForm) CloseTransferForm();
    busy_.Restore();
    if (kind_ == UploadKind::Schedule) {
      f_.raise();
      f_.activateWindow();
    }
  }
  f_.Upload.Running = 0;
}

}  // namespace

void TFormMain::SpeedButtonSchTransferClick(QObject* sender) {
  if (sender == mmTransfer) SpeedButtonSchTransfer->setChecked(!SpeedButtonSchTransfer->isChecked());
  if (!SpeedButtonSchTransfer->isChecked()) {
    SpeedButtonSchTransfer->setEnabled(true);
    if (NSignMulti) NSignMulti->setEnabled(true);
    raise();
    activateWindow();
    return;
  }
  if (Upload.Running) {
    // One upload at a time: the click that comes through a wait changes nothing.
    SpeedButtonSchTransfer->setChecked(false);
    return;
  }
  UploadCommand(*this, UploadKind::Schedule).Run();
}

void TFormMain::SpeedButtonFileTransferClick(QObject* /*sender*/) {
  if (!SpeedButtonFileTransfer->isChecked()) {
    SpeedButtonFileTransfer->setEnabled(true);
    return;
  }
  if (Upload.Running) {
    SpeedButtonFileTransfer->setChecked(false);
    return;
  }
  UploadCommand(*this, UploadKind::Animation).Run();
}

void ConnectUploadCommands(TFormMain& form) {
  form.SpeedButtonSchTransfer->setCheckable(true);
  form.SpeedButtonFileTransfer->setCheckable(true);
  QObject::connect(form.SpeedButtonSchTransfer, &QToolButton::clicked, &form,
                   [&form] { form.SpeedButtonSchTransferClick(form.SpeedButtonSchTransfer); });
  QObject::connect(form.mmTransfer, &QAction::triggered, &form,
                   [&form] { form.SpeedButtonSchTransferClick(form.mmTransfer); });
  QObject::connect(form.SpeedButtonFileTransfer, &QToolButton::clicked, &form,
                   [&form] { form.SpeedButtonFileTransferClick(form.SpeedButtonFileTransfer); });
}
