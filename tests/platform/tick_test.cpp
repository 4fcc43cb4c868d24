/*
 * Checks that Tick never runs backwards, follows a source set by a test and returns to the real
 * clock when that source is cleared. Waiting with ProcessMessages must let queued timers fire.
 * SingleInstance grants a named lock to one holder at a time and takes over a lock file left by a
 * process that no longer runs.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/singleinstance.h"
#include "platform/tick.h"

namespace {

TEST(Tick, IsMonotonicAndCanBeDriven) {
  const qint64 a = Tick::Now();
  const qint64 b = Tick::Now();
  EXPECT_LE(a, b);
  qint64 fake = 1000;
  Tick::SetSource([&] { return fake; });
  EXPECT_EQ(Tick::Now(), 1000);
  fake += 250;
  EXPECT_EQ(Tick::Now(), 1250);
  // An empty function restores the real clock, which must not read earlier than b.
  Tick::SetSource({});
  EXPECT_GE(Tick::Now(), b);
}

TEST(Tick, WaitLoopKeepsEventsRunning) {
  bool fired = false;
  QTimer::singleShot(20, [&] { fired = true; });
  const qint64 deadline = Tick::Now() + 2000;
  while (!fired && Tick::Now() < deadline) ProcessMessages();
  EXPECT_TRUE(fired);
  EXPECT_LT(Tick::Now(), deadline);
}

TEST(SingleInstance, SecondHolderIsRefusedUntilReleased) {
  SingleInstance first("Orvel test lock");
  SingleInstance second("Orvel test lock");
  ASSERT_TRUE(first.acquire());
  EXPECT_FALSE(second.acquire());
  first.release();
  EXPECT_TRUE(second.acquire());
}

}  // namespace

#include <QFile>
#include <QSysInfo>

namespace {

TEST(SingleInstance, LockOfADeadCopyIsTakenOver) {
  SingleInstance probe("Orvel stale lock");
  QFile f(probe.lockPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // pid, application name, host name: a process that does not exist.
  f.write("4194300\norvelkam\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  f.close();
  EXPECT_TRUE(probe.acquire());
}

}  // namespace
