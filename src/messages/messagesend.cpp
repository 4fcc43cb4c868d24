#include "messages/messagesend.h"

#include "messages/sendtargets.h"

#include "lang/languagefile.h"
#include "link/boardcommands.h"
#include "link/commands.h"
#include "shell/tformmain.h"

#include <map>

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

void SendTextMessage(TFormMain& f, const textmsg::MessageSource& source, const MessageBoardChoice& choice,
                     const std::function<bool()>& beforeTargets) {
  f.Run.AbortFlag = 0;
  const bool emergency = source.emergency;
  const QString title = f.LangText(emergency ? "LogMessage56" : "LogMessage55");
  const SendLines lines{title + " " + f.LangText("LogMessage45") + "OK]",
                        title + " " + f.LangText("LogMessage45") + "FAIL]"};
  const MainSettings& s = f.Settings;

  std::optional<TargetPlan> plan = PrepareTargets(f, {choice.index, choice.text}, lines);
  if (!plan) return;

  const int maxCount = textmsg::MaxMessageCount(s.User.FlagCrcPacket != 0);
  auto refuse = [&](const QString& why) {
    ShowRefusal(f, why);
    f.AddCommLog(QString(), lines.fail + " " + why, Qt::red);
  };
  // A text that no board can take is refused once, before any link is opened.
  textmsg::MessageSource bare = source;
  bare.moduleWidth = 0;
  if (const textmsg::BuiltMessage b = textmsg::BuildTextMessage(bare, maxCount); b.error != textmsg::BuildError::None) {
    refuse(RefusalText(f, b.error, maxCount));
    return;
  }

  // Each target gets the message made for its own width (the empty block is two blanks a
  // module): a board of the list its recorded width, whatever size the main window holds; the
  // single link and the divided display the width of the source. A board whose width is blank
  // or no number gets no message that needs it.
  std::map<int, textmsg::BuiltMessage> messages;
  std::map<int, QString> refusals;
  for (const CommandTarget& t : plan->targets) {
    textmsg::MessageSource own = source;
    if (t.fromList && textmsg::UsesBoardWidth(source)) {
      const std::optional<int> width = t.boardIndex >= 0 && t.boardIndex < kBoardTableSize
                                           ? f.BoardTable[static_cast<size_t>(t.boardIndex)].width()
                                           : std::nullopt;
      if (!width || *width < 1) {
        refusals[t.boardIndex] = f.LangText("Message33");
        continue;
      }
      own.moduleWidth = *width;
    }
    textmsg::BuiltMessage built = textmsg::BuildTextMessage(own, maxCount);
    if (built.error != textmsg::BuildError::None)
      refusals[t.boardIndex] = RefusalText(f, built.error, maxCount);
    else
      messages[t.boardIndex] = std::move(built);
  }
  // A target served alone is refused with the box; a member of a group gets its red line.
  if (plan->kind != TargetKind::Group && !refusals.empty()) {
    refuse(refusals.begin()->second);
    return;
  }

  if (beforeTargets && !beforeTargets()) return;

  // The divided display takes its messages at its own address, with a reply.
  if (plan->kind == TargetKind::Divided)
    for (CommandTarget& t : plan->targets) t.address = static_cast<uint8_t>(s.Main.QiraAddress & 0xFF);
  MessageSendRecord& area = emergency ? f.Link.EmergencyMessage : f.Link.NormalMessage;
  if (!messages.empty()) area = messages.begin()->second.record;
  const int kind = emergency ? 0 : 1;
  ServeTargets(
      f, *plan, lines,
      [&](const CommandTarget& t) -> std::optional<bool> {
        const textmsg::BuiltMessage& built = messages.at(t.boardIndex);
        area = built.record;
        return f.Link.SendMessageWait(t.link.isTcp, t.address, true, 0, built.count, kind);
      },
      [&](const CommandTarget& t) {
        const auto it = refusals.find(t.boardIndex);
        return it == refusals.end() ? QString() : it->second;
      });
  // The colour and data bytes live for this send only; the header stays for the next one.
  area.Colors.clear();
  area.Data.clear();
}
