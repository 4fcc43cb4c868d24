#pragma once
// File-name pieces with the rules the program's files were made with: the extension runs from
// the last "." of the file name on, and the file name from the last separator on ("/" or "\",
// since names written on Windows may carry backslashes).
#include <QString>

namespace FileNames {

// The file name without its folder.
QString NamePart(const QString& path);
// The extension with its dot (".lag"), or "" when the file name has no dot.
QString Extension(const QString& path);
// The path with its extension replaced by ext (given with its dot); appended when there is none.
QString ChangeExtension(const QString& path, const QString& ext);
// True for a bare file name as files may name it: not empty, no folder part, no separator,
// no drive, not "." or "..". Names read from files are checked with it before they become paths.
bool IsBareName(const QString& name);

}  // namespace FileNames
