// Server-text automation: path file, timers and sends.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "link/linkstate.h"
#include "platform/localclock.h"
#include "platform/tick.h"
#include "servertext/serversend.h"
#include "servertext/tformgolfdatatime.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

using namespace servertext;

namespace {

// The feed timer runs only in automatic receive mode.
void FollowAutoMode(TFormMain& f) {
  if (f.Settings.Main.ReceiveAuto)
    f.GolfTimer->start();
  else
    f.GolfTimer->stop();
}

// The start-up send after the boot timer: one attempt per board, every slot tried, failures of
// the board list also in a box.
void StartupSend(TFormMain& f) {
  f.Link.PacketLogText.clear();
  const int kind = f.Settings.Main.ReceiveKind;
  const QString title = f.ServerKindLabel(kind);
  if (f.Settings.User.FlagMultiComm == 1) {
    for (const CommandTarget& t : ListTargets(f)) {
      const QString prefix = t.link.logPrefix;
      // The start-up send makes one attempt per board. A failed open is skipped without a log
      // line, and no RAM pair is sent.
      if (!t.portValid || !t.addressValid) {
        f.AddCommLog(prefix, f.LangText("Message33"), Qt::red);
        continue;
      }
      if (!Open(f, t)) continue;
      ServeStyle s;
      s.kind = kind;
      s.slotAddress = s.emergencyAddress = s.measureAddress = t.address;
      // Every slot is tried even after a failure, and each failed message opens its own box with
      // LogMessage06.
      s.stopAtFailedSlot = false;
      s.failed = [&](int) {
        const QString m = prefix + title + f.LangText("LogMessage06");
        ShowMessageForm("\r\n" + m + "\r\n", f.LangText("MessageButton04"), QString(), QString(),
                        static_cast<int>(m.size()) - 2, 3, 1, Qt::black);
      };
      const ServeResult r = ServeTarget(f, t, prefix, t.boardIndex, s);
      f.ServerText.ServerMessageBuffer.clear();
      // CloseLink is called directly rather than Close, so the link kind is not recorded and a
      // busy connection wait is not checked. A failed conversion of kind 0 or 2 skips the close.
      if (kind != 1 && !r.converted) continue;
      f.CloseLink(t.link.isTcp);
    }
    return;
  }
  const CommandTarget t = SingleTarget(f);
  if (!Open(f, t)) return;
  ServeStyle s;
  s.kind = kind;
  s.timeoutBox = true;
  s.stopAtFailedSlot = false;
  s.slotAddress = t.address;
  // The single link sends slots to the target's address, and emergency texts and measurements to
  // the Qira address.
  s.emergencyAddress = s.measureAddress = static_cast<uint8_t>(f.Settings.Main.QiraAddress & 0xFF);
  ServeTarget(f, t, QString(), 0, s);
  f.ServerText.ServerMessageBuffer.clear();
  f.CloseLink(t.link.isTcp);
}

}  // namespace

bool TFormMain::LoadServerPathFile(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  // At most kSize bytes are read, and an empty read leaves the table untouched.
  const QByteArray bytes = file.read(ServerPathFile::kSize);
  if (bytes.isEmpty()) return false;
  ServerPathFile& table = ServerText.ServerPathTable;
  table.overlay(bytes);
  // A count outside what the grid offers would send loops past the table's end.
  table.SlotsPerBoard = std::clamp<int32_t>(table.SlotsPerBoard, 1, ServerPathFile::kMaxSlotsPerBoard);
  Settings.User.SvrMsgMaxCnt = table.SlotsPerBoard;
  return true;
}


void TFormMain::BootTimerTimer() {
  // Stopped at once, so the boot send runs only once.
  BootTimer->stop();
  ReopenLastSchedule();
  if (!Settings.Main.ReceiveAuto) return;
  NReceiveTimeClick();
  // Whatever way the send ends, the feed follows automatic mode afterwards.
  const auto restore = qScopeGuard([this] {
    ServerText.ServerCheckDueTick = 0;
    FollowAutoMode(*this);
    ReleaseBuffers(*this);
  });
  StartupSend(*this);
}

