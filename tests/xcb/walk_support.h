#pragma once
// Helpers of the walk tests on a real display: windows shown, exposed and active before they
// are used, and keys and clicks delivered the way the windowing system delivers them. A key
// goes to the window that has the keyboard focus and there to its focus widget at the moment
// it arrives (so the release of a Tab reaches the widget the press moved to); while a popup
// is open it holds the keyboard and the pointer, as the X grab does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace walk {

// Runs the event loop until `done` holds or `ms` have passed; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

// A short settle: lets the window system answer what the last step asked of it.
inline void Settle(int ms = 60) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline bool IsXcb() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Shows `w`'s window, raises and activates it and waits until it is exposed and active.
inline bool ShowActive(QWidget* w) {
  QWidget* top = w->window();
  top->show();
  top->raise();
  top->activateWindow();
  return WaitFor([top] {
    return top->windowHandle() && top->windowHandle()->isExposed() && top->isActiveWindow() &&
           QGuiApplication::focusWindow() == top->windowHandle();
  });
}

// The window that gets keys now: the open popup, else the focus window.
inline QWindow* KeyWindow() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
  return QGuiApplication::focusWindow();
}

// One key pressed and released; each half goes where the keyboard is when it arrives.
inline void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QWindow* target = KeyWindow();
    // The press must reach a window; its release may find none (the press closed the window).
    if (type == QEvent::KeyPress) ASSERT_NE(target, nullptr) << "no window has the keyboard";
    if (!target) return;
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(target, &event);
    Settle(20);
  }
}

// Types printable characters one key at a time.
inline void Type(const QString& text) {
  for (QChar c : text) {
    const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
    Key(key, Qt::NoModifier, QString(c));
  }
}

// A left click at `pos` of `w` (its middle by default). While a popup is open the pointer
// belongs to it: the click goes to the popup's window, at the same place on the screen.
inline void Click(QWidget* w, QPoint pos = QPoint(-1, -1)) {
  if (pos == QPoint(-1, -1)) pos = w->rect().center();
  const QPoint global = w->mapToGlobal(pos);
  QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w->window();
  QPointer<QWindow> target = top->windowHandle();
  ASSERT_FALSE(target.isNull());
  const QPointF local = top->mapFromGlobal(global);
  QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  Settle(20);
  if (target.isNull()) return;  // the press closed the window
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
  Settle(20);
}

}  // namespace walk
