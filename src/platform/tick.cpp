/*
 * Now() returns the test source's value when one is set, and otherwise the time elapsed on a timer
 * that starts at the first real call. ProcessMessages() runs what is pending, then blocks for the
 * next event, bounded by a one-millisecond timer.
 */
#include "platform/tick.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {
std::function<qint64()>& source() {
  static std::function<qint64()> s;
  return s;
}
}  // namespace

namespace Tick {

qint64 Now() {
  if (source()) return source()();
  // The timer is started on the first real call, so the tick counts from then.
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

void SetSource(std::function<qint64()> s) { source() = std::move(s); }

}  // namespace Tick

void ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Nothing pending: let the dispatcher sleep until the next event or one millisecond passes.
  static QTimer* nudge = nullptr;
  if (!nudge) {
    // Created once and parented to the application; its timeout only wakes the dispatcher.
    nudge = new QTimer(QCoreApplication::instance());
    nudge->setSingleShot(true);
    nudge->setTimerType(Qt::PreciseTimer);
  }
  nudge->start(1);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Stopped so that it does not fire during a later pass.
  nudge->stop();
}
