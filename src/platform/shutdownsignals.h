#pragma once
// SIGTERM and SIGINT close the program like a system shutdown: the handler is called on the
// user-interface thread through the event loop, never from the signal context.
#include <functional>

namespace ShutdownSignals {
void Install(std::function<void()> onSignal);
}
