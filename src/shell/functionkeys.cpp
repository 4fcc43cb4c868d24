/*
 * An application-wide key filter turns presses of F1, F3, F4, F6, F7 and F9 into showing or hiding
 * controls of the main window or of one of its open dialogs. It never consumes the key. The filter
 * is parented to the main window, so Qt removes it from the application when that window is
 * destroyed.
 */
#include "shell/functionkeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "shell/tformmain.h"

namespace {

void Toggle(QWidget* w) {
  if (w) w->setVisible(!w->isVisible());
}

// The open dialog of a design name, when the main window holds one.
QWidget* OpenDialogNamed(const void* held, const char* name) {
  // The main window's field serves only as a sign that the dialog is open. The widget itself is
  // found among the top-level windows by its object name.
  if (!held) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

}  // namespace

FunctionKeyFilter::FunctionKeyFilter(TFormMain& form) : QObject(&form), form_(form) {}

void FunctionKeyFilter::ApplicationEvents1ShortCut(int key) {
  TFormMain& f = form_;
  switch (key) {
    case Qt::Key_F1:
      if (QWidget* dialog = OpenDialogNamed(f.OpenComPortDialog, "FormComPort")) {
        Toggle(dialog->findChild<QWidget*>("GroupBox1"));
        Toggle(dialog->findChild<QWidget*>("rbCDMA"));
      }
      break;
    case Qt::Key_F3:
      if (f.BReset) f.BReset->show();
      break;
    case Qt::Key_F4:
      if (f.BReset) f.BReset->hide();
      break;
    case Qt::Key_F6:
      Toggle(f.SendForm);
      break;
    case Qt::Key_F7:
      if (QWidget* dialog = OpenDialogNamed(f.OpenServerTextDialog, "FormGolfDataTime"))
        Toggle(dialog->findChild<QWidget*>("rgKind"));
      break;
    case Qt::Key_F9:
      if (f.NPLCSet) f.NPLCSet->setVisible(!f.NPLCSet->isVisible());
      break;
    default:
      break;
  }
}

bool FunctionKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  // Propagation hands the same QKeyEvent object to each parent in turn. Remembering its address
  // means a press acts once. Clearing it on release lets the next press act, even if the new event
  // reuses that address.
  if (event->type() == QEvent::KeyRelease) lastEvent_ = nullptr;
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() && event != lastEvent_) {
    lastEvent_ = event;
    ApplicationEvents1ShortCut(static_cast<QKeyEvent*>(event)->key());
  }
  return false;  // the key always reaches the focused control too
}

void InstallFunctionKeys(TFormMain& form) { qApp->installEventFilter(new FunctionKeyFilter(form)); }
