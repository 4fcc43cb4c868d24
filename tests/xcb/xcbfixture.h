#pragma once
// Helpers for the tests that run on a real X display (QT_QPA_PLATFORM=xcb under Xvfb): windows
// shown and activated, mouse and keys sent through the window system as the display's own
// events arrive, and the open list of a combo box looked at as the user sees it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

#include "schedule/schedulefixtures.h"

namespace xcbtest {

inline bool OnDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Lets the event loop run for a while: focus changes, exposures and popups of a real display
// arrive asynchronously.
inline void Settle(int ms = 150) { QTest::qWait(ms); }

// Waits up to ms for a condition while the event loop runs.
inline bool WaitFor(const std::function<bool()>& done, int ms = 2000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(10);
  }
  return true;
}

// Shows the window, raises and activates it, and waits until the display has exposed and
// activated it.
inline testing::AssertionResult ShowActive(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
  if (!QTest::qWaitForWindowExposed(&window)) return testing::AssertionFailure() << "window not exposed";
  if (!QTest::qWaitForWindowActive(&window)) return testing::AssertionFailure() << "window not activated";
  return testing::AssertionSuccess();
}

// The window that gets the keys now: the open popup, else the focus window.
inline QWindow* KeyWindow() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->window()->windowHandle();
  if (QWindow* w = QGuiApplication::focusWindow()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w->windowHandle();
  return nullptr;
}

// A key pressed and released. Each half goes to the window that has the keyboard when it arrives,
// and there to its focus widget, as the display delivers them: the release of a Tab reaches the
// widget the press moved the focus to, and a press that opens or closes a popup sends its release
// to the window that has the keyboard then (none, when the press closed the last one).
inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* w = KeyWindow();
  ASSERT_NE(w, nullptr) << "no window has the keyboard";
  QTest::keyPress(w, key, modifiers);
  if (QWindow* now = KeyWindow()) QTest::keyRelease(now, key, modifiers);
}

// Types text into the widget that has the keyboard.
inline void Type(const QString& text) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr) << "no widget has the keyboard";
  QTest::keyClicks(w, text);
}

enum class Mouse { Click, DoubleClick };

// A mouse click at pos of widget (its middle when pos is null), sent to the widget's top-level
// window as the display sends it; the pointer is moved there first.
inline void MouseAt(QWidget* widget, QPoint pos = {}, Mouse action = Mouse::Click) {
  ASSERT_NE(widget, nullptr);
  if (pos.isNull()) pos = widget->rect().center();
  QWidget* top = widget->window();
  QWindow* w = top->windowHandle();
  ASSERT_NE(w, nullptr) << "widget has no window";
  const QPoint global = widget->mapToGlobal(pos);
  QCursor::setPos(global);
  const QPoint local = w->mapFromGlobal(global);
  if (action == Mouse::Click)
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, local);
  else
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, local);
}

// The middle of a table cell in its viewport.
inline QPoint CellPoint(const QTableWidget& grid, int row, int column) {
  return grid.visualRect(grid.model()->index(row, column)).center();
}

// A click or a double-click on a table cell.
inline void MouseOnCell(QTableWidget& grid, int row, int column, Mouse action) {
  MouseAt(grid.viewport(), CellPoint(grid, row, column), action);
}

// Where a user clicks to drop a combo box's list down: its arrow (a click into the edit field of
// an editable box only places the caret).
inline QPoint DropDownPoint(const QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.subControls = QStyle::SC_All;
  const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  return arrow.isValid() ? arrow.center() : combo->rect().center();
}

// A click that drops the list down.
inline void DropDown(QComboBox* combo) { MouseAt(combo, DropDownPoint(combo)); }

// True while the combo box's list is dropped down and shown on the display.
inline bool ListOpen(const QComboBox* combo) {
  return combo && combo->view()->isVisible() && combo->view()->window()->isVisible();
}

// True when the list is open now and still open after the display's events have come in.
inline testing::AssertionResult ListStaysOpen(const QComboBox* combo, int ms = 250) {
  if (!combo) return testing::AssertionFailure() << "no list";
  if (!WaitFor([&] { return ListOpen(combo); }, 1000)) return testing::AssertionFailure() << "the list did not open";
  Settle(ms);
  if (!ListOpen(combo)) return testing::AssertionFailure() << "the list closed by itself";
  return testing::AssertionSuccess();
}

// Where item index of the open list is clicked: near the start of its text (a list window may
// be narrower than its items), in the list's viewport.
inline QPoint ItemPoint(QComboBox* combo, int index) {
  QAbstractItemView* view = combo->view();
  const QModelIndex item = view->model()->index(index, combo->modelColumn());
  view->scrollTo(item);
  const QRect r = view->visualRect(item);
  return QPoint(r.left() + std::min(r.width() / 2, 12), r.center().y());
}

