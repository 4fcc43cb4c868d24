#pragma once
// The millisecond tick that times every wait, and one pass of the event loop.
// Waits are loops over both that end on their flag, AbortFlag or their deadline; the window
// stays live and re-entry (a reply, a timer, a second box inside a wait) is expected.
#include <QtGlobal>

#include <functional>

namespace Tick {

// Milliseconds on a monotonic clock (64-bit, never wraps).
qint64 Now();

// Tests may drive the clock; pass an empty function to return to the real one.
void SetSource(std::function<qint64()> source);

}  // namespace Tick

// One pass of the event loop. When nothing is pending it waits for at most one millisecond
// for the next event, so that wait loops keep the window live without spinning a core.
void ProcessMessages();
