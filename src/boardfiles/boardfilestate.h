#pragma once
// What the main window keeps for the board data files: the buffer of the current LED picture,
// the effect decoder with the pair it decoded last, and the board schedule tables.
#include "boardfiles/bitplanes.h"
#include "boardfiles/boardschedule.h"
#include "boardfiles/effectcodes.h"

struct BoardFileState {
  // The current LED picture: red plane at 0, green plane at 20480. The link layer reuses the
  // same memory as its stuffing buffer, so planes are written out before anything else is sent.
  PlaneBufferArray PlaneBuffer{};
  // DecodeEffect; its last pair is Effects.Decoded (the main window's DecodedEffect).
  EffectDecoder Effects;
  // BoardScheduleEntries, SplitZoneEntries and TimeWindowEntries with their counts.
  BoardScheduleTables Tables;
  // True when the last build of the board data files ended on a picture that is there but could
  // not be used, and its own box has named the picture and the reason.
  bool PictureFaultShown = false;
};
