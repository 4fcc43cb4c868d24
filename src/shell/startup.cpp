#include "shell/startup.h"

#include <QApplication>

#include "link/tformuserset.h"
#include "platform/fontmap.h"
#include "platform/notice.h"
#include "platform/shutdownsignals.h"
#include "platform/singleinstance.h"
#include "shell/tformmain.h"

int RunProgram() {
  SingleInstance instance(QString::fromLatin1(kInstanceLockName));
  if (!instance.acquire()) {
    ShowPlatformNotice(QString::fromUtf8("프로그램이 이미 실행중입니다"), QString::fromUtf8("확인"));
    return 0;
  }
  QApplication::setQuitOnLastWindowClosed(false);
  FontMap::useForProgram();
  auto* form = new TFormMain;
  form->FormCreate();
  (new TFormUserSet(form))->FormCreate();  // the board-list window, kept for the run
  ShutdownSignals::Install([] {
    if (FormMain) FormMain->CloseWithoutAsking();
  });
  form->show();
  QApplication::exec();
  delete form;
  instance.release();
  return 0;
}
