#pragma once
// The main window's private messages. The preview, the board view and the reply parser send
// them to the main window and wait until the handler has run; the schedule grid's in-place
// list reports its notifications the same way. They travel as Qt events delivered
// synchronously (QCoreApplication::sendEvent), never posted.
#include <QEvent>

#include <cstdint>

constexpr uint32_t WM_COMMAND = 273;
constexpr uint32_t WM_PREVIEWSHOW = 2026;  // wParam 1 show, 0 stop; lParam 2 board view
constexpr uint32_t WM_PREVIEWDONE = 2028;  // lParam 2 when a board-view item finished

// The message record handed to the handlers.
struct MainMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

// Where the main window's message map sends a message.
enum class MessageRoute { Command, PreviewShow, PreviewDone, Inherited };
MessageRoute RouteOf(uint32_t message);

// The event that carries a message to the main window.
class MainMessageEvent : public QEvent {
 public:
  explicit MainMessageEvent(const MainMessage& message) : QEvent(Type()), Message(message) {}
  static QEvent::Type Type();
  MainMessage Message;
  bool Handled = false;
};

// Sends a message to the main window and returns once its handler has run. Returns whether
// the message map had a handler for it (false also when there is no main window).
bool SendMainMessage(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);
