#pragma once
// An editor window of the text-image area over a main window on a fresh program folder with a
// board of 6 x 2 modules.
#include <QDir>

#include <memory>

#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/tformtext.h"

namespace texttest {

template <class Editor>
class EditorWindowTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    form = std::make_unique<TFormMain>();
    form->FormCreate();
    form->Settings.Main.ModuleWidth = 6;
    form->Settings.Main.ModuleHeight = 2;
  }
  void TearDown() override {
    editor.reset();
    form->CloseWithoutAsking();
    form.reset();
    ProgramFolderTest::TearDown();
  }

  std::unique_ptr<TFormMain> form;
  std::unique_ptr<Editor> editor;
};

// The text-image editor's board: two forms wide, image texts shown, with its two folders.
class TextEditorWindowTest : public EditorWindowTest<TFormText> {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    auto& m = form->Settings.Main;
    m.ShowImageText = 1;
    m.FormWidth = 2;
    m.QIDRType = 1;
    QDir().mkpath(path("Data/Text"));
    QDir().mkpath(path("Data/Image"));
  }
};

}  // namespace texttest
