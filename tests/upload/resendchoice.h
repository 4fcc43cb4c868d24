#pragma once
// Answers the resend question of an upload (which animation files go again) whenever it is
// open, for as long as it lives: Send with every animation ticked, or Cancel.
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "upload/tformtransferoption.h"

namespace uploadtest {

class AnswerResendChoice {
 public:
  // asked, when given, becomes true once the question has been answered.
  explicit AnswerResendChoice(int answer = TFormTransferOption::kSend, bool* asked = nullptr) {
    QObject::connect(&timer_, &QTimer::timeout, [answer, asked] {
      auto* d = qobject_cast<TFormTransferOption*>(QApplication::activeModalWidget());
      if (!d) return;
      if (asked) *asked = true;
      if (answer == TFormTransferOption::kSend) {
        d->RadioButtonSelectAll->click();
        d->BitBtnOk->click();
      } else {
        d->BCancel->click();
      }
    });
    timer_.start(1);
  }

 private:
  QTimer timer_;
};

}  // namespace uploadtest
