#pragma once
// Writing a whole file so that it is replaced at once: the bytes go to a new temporary file
// beside it; every write, the sync to the disk and the close are checked; only then is the
// temporary file renamed over the old one. A full disk, a file-size limit or any other failure
// is reported (the system's reason in *error) and leaves the old file byte for byte as it was.
// A file that the process may not open for writing (made read-only by its user) is not
// replaced: that is a failure like the others. The temporary file is named
// "<name>.orvelkam-<ten of 0-9 a-z>.tmp"; those that earlier saves of the same file left behind
// when they were killed are removed by the next save once they are 5 seconds old and no
// process holds a lock on them. No other file beside the target is ever removed.
#include <QByteArray>
#include <QString>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// For files written piece by piece (copies, frame files): writes all `size` bytes to an open
// descriptor, going on after a write that the system cut short, so that a full disk ends in
// the system's refusal and *code holds its reason (a short write by itself gives none).
bool writeFully(int fd, const char* data, qsizetype size, int* code);
// The system's text for an error code (errno).
QString systemReason(int code);

}  // namespace AtomicFile
