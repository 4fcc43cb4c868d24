#pragma once
// Sending one live text message to the boards of the current link mode: the single board at
// QiraAddress, the divided display (also at QiraAddress, a reply awaited), one board of the
// board list or every board of a group. Each target gets its own link: opened, the message
// sent and its reply awaited, one log line, closed.
#include <QString>

#include "messages/textmessage.h"

class TFormMain;

// The board choice the message goes to in board-list mode (the dialog's board combo).
struct MessageBoardChoice {
  int index = -1;
  QString text;
};

// Builds the message, fills the main window's message area of its kind, sends it to every
// target and releases the area's colour and data bytes (the header bytes stay). A text with a
// character that code page 949 lacks, or a message too long for one frame, is refused with a
// box and a red log line, and nothing is sent; so is a send in board-list mode without a chosen
// board or group (a red line only). Clears AbortFlag first.
void SendTextMessage(TFormMain& form, const textmsg::MessageSource& source, const MessageBoardChoice& choice);

// The reason a message is refused, in the program's language (maxCount: the most data bytes
// of one frame).
QString RefusalText(const TFormMain& form, textmsg::BuildError error, int maxCount);
