#pragma once
// Opening the editor of the grid's current row (Modify) and copying the board data files to a
// removable disk.
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/removabledrives.h"

class TFormMain;

// Wires BModify, mmModify and mmUSBDrive.
void ConnectScheduleEditors(TFormMain& form);

// ---- Modify
// The row's Contents Name taken apart: the kind name in front (20 to 99) and the file it names.
struct ModifyTarget {
  QString Name;         // the file name without the kind prefix
  int Kind = -1;        // the kind found by its prefix, or -1
  bool KindNamed = false;
};
// Splits a right-trimmed Contents Name by the kind names 20 to 99 of `fileTypeNames`, then by
// those of the built-in languages (ContentKindNameSets), whose message names count only as the
// whole name (NamesMessageKind).
ModifyTarget SplitKindPrefix(const QString& name, const std::vector<QString>& fileTypeNames);

// ---- the copy to a removable disk
// 2: a removable disk with a medium (a mounted file system), 1: a removable device without one,
// 0: anything else.
int ProbeRemovableDrive(const RemovableDrives::Drive& drive);
// The board data files of `folder`: its files whose extension is ".ovl" in any letter case, by
// name. Nothing below the folder is searched.
QStringList BoardDataFileNames(const QString& folder);
// Copies one file to `target` on the medium: written under a temporary name, synced, renamed,
// then read back and compared by size and checksum. False with the reason in *error.
bool CopyFileToMedium(const QString& source, const QString& target, QString* error = nullptr);

struct BoardFileCopyResult {
  int Total = 0;       // board data files found
  int Copied = 0;      // files that arrived whole
  QStringList Failed;  // "name : reason" of each file that did not
  bool Cancelled = false;
};
// Counts the board data files of the program's SD_Memory folder; with `copy` set also copies
// them into `root`, driving the progress window when it exists. Returns the count.
int CopyBoardFilesToDrive(TFormMain& form, const QString& root, bool copy, BoardFileCopyResult* result = nullptr);
