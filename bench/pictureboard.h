#pragma once
// A main window whose board data files the picture benchmarks build: a board of the given size
// and a schedule file of one picture row, in the program folder ORVELKAM_HOME names.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "schedule/schedulefile.h"
#include "shell/tformmain.h"

namespace benchboard {

struct PictureBoard {
  std::unique_ptr<TFormMain> form;
  QString schedule;  // the schedule file to build from
};

inline PictureBoard MakePictureBoard(int moduleWidth, int moduleHeight, const QByteArray& picture,
                                     const QString& scheduleName) {
  PictureBoard board{std::make_unique<TFormMain>(), QString()};
  MainSection& m = board.form->Settings.Main;
  m.ModuleWidth = moduleWidth;
  m.ModuleHeight = moduleHeight;
  m.DivisionHeight = 1;
  m.PacketKind = 1;
  m.FormWidth = 2;
  m.Direct = 1;
  std::vector<ScheduleRow> rows(1);
  rows[0].ContentKind = 3;
  rows[0].setContentNameBytes(picture);
  rows[0].Zones[0] = {3, 5, 1, 20, 4};
  board.schedule = board.form->Folders.AppDir + board.form->Folders.SchDir + "/" + scheduleName;
  WriteScheduleFile(board.schedule, rows);
  return board;
}

}  // namespace benchboard
