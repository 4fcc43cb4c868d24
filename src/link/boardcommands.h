#pragma once
// The main window's one-shot board commands (reset, power on, power off, clock set) and the
// target resolution they share: the single board, the divided display at the broadcast
// address, one board of the board list or every board of a group.
#include "platform/texttrim.h"
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct BoardRecord;
struct MainSettings;
class TFormMain;

// One registered board as the commands read it (the texts of its board-list record).
struct BoardLinkRecord {
  QString BoardName;
  QString GroupName;
  uint8_t LinkKind = 0;  // 0 serial, 1 LAN, 2 CDMA; every kind but 0 is reached over TCP
  QString ComOrIp;
  QString BaudOrPort;
  bool UseDdns = false;
  QString BoardAddr;
};

// A board-list record's texts as the commands read them.
BoardLinkRecord BoardLinkOf(const BoardRecord& record);
// The main window's BoardTable records 0 .. BoardCount - 1, in table order.
std::vector<BoardLinkRecord> RegisteredBoardLinks(const TFormMain& form);

namespace boardcmd {
// Cuts every trailing character whose code is 32 or less.
using ::TrimRightBlanks;
// The frame address of a board: the last two characters of BoardAddr (after trailing blanks
// are cut) read as a decimal number, its low byte. Nothing when they are not a number.
std::optional<uint8_t> ParseBoardAddress(const QString& boardAddr);
// A whole decimal number (optional sign, digits only); nothing for any other text.
std::optional<int32_t> ParseDecimalNumber(const QString& text);
// "name : " with the name's trailing blanks cut.
QString BoardLogPrefix(const QString& boardName);
}  // namespace boardcmd

// The 7 BCD bytes of the clock command: year within the century, month, day, weekday
// (Monday 1 .. Sunday 7), hour, minute, second, all from one reading of the clock.
using ClockPayload = std::array<uint8_t, 7>;
ClockPayload MakeClockPayload(const QDateTime& now);

// The arguments of one OpenLink call.
struct LinkArguments {
  bool isTcp = false;
  QString portName;
  int baudIndex = 0;
  int dtrMode = 0;
  int rtsMode = 0;
  QString host;
  int32_t tcpPort = 0;
  bool useDns = false;
  QString logPrefix;
};

struct CommandTarget {
  LinkArguments link;
  uint8_t address = 0;
  bool fromList = false;     // a board of the board list (its prefix is in its log lines)
  uint8_t linkKind = 0;      // the record's link kind (2: CDMA)
  bool addressValid = true;  // BoardAddr ends in a number
  bool portValid = true;     // BaudOrPort is a number
  int boardIndex = -1;       // the record's index in the board table (board-list targets)
};

enum class TargetKind { Single, Divided, OneBoard, Group };

struct TargetPlan {
  TargetKind kind = TargetKind::Single;
  std::vector<CommandTarget> targets;  // a group may have none
};

// A board of the board list as a target: its link arguments, address and prefix.
CommandTarget ListTarget(const MainSettings& settings, const BoardLinkRecord& board);

// The targets of a command by FlagMultiComm and the board combo (its item index and text):
// 1 with an index below the number of boards: that board; 1 otherwise: every board whose
// group (trailing blanks cut) equals the combo text (trailing blanks cut), in table order;
// 2: the divided display at 0xF0 over DivPort1; anything else the single board at QiraAddress.
TargetPlan ResolveTargets(const MainSettings& settings, int comboIndex, const QString& comboText,
                          const std::vector<BoardLinkRecord>& boards);

enum class BoardCommand { Reset, PowerOn, PowerOff, ClockSet };

// Runs one command on the current targets, as its control does. ownControl false leaves the
// command's menu item alone (the daily automatic clock set uses it so).
void RunBoardCommand(TFormMain& form, BoardCommand command, bool ownControl = true);
