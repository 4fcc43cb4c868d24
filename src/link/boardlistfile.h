#pragma once
// Board-list files (".ssf"): BoardRecords of 218 bytes back to back, no header, record k for
// grid row k + 1. A reader takes size div 218 records (at most the table's 100) and ignores
// a short trailing record.
#include <QString>

#include "link/boardgrid.h"
#include "link/boardrecord.h"

struct BoardListLoad {
  bool loaded = false;   // false: missing, unreadable or empty file; nothing changed
  int count = 0;         // records loaded
  int fileRecords = 0;   // whole records in the file
  bool whole = false;    // loaded and every byte of the file was taken: no short record, at most 100
  bool truncated() const { return fileRecords > count; }
};

// Reads a list into records 0 to count - 1 (every loaded row ticked; the records after them
// keep their content) and the grid's rows. A file of 1 to 217 bytes loads as an empty list.
BoardListLoad ReadBoardListFile(const QString& path, BoardGrid& grid, BoardTableArray& table,
                                const SizeUnits& units);

// Keeps a copy of the list file at path as "<path>.bak" (bytes identical, through a temporary
// file), for a list that did not load whole, before it is first overwritten. False with the
// reason when the file cannot be read or the copy cannot be written.
bool KeepBoardListCopy(const QString& path, QString* copyPath, QString* error);

enum class BoardListWrite {
  Written,
  EmptyCell,        // a cell of columns 2 to 9 is empty or a single blank
  Unrepresentable,  // a cell has a character code page 949 cannot hold
  FileError,        // the file could not be written; the old file is whole
};

struct BoardListWriteResult {
  BoardListWrite status = BoardListWrite::Written;
  int row = 0;     // the refused row (EmptyCell, Unrepresentable)
  QString error;   // what went wrong (Unrepresentable, FileError)
};

// True when no cell of columns 2 to 9 of any board row is empty or a single blank.
bool BoardCellsComplete(const BoardGrid& grid, int* badRow = nullptr);

// Copies the cells of every board row into its record (Selected, LinkKind and the schedule
// names stay), then writes the board rows' records to path through a temporary file that
// replaces the old one. The cells are checked first: a refused list changes neither the
// records nor the file.
BoardListWriteResult WriteBoardListFile(const QString& path, const BoardGrid& grid, BoardTableArray& table,
                                        const SizeUnits& units);
