// The server-text senders: the shared target steps, the send at once and the manual send.
#include "servertext/serversend.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "link/commands.h"
#include "link/linkstate.h"
#include "messages/measurement.h"
#include "servertext/serverconvert.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace servertext {

// Returns nothing for an empty path, a single blank, anything that is not a regular file, or a
// file that cannot be opened; otherwise the SHA-1 of the whole content and the last-modified time
// turned into a stamp by FileTimeToStamp.
std::optional<TriggerFile> ReadTrigger(const QString& path) {
  if (path.isEmpty() || path == " ") return std::nullopt;
  const QFileInfo info(path);
  if (!info.isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  TriggerFile t;
  t.hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
  t.stamp = FileTimeToStamp(info.lastModified());
  return t;
}

// A stamp counts only when it is exactly 14 ASCII digits, so two equal empty stamps, or two equal
// stamps of 13 digits, still compare as different and the caller treats the file as changed.
bool SameStamp(const QString& a, const QString& b) {
  auto digits14 = [](const QString& s) {
    if (s.size() != 14) return false;
    for (QChar c : s)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
  };
  return digits14(a) && digits14(b) && a == b;
}

CommandTarget SingleTarget(const TFormMain& f) {
  // Takes the first target that ResolveTargets gives for no board and no name.
  return ResolveTargets(f.Settings, -1, QString(), {}).targets.front();
}

std::vector<CommandTarget> ListTargets(const TFormMain& f) {
  std::vector<CommandTarget> out;
  const std::vector<BoardLinkRecord> boards = RegisteredBoardLinks(f);
  // boardIndex is the position in RegisteredBoardLinks, which makes it the board number that
  // ServeTarget uses for record indexes and the index that SendServerDataManual uses into this
  // list.
  for (size_t i = 0; i < boards.size(); ++i) {
    out.push_back(ListTarget(f.Settings, boards[i]));
    out.back().boardIndex = static_cast<int>(i);
  }
  return out;
}

bool Open(TFormMain& f, const CommandTarget& t) {
  const LinkArguments& a = t.link;
  return f.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns, a.logPrefix);
}

void Close(TFormMain& f, const CommandTarget& t) {
  // List targets keep their own link kind; any other target records 1 for TCP and 0 for serial.
  // The link stays open while another operation's connection wait is busy.
  f.ServerText.ServerLinkKind = t.fromList ? t.linkKind : static_cast<uint8_t>(t.link.isTcp ? 1 : 0);
  if (!f.Run.ConnectWaitBusy) f.CloseLink(t.link.isTcp);
}

void ReleaseBuffers(TFormMain& f) {
  f.ServerText.ServerMessageBuffer.clear();
  for (MessageSendRecord* area : {&f.Link.EmergencyMessage, &f.Link.NormalMessage}) {
    area->Colors.clear();
    area->Data.clear();
  }
}

