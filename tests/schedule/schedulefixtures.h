/*
 * Test fixtures for the schedule tests. Two builders fill a ScheduleVocabulary with name lists:
 * the Korean one starts from a copy of the English one and overwrites only some entries.
 * MainWindowTest gives each test a TFormMain built on a fresh program folder. Its SetUp runs in a
 * fixed order: the base folder setup, then the subclass hook, then the settings file, and only
 * then the window. Each test is left with the window's boot timer stopped and no message boxes
 * queued.
 */
#pragma once
// Name lists of the schedule tests: the English and Korean defaults of the language file.
#include <QString>
#include <QTableWidget>
#include <QTimer>

#include <memory>

#include "schedule/schedulecells.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace schedtest {

// Fills 100 file-type names: five fixed names, then runs that are numbered from 01 and padded to
// two digits. For example, k=5 gives "Spare01", k=20 gives "Info.01" and k=50 gives "Message01".
inline ScheduleVocabulary EnglishVocabulary() {
  ScheduleVocabulary v;
  const QStringList first = {"Text Image", "MiddleText", "SmallText", "Graphic Image", "Video Image"};
  for (int k = 0; k < 5; ++k) v.FileTypeNames[k] = first[k];
  for (int k = 5; k < 20; ++k) v.FileTypeNames[k] = QStringLiteral("Spare%1").arg(k - 4, 2, 10, QLatin1Char('0'));
  for (int k = 20; k < 25; ++k) v.FileTypeNames[k] = QStringLiteral("Info.%1").arg(k - 19, 2, 10, QLatin1Char('0'));
  for (int k = 25; k < 50; ++k) v.FileTypeNames[k] = QStringLiteral("Measure%1").arg(k - 24, 2, 10, QLatin1Char('0'));
  for (int k = 50; k < 100; ++k) v.FileTypeNames[k] = QStringLiteral("Message%1").arg(k - 49, 2, 10, QLatin1Char('0'));
  const QStringList effects = {"NoEffect", "Random", "Shift", "Wipe", "Blind", "Curtain", "Blink", "Equalizer", "Scroll", "Test"};
  for (int e = 0; e < 10; ++e) v.EffectNames[e] = effects[e];
  const QStringList dirs = {"NoDir", "Up", "Down", "Left", "Right", "ClearUp", "ClearDown", "ClearLeft", "ClearRight",
                            "Hori. Side", "Hori. Center", "Vert. Side", "Vert. Center", "In", "Out", "Reverse", "Red",
                            "Green", "1Line", "2Line", "3Line", "4Line", "5Line", "None", "ClearNone"};
  for (int d = 0; d < 25; ++d) v.DirectionNames[d] = dirs[d];
  // Directions 25 to 38 are numbered with d+1, so they run from "MsgDir26" to "MsgDir39".
  for (int d = 25; d < 39; ++d) v.DirectionNames[d] = QStringLiteral("MsgDir%1").arg(d + 1);
  // This must come after the loop, which would otherwise overwrite it.
  v.DirectionNames[26] = "ShiftLeft";
  // This is the same text as direction 23. The save tests rely on that overlap when a cell carries
  // text but no value.
  v.NoEffectText = "None";
  v.MaxSpeedText = "Max";
  v.MinSpeedText = "Min";
  return v;
}

inline ScheduleVocabulary KoreanVocabulary() {
  // Entries not overwritten below stay English, such as effects 2 to 9, the spare names and the
  // MsgDir names.
  ScheduleVocabulary v = EnglishVocabulary();
  v.FileTypeNames[0] = QString::fromUtf8("텍스트이미지");
  v.FileTypeNames[3] = QString::fromUtf8("그래픽이미지");
  v.FileTypeNames[4] = QString::fromUtf8("동영상이미지");
  for (int k = 20; k < 25; ++k) v.FileTypeNames[k] = QString::fromUtf8("정보문구%1").arg(k - 19, 2, 10, QLatin1Char('0'));
  for (int k = 25; k < 50; ++k) v.FileTypeNames[k] = QString::fromUtf8("측정문구%1").arg(k - 24, 2, 10, QLatin1Char('0'));
  for (int k = 50; k < 100; ++k) v.FileTypeNames[k] = QString::fromUtf8("일반문구%1").arg(k - 49, 2, 10, QLatin1Char('0'));
  v.EffectNames[0] = QString::fromUtf8("효과 없음");
  v.EffectNames[1] = QString::fromUtf8("자동 효과");
  v.DirectionNames[0] = QString::fromUtf8("방향 없음");
  v.DirectionNames[23] = QString::fromUtf8("효과 없음");
  v.DirectionNames[24] = QString::fromUtf8("삭제후효과없음");
  // Unlike in English, this text differs from direction 23's name, so an unused zone's text-only
  // cell reads back as -1.
  v.NoEffectText = QString::fromUtf8("사용 안함");
  v.MaxSpeedText = QString::fromUtf8("가장빠름");
  v.MinSpeedText = QString::fromUtf8("가장늦음");
  return v;
}

// A main window on a fresh program folder (English texts, a 6 x 2 board) with its boot timer
// stopped and no box left over from its start.
class MainWindowTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    testenv::ProgramFolderTest::SetUp();
    // Runs before the settings file is written and before the window exists.
    beforeMainWindow();
    writeFile("orvelkam.ini", "[Main]\r\nLang=english\r\nModuleWidth=6\r\nModuleHeight=2\r\n");
    form = std::make_unique<TFormMain>();
    form->FormCreate();
    // Stopped right after FormCreate, so the test drives the window itself.
    form->BootTimer->stop();
    // Drains the boxes shown during start-up, so tests see only the ones their own steps cause.
    testenv::TakeShownBoxes();
  }
  void TearDown() override {
    // Closes the window before it is destroyed. File requests queued during the test are then
    // drained before the folder is removed.
    form->CloseWithoutAsking();
    form.reset();
    testenv::TakeFileRequests();
    testenv::ProgramFolderTest::TearDown();
  }
  // Runs on the fresh program folder before the main window is made.
  virtual void beforeMainWindow() {}
  // The reference is valid only while form is alive, between SetUp and TearDown.
  QTableWidget& grid() { return *form->StringGrid; }

  std::unique_ptr<TFormMain> form;
};

}  // namespace schedtest
