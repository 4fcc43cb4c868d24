#include "messages/messagesend.h"

#include "messages/sendtargets.h"

#include "lang/languagefile.h"
#include "link/boardcommands.h"
#include "link/commands.h"
#include "shell/tformmain.h"

namespace {

bool KoreanTexts(const TFormMain& f) {
  return LangSetOf(NormalizeLanguageName(f.Settings.Main.Lang)) == LangSet::Korean;
}

}  // namespace

QString RefusalText(const TFormMain& f, textmsg::BuildError error, int maxCount) {
  const bool korean = KoreanTexts(f);
  if (error == textmsg::BuildError::TooLong)
    return korean ? QStringLiteral("문구가 너무 깁니다 (최대 %1바이트).").arg(maxCount)
                  : QStringLiteral("The message is too long (at most %1 bytes).").arg(maxCount);
  return korean ? QStringLiteral("완성형 코드에 없는 글자는 보낼 수 없습니다.")
                : QStringLiteral("The text holds a character the board code lacks.");
}

void SendTextMessage(TFormMain& f, const textmsg::MessageSource& source, const MessageBoardChoice& choice) {
  f.Run.AbortFlag = 0;
  const bool emergency = source.emergency;
  const QString title = f.LangText(emergency ? "LogMessage56" : "LogMessage55");
  const SendLines lines{title + " " + f.LangText("LogMessage45") + "OK]",
                        title + " " + f.LangText("LogMessage45") + "FAIL]"};
  const MainSettings& s = f.Settings;

  std::optional<TargetPlan> plan = PrepareTargets(f, {choice.index, choice.text}, lines);
  if (!plan) return;

  const int maxCount = textmsg::MaxMessageCount(s.User.FlagCrcPacket != 0);
  textmsg::BuiltMessage built = textmsg::BuildTextMessage(source, maxCount);
  if (built.error != textmsg::BuildError::None) {
    const QString why = RefusalText(f, built.error, maxCount);
    ShowRefusal(f, why);
    f.AddCommLog(QString(), lines.fail + " " + why, Qt::red);
    return;
  }
  MessageSendRecord& area = emergency ? f.Link.EmergencyMessage : f.Link.NormalMessage;
  area = std::move(built.record);

  // The divided display takes its messages at its own address, with a reply.
  if (plan->kind == TargetKind::Divided)
    for (CommandTarget& t : plan->targets) t.address = static_cast<uint8_t>(s.Main.QiraAddress & 0xFF);
  const int kind = emergency ? 0 : 1;
  ServeTargets(f, *plan, lines, [&](const CommandTarget& t) -> std::optional<bool> {
    return f.Link.SendMessageWait(t.link.isTcp, t.address, true, 0, built.count, kind);
  });
  // The colour and data bytes live for this send only; the header stays for the next one.
  area.Colors.clear();
  area.Data.clear();
}