ServeResult ServeTarget(TFormMain& f, const CommandTarget& t, const QString& prefix, int board, const ServeStyle& s) {
  ServeResult r;
  const bool tcp = t.link.isTcp;
  ServerTextState& st = f.ServerText;
  const QString label = f.ServerKindLabel(s.kind);
  if (s.kind == 1) {
    if (s.ramPair) {
      // The clear command (value 2) decides r.last and is logged. The keep command (value 1) goes
      // out only after a successful clear, and its result is neither checked nor logged.
      const bool ok = f.Link.SendCommandWait(tcp, s.ramClearAddress, CmdRamControl, 2);
      r.last = ok ? 1 : 0;
      f.AddCommLog(prefix,
                   f.LangText("Message14") + " " + f.LangText("LogMessage45") + (ok ? "OK]" : "FAIL]") +
                       f.Link.PacketLogText,
                   ok ? Qt::black : Qt::red);
      if (ok) f.Link.SendCommandWait(tcp, s.ramKeepAddress, CmdRamControl, 1);
    }
    const int slotCount = f.Settings.User.SvrMsgMaxCnt;
    for (int k = 1; k <= slotCount; ++k) {
      // The buffer is emptied before each slot, so a slot that is skipped or not converted leaves
      // no data for the next one.
      st.ServerMessageBuffer.clear();
      if (f.Run.AbortFlag) break;
      // Records are laid out board by board: with 4 slots per board, board 2 and slot k = 3 give
      // record (3-1) + 4*2 = 10.
      const int record = (k - 1) + slotCount * board;
      // A vetoed slot, like one whose conversion fails on the next line, changes nothing in r and
      // writes no log line.
      if (s.slotDue && !s.slotDue(record)) continue;
      if (!f.BuildServerMessages(1, board, k - 1)) continue;
      const bool ok = f.Link.SendMessageWait(tcp, s.slotAddress, s.timeoutBox, 0, st.ServerMessageLength, 1);
      r.sent = true;
      r.last = ok ? 1 : 0;
      const QString text = label + QString::number(k) + " " + f.LangText(ok ? "LogMessage04" : "LogMessage03") +
                           f.Link.PacketLogText;
      f.AddCommLog(prefix, text, ok ? Qt::black : Qt::red);
      // A success hands the record to slotSent. A failure marks r.failed, reports the slot number
      // and ends the loop unless stopAtFailedSlot is false.
      if (ok) {
        if (s.slotSent) s.slotSent(record);
        continue;
      }
      r.failed = true;
      if (s.failed) s.failed(k);
      if (s.stopAtFailedSlot) break;
    }
    return r;
  }
  // Kinds 0 and 2 convert once, as slot 0. A failed conversion returns with converted false and
  // sent false.
  if (!f.BuildServerMessages(s.kind, board, 0)) {
    r.converted = false;
    return r;
  }
  bool ok = false;
  if (s.kind == 2) {
    // Only the converted records go out: with ServerRecordCount 3 the data is the first 3 *
    // kBlockSize bytes of the buffer.
    const QByteArray data = st.ServerMessageBuffer.left(st.ServerRecordCount * measure::kBlockSize);
    ok = f.Link.SendDataWait(tcp, s.measureAddress, s.timeoutBox, CmdMeasurementText, 0, data);
  } else {
    ok = f.Link.SendMessageWait(tcp, s.emergencyAddress, s.timeoutBox, 0, st.ServerMessageLength, 0);
  }
  r.sent = true;
  r.last = ok ? 1 : 0;
  r.failed = !ok;
  f.AddCommLog(prefix, label + s.labelGap + f.LangText(ok ? "LogMessage04" : "LogMessage03") + f.Link.PacketLogText,
               ok ? Qt::black : Qt::red);
  if (!ok && s.failed) s.failed(0);
  return r;
}

ServeStyle BoardStyle(int kind, const CommandTarget& t) {
  ServeStyle s;
  s.kind = kind;
  // Every address, the RAM pair included, is the board's own address.
  s.ramClearAddress = s.ramKeepAddress = s.slotAddress = s.emergencyAddress = s.measureAddress = t.address;
  return s;
}

}  // namespace servertext

using namespace servertext;

namespace {

// A board of the list that cannot be reached because its port or address text is no number.
bool RefuseBadBoard(TFormMain& f, const CommandTarget& t) {
  // The board is refused and logged with Message33 under its own prefix when either its port or
  // its address text is invalid.
  if (t.portValid && t.addressValid) return false;
  f.AddCommLog(t.link.logPrefix, f.LangText("Message33"), Qt::red);
  return true;
}

}  // namespace

void TFormMain::SendServerDataToBoards() {
  Link.PacketLogText.clear();
  const int kind = Settings.Main.ReceiveKind;
  if (Settings.User.FlagMultiComm == 1) {
    for (const CommandTarget& t : ListTargets(*this)) {
      if (Run.AbortFlag) break;
      if (RefuseBadBoard(*this, t)) continue;
      // The repeat covers only the opening: a failed open is logged and retried, while an opened
      // link gets exactly one serve and then the loop ends.
      for (int attempt = 0; attempt < Settings.User.SvrCommRepeat && !Run.AbortFlag; ++attempt) {
        if (!Open(*this, t)) {
          AddCommLog(t.link.logPrefix, LangText("LogMessage06"), Qt::red);
          continue;
        }
        ServeStyle s = BoardStyle(kind, t);
        // The changed-path flag is cleared as soon as it is used, so the RAM pair goes only with
        // this serve.
        if (kind == 1 && ServerText.ServerPathChanged) {
          s.ramPair = true;
          ServerText.ServerPathChanged = 0;
        }
        const ServeResult r = ServeTarget(*this, t, t.link.logPrefix, t.boardIndex, s);
        // For kinds 0 and 2 a failed send leaves the link open; kind 1 always closes.
        if (!(kind != 1 && r.failed)) Close(*this, t);
        break;
      }
    }
  } else {
    const CommandTarget t = SingleTarget(*this);
    if (Open(*this, t)) {
      ServeStyle s;
      s.kind = kind;
      s.timeoutBox = true;
      // The single link sends slots, emergency texts and measurements to the low byte of
      // QiraAddress, but sends the RAM pair to the target's own address.
      const uint8_t qira = static_cast<uint8_t>(Settings.Main.QiraAddress & 0xFF);
      s.slotAddress = s.emergencyAddress = s.measureAddress = qira;
      s.ramClearAddress = s.ramKeepAddress = t.address;
      if (kind == 1 && ServerText.ServerPathChanged) {
        s.ramPair = true;
        ServerText.ServerPathChanged = 0;
      }
      ServeTarget(*this, t, QString(), 0, s);
      Close(*this, t);
    }
  }
  // Runs after every path, including an abort or a failed open.
  ReleaseBuffers(*this);
}

