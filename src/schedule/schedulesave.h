#pragma once
// Saving the schedule grid as a schedule file: every grid row parsed back into a ScheduleRow,
// content kinds derived, text-image layouts read, and the pages of the whole schedule numbered
// for the board.
#include <QString>

#include <utility>
#include <vector>

#include "schedule/schedulecells.h"
#include "schedule/schedulegrid.h"
#include "schedule/schedulerow.h"

class QTableWidget;

struct ScheduleSaveContext {
  ScheduleGridLayout Layout;
  ScheduleVocabulary Vocabulary;
  QString TextFolder;   // the text-image folder, without a trailing separator
  QString VideoFolder;  // the animation folder, without a trailing separator
  int ModuleWidth = 0;
  int ModuleHeight = 0;
};

struct ScheduleSaveResult {
  bool Ok = false;
  QString Error;  // why the rows could not be built
  std::vector<ScheduleRow> Rows;
  // (record index, kind) for the rows whose kind the save derives (information kinds and the
  // kinds found by the extension); the schedule table takes these over.
  std::vector<std::pair<int, int8_t>> DerivedKinds;
  int PageTotal = 0;  // pages of the main sequence
  int VideoFrameTotal = 0;
};

// Builds the records of grid rows 1 to rowCount-1. A No., Speed or Stay time cell that is no
// number stops it with Ok false and the row named in Error; so does a Contents Name that code
// page 949 cannot hold.
ScheduleSaveResult BuildScheduleRecords(const QTableWidget& grid, const ScheduleSaveContext& context);

// The animation frames of the rows of kind 4: each existing animation file adds its size div
// ModuleWidth x ModuleHeight x 64; a missing file, or a name with a folder part, adds nothing.
int CountVideoFrames(const std::vector<ScheduleRow>& rows, const QString& videoFolder, int moduleWidth,
                     int moduleHeight);

// The context of the main window's settings and folders.
ScheduleSaveContext MainScheduleSaveContext();

// Saves the main window's grid to path (the previous file becomes the backup) and updates
// ScheduleRowCount, the derived kinds of ScheduleTable, SchedulePageTotal and VideoFrameTotal.
// On failure nothing of that changes, the file at path stays as it was and *error says why.
bool SaveScheduleFile(const QString& path, QString* error = nullptr);
