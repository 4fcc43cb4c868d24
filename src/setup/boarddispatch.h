#pragma once
// The board command dispatch of the setup dialogs: one command to the single board, the divided
// display, one board of the board list or every board of a group; per target the link is
// opened, the command sent once, one log line written (OK in black, FAIL in red) and the link
// closed, with the dialog's command buttons disabled meanwhile.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

#include "link/commands.h"

class QComboBox;
class TFormMain;
struct LinkArguments;

// What happens to a board of the list whose link kind is CDMA, once its link is open.
enum class CdmaBehaviour {
  Send,        // the command goes out as to a LAN board
  PowerState,  // power commands: the output state is prepared instead; no frame is sent
  Skip,        // nothing is sent or logged
};

// One target while it is served: its log prefix, the TCP flag and address of its sends, and the
// show-error flag of its data sends.
struct DispatchTarget {
  QString prefix;  // "name : " for a board of the list, empty otherwise
  bool isTcp = false;
  uint8_t address = 0;
  bool showError = true;
};

struct BoardCommandRequest {
  uint8_t command = 0;
  FrameKind frame = FrameKind::Short;  // Short: SendCommandWait with parameter; Data: SendDataWait with payload
  uint8_t parameter = 0;
  QByteArray payload;
  // Log texts; each ends in "OK]" or "FAIL]" and PacketLogText follows it.
  QString okText;
  QString failText;
  // Address of the divided display: the broadcast address for commands, QiraAddress for a read.
  uint8_t dividedAddress = kBroadcastAddress;
  CdmaBehaviour cdma = CdmaBehaviour::Send;
  bool powerOn = false;  // the power state written for CdmaBehaviour::PowerState
  // Show-error flag of a data send to a single chosen board, and to the boards of a group.
  bool showErrorOneBoard = true;
  bool showErrorGroup = false;
  // Cleared: the single link is used in whatever state it is (neither opened nor closed).
  bool openSingleLink = true;
  // Cleared: no link is closed after its command.
  bool closeLinks = true;
  // Disables (false) and enables (true) the dialog's command controls.
  std::function<void(bool enabled)> buttonSet;
  // The dialog's board chooser: its items are those of the main window's cbSign.
  const QComboBox* chooser = nullptr;

  // Optional steps of dialogs that depart from the one command per target.
  // Runs after the address check and the disabling, before the first link is opened. False
  // ends the dispatch there: nothing is opened or sent, afterTargets does not run.
  std::function<bool()> beforeTargets;
  // Replaces sending the command and writing its line, once a target's link is open.
  std::function<void(const DispatchTarget& target)> serveTarget;
  // Runs after the last target, before the controls are enabled again.
  std::function<void()> afterTargets;
};

// Runs the request (see the header comment). Board texts that must be numbers (address, baud
// rate or TCP port) are checked the same way for every request: a single chosen board with such
// a text gets the Message33 box before anything is disabled, opened or sent; a board of a group
// gets a red line with its prefix and is passed over while the others are served. A chooser
// without a chosen item in board-list mode serves nobody. The controls come back however the
// dispatch ends.
void DispatchBoardCommand(TFormMain& form, const BoardCommandRequest& request);

// One send-and-wait of a command to a target. True when the board answered (or, when no reply
// is awaited, after the pause) and, for a command the board acknowledges, did not refuse it.
bool SendBoardCommand(TFormMain& form, const DispatchTarget& target, uint8_t command, FrameKind frame,
                      uint8_t parameter, const QByteArray& payload = QByteArray());

// The 80-character output state the power commands prepare for CDMA links: all '0', character 4
// '1' for power on; then a pause of up to a second for the board.
void PrepareCdmaPowerState(TFormMain& form, bool powerOn);

// OpenLink with a target's arguments.
bool OpenTargetLink(TFormMain& form, const LinkArguments& link);
// The Message33 box of a board whose address or port text is not a number.
void ShowBadBoardText(TFormMain& form);
