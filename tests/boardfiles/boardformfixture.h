#pragma once
// A main window on a fresh program folder with a 12 x 2 module board (two forms of 6 modules)
// and rows of the schedule filled in memory.
#include <QByteArray>

#include <memory>

#include "schedule/schedulerow.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace boardtest {

class BoardFormTest : public testenv::ProgramFolderTest {
 protected:
  std::unique_ptr<TFormMain> form;

  void SetUp() override {
    ProgramFolderTest::SetUp();
    form = std::make_unique<TFormMain>();
    form->Settings.Main.ModuleWidth = 6;
    form->Settings.Main.ModuleHeight = 2;
    form->Settings.Main.DivisionHeight = 1;
    form->Settings.Main.PacketKind = 1;
    form->Settings.Main.FormWidth = 2;
    form->Lang.FileTypeNames[20] = "Time";
  }
  void TearDown() override {
    form.reset();
    ProgramFolderTest::TearDown();
  }

  // Appends a row of `kind` naming `name` whose first zone holds `pages` pages.
  ScheduleRow& addRow(int kind, const QByteArray& name, int pages = 1) {
    ScheduleRow& row = form->Schedule.ScheduleTable[size_t(form->Schedule.ScheduleRowCount++)];
    row = ScheduleRow{};
    row.ContentKind = int8_t(kind);
    row.setContentNameBytes(name);
    row.Zones[0] = {3, 5, pages, 20, 4};
    row.Zones[1] = {-1, -1, 0, 0, 0};
    return row;
  }
};

}  // namespace boardtest