int TFormMain::SendServerDataManual(int kind, int board) {
  Link.PacketLogText.clear();
  int result = 0;
  // In normal receive mode kind 1 is sent whatever kind the caller passes.
  const bool normal = Settings.Main.ReceiveKind == 1;
  const uint8_t qira = static_cast<uint8_t>(Settings.Main.QiraAddress & 0xFF);
  if (Settings.User.FlagMultiComm == 1) {
    const std::vector<CommandTarget> boards = ListTargets(*this);
    // A board index inside the list picks that board. Any other value picks every board whose
    // group name, with trailing blanks trimmed, equals the cbSign text. records[i] matches
    // boards[i] because both come from RegisteredBoardLinks in the same order.
    const bool one = board >= 0 && board < static_cast<int>(boards.size());
    std::vector<CommandTarget> chosen;
    if (one) {
      chosen.push_back(boards[board]);
    } else {
      const QString group = TrimRightBlanks(cbSign ? cbSign->currentText() : QString());
      const std::vector<BoardLinkRecord> records = RegisteredBoardLinks(*this);
      for (size_t i = 0; i < records.size(); ++i)
        if (TrimRightBlanks(records[i].GroupName) == group) chosen.push_back(boards[i]);
    }
    for (const CommandTarget& t : chosen) {
      if (Run.AbortFlag) break;
      if (RefuseBadBoard(*this, t)) continue;
      const QString prefix = t.link.logPrefix;
      if (!Open(*this, t)) {
        AddCommLog(prefix, LangText("LogMessage06"), Qt::red);
        continue;
      }
      ServeStyle s = BoardStyle(normal ? 1 : kind, t);
      s.labelGap = " ";
      // The RAM pair goes first only in normal mode when automatic receive is off.
      s.ramPair = normal && !Settings.Main.ReceiveAuto;
      if (one) {
        // Only a one-board send shows a box on failure. The slot number appears only for kind 1,
        // where failed gets a slot above 0.
        s.failed = [&](int slot) {
          const QString m = prefix + ServerKindLabel(s.kind) + (slot > 0 ? QString::number(slot) + " " : " ") +
                            LangText("Message44");
          ShowMessageForm("\r\n" + m + "\r\n", LangText("MessageButton04"), QString(), QString(),
                          static_cast<int>(m.size()) - 2, 3, 1, Qt::black);
        };
      }
      const ServeResult r = ServeTarget(*this, t, prefix, t.boardIndex, s);
      // The result comes from the last board that made a send or a RAM pair, so in a group send
      // the last such board decides; it stays 0 when none did.
      if (r.sent || s.ramPair) result = r.last;
      // In a group send of kind 0 or 2, a failed conversion skips the Close and leaves the link
      // open.
      if (!one && s.kind != 1 && !r.converted) continue;
      Close(*this, t);
    }
  } else {
    const CommandTarget t = SingleTarget(*this);
    if (Open(*this, t)) {
      ServeStyle s;
      s.kind = normal ? 1 : kind;
      s.timeoutBox = true;
      s.labelGap = " ";
      // Unlike SendServerDataToBoards, the keep command of the RAM pair also goes to the Qira
      // address here; only the clear command goes to the target.
      s.slotAddress = s.emergencyAddress = s.measureAddress = s.ramKeepAddress = qira;
      s.ramClearAddress = t.address;
      s.ramPair = normal && !Settings.Main.ReceiveAuto;
      const ServeResult r = ServeTarget(*this, t, QString(), 0, s);
      if (r.sent || s.ramPair) result = r.last;
      Close(*this, t);
    }
  }
  ReleaseBuffers(*this);
  return result;
}
