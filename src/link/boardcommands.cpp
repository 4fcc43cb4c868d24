// The main window's reset, power and clock commands.
#include "link/boardcommands.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>

#include "link/boardrecord.h"
#include "link/linkopen.h"
#include "platform/localclock.h"
#include "shell/datehelpers.h"
#include "shell/messageform.h"
#include "shell/settings.h"
#include "shell/tformmain.h"

BoardLinkRecord BoardLinkOf(const BoardRecord& r) {
  return {r.name(), r.group(), r.LinkKind, r.portOrHost(), r.baudOrPortText(), r.useDdns(), r.addressText()};
}

std::vector<BoardLinkRecord> RegisteredBoardLinks(const TFormMain& form) {
  std::vector<BoardLinkRecord> boards;
  // The count is clamped to the table, so a negative count serves nothing and a count of 5 over 3
  // records serves 3.
  const int count = std::clamp(form.Run.BoardCount, 0, static_cast<int>(form.BoardTable.size()));
  for (int i = 0; i < count; ++i) boards.push_back(BoardLinkOf(form.BoardTable[static_cast<size_t>(i)]));
  return boards;
}

namespace boardcmd {

std::optional<int32_t> ParseDecimalNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  const QString body = text.mid(i);
  qsizetype digitsFrom = (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) ? 1 : 0;
  if (digitsFrom >= body.size()) return std::nullopt;
  // Only leading blanks and one sign are allowed before the digits: " -7" gives -7, while "12 ",
  // "1a", "" and "-" give nullopt; toInt then rejects values beyond int32.
  for (qsizetype k = digitsFrom; k < body.size(); ++k)
    if (body[k] < QLatin1Char('0') || body[k] > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const int32_t value = body.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<uint8_t> ParseBoardAddress(const QString& boardAddr) {
  const QString trimmed = TrimRightBlanks(boardAddr);
  // Only the last two characters of the right-trimmed text count: "0105" gives 5. A negative value
  // wraps to a byte, so "-5" gives 251.
  const std::optional<int32_t> n = ParseDecimalNumber(trimmed.right(2));
  if (!n) return std::nullopt;
  return static_cast<uint8_t>(static_cast<uint32_t>(*n) & 0xFF);
}

QString BoardLogPrefix(const QString& boardName) { return TrimRightBlanks(boardName) + " : "; }

}  // namespace boardcmd

using boardcmd::BoardLogPrefix;
using boardcmd::ParseBoardAddress;
using boardcmd::ParseDecimalNumber;
using boardcmd::TrimRightBlanks;

ClockPayload MakeClockPayload(const QDateTime& now) {
  // Two decimal digits read as a hexadecimal number: 59 becomes 0x59.
  auto bcd = [](int value) { return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10)); };
  const QDate d = now.date();
  const QTime t = now.time();
  // Seven bytes: the year's last two digits, month, day, the weekday as a plain number rather than
  // BCD, then hour, minute and second.
  return {bcd(d.year() % 100), bcd(d.month()),   bcd(d.day()),   static_cast<uint8_t>(WeekdayNumber(d)),
          bcd(t.hour()),       bcd(t.minute()), bcd(t.second())};
}

CommandTarget ListTarget(const MainSettings& s, const BoardLinkRecord& r) {
  CommandTarget t;
  t.fromList = true;
  t.linkKind = r.LinkKind;
  const std::optional<uint8_t> address = ParseBoardAddress(r.BoardAddr);
  const std::optional<int32_t> number = ParseDecimalNumber(r.BaudOrPort);
  // A bad address or port does not fail the build; the flags make ServeTarget log the record and
  // skip it.
  t.addressValid = address.has_value();
  t.portValid = number.has_value();
  t.address = address.value_or(0);
  // Any nonzero link kind opens a TCP link; kind 2 also marks a CDMA board for ServeTarget.
  t.link.isTcp = r.LinkKind != 0;
  t.link.portName = r.ComOrIp;
  t.link.baudIndex = BaudIndexOf(r.BaudOrPort);
  t.link.dtrMode = s.Main.DTR1;
  t.link.rtsMode = s.Main.RTS1;
  t.link.host = r.ComOrIp;
  t.link.tcpPort = number.value_or(0);
  t.link.useDns = r.UseDdns;
  t.link.logPrefix = BoardLogPrefix(r.BoardName);
  return t;
}