// A click on item index of the open list.
inline void ClickItem(QComboBox* combo, int index) { MouseAt(combo->view()->viewport(), ItemPoint(combo, index)); }

// A press with the left button, the pointer dragged with the button held, and the release, as
// the display sends them: while a popup is open it has the pointer grabbed and gets every step,
// else the window under the pointer does. The pointer is moved to each point first.
enum class Drag { Press, Move, Release };
inline void DragStep(Drag step, QWidget* widget, const QPoint& pos) {
  ASSERT_NE(widget, nullptr);
  const QPoint global = widget->mapToGlobal(pos);
  QCursor::setPos(global);
  QWidget* popup = QApplication::activePopupWidget();
  QWindow* w = popup ? popup->window()->windowHandle() : widget->window()->windowHandle();
  ASSERT_NE(w, nullptr) << "no window for the pointer";
  const QPoint local = w->mapFromGlobal(global);
  switch (step) {
    case Drag::Press: QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, local); break;
    case Drag::Move: QTest::mouseMove(w, local); break;
    case Drag::Release: QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, local); break;
  }
}

// A point in a widget, known once the press has been handled (a list the press drops down is
// only placed then).
using DragTarget = std::function<std::pair<QWidget*, QPoint>()>;

// Presses at pos of widget, drags the pointer in a few steps to the target and releases there.
inline void PressDragRelease(QWidget* widget, const QPoint& pos, const DragTarget& target) {
  DragStep(Drag::Press, widget, pos);
  Settle(80);
  const auto [to, end] = target();
  ASSERT_NE(to, nullptr) << "nothing to drag to";
  const QPoint from = widget->mapToGlobal(pos);
  const QPoint toGlobal = to->mapToGlobal(end);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    DragStep(Drag::Move, to, to->mapFromGlobal(from + (toGlobal - from) * i / kSteps));
    Settle(20);
  }
  DragStep(Drag::Release, to, end);
}

// The target of a drag: item index of the combo box's open list.
inline DragTarget ListItem(QComboBox* combo, int index) {
  return [combo, index] { return std::pair<QWidget*, QPoint>{combo->view()->viewport(), ItemPoint(combo, index)}; };
}

// The item texts of a combo box.
inline QStringList Items(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

// Answers the next modal window (a dialog or a box over the window under test) once it is shown
// and active: answer gets it. When none comes up within timeoutMs, or the one answered is still
// open timeoutMs later, the test fails and the window is rejected, so that no test hangs in a
// modal loop.
namespace detail {
struct ModalAnswer {
  std::function<void(QWidget*)> answer;
  QDeadlineTimer deadline;
  QPointer<QWidget> answered;
};
inline void closeLeftOpen(const QPointer<QWidget>& modal) {
  if (!modal || !modal->isVisible()) return;
  ADD_FAILURE() << "a modal window was left open: " << modal->objectName().toStdString();
  if (auto* d = qobject_cast<QDialog*>(modal.data()))
    d->reject();
  else
    modal->close();
}
inline void pollModal(std::shared_ptr<ModalAnswer> state) {
  // A list that was picked from may still be closing over it; the keys go to the list till then.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible() && !QApplication::activePopupWidget() && QTest::qWaitForWindowActive(modal, 1000)) {
    state->answered = modal;
    state->answer(modal);
    const int rest = static_cast<int>(std::max<qint64>(200, state->deadline.remainingTime()));
    QTimer::singleShot(rest, qApp, [state] { closeLeftOpen(state->answered); });
    return;
  }
  if (state->deadline.hasExpired()) {
    ADD_FAILURE() << "no modal window came up";
    return;
  }
  QTimer::singleShot(20, qApp, [state] { pollModal(state); });
}
}  // namespace detail

inline void AnswerModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000) {
  auto state = std::make_shared<detail::ModalAnswer>();
  state->answer = std::move(answer);
  state->deadline = QDeadlineTimer(timeoutMs);
  QTimer::singleShot(20, qApp, [state] { detail::pollModal(state); });
}

// Runs action once the event loop runs again (for example inside a modal dialog's loop).
inline void Later(int ms, std::function<void()> action) { QTimer::singleShot(ms, qApp, std::move(action)); }

// The main window of the schedule tests (a fresh program folder, English texts), on a real
// display; skipped on any other platform.
class MainWindowOnDisplay : public schedtest::MainWindowTest {
 protected:
  void SetUp() override {
    if (!OnDisplay()) GTEST_SKIP() << "needs a real display (QT_QPA_PLATFORM=xcb)";
    schedtest::MainWindowTest::SetUp();
  }
  void TearDown() override {
    if (form) schedtest::MainWindowTest::TearDown();
  }
};

}  // namespace xcbtest
