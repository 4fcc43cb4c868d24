#pragma once
// Answers the resend question of an upload (which animation files go again) whenever it is
// open, for as long as it lives: Send with every animation ticked, or Cancel.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

#include "upload/tformtransferoption.h"

namespace uploadtest {

class AnswerResendChoice {
 public:
  // asked, when given, becomes true once the question has been answered; schedules, when
  // given, gets the schedule each question named.
  explicit AnswerResendChoice(int answer = TFormTransferOption::kSend, bool* asked = nullptr,
                              QStringList* schedules = nullptr) {
    QObject::connect(&timer_, &QTimer::timeout, [answer, asked, schedules] {
      auto* d = qobject_cast<TFormTransferOption*>(QApplication::activeModalWidget());
      if (!d) return;
      if (asked) *asked = true;
      if (schedules) *schedules << d->LabelSchedule->text();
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
