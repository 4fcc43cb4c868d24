#include "messages/messagesend.h"

#include "lang/languagefile.h"
#include "link/boardcommands.h"
#include "link/commands.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

bool KoreanTexts(const TFormMain& f) {
  return LangSetOf(NormalizeLanguageName(f.Settings.Main.Lang)) == LangSet::Korean;
}

// The one-button box of a refused send.
void Refuse(TFormMain& f, const QString& text) {
  ShowMessageForm("\r\n" + text + "\r\n", f.LangText("MessageButton04"), QString(), QString(),
                  static_cast<int>(text.size()) - 2, 3, 1, Qt::black);
}

QString RefusalText(const TFormMain& f, textmsg::BuildError error, int maxCount) {
  const bool korean = KoreanTexts(f);
  if (error == textmsg::BuildError::TooLong)
    return korean ? QStringLiteral("문구가 너무 깁니다 (최대 %1바이트).").arg(maxCount)
                  : QStringLiteral("The message is too long (at most %1 bytes).").arg(maxCount);
  return korean ? QStringLiteral("완성형 코드에 없는 글자는 보낼 수 없습니다.")
                : QStringLiteral("The text holds a character the board code lacks.");
}

}  // namespace

void SendTextMessage(TFormMain& f, const textmsg::MessageSource& source, const MessageBoardChoice& choice) {
  f.Run.AbortFlag = 0;
  const bool emergency = source.emergency;
  const QString title = f.LangText(emergency ? "LogMessage56" : "LogMessage55");
  const QString failed = title + " " + f.LangText("LogMessage45") + "FAIL]";
  const MainSettings& s = f.Settings;

  if (s.User.FlagMultiComm == 1 && choice.index < 0) {
    // Neither a board nor a group is chosen: there is nobody to send to.
    f.AddCommLog(QString(), failed + " " + f.LangText("Message35"), Qt::red);
    return;
  }
  const TargetPlan plan = ResolveTargets(s, choice.index, choice.text, RegisteredBoardLinks(f));
  if (plan.kind == TargetKind::OneBoard && !plan.targets.front().addressValid) {
    Refuse(f, f.LangText("Message33"));
    return;
  }

  const int maxCount = textmsg::MaxMessageCount(s.User.FlagCrcPacket != 0);
  textmsg::BuiltMessage built = textmsg::BuildTextMessage(source, maxCount);
  if (built.error != textmsg::BuildError::None) {
    const QString why = RefusalText(f, built.error, maxCount);
    Refuse(f, why);
    f.AddCommLog(QString(), failed + " " + why, Qt::red);
    return;
  }
  MessageSendRecord& area = emergency ? f.Link.EmergencyMessage : f.Link.NormalMessage;
  area = std::move(built.record);

  const int kind = emergency ? 0 : 1;
  for (CommandTarget t : plan.targets) {
    // The divided display takes its messages at its own address, with a reply.
    if (plan.kind == TargetKind::Divided) t.address = static_cast<uint8_t>(s.Main.QiraAddress & 0xFF);
    const QString prefix = t.fromList ? t.link.logPrefix : QString();
    if (!t.portValid) {
      f.AddCommLog(prefix, failed + " " + f.LangText("Message33"), Qt::red);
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
      f.AddCommLog(prefix, failed + " " + f.LangText("Message33"), Qt::red);
      f.CloseLink(a.isTcp);
      continue;
    }
    const bool ok = f.Link.SendMessageWait(a.isTcp, t.address, true, 0, built.count, kind);
    f.AddCommLog(prefix, title + " " + f.LangText("LogMessage45") + (ok ? "OK]" : "FAIL]") + f.Link.PacketLogText,
                 ok ? Qt::black : Qt::red);
    f.CloseLink(a.isTcp);
  }
  // The colour and data bytes live for this send only; the header stays for the next one.
  area.Colors.clear();
  area.Data.clear();
}
