#pragma once
// Clicks the transfer window's Cancel once a condition holds while an upload runs.
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "link/commands.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "support/boardemulator.h"

namespace uploadtest {

class CancelWhen {
 public:
  CancelWhen(TFormMain& form, std::function<bool()> ready) : ready_(std::move(ready)) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &form] {
      if (ready_() && form.TransferForm) {
        form.TransferForm->BCancel->click();
        timer_.stop();
      }
    });
    timer_.start(0);
  }

 private:
  std::function<bool()> ready_;
  QTimer timer_;
};

// Cancels as soon as the board has taken a file block.
class CancelAtFileBlock : public CancelWhen {
 public:
  CancelAtFileBlock(TFormMain& form, const testenv::BoardEmulator& board)
      : CancelWhen(form, [&board] {
          return !board.frames().empty() && board.frames().back().command == CmdFrameFileBlock;
        }) {}
};

}  // namespace uploadtest