void TFormMain::NowTimerTimer() {
  ServerTextState& st = ServerText;
  const QDateTime now = LocalClock::Now();
  // The previous tick is replaced even when automatic mode is off, so turning it on later does not
  // count a long span as a crossing.
  const QDateTime previous = std::exchange(st.PreviousClockTick, now);
  if (!Settings.Main.ReceiveAuto) return;
  // Due once a day, when the span since the previous tick reaches 09:00:00 of today.
  const QDateTime nine(now.date(), QTime(9, 0, 0));
  // With a previous tick at 08:59:58 and now at 09:00:01 the sync becomes pending.
  // LastClockSyncDay blocks a second sync on the same day. While a send is busy the pending flag
  // stays set, and a later tick retries.
  if (previous.isValid() && previous < nine && nine <= now && st.LastClockSyncDay != now.date()) {
    st.LastClockSyncDay = now.date();
    st.ClockSyncPending = 1;
  }
  if (!st.ClockSyncPending || st.ServerSendBusy) return;
  // Both timers stay stopped during the clock set. The guard restarts NowTimer, restarts the feed
  // only in automatic mode, and clears the pending flag.
  NowTimer->stop();
  GolfTimer->stop();
  const auto restore = qScopeGuard([this] {
    FollowAutoMode(*this);
    ServerText.ClockSyncPending = 0;
    NowTimer->start();
  });
  AutoTimeSync();
}

void TFormMain::AutoTimeSync() {
  // The abort flag is cleared first so a previous abort does not stop the clock set.
  Run.AbortFlag = 0;
  RunBoardCommand(*this, BoardCommand::ClockSet, false);
}

