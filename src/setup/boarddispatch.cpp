/*
 * Resolves the chooser's current item into a target plan and serves each target. A single chosen
 * board with a bad address or port text gets a message box before anything else happens. Otherwise
 * the dialog's controls are disabled through a guard, beforeTargets may end the run, and each
 * board of the list gets its own link, command and log line, or the single link is served once.
 * afterTargets runs before the guard's destructor enables the controls again.
 */
#include "setup/boarddispatch.h"

#include <QComboBox>

#include "link/boardcommands.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

// Enables the dialog's controls again when the dispatch ends, however it ends.
class ControlsBack {
 public:
  // Only a reference to the callback is kept, so the request holding it must outlive the guard, as
  // DispatchBoardCommand's parameter does.
  explicit ControlsBack(const std::function<void(bool)>& buttonSet) : buttonSet_(buttonSet) {
    if (buttonSet_) buttonSet_(false);
  }
  ~ControlsBack() {
    if (buttonSet_) buttonSet_(true);
  }
  ControlsBack(const ControlsBack&) = delete;
  ControlsBack& operator=(const ControlsBack&) = delete;

 private:
  const std::function<void(bool)>& buttonSet_;
};

// The power state of a CDMA link: prepared, never sent; the line says so.
void ServeCdmaPowerState(TFormMain& f, const BoardCommandRequest& r, const QString& prefix) {
  PrepareCdmaPowerState(f, r.powerOn);
  f.AddCommLog(prefix, r.failText + QStringLiteral(" - CDMA: not sent"), Qt::red);
}

// The one command of the request and its line.
void ServeCommand(TFormMain& f, const BoardCommandRequest& r, const DispatchTarget& t) {
  if (r.serveTarget) {
    r.serveTarget(t);
    return;
  }
  const bool ok = SendBoardCommand(f, t, r.command, r.frame, r.parameter, r.payload);
  f.AddCommLog(t.prefix, (ok ? r.okText : r.failText) + f.Link.PacketLogText, ok ? Qt::black : Qt::red);
}

// The steps run in order: a bad text gives a red line, a failed open gives LogMessage06, and a
// CDMA power request is only prepared and leaves its link open. A CDMA Skip sends nothing but
// still closes the link when closeLinks is set. Boards of a group use showErrorGroup.
void ServeListBoard(TFormMain& f, const BoardCommandRequest& r, const CommandTarget& t, bool group) {
  const QString& prefix = t.link.logPrefix;
  if (!t.addressValid || !t.portValid) {
    // A board whose address, baud rate or port text is not a number is passed over.
    f.AddCommLog(prefix, f.LangText("Message33") + " [FAIL]", Qt::red);
    return;
  }
  if (!OpenTargetLink(f, t.link)) {
    f.AddCommLog(prefix, f.LangText("LogMessage06"), Qt::red);
    return;
  }
  if (t.linkKind == 2 && r.cdma == CdmaBehaviour::PowerState) {
    ServeCdmaPowerState(f, r, prefix);  // the link stays open
    return;
  }
  if (!(t.linkKind == 2 && r.cdma == CdmaBehaviour::Skip))
    ServeCommand(f, r, {prefix, t.link.isTcp, t.address, group ? r.showErrorGroup : r.showErrorOneBoard});
  if (r.closeLinks) f.CloseLink(t.link.isTcp);
}

void ServeSingleLink(TFormMain& f, const BoardCommandRequest& r, const CommandTarget& t, bool divided) {
  if (r.openSingleLink && !OpenTargetLink(f, t.link)) return;  // OpenLink reports the failure itself
  // The divided display is addressed at dividedAddress instead of the plan's address. The empty
  // prefix gives log lines without a board name.
  const uint8_t address = divided ? r.dividedAddress : t.address;
  ServeCommand(f, r, {QString(), t.link.isTcp, address, true});
  if (r.closeLinks) f.CloseLink(t.link.isTcp);
}

}  // namespace

void ShowBadBoardText(TFormMain& f) {
  const QString text = f.LangText("Message33");
  ShowMessageForm("\r\n" + text + "\r\n", f.LangText("MessageButton04"), QString(), QString(),
                  static_cast<int>(text.size()) - 2, 3, 1, Qt::black);
}

bool OpenTargetLink(TFormMain& f, const LinkArguments& a) {
  return f.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns, a.logPrefix);
}

bool SendBoardCommand(TFormMain& f, const DispatchTarget& t, uint8_t command, FrameKind frame, uint8_t parameter,
                      const QByteArray& payload) {
  LinkState& link = f.Link;
  // Data frames pass 0 before the payload and ignore parameter; short frames ignore payload.
  const bool answered = frame == FrameKind::Data
                            ? link.SendDataWait(t.isTcp, t.address, t.showError, command, 0, payload)
                            : link.SendCommandWait(t.isTcp, t.address, command, parameter);
  if (!answered) return false;
  // A board that refused the command (or answered another one) did not carry it out.
  if (link.AwaitsReply(t.address) && IsAcknowledgedCommand(command)) return link.LastReplyAcknowledged(command);
  return true;
}

void PrepareCdmaPowerState(TFormMain& f, bool powerOn) {
  // With power on, for example, the text starts "00001" and the remaining 75 characters are '0'.
  // ReplyReceived is cleared before the wait of up to 1000 ms.
  f.OutputStateText = QString(80, QLatin1Char('0'));
  f.OutputStateText[4] = powerOn ? QLatin1Char('1') : QLatin1Char('0');
  f.Link.ReplyReceived = 0;
  f.Link.WaitReply(1000);
}

void DispatchBoardCommand(TFormMain& f, const BoardCommandRequest& r) {
  f.Run.AbortFlag = 0;
  // Without a chooser the index is -1 and the text is empty.
  const int index = r.chooser ? r.chooser->currentIndex() : -1;
  const QString text = r.chooser ? r.chooser->currentText() : QString();
  const TargetPlan plan = ResolveTargets(f.Settings, index, text, RegisteredBoardLinks(f));

  if (plan.kind == TargetKind::OneBoard) {
    const CommandTarget& t = plan.targets.front();
    if (!t.addressValid || !t.portValid) {
      ShowBadBoardText(f);
      return;
    }
  }

  const ControlsBack controls(r.buttonSet);
  // The guard is already built, so ending here still enables the controls.
  if (r.beforeTargets && !r.beforeTargets()) return;
  switch (plan.kind) {
    case TargetKind::OneBoard:
    case TargetKind::Group:
      for (const CommandTarget& t : plan.targets) ServeListBoard(f, r, t, plan.kind == TargetKind::Group);
      break;
    case TargetKind::Single:
    case TargetKind::Divided:
      // In CDMA mode a power request on the single link is prepared without any link being opened
      // or any frame sent.
      if (r.cdma == CdmaBehaviour::PowerState && f.CdmaMode())
        ServeCdmaPowerState(f, r, QString());
      else
        ServeSingleLink(f, r, plan.targets.front(), plan.kind == TargetKind::Divided);
      break;
  }
  if (r.afterTargets) r.afterTargets();
}
