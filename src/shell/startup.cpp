#include "shell/startup.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "link/tformuserset.h"
#include "platform/appdir.h"
#include "platform/fontmap.h"
#include "platform/notice.h"
#include "platform/shutdownsignals.h"
#include "platform/singleinstance.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

bool g_mainLoopRunning = false;

// Every open box and modal dialog gets its cancel or no answer; open menus close.
void CloseOpenBoxes() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (auto* box = qobject_cast<TFormMessage*>(w)) {
      if (box->isModal()) box->done(ShutdownAnswer(box->btnCancel->isVisible() ? 3 : box->btnNo->isVisible() ? 2 : 1));
    } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
      if (dialog->isModal()) dialog->reject();
    } else if (auto* menu = qobject_cast<QMenu*>(w)) {
      menu->close();
    }
  }
}

// A shutdown signal: the boxes close first; the main window closes without asking once the
// start-up is over and no box's loop is left on the stack (closing from inside a box would
// run the closing steps under the code that opened it).
void CloseForShutdown() {
  CloseOpenBoxes();
  if (FormMain) FormMain->Run.AbortFlag = 1;
  if (!g_mainLoopRunning || QThread::currentThread()->loopLevel() > 1) {
    QTimer::singleShot(20, &CloseForShutdown);
    return;
  }
  if (FormMain) FormMain->CloseWithoutAsking();
}

QString FolderNotice(const QString& folder, const QString& reason) {
  return QString::fromUtf8("프로그램 폴더를 만들거나 쓸 수 없습니다.\nThe program folder cannot be created or written.\n\n") +
         folder + "\n" + reason;
}

}  // namespace

int RunProgram() {
  // Before anything can show a box: a shutdown signal closes the boxes and then the program.
  ShutdownSignals::Install(&CloseForShutdown);
  QString reason;
  if (!ProgramFolder::Prepare(&reason)) {
    ShowPlatformNotice(FolderNotice(ProgramFolder::AppDir(), reason), QString::fromUtf8("확인"));
    return 1;
  }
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
  form->show();
  g_mainLoopRunning = true;
  QApplication::exec();
  g_mainLoopRunning = false;
  delete form;
  instance.release();
  return 0;
}