namespace {

// Watches a trigger file and its folder; a write, or a replacement by rename (the folder
// changes and the file is watched again), marks the file changed until its next handling.
void WatchTrigger(ServerTextState& st, const QString& path) {
  // A single watcher is created and kept in the state; its handlers capture that state by
  // reference. A changed file is marked, and added back when it still exists but is no longer
  // watched, as happens after a replacement.
  if (!st.TriggerWatcher) {
    st.TriggerWatcher = std::make_shared<QFileSystemWatcher>();
    QFileSystemWatcher* w = st.TriggerWatcher.get();
    QObject::connect(w, &QFileSystemWatcher::fileChanged, w, [&st, w](const QString& file) {
      st.MarkedTriggers.insert(file);
      if (QFileInfo::exists(file) && !w->files().contains(file)) w->addPath(file);
    });
    QObject::connect(w, &QFileSystemWatcher::directoryChanged, w, [&st, w](const QString& folder) {
      // A change in a folder re-adds, and marks, every marked or already handled trigger of that
      // folder that exists again but is not watched.
      for (const QString& file : st.MarkedTriggers.values() + QStringList(st.TriggerHandledHash.keys())) {
        if (QFileInfo(file).absolutePath() != QDir(folder).absolutePath()) continue;
        if (QFileInfo::exists(file) && !w->files().contains(file)) {
          w->addPath(file);
          st.MarkedTriggers.insert(file);
        }
      }
    });
  }
  QFileSystemWatcher* w = st.TriggerWatcher.get();
  // The file is added only if it exists; its folder is always watched, so a file created later is
  // picked up.
  if (!w->files().contains(path) && QFileInfo::exists(path)) w->addPath(path);
  const QString folder = QFileInfo(path).absolutePath();
  if (!w->directories().contains(folder)) w->addPath(folder);
}

// The file the timed check watches for a record of the path table: the data path the record
// names or, when it names none (empty or a single blank, as in a table the path grid never
// edited), the server data file itself, whose content every send carries.
QString WatchedFile(const TFormMain& f, const ServerPathRecord& r) {
  const QString named = r.dataPathText();
  return named.isEmpty() || named == " " ? f.Settings.Main.DataFile : named;
}

// The timed check; false when it ended early (no countdown on this tick).
bool RunServerCheck(TFormMain& f) {
  ServerTextState& st = f.ServerText;
  // The busy flag keeps the daily clock sync from starting during the check. The guard clears the
  // due tick, restores the feed and clears busy on every return, including the early false ones.
  st.ServerSendBusy = 1;
  f.GolfTimer->stop();
  const auto restore = qScopeGuard([&f] {
    f.ServerText.ServerCheckDueTick = 0;
    FollowAutoMode(f);
    f.ServerText.ServerSendBusy = 0;
  });
  f.Run.AbortFlag = 0;
  f.Link.PacketLogText.clear();
  const int kind = f.Settings.Main.ReceiveKind;
  // With FlagChangeServerData set, every readable trigger counts as changed.
  const bool always = f.Settings.User.FlagChangeServerData != 0;
  const int slotCount = f.Settings.User.SvrMsgMaxCnt;
  ServerPathFile& table = st.ServerPathTable;
  QString& dataTime = f.Settings.Main.DataTime[0];

  // Kind 1: a slot goes out when its trigger file changed since it was last sent.
  QString lastSlotStamp;
  QHash<int, QByteArray> pendingHash;
  QHash<int, QString> pendingStamp;
  // A slot outside the table or without a readable trigger is not due. lastSlotStamp keeps the
  // last stamp read even for unchanged slots. A slot is due when the stamp differs from the first
  // 14 characters of the record's stored stamp, or when the content differs from the hash recorded
  // at its last send.
  auto slotDue = [&](int record) {
    if (record < 0 || record >= ServerPathFile::kRecordCount) return false;
    const ServerPathRecord& r = table.Records[record];
    const std::optional<TriggerFile> t = ReadTrigger(WatchedFile(f, r));
    if (!t) return false;
    lastSlotStamp = t->stamp;
    const auto known = st.SlotSentHash.constFind(record);
    const bool changed =
        always || !SameStamp(t->stamp, r.stampText().left(14)) || (known != st.SlotSentHash.cend() && *known != t->hash);
    if (!changed) return false;
    // Stamp and hash are only staged here. slotSent commits them after a successful send, so a
    // failed slot keeps its old stamp and is tried again at the next check.
    pendingHash[record] = t->hash;
    pendingStamp[record] = t->stamp;
    return true;
  };
  auto slotSent = [&](int record) {
    table.Records[record].setStamp(pendingStamp.value(record).toLatin1());
    st.SlotSentHash[record] = pendingHash.value(record);
  };
  const uint8_t qira = static_cast<uint8_t>(f.Settings.Main.QiraAddress & 0xFF);

  if (f.Settings.User.FlagMultiComm != 1) {
    const CommandTarget t = SingleTarget(f);
    std::optional<TriggerFile> trigger;
    QString path;
    if (kind != 1) {
      // Kinds 0 and 2 on the single link watch the trigger of record 0. A missing trigger or an
      // unchanged one returns false, so this tick skips the countdown label and the tick count.
      path = WatchedFile(f, table.Records[0]);
      trigger = ReadTrigger(path);
      if (!trigger) return false;
      WatchTrigger(st, path);
      const auto known = st.TriggerHandledHash.constFind(path);
      // Changed means a stamp other than DataTime[0], a watcher mark, or content that differs from
      // the hash handled last time.
      const bool changed = always || !SameStamp(trigger->stamp, dataTime) || st.MarkedTriggers.contains(path) ||
                           (known != st.TriggerHandledHash.cend() && *known != trigger->hash);
      if (!changed) return false;
    }
    if (Open(f, t)) {
      ServeStyle s;
      s.kind = kind;
      s.timeoutBox = true;
      s.slotAddress = s.measureAddress = t.address;
      s.emergencyAddress = qira;
      s.slotDue = slotDue;
      s.slotSent = slotSent;
      ServeTarget(f, t, QString(), 0, s);
      Close(f, t);
    }
    // Once the check gets this far, the trigger is recorded as handled whatever the link did; kind
    // 1 takes the stamp of the last slot trigger read.
    if (trigger) {
      dataTime = trigger->stamp;
      st.TriggerHandledHash[path] = trigger->hash;
      st.MarkedTriggers.remove(path);
    } else if (!lastSlotStamp.isEmpty()) {
      dataTime = lastSlotStamp;
    }
  } else {
    bool allServed = true;
    QString lastStamp;
    for (const CommandTarget& t : ListTargets(f)) {
      if (f.Run.AbortFlag) break;
      const int b = t.boardIndex;
      const QString prefix = t.link.logPrefix;
      std::optional<TriggerFile> trigger;
      if (kind != 1) {
        // A board's trigger is the record of its first slot: with 10 slots per board, board 5 uses
        // record 50. The product is formed in 64 bits, and the first board past the table ends the
        // loop for every later board.
        const int64_t record = int64_t{slotCount} * b;
        if (record >= ServerPathFile::kRecordCount) break;
        trigger = ReadTrigger(WatchedFile(f, table.Records[record]));
        if (!trigger) continue;  // a board without a trigger file is not served
        lastStamp = trigger->stamp;
        const auto sent = st.BoardLastSent.constFind(b);
        // A board never served before is compared with DataTime[0]; after that it is compared with
        // its own last stamp and hash.
        const bool changed = always || (sent == st.BoardLastSent.cend()
                                            ? !SameStamp(trigger->stamp, dataTime)
                                            : (!SameStamp(trigger->stamp, sent->stamp) || sent->hash != trigger->hash));
        if (!changed) continue;
      }
      // The check of the port and address text comes after the change test, so an unchanged
      // invalid board writes no log line.
      if (!t.portValid || !t.addressValid) {
        f.AddCommLog(prefix, f.LangText("Message33"), Qt::red);
        allServed = false;
        continue;
      }
      bool served = false;
      for (int attempt = 0; attempt < f.Settings.User.SvrCommRepeat && !f.Run.AbortFlag; ++attempt) {
        if (!Open(f, t)) {
          if (f.Settings.User.SvrCommErrMsg) {
            // For link kind 1 the log gives the address and port of ClientSocket1; otherwise it
            // gives the port name and the TCP port.
            const QString where = t.linkKind == 1 ? f.Link.ClientSocket1.address() + " " +
                                                        QString::number(f.Link.ClientSocket1.port()) + " "
                                                  : t.link.portName + " " + QString::number(t.link.tcpPort) + " ";
            f.AddCommLog(prefix, where + f.LangText("LogMessage06"), Qt::red);
          }
          continue;
        }
        ServeStyle s = BoardStyle(kind, t);
        s.slotDue = slotDue;
        s.slotSent = slotSent;
        const ServeResult r = ServeTarget(f, t, prefix, b, s);
        // For kinds 0 and 2, a failed conversion uses up an attempt without closing. A failed send
        // stops the attempts without closing and records nothing. Only a success records the
        // board's stamp and hash.
        if (kind != 1 && !r.converted) continue;
        if (kind != 1 && r.failed) break;
        if (kind != 1) {
          st.BoardLastSent[b] = {trigger->stamp, trigger->hash};
          served = true;
        }
        Close(f, t);
        break;
      }
      if (kind != 1 && !served) allServed = false;
    }
    // DataTime[0] moves on only when every board that was tested as changed was served and a stamp
    // was read; in list mode kind 1 never changes it.
    if (kind != 1 && allServed && !lastStamp.isEmpty()) dataTime = lastStamp;
  }
  ReleaseBuffers(f);
  return true;
}

}  // namespace

