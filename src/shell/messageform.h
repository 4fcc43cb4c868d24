#pragma once
// The program-wide message box. Returns 6 (yes), 7 (no), 2 (cancel) or 0 (closed without a button).
#include <QColor>
#include <QDialog>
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

// A notice with one button captioned MessageButton04 and the usual padding of the text.
int ShowNotice(const QString& text);

// Tests answer boxes without showing them. While a responder is set, every box goes to it.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

class QLabel;
class QPushButton;

class TFormMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMessage(const MessageBoxRequest& request, QWidget* owner = nullptr);
  QLabel* Label1 = nullptr;
  QPushButton* BYes = nullptr;
  QPushButton* BNo = nullptr;
  QPushButton* BCancel = nullptr;
};
