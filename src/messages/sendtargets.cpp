/*
 * Shared target handling of the dialogs that send straight to the boards. PrepareTargets turns the
 * dialog's board choice into a TargetPlan through ResolveTargets, or refuses with a log line or a
 * box when nobody can be served. ServeTargets then walks the plan, opening one link per target,
 * sending through the caller's callback, logging and closing. ShowRefusal draws the refusal box
 * both steps use.
 */
#include "messages/sendtargets.h"

#include "link/linkstate.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

void ShowRefusal(TFormMain& f, const QString& text) {
  ShowMessageForm("\r\n" + text + "\r\n", f.LangText("MessageButton04"), QString(), QString(),
                  static_cast<int>(text.size()) - 2, 3, 1, Qt::black);
}

std::optional<TargetPlan> PrepareTargets(TFormMain& f, const BoardChoice& choice, const SendLines& lines) {
  const MainSettings& s = f.Settings;
  if (s.User.FlagMultiComm == 1 && choice.index < 0) {
    // Neither a board nor a group is chosen: there is nobody to send to.
    f.AddCommLog(QString(), lines.fail + " " + f.LangText("Message35"), Qt::red);
    return std::nullopt;
  }
  TargetPlan plan = ResolveTargets(s, choice.index, choice.text, RegisteredBoardLinks(f));
  // Only a board chosen alone stops the whole send here; a group member with an address that is no
  // number is skipped later inside ServeTargets.
  if (plan.kind == TargetKind::OneBoard && !plan.targets.front().addressValid) {
    ShowRefusal(f, f.LangText("Message33"));
    return std::nullopt;
  }
  return plan;
}

void ServeTargets(TFormMain& f, const TargetPlan& plan, const SendLines& lines, const TargetSend& send,
                  const TargetPassOver& passOver) {
  for (const CommandTarget& t : plan.targets) {
    // Only boards of the list carry their link's log prefix; the single link and the divided
    // display log without one.
    const QString prefix = t.fromList ? t.link.logPrefix : QString();
    if (!t.portValid) {
      f.AddCommLog(prefix, lines.fail + " " + f.LangText("Message33"), Qt::red);
      continue;
    }
    // passOver is asked before OpenLink, so a target refused here costs no connection.
    if (const QString reason = passOver ? passOver(t) : QString(); !reason.isEmpty()) {
      f.AddCommLog(prefix, lines.fail + " " + reason, Qt::red);
      continue;
    }
    const LinkArguments& a = t.link;
    if (!f.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns,
                    a.logPrefix)) {
      if (t.fromList) f.AddCommLog(prefix, f.LangText("LogMessage06"), Qt::red);
      continue;
    }
    if (!t.addressValid) {
      // A group member whose address is no number: its link is closed again, the next one served.
      f.AddCommLog(prefix, lines.fail + " " + f.LangText("Message33"), Qt::red);
      f.CloseLink(a.isTcp);
      continue;
    }
    const std::optional<bool> ok = send(t);
    if (ok) {
      f.AddCommLog(prefix, (*ok ? lines.ok : lines.fail) + f.Link.PacketLogText, *ok ? Qt::black : Qt::red);
    }
    f.CloseLink(a.isTcp);
  }
}