TargetPlan ResolveTargets(const MainSettings& s, int comboIndex, const QString& comboText,
                          const std::vector<BoardLinkRecord>& boards) {
  TargetPlan plan;
  const int count = static_cast<int>(boards.size());
  if (s.User.FlagMultiComm == 1) {
    // In board-list mode an index inside the board list picks that one board; a higher index
    // selects by the combo text, read as a group name.
    if (comboIndex >= 0 && comboIndex < count) {
      plan.kind = TargetKind::OneBoard;
      plan.targets.push_back(ListTarget(s, boards[comboIndex]));
      plan.targets.back().boardIndex = comboIndex;
      return plan;
    }
    plan.kind = TargetKind::Group;
    // Without a choice in the combo (index -1) there is no group to serve.
    if (comboIndex < 0) return plan;
    // Both sides are compared without trailing blanks. A group with no members yields an empty
    // plan, so nothing is sent.
    const QString group = TrimRightBlanks(comboText);
    for (int i = 0; i < count; ++i) {
      if (TrimRightBlanks(boards[i].GroupName) != group) continue;
      plan.targets.push_back(ListTarget(s, boards[i]));
      plan.targets.back().boardIndex = i;
    }
    return plan;
  }
  CommandTarget t;
  const bool divided = s.User.FlagMultiComm == 2;
  plan.kind = divided ? TargetKind::Divided : TargetKind::Single;
  // Every other mode builds one target from the main settings: divided mode sends to the broadcast
  // address over the first divided port, single mode to the low byte of QiraAddress.
  t.address = divided ? kBroadcastAddress : static_cast<uint8_t>(s.Main.QiraAddress & 0xFF);
  t.link.isTcp = s.Main.ComKind != 0;
  t.link.portName = divided ? s.Main.DivPort1[0] : s.Main.PortUse1;
  t.link.baudIndex = s.Main.BaudRate1;
  t.link.dtrMode = s.Main.DTR1;
  t.link.rtsMode = s.Main.RTS1;
  t.link.host = divided ? s.Main.DivPort1[0] : s.Main.IPAddress;
  t.link.tcpPort = s.Main.IPPort;
  t.link.useDns = s.Main.DDNS != 0;
  plan.targets.push_back(t);
  return plan;
}

namespace {

struct CommandTexts {
  const char* badAddress;  // box and skipped-member line
  const char* ok;
  const char* fail;
};

CommandTexts TextsOf(BoardCommand c) {
  switch (c) {
    case BoardCommand::Reset: return {"Message04", "LogMessage27", "LogMessage27"};
    case BoardCommand::PowerOn: return {"Message33", "LogMessage07", "LogMessage08"};
    case BoardCommand::PowerOff: return {"Message33", "LogMessage09", "LogMessage10"};
    case BoardCommand::ClockSet: return {"Message33", "LogMessage14", "LogMessage13"};
  }
  // Reached only for a value outside the four commands; its log keys are empty.
  return {"Message33", "", ""};
}

// The command's own control, disabled while it runs.
void SetControlEnabled(TFormMain& f, BoardCommand c, bool enabled) {
  if (c == BoardCommand::Reset) {
    if (f.BReset) f.BReset->setEnabled(enabled);
    return;
  }
  QAction* item = c == BoardCommand::PowerOn ? f.mmPowerOn : c == BoardCommand::PowerOff ? f.mmPowerOff : f.mmTimeSync;
  if (item) item->setEnabled(enabled);
}

bool IsPower(BoardCommand c) { return c == BoardCommand::PowerOn || c == BoardCommand::PowerOff; }

// A board that sends nothing back to a power command: a short pause stands for the exchange.
void CdmaPause(TFormMain& f) {
  f.Link.ReplyReceived = 0;
  f.Link.WaitReply(1000);
}

// Raises a pressed toggle button and runs its click handler.
void Release(QToolButton* button) {
  if (button && button->isChecked()) button->click();
}

// One target: open, send, log, close.
void ServeTarget(TFormMain& f, BoardCommand c, const CommandTarget& t, bool group, const ClockPayload& payload) {
  const CommandTexts texts = TextsOf(c);
  const QString prefix = t.fromList ? t.link.logPrefix : QString();
  // No link is opened for such a target; only a red line naming the bad-address text is logged.
  if (!t.addressValid || !t.portValid) {
    // A record whose address, baud rate or port is not a number is not served.
    f.AddCommLog(prefix, f.LangText(texts.badAddress) + " [FAIL]", Qt::red);
    return;
  }
  const LinkArguments& a = t.link;
  if (!f.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns, a.logPrefix)) {
    // Open failures are logged only for list targets, and never for Reset.
    if (t.fromList && c != BoardCommand::Reset) f.AddCommLog(prefix, f.LangText("LogMessage06"), Qt::red);
    return;
  }
  if (IsPower(c) && t.fromList && t.linkKind == 2) {
    // A CDMA board gets no power frame; its link stays open.
    CdmaPause(f);
    return;
  }
  LinkState& link = f.Link;
  switch (c) {
    case BoardCommand::Reset:
      // The packet log is cleared first so that the line below shows only this exchange. The
      // reset's reply is not checked: the ok text is always logged.
      link.PacketLogText.clear();
      link.SendCommandPacket(a.isTcp, t.address, CmdReset, 0);
      link.ReplyReceived = 0;
      f.Run.AbortFlag = 0;
      link.WaitReply(500);
      f.AddCommLog(prefix, f.LangText(texts.ok) + " " + link.PacketLogText, Qt::black);
      break;
    case BoardCommand::PowerOn:
    case BoardCommand::PowerOff:
    case BoardCommand::ClockSet: {
      // The clock payload goes out with a flag that is false for group sends; power sends 1 for on
      // and 0 for off.
      const bool ok = c == BoardCommand::ClockSet
                          ? link.SendDataWait(a.isTcp, t.address, !group, CmdSetClock, 0,
                                              QByteArrayView(payload.data(), payload.size()))
                          : link.SendCommandWait(a.isTcp, t.address, CmdPower, c == BoardCommand::PowerOn ? 1 : 0);
      f.AddCommLog(prefix, f.LangText(ok ? texts.ok : texts.fail) + link.PacketLogText, ok ? Qt::black : Qt::red);
      break;
    }
  }
  // Each target's link is closed before the next one is opened.
  f.CloseLink(a.isTcp);
}

}  // namespace

