/*
 * Uses a socket pair as a self-pipe. The signal handler only writes a byte into one end. A
 * QSocketNotifier on the other end wakes the event loop, which sets the flag and calls the
 * handler. The notifier is parented to the application instance, so Install needs that instance to
 * exist.
 */
#include "platform/shutdownsignals.h"

#include <QSocketNotifier>
#include <QCoreApplication>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
std::function<void()> g_handler;
bool g_requested = false;

void onSignal(int) {
  const char c = 1;
  // write() may be called from a signal handler; its result is ignored.
  [[maybe_unused]] ssize_t n = ::write(g_pipe[0], &c, 1);
}
}  // namespace

namespace ShutdownSignals {

bool Requested() { return g_requested; }

void Install(std::function<void()> handler) {
  g_handler = std::move(handler);
  // If the pair cannot be made, the handler is stored but no signal is hooked.
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [](QSocketDescriptor, QSocketNotifier::Type) {
    char buf[16];
    // Up to 16 bytes are read, so signals that arrive close together are handled in one wake.
    [[maybe_unused]] ssize_t n = ::read(g_pipe[1], buf, sizeof buf);
    g_requested = true;
    if (g_handler) g_handler();
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace ShutdownSignals
