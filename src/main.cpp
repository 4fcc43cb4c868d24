// The program's entry point: single instance, main window, board-list window, message loop.
#include <QApplication>

#include "shell/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("orvelkam");
  return RunProgram();
}
