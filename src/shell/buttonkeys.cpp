/*
 * Lets Enter or keypad Enter press a focused push button that is neither default nor auto-default,
 * through one filter installed on the whole application and owned by the given object.
 */
#include "shell/buttonkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class ButtonEnterKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Any modifier other than the keypad one leaves the key to normal handling.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    // Auto-default and default buttons already take Enter themselves.
    if (!button || button->autoDefault() || button->isDefault()) return false;
    if (!button->isEnabled() || !button->isVisible()) return false;
    // An auto-repeated Enter is swallowed without a second click.
    if (!key->isAutoRepeat()) button->click();
    return true;
  }
};

}  // namespace

void InstallButtonEnterKey(QObject* owner) { qApp->installEventFilter(new ButtonEnterKey(owner)); }
