// The preview's timers.
#include "preview/previewtimer.h"

#include <QPointer>

#include <algorithm>

VirtualClock* VirtualClock::Current = nullptr;

// Each new clock becomes Current, so every PreviewTimer built after it attaches here instead of
// making a QTimer.
VirtualClock::VirtualClock() { Current = this; }

VirtualClock::~VirtualClock() {
  // Surviving timers forget the clock, so their destructors skip erasing from this clock's vector.
  for (auto* t : timers_) t->clock_ = nullptr;
  if (Current == this) Current = nullptr;
}

void VirtualClock::Advance(int64_t ms) {
  const int64_t end = now_ + ms;
  for (;;) {
    // Each pass runs the enabled timer due earliest within end; on equal due times the one
    // registered first wins. Example: interval 2, due 2, Advance(5) from 0 ticks at 2 and 4, then
    // stops because due 6 lies past end.
    PreviewTimer* next = nullptr;
    for (auto* t : timers_)
      if (t->enabled_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    now_ = next->due_;
    // The next due time is set before the callback, so setInterval or setEnabled called inside it
    // replaces it.
    next->due_ = now_ + next->interval_;
    QPointer<PreviewTimer> guard(next);
    next->onTick_();
    (void)guard;
  }
  now_ = end;
}

PreviewTimer::PreviewTimer(QObject* parent, std::function<void()> onTick)
    : QObject(parent), onTick_(std::move(onTick)), clock_(VirtualClock::Current) {
  if (clock_) {
    clock_->timers_.push_back(this);
  } else {
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, [this] { onTick_(); });
  }
}

PreviewTimer::~PreviewTimer() {
  if (clock_) std::erase(clock_->timers_, this);
}

void PreviewTimer::setInterval(int ms) {
  interval_ = std::max(ms, 2);
  if (timer_) timer_->setInterval(interval_);
  if (clock_ && enabled_) due_ = clock_->now_ + interval_;
}

void PreviewTimer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (timer_) {
    if (on)
      timer_->start();
    else
      timer_->stop();
  }
  if (clock_ && on) due_ = clock_->now_ + interval_;
}
