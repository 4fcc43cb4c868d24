// The shared test main: an offscreen QApplication, a temporary program folder and the
// message-box responder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "support/boardemulator.h"
#include "support/testenv.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The real-display tests need an X server; without one they are skipped, not failed.
  if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "no X display (DISPLAY is not set): skipped\n");
    return 77;
  }
  QTemporaryDir root;
  qputenv("ORVELKAM_TEST_ROOT", root.path().toUtf8());
  qputenv("ORVELKAM_HOME", (root.path() + "/home").toUtf8());
  qputenv("ORVELKAM_RUNTIME_DIR", (root.path() + "/run").toUtf8());
  QApplication app(argc, argv);
  // The serial ports "COMn" of the settings are pseudo-terminals here ("COM1" of a fresh
  // settings file is opened at start), never the machine's own ports.
  testenv::PtyPair com1;
  QString error;
  QDir().mkpath(root.path() + "/com");
  if (com1.start(&error))
    QFile::link(com1.programEnd(), root.path() + "/com/ttyS0");
  else
    std::fprintf(stderr, "no pseudo-terminal for COM1: %s\n", qPrintable(error));
  qputenv("ORVELKAM_COM_DEVICE_PREFIX", (root.path() + "/com/ttyS").toUtf8());
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new testenv::Environment);
  return RUN_ALL_TESTS();
}
