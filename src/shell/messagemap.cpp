// The main window's message map.
#include "shell/messagemap.h"

#include <QCoreApplication>

#include "shell/tformmain.h"

// Only the three private messages have routes; any other number is Inherited, which Dispatch
// reports as unhandled.
MessageRoute RouteOf(uint32_t message) {
  switch (message) {
    case WM_COMMAND:
      return MessageRoute::Command;
    case WM_PREVIEWSHOW:
      return MessageRoute::PreviewShow;
    case WM_PREVIEWDONE:
      return MessageRoute::PreviewDone;
    default:
      return MessageRoute::Inherited;
  }
}

QEvent::Type MainMessageEvent::Type() {
  // Registered once, on the first call, so every MainMessageEvent and the check in event() share
  // one type number.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool SendMainMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  if (!FormMain) return false;
  MainMessageEvent event(MainMessage{message, wParam, lParam, 0});
  // sendEvent delivers the event at once on this thread, so Handled is already set when it
  // returns.
  QCoreApplication::sendEvent(FormMain, &event);
  return event.Handled;
}

bool TFormMain::Dispatch(MainMessage& message) {
  switch (RouteOf(message.Msg)) {
    case MessageRoute::Command:
      WMCommand(message);
      return true;
    case MessageRoute::PreviewShow:
      ShowPreviewItem(message);
      return true;
    case MessageRoute::PreviewDone:
      PreviewItemDone(message);
      return true;
    case MessageRoute::Inherited:
      break;
  }
  return false;
}

bool TFormMain::event(QEvent* event) {
  if (event->type() == MainMessageEvent::Type()) {
    auto* m = static_cast<MainMessageEvent*>(event);
    // The event is always accepted. Whether a handler ran goes back to the sender through Handled.
    m->Handled = Dispatch(m->Message);
    return true;
  }
  return QMainWindow::event(event);
}

// The schedule grid's in-place list handles WM_COMMAND (src/schedule/schedulegridcommit.cpp); the
// preview's handlers (WM_PREVIEWSHOW, WM_PREVIEWDONE) live with the preview.
