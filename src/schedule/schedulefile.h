#pragma once
// Schedule files (".sch", and the display lists ".ov1" to ".ov3"): ScheduleRow records back to
// back, no header; the record count is the size divided by 278, a partial record at the end is
// ignored.
#include <QString>

#include <vector>

#include "schedule/schedulerow.h"
#include "schedule/schedulestate.h"

enum class ScheduleFileStatus { Missing, Unreadable, Loaded };

struct ScheduleFileContents {
  ScheduleFileStatus Status = ScheduleFileStatus::Missing;
  std::vector<ScheduleRow> Rows;  // at most kScheduleTableRows
  qint64 RecordsInFile = 0;       // whole records the file holds
  QString Error;                  // why an existing file could not be read
  bool truncated() const { return RecordsInFile > static_cast<qint64>(Rows.size()); }
};

// Reads the first kScheduleTableRows records of a schedule file.
ScheduleFileContents ReadScheduleFile(const QString& path);

// The backup name of a schedule file: "~" put after the dot of its extension (a.sch gives
// a.~sch), or appended when the name has no extension.
QString ScheduleBackupPath(const QString& path);

// Writes the records as the file at path. A file already there is first copied to its backup
// name (replacing an older backup; a failure there is not fatal). The records go to a
// temporary file that then replaces the old one, so a failure leaves the old file whole and
// says why in *error.
bool WriteScheduleFile(const QString& path, const std::vector<ScheduleRow>& rows, QString* error = nullptr);

// Replaces the table with the file's records and sets ScheduleRowCount: 1 when the file was
// read, 0 when it is missing or cannot be read (the table then stays as it was). A file of more
// records than the table holds loads its first kScheduleTableRows and *note says so.
int LoadScheduleRecords(ScheduleState& state, const QString& path, QString* note = nullptr);
// The same for the main window's table; a cut file is reported in the communication log and,
// outside automatic mode, in a message box.
int LoadScheduleRecords(const QString& path);
