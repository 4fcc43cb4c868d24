#pragma once
// The picture benchmarks' program folder, and a main window whose board data files they build:
// a board of the given size and a schedule file of one picture row, in the program folder
// ORVELKAM_HOME names.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "schedule/schedulefile.h"
#include "shell/tformmain.h"

namespace benchboard {

// A temporary program folder, named by ORVELKAM_HOME while it lives, with its picture folder.
class ProgramFolder {
 public:
  ProgramFolder() {
    qputenv("ORVELKAM_HOME", (dir_.path() + "/").toUtf8());
    QDir().mkpath(images());
  }
  QString path(const QString& relative) const { return dir_.path() + "/" + relative; }
  QString images() const { return path("Data/Image/"); }

 private:
  QTemporaryDir dir_;
};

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
