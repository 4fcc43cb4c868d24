/*
 * Shows the program's message box and sizes it to its text. ShowMessageForm packs its arguments
 * into a MessageBoxRequest and then does one of three things: it hands the request to a test
 * responder if one is set, it returns ShutdownAnswer at once after a shutdown signal, or it builds
 * a TFormMessage and runs it modally. Prepare lays out the label and the buttons from
 * MessageBoxGeometryFor. The buttons end the dialog with the MessageAnswer codes, and any other
 * ending becomes MessageClosed. The responder is one function-local static shared by the setter,
 * the getter and ShowMessageForm.
 */
#include "shell/messageform.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "platform/shutdownsignals.h"
#include "shell/tformmain.h"

namespace {

// Built on first use, so a responder set early is in place before any box is shown.
MessageBoxResponder& responder() {
  static MessageBoxResponder r;
  return r;
}

constexpr int kButtonWidth = 82;
constexpr int kButtonHeight = 29;
constexpr int kButtonGap = 10;

// The window stands over the middle of the main window (or of the screen).
void centreOnOwner(QWidget* window) {
  CentreOver(window, window->parentWidget() ? window->parentWidget()->window() : nullptr);
}

// CRLF is replaced before lone CR, so a CRLF becomes one line break, not two.
QString displayText(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

}  // namespace

void CentreOver(QWidget* window, const QWidget* over) {
  QRect area;
  // A hidden owner's frame is not a useful place, so the window's screen is used instead. If
  // neither gives a valid area, the window is not moved.
  if (over && over->isVisible()) {
    area = over->frameGeometry();
  } else if (const QScreen* s = window->screen()) {
    area = s->availableGeometry();
  }
  if (area.isValid()) window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

int ShutdownAnswer(int buttonCount) {
  // 1 button gives MessageClosed, 2 gives MessageNo, and 3 or more give MessageCancel. Zero or
  // negative counts also give MessageClosed.
  return buttonCount >= 3 ? MessageCancel : buttonCount == 2 ? MessageNo : MessageClosed;
}

void SetMessageBoxResponder(MessageBoxResponder r) { responder() = std::move(r); }

MessageBoxResponder CurrentMessageBoxResponder() { return responder(); }

MessageBoxGeometry MessageBoxGeometryFor(int widthChars, int lineCount, int buttonCount) {
  MessageBoxGeometry g;
  const qint64 p = 24 * qint64(widthChars);
  // The width follows the text. widthChars 10 gives p = 240 and the minimum width of 300;
  // widthChars 20 gives 480 + 14 = 494; widthChars 30 gives 720, capped at 598.
  const int width = p <= 312 ? 300 : p <= 584 ? static_cast<int>(p) + 14 : 598;
  const int labelTop = 18;
  const int labelHeight = 18 + 13 * lineCount;
  g.label = QRect(0, labelTop, width - 18, labelHeight);
  g.window = QSize(width, labelHeight + 110);
  const int top = labelTop + labelHeight + 12;
  // Counts other than 1 and 2, including 0, are laid out as three buttons.
  const int shown = buttonCount == 1 ? 1 : buttonCount == 2 ? 2 : 3;
  // The centring uses the caller's button count, as the design does.
  int left = (width - buttonCount * (kButtonWidth + kButtonGap)) / 2;
  // Buttons the loop never reaches keep a default, empty QRect, which Prepare treats as hidden.
  QRect* places[] = {&g.yes, &g.no, &g.cancel};
  for (int i = 0; i < shown; ++i) {
    *places[i] = QRect(left, top, kButtonWidth, kButtonHeight);
    left += kButtonWidth + kButtonGap;
  }
  return g;
}

TFormMessage::TFormMessage(QWidget* owner) : QDialog(owner) {
  setObjectName("FormMessage");
  // Minimise and maximise buttons, no system menu and so no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  setFixedSize(376, 145);
  laMessage = new QLabel(this);
  laMessage->setObjectName("laMessage");
  laMessage->setGeometry(0, 0, 368, 80);
  laMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  laMessage->setTextFormat(Qt::PlainText);
  QFont font = laMessage->font();
  font.setPixelSize(15);
  font.setBold(true);
  laMessage->setFont(font);
  auto makeButton = [this](const char* name, int left, void (TFormMessage::*handler)()) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setGeometry(left, 96, kButtonWidth, kButtonHeight);
    // No auto-default, so only btnYes, made the default in Prepare, answers the Enter key.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  btnYes = makeButton("btnYes", 48, &TFormMessage::btnYesClick);
  btnNo = makeButton("btnNo", 136, &TFormMessage::btnNoClick);
  btnCancel = makeButton("btnCancel", 224, &TFormMessage::btnCancelClick);
}

TFormMessage::TFormMessage(const MessageBoxRequest& request, QWidget* owner) : TFormMessage(owner) {
  Prepare(request);
}

void TFormMessage::Prepare(const MessageBoxRequest& r) {
  // The title is the main window's language text, or empty when there is no main window.
  setWindowTitle(FormMain ? FormMain->LangText("MessageCaption") : QString());
  QPalette pal = laMessage->palette();
  pal.setColor(QPalette::WindowText, r.colour);
  laMessage->setPalette(pal);
  laMessage->setText(displayText(r.text));

  const MessageBoxGeometry g = MessageBoxGeometryFor(r.widthChars, r.lineCount, r.buttonCount);
  setFixedSize(g.window);
  laMessage->setGeometry(g.label);
  const std::pair<QPushButton*, QRect> buttons[] = {{btnYes, g.yes}, {btnNo, g.no}, {btnCancel, g.cancel}};
  for (const auto& [button, place] : buttons) {
    // A hidden button keeps its old geometry; only shown buttons are moved.
    button->setVisible(!place.isEmpty());
    if (!place.isEmpty()) button->setGeometry(place);
  }
  btnYes->setText(r.yesCaption);
  btnNo->setText(r.noCaption);
  btnCancel->setText(r.cancelCaption);
  btnYes->setDefault(true);
  btnYes->setFocus();
  centreOnOwner(this);
}

void TFormMessage::ShowAsNotice(const QString& caption, const QString& text, const QSize& size) {
  setWindowTitle(caption);
  laMessage->setText(displayText(text));
  for (QPushButton* b : {btnYes, btnNo, btnCancel}) b->hide();
  setFixedSize(size);
  // The label is inset 18 from the top and takes the width less 18 and the height less 36. Both
  // are clamped at 0 for very small sizes.
  laMessage->setGeometry(0, 18, std::max(0, size.width() - 18), std::max(0, size.height() - 36));
  centreOnOwner(this);
  // Not modal, so the call returns at once. repaint paints the window immediately instead of
  // waiting for the event loop.
  show();
  raise();
  repaint();
}

void TFormMessage::changeEvent(QEvent* event) {
  // Disabled through its owner, not on its own: enabled again.
  if (event->type() == QEvent::EnabledChange && !isEnabled() && !testAttribute(Qt::WA_ForceDisabled))
    setEnabled(true);
  QDialog::changeEvent(event);
}

void TFormMessage::btnYesClick() { done(MessageYes); }
void TFormMessage::btnNoClick() { done(MessageNo); }
void TFormMessage::btnCancelClick() { done(MessageCancel); }

int ShowMessageForm(const QString& text, const QString& yesCaption, const QString& noCaption,
                    const QString& cancelCaption, int widthChars, int lineCount, int buttonCount,
                    const QColor& colour) {
  const MessageBoxRequest r{text, yesCaption, noCaption, cancelCaption, widthChars, lineCount, buttonCount, colour};
  // A set responder answers every box, even after a shutdown signal.
  if (responder()) return responder()(r);
  if (ShutdownSignals::Requested()) return ShutdownAnswer(buttonCount);
  // Each call owns its own window, so boxes opened from events while this one waits return
  // their own answers.
  TFormMessage box(r, FormMain);
  const int answer = box.exec();
  // A close through Escape or the window system rejects the dialog, and exec returns 0. Any code
  // other than the three answers becomes MessageClosed.
  return answer == MessageYes || answer == MessageNo || answer == MessageCancel ? answer : int(MessageClosed);
}

int ShowNotice(const QString& text) {
  const QString caption = FormMain ? FormMain->LangText("MessageButton04") : QString();
  // The text is padded with a line break on each side, and the width is its length less 2. A
  // 30-character text gives 28, so p = 672 and the width is capped at 598.
  return ShowMessageForm("\r\n" + text + "\r\n", caption, QString(), QString(), static_cast<int>(text.size()) - 2, 3,
                         1, Qt::black);
}
