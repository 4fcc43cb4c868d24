#pragma once
// The program-wide message box. Returns 6 (yes), 7 (no), 2 (cancel) or 0 (closed without a button).
#include <QColor>
#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>

struct MessageBoxRequest {
  QString text;
  QString yesCaption;
  QString noCaption;
  QString cancelCaption;
  int widthChars = 0;
  int lineCount = 3;
  int buttonCount = 1;
  QColor colour = Qt::black;
};

enum MessageAnswer { MessageClosed = 0, MessageCancel = 2, MessageYes = 6, MessageNo = 7 };

int ShowMessageForm(const QString& text, const QString& yesCaption, const QString& noCaption,
                    const QString& cancelCaption, int widthChars, int lineCount, int buttonCount,
                    const QColor& colour);

// The answer a box gets when a shutdown signal closes it: cancel for three buttons, no for
// two, closed without a button for a notice. After a shutdown signal no box is shown and
// every ShowMessageForm call returns this answer at once.
int ShutdownAnswer(int buttonCount);

// Places `window` over the middle of `over` (or of the screen when `over` is not shown).
void CentreOver(QWidget* window, const QWidget* over);

// A notice with one button captioned MessageButton04 and the usual padding of the text.
int ShowNotice(const QString& text);

// Tests answer boxes without showing them. While a responder is set, every box goes to it.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);
MessageBoxResponder CurrentMessageBoxResponder();

// The box's geometry for a request (client sizes and places).
struct MessageBoxGeometry {
  QSize window;
  QRect label;
  QRect yes, no, cancel;  // an empty rectangle for a hidden button
};
MessageBoxGeometry MessageBoxGeometryFor(int widthChars, int lineCount, int buttonCount);

class QLabel;
class QPushButton;

// The box's window. ShowMessageForm builds it from a request; long operations also use it,
// without buttons, as a notice that they show and free themselves (ShowAsNotice).
class TFormMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMessage(QWidget* owner = nullptr);
  TFormMessage(const MessageBoxRequest& request, QWidget* owner = nullptr);

  // Caption, text, colour, geometry and buttons of a question or notice box.
  void Prepare(const MessageBoxRequest& request);
  // Shows the window without buttons and without waiting, at the given client size, and paints it.
  void ShowAsNotice(const QString& caption, const QString& text, const QSize& size);

  void btnYesClick();
  void btnNoClick();
  void btnCancelClick();

  QLabel* laMessage = nullptr;
  QPushButton* btnYes = nullptr;
  QPushButton* btnNo = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  // A box is a window of its own: when its owner disables itself while it works (the board
  // list's connection test), the box stays enabled and readable.
  void changeEvent(QEvent* event) override;
};
