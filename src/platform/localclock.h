#pragma once
// The local date and time of the PC: log time stamps, the dates written into board files,
// the age of old log files. Tests may set the clock to a fixed moment.
#include <QDateTime>

#include <functional>

namespace LocalClock {

// The current local date and time.
QDateTime Now();

// Tests may drive the clock; pass an empty function to return to the real one.
void SetSource(std::function<QDateTime()> source);

}  // namespace LocalClock
