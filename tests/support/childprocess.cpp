/*
 * Forks a child that runs the preparation and then the body, and sends the body's report through a
 * pipe; the parent reads it to end of file, reaps the child and reports a death by signal as 100
 * plus the signal number.
 */
#include "support/childprocess.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {

ChildRun RunInChild(const std::function<bool()>& prepare, const std::function<QByteArray()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // _exit leaves the parent's atexit handlers and static objects alone; exit status 4 marks a
    // report that was written short.
    if (!prepare()) ::_exit(3);
    const QByteArray report = body();
    const bool sent = ::write(fds[1], report.constData(), static_cast<size_t>(report.size())) == report.size();
    ::_exit(sent ? 0 : 4);
  }
  ::close(fds[1]);
  ChildRun run;
  char buffer[512];
  // Read returns 0 only once the child has exited, because the parent closed its own write end
  // above.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.report.append(buffer, n);
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  return run;
}

std::function<bool()> FileSizeLimit(rlim_t limit, bool killed) {
  return [limit, killed] {
    // Ignoring SIGXFSZ turns a write past the limit into an EFBIG failure; only the soft limit is
    // lowered, and the hard one is kept as getrlimit found it.
    if (!killed) std::signal(SIGXFSZ, SIG_IGN);
    const rlimit noCore{0, 0};
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limit;
    return ::setrlimit(RLIMIT_CORE, &noCore) == 0 && ::setrlimit(RLIMIT_FSIZE, &r) == 0;
  };
}

}  // namespace testenv