void RunBoardCommand(TFormMain& f, BoardCommand c, bool ownControl) {
  // ClockSet disables its control before the clock is read. The other commands disable theirs only
  // after the one-board check passes, so each early return re-enables only what was disabled.
  if (c == BoardCommand::ClockSet && ownControl) SetControlEnabled(f, c, false);
  const ClockPayload payload = MakeClockPayload(LocalClock::Now());
  f.Run.AbortFlag = 0;

  const int comboIndex = f.cbSign ? f.cbSign->currentIndex() : -1;
  const QString comboText = f.cbSign ? f.cbSign->currentText() : QString();
  const TargetPlan plan = ResolveTargets(f.Settings, comboIndex, comboText, RegisteredBoardLinks(f));

  // Only a single chosen board gets a message box for a bad address; group members are logged one
  // by one in ServeTarget.
  if (plan.kind == TargetKind::OneBoard && !plan.targets.front().addressValid) {
    const QString text = f.LangText(TextsOf(c).badAddress);
    ShowMessageForm("\r\n" + text + "\r\n", f.LangText("MessageButton04"), QString(), QString(),
                    static_cast<int>(text.size()) - 2, 3, 1, Qt::black);
    if (c == BoardCommand::ClockSet && ownControl) SetControlEnabled(f, c, true);
    return;
  }
  if (c != BoardCommand::ClockSet && ownControl) SetControlEnabled(f, c, false);

  // The CDMA flag counts only outside board-list mode; there no target is served and only the
  // pause runs.
  if (IsPower(c) && f.LinkCtl.CdmaLink == 1 && f.Settings.User.FlagMultiComm != 1) {
    // The single link is a CDMA link: no frame is sent to it.
    CdmaPause(f);
  } else {
    const bool group = plan.kind == TargetKind::Group;
    for (const CommandTarget& t : plan.targets) ServeTarget(f, c, t, group, payload);
  }

  if (c == BoardCommand::Reset) {
    // Release clicks a pressed toggle so that its own handler runs; after that the edit panel is
    // enabled again.
    Release(f.SpeedButtonLEDScreen);
    Release(f.SpeedButtonPreview);
    if (f.PanelEdit) f.PanelEdit->setEnabled(true);
  }
  if (ownControl) SetControlEnabled(f, c, true);
}

// The four handlers differ only in the command they pass.
void TFormMain::BResetClick() { RunBoardCommand(*this, BoardCommand::Reset); }
void TFormMain::mmPowerOnClick() { RunBoardCommand(*this, BoardCommand::PowerOn); }
void TFormMain::mmPowerOffClick() { RunBoardCommand(*this, BoardCommand::PowerOff); }
void TFormMain::mmTimeSyncClick() { RunBoardCommand(*this, BoardCommand::ClockSet); }