void TFormMain::GolfTimerTimer() {
  if (!Settings.Main.ReceiveAuto) return;
  ServerTextState& st = ServerText;
  qint64 now = Tick::Now();
  // The first tick after a reset schedules the check SvrMsgChkTime seconds ahead.
  if (st.ServerCheckDueTick == 0) st.ServerCheckDueTick = now + qint64{Settings.User.SvrMsgChkTime} * 1000;
  // After more than SvrCommReset ticks the communication-failure count is cleared and saved.
  if (st.ServerTickCount > Settings.Main.SvrCommReset) {
    Run.ServerCommFail = 0;
    st.ServerTickCount = 0;
    SaveServerCommFail();
  }
  if (now >= st.ServerCheckDueTick) {
    // A check that ended early returns at once. Otherwise the guard has cleared the due tick, so
    // the label below shows the full interval.
    if (!RunServerCheck(*this)) return;
    now = Tick::Now();
  }
  if (OpenServerTextDialog) {
    const qint64 left = st.ServerCheckDueTick - now;
    // The seconds left are rounded up: 2500 ms left gives (2499)/1000 + 1 = 3.
    OpenServerTextDialog->Label3->setText(st.ServerCheckDueTick == 0 ? QString::number(Settings.User.SvrMsgChkTime)
                                                                     : QString::number((left - 1) / 1000 + 1));
  }
  ++st.ServerTickCount;
}
