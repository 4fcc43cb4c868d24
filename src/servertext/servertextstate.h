#pragma once
// What the main window keeps for the server texts: the image of the server path file and the
// results of the last conversion of the server data file.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>

#include "servertext/serverpathfile.h"

class QFileSystemWatcher;

struct ServerTextState {
  // The server path file's image, owned for the whole run.
  ServerPathFile ServerPathTable;
  // Set by the server-text dialog's mode group; the next send of every server text clears the
  // boards' RAM first and clears it.
  uint8_t ServerPathChanged = 0;
  // n of the text message built last (kinds 0 and 1).
  int32_t ServerMessageLength = 0;
  // The measurement records of kind 2, ServerRecordCount records of 42 bytes.
  QByteArray ServerMessageBuffer;
  int32_t ServerRecordCount = 0;

  // --- the timed feed and the daily clock set ---
  // Tick of the next check of the data files; 0 starts a new period at the next tick.
  qint64 ServerCheckDueTick = 0;
  int64_t ServerTickCount = 0;
  uint8_t ServerSendBusy = 0;     // a timed check is running
  uint8_t ServerLinkKind = 0;     // link kind of the link the senders opened last
  uint8_t ClockSyncPending = 0;   // the 09:00 clock set waits for the running check
  QDateTime PreviousClockTick;    // the local time of the clock timer's previous tick
  QDate LastClockSyncDay;         // the day whose 09:00 clock set has been started
  // What was last handled, beside the stored stamps: a trigger counts as changed when its
  // content differs (an edit within the stamp's second is not missed).
  QHash<int, QByteArray> SlotSentHash;          // kind 1: record index -> content sent
  QHash<QString, QByteArray> TriggerHandledHash;  // kinds 0/2, one link: path -> content handled
  struct BoardSent {
    QString stamp;
    QByteArray hash;
  };
  QHash<int, BoardSent> BoardLastSent;  // kinds 0/2, board list: board -> what it took last
  // Watches the trigger files and their folders between checks; a write marks the file.
  std::shared_ptr<QFileSystemWatcher> TriggerWatcher;
  QSet<QString> MarkedTriggers;
};
