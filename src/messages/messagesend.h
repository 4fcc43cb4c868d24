#pragma once
// Sending one live text message to the boards of the current link mode: the single board at
// QiraAddress, the divided display (also at QiraAddress, a reply awaited), one board of the
// board list or every board of a group. Each target gets its own link: opened, the message
// sent and its reply awaited, one log line, closed.
#include <QString>

#include <functional>

#include "messages/textmessage.h"

class TFormMain;

// The board choice the message goes to in board-list mode (the dialog's board combo).
struct MessageBoardChoice {
  int index = -1;
  QString text;
};

// Builds the message, fills the main window's message area of its kind, sends it to every
// target and releases the area's colour and data bytes (the header stays). Each board of the
// list gets the message made for its own recorded width (the empty block is two blanks a
// module), the single link and the divided display for the source's width. A text with a
// character that code page 949 lacks, or a message too long for one frame, is refused with a
// box and a red log line, and nothing is sent; so is a board chosen alone whose width the
// message needs and its record does not give (the Message33 box), and a send in board-list mode
// without a chosen board or group (a red line only). A member of a group that cannot take the
// message gets a red line and the others are served. beforeTargets runs once nothing was
// refused, before any link is opened; false ends the send there. Clears AbortFlag first.
void SendTextMessage(TFormMain& form, const textmsg::MessageSource& source, const MessageBoardChoice& choice,
                     const std::function<bool()>& beforeTargets = {});

// The reason a message is refused, in the program's language (maxCount: the most data bytes
// of one frame).
QString RefusalText(const TFormMain& form, textmsg::BuildError error, int maxCount);
