#pragma once
// What the preview's item tests share: a program folder of their own, the virtual clock that
// drives the preview's timers and a main window on the small board most items play on.
#include <QDir>
#include <QString>

#include <initializer_list>
#include <memory>

#include "preview/previewtimer.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace previewtest {

class PreviewFolderTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    clock_ = std::make_unique<VirtualClock>();
    main_ = std::make_unique<TFormMain>();
  }
  // A test that made a preview deletes it first.
  void TearDown() override {
    main_.reset();
    clock_.reset();
    ProgramFolderTest::TearDown();
  }
  void board(int w, int h) {
    main_->Settings.Main.ModuleWidth = w;
    main_->Settings.Main.ModuleHeight = h;
  }
  // 6 × 2 modules scanned by rows, at effect speed 2.
  void smallBoard() {
    board(6, 2);
    main_->Settings.Main.Direct = 1;
    main_->Settings.Bright.EffectSpeed = 2;
  }
  // Makes these folders of the program folder.
  void makeFolders(std::initializer_list<QString> dirs) {
    for (const QString& dir : dirs) QDir().mkpath(main_->Folders.AppDir + dir);
  }

  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<TFormMain> main_;
};

}  // namespace previewtest
