#pragma once
// The shared steps of the server-text senders: the targets, one target's texts for a kind, the
// file triggers of the timed check and the release of the buffers.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "link/boardcommands.h"

class TFormMain;

namespace servertext {

// A trigger file as the timed check reads it: the stamp of its last write and its content's hash.
struct TriggerFile {
  QString stamp;
  QByteArray hash;
};

// Nothing for an empty path, a single blank, a missing file or one that cannot be read.
std::optional<TriggerFile> ReadTrigger(const QString& path);

// The page length (2 bytes a module) of the board a conversion is for: in board-list mode the
// size its record gives, else the main window's; 0 when that size is no usable number.
int PageLength(const TFormMain& form, int board);

// Two stamps are the same only when both are 14 digits and equal; anything else counts as changed.
bool SameStamp(const QString& a, const QString& b);

// How one target gets its texts.
struct ServeStyle {
  int kind = 0;
  bool timeoutBox = false;
  // Kind 1: the CmdRamControl pair first (2 to ramClearAddress, then 1 to ramKeepAddress).
  bool ramPair = false;
  uint8_t ramClearAddress = 0;
  uint8_t ramKeepAddress = 0;
  uint8_t slotAddress = 0;       // kind 1 messages
  uint8_t emergencyAddress = 0;  // kind 0
  uint8_t measureAddress = 0;    // kind 2
  bool stopAtFailedSlot = true;
  QString labelGap;  // between ServerKindLabel and the result text of kinds 0 and 2
  // Kind 1: decides before a slot's conversion whether it goes out (the timer's file trigger).
  std::function<bool(int record)> slotDue;
  // Kind 1: after a slot went out.
  std::function<void(int record)> slotSent;
  // A failed message: the slot number (0 for kinds 0 and 2).
  std::function<void(int slot)> failed;
};

struct ServeResult {
  bool converted = true;  // kinds 0 and 2: the conversion gave 1
  int last = 0;           // the result of the last send, 0 when none was made
  bool sent = false;      // a send was made
  bool failed = false;    // a send failed
};

// Sends the texts of one open target: prefix is its log prefix, board its index.
ServeResult ServeTarget(TFormMain& form, const CommandTarget& target, const QString& prefix, int board,
                        const ServeStyle& style);

// A board of the list: every text to the board's own address.
ServeStyle BoardStyle(int kind, const CommandTarget& t);

// The target of the single link or the divided display.
CommandTarget SingleTarget(const TFormMain& form);
// The boards of the list as targets, in table order.
std::vector<CommandTarget> ListTargets(const TFormMain& form);

bool Open(TFormMain& form, const CommandTarget& target);
// Records the link kind and closes, unless a connection wait of another operation runs.
void Close(TFormMain& form, const CommandTarget& target);
// ServerMessageBuffer and the colour and data buffers of both message areas.
void ReleaseBuffers(TFormMain& form);

}  // namespace servertext
