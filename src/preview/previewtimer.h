#pragma once
// The preview's timers. On screen each is a precise QTimer; tests install a VirtualClock
// before the timers are made and move time on by hand, so nothing waits for real time.
// An interval under 2 ms runs at 2 ms.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class PreviewTimer;

class VirtualClock {
 public:
  VirtualClock();
  ~VirtualClock();
  // Runs every tick that falls due up to now + ms, in time order.
  void Advance(int64_t ms);
  int64_t Now() const { return now_; }
  // The clock new timers use; null on screen.
  static VirtualClock* Current;

 private:
  friend class PreviewTimer;
  int64_t now_ = 0;
  std::vector<PreviewTimer*> timers_;
};

class PreviewTimer : public QObject {
 public:
  PreviewTimer(QObject* parent, std::function<void()> onTick);
  ~PreviewTimer() override;
  void setInterval(int ms);
  int interval() const { return interval_; }
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }

 private:
  friend class VirtualClock;
  std::function<void()> onTick_;
  QTimer* timer_ = nullptr;
  VirtualClock* clock_ = nullptr;
  int interval_ = 1000;
  bool enabled_ = false;
  int64_t due_ = 0;
};
