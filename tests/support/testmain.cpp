// The shared test main: an offscreen QApplication, a temporary program folder and the
// message-box responder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "support/testenv.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir root;
  qputenv("ORVELKAM_TEST_ROOT", root.path().toUtf8());
  qputenv("ORVELKAM_HOME", (root.path() + "/home").toUtf8());
  qputenv("ORVELKAM_RUNTIME_DIR", (root.path() + "/run").toUtf8());
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new testenv::Environment);
  return RUN_ALL_TESTS();
}
