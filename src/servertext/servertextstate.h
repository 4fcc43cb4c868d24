#pragma once
// What the main window keeps for the server texts: the image of the server path file and the
// results of the last conversion of the server data file.
#include <QByteArray>

#include <cstdint>

#include "servertext/serverpathfile.h"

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
};
