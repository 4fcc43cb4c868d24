#pragma once
// SIGTERM and SIGINT close the program like a system shutdown: the handler is called on the
// user-interface thread through the event loop, never from the signal context.
#include <functional>

namespace ShutdownSignals {
// Installs the handler; call it before anything can show a box. A signal that arrives before
// an event loop runs is handled by the first one that runs (a box's own loop included).
void Install(std::function<void()> onSignal);
// True once a shutdown signal has been handled: boxes are no longer shown.
bool Requested();
}
