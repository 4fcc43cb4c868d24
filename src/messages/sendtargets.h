#pragma once
// The per-target loop of the dialogs that send straight to the boards: the targets of the
// current link mode, each served with its own link (opened, the frame sent, one log line,
// closed). A board of the list whose port, baud rate or address is no number gets a red line
// and is skipped; the next one is served.
#include <QString>

#include <functional>
#include <optional>

#include "link/boardcommands.h"

class TFormMain;

// The board choice of a dialog in board-list mode (its board combo).
struct BoardChoice {
  int index = -1;
  QString text;
};

// The texts of a send's log lines: ok and fail come before PacketLogText.
struct SendLines {
  QString ok;
  QString fail;
};

// The targets of a send, or nothing when there is nobody to send to: in board-list mode
// without a chosen item (a red line fail + " " + Message35), or one chosen board whose
// address is no number (the Message33 box).
std::optional<TargetPlan> PrepareTargets(TFormMain& form, const BoardChoice& choice, const SendLines& lines);

// What a send does on one open link: true when the board took it, false when it did not,
// nothing when it sent nothing and wrote its own line (the link is closed all the same).
using TargetSend = std::function<std::optional<bool>(const CommandTarget& target)>;

// Why a target gets nothing, asked before its link is opened; empty when it is served.
using TargetPassOver = std::function<QString(const CommandTarget& target)>;

// Serves every target of the plan in order. A link that does not open gets LogMessage06 in
// red on a board of the list (OpenLink reports the single link itself). A target passOver
// gives a reason for gets lines.fail, a blank and the reason in red, and no link.
void ServeTargets(TFormMain& form, const TargetPlan& plan, const SendLines& lines, const TargetSend& send,
                  const TargetPassOver& passOver = {});

// The one-button box of a refused send: CR LF, the text, CR LF; MessageButton04.
void ShowRefusal(TFormMain& form, const QString& text);
