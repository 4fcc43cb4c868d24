/*
 * Returns the local time from a test-set source when one is set, else from the system clock.
 */
#include "platform/localclock.h"

namespace {
std::function<QDateTime()>& source() {
  static std::function<QDateTime()> s;
  return s;
}
}  // namespace

namespace LocalClock {

QDateTime Now() { return source() ? source()() : QDateTime::currentDateTime(); }

void SetSource(std::function<QDateTime()> s) { source() = std::move(s); }

}  // namespace LocalClock
