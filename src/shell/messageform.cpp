#include "shell/messageform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/tformmain.h"

namespace {
MessageBoxResponder& responder() {
  static MessageBoxResponder r;
  return r;
}
}  // namespace

void SetMessageBoxResponder(MessageBoxResponder r) { responder() = std::move(r); }

TFormMessage::TFormMessage(const MessageBoxRequest& r, QWidget* owner) : QDialog(owner) {
  setObjectName("FormMessage");
  if (FormMain) setWindowTitle(FormMain->LangText("MessageCaption"));
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(r.text, this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  QPalette pal = Label1->palette();
  pal.setColor(QPalette::WindowText, r.colour);
  Label1->setPalette(pal);
  layout->addWidget(Label1);
  auto* buttons = new QHBoxLayout;
  auto addButton = [&](const char* name, const QString& caption, int answer) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
    buttons->addWidget(b);
    return b;
  };
  BYes = addButton("BYes", r.yesCaption, MessageYes);
  if (r.buttonCount >= 2) BNo = addButton("BNo", r.noCaption, MessageNo);
  if (r.buttonCount >= 3) BCancel = addButton("BCancel", r.cancelCaption, MessageCancel);
  layout->addLayout(buttons);
  BYes->setDefault(true);
}

int ShowMessageForm(const QString& text, const QString& yesCaption, const QString& noCaption,
                    const QString& cancelCaption, int widthChars, int lineCount, int buttonCount,
                    const QColor& colour) {
  MessageBoxRequest r{text, yesCaption, noCaption, cancelCaption, widthChars, lineCount, buttonCount, colour};
  if (responder()) return responder()(r);
  TFormMessage box(r, FormMain);
  const int answer = box.exec();
  return answer == QDialog::Rejected ? MessageClosed : answer;
}

int ShowNotice(const QString& text) {
  const QString caption = FormMain ? FormMain->LangText("MessageButton04") : QString();
  return ShowMessageForm("\r\n" + text + "\r\n", caption, QString(), QString(), static_cast<int>(text.size()) - 2, 3,
                         1, Qt::black);
}
