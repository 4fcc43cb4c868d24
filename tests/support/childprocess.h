#pragma once
// Running part of a test in a forked child process: under a file-size limit (as on a disk that
// is too short), under another user, or where it may be killed. The child's report comes back
// through a pipe.
#include <QByteArray>

#include <functional>

#include <sys/resource.h>

namespace testenv {

struct ChildRun {
  int status = -1;    // the child's exit status, or 100 + the signal that ended it
  QByteArray report;  // what the body returned
};

// Runs `body` in a child after `prepare` has set the child up (exit status 3 when it could not).
ChildRun RunInChild(const std::function<bool()>& prepare, const std::function<QByteArray()>& body);

// A preparation: the child's files may grow to `limit` bytes at most. A write past the limit
// fails with EFBIG ("File too large"), as one on a full disk fails; with `killed`, the limit's
// signal ends the child instead, in the middle of its write (without a core file).
std::function<bool()> FileSizeLimit(rlim_t limit, bool killed = false);

}  // namespace testenv
