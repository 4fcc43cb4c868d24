#pragma once
// The board data file builder: the set of files a board plays, made from a schedule file in a
// fresh folder beside SD_Memory and put in SD_Memory's place only when every file was written.
//
// What each row gives: animations (kind 4) a byte copy MOVIEnnn.OVL (BLOCKnnn.OVL for a
// block-image list ".ov1"); pictures (3, 5 to 49) one frame, or a black one when the file is
// missing (named in the log when the row names one); text images (0, 1, 2 and the kinds past
// 99 or below -1) a frame per page; messages (50 to 99) and rows of kind -1 nothing. A row of
// kind -1 (a content that no kind matched) is left out of the board's schedule too, and each
// build names it in a red log line.
#include <QString>

#include <span>

#include "schedule/schedulerow.h"

struct ProgramFolders;

// Where the content of a row comes from.
struct BoardRowSource {
  enum Kind {
    Nothing,       // kind -1, messages
    Animation,     // copied byte for byte
    Picture,       // a picture kind: one frame of the picture, black when it is missing
    PictureBitmap,  // a picture kind whose content is a text-image bitmap (".bzp"), black when missing
    TextImage,     // a text image: its bitmap must exist
    RefusedName,   // a name with a folder part or "..": never looked up
  };
  Kind kind = Nothing;
  QString path;       // full path of the source; empty for a picture kind without a file name
  QString shownName;  // the name the file message gives
};

// The source of a row. Content names are bare file names; a picture kind of 20 to 49 names its
// file after its kind's name (in the language in use or a built-in one) and "-" (a name without
// that prefix is a missing picture); kind 3 and the spare picture kinds name theirs as
// PictureFileName finds it.
BoardRowSource BoardRowSourceOf(const ScheduleRow& row, std::span<const QString> fileTypeNames,
                                const ProgramFolders& folders);

// The name of the n-th animation copy: MOVIE000.OVL, ... (block mode BLOCK001.OVL, ...).
QString AnimationCopyName(bool blockMode, int number);
// The most animation rows a set can carry: three-digit copy names, from 000 (block mode 001).
int MaxAnimationRows(bool blockMode);

// Puts the folder `fresh` in the place of `target` in one step where the file system allows it
// (else by two renames); the previous content of `target` is then at `fresh` (gone when there
// was none). False with *error when neither works; `target` is then unchanged.
bool SwapFolderIn(const QString& fresh, const QString& target, QString* error);
