// The main window stays on the screen whatever board size the settings give.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#include "platform/tick.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace {

class ScreenFitTest : public testenv::ProgramFolderTest {
 protected:
  void TearDown() override {
    if (form) form->CloseWithoutAsking();
    form.reset();
    testenv::ProgramFolderTest::TearDown();
  }
  // Starts the main window with the board size in the settings file on a 1280 x 1024 screen
  // (the real screen under a display server, a stand-in for it offscreen).
  void start(const QByteArray& width, const QByteArray& height) {
    writeFile("orvelkam.ini", "[Main]\r\nModuleWidth=" + width + "\r\nModuleHeight=" + height + "\r\n");
    form = std::make_unique<TFormMain>();
    if (offscreen()) form->Layout.ScreenArea = [] { return QRect(0, 0, 1280, 1024); };
    form->FormCreate();
    form->show();
    for (int i = 0; i < 10; ++i) ProcessMessages();
  }
  static bool offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
  // A control's place in the window's client area.
  QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); }

  std::unique_ptr<TFormMain> form;
};

TEST_F(ScreenFitTest, TallBoardsKeepTheWholeWindowOnTheScreen) {
  // 6 x 99 comes from the settings; 31 x 99 (a board of the board list) is set while the
  // program runs, as a change of the board size does.
  const struct {
    int width, height;
  } boards[] = {{6, 99}, {31, 99}};
  for (const auto& b : boards) {
    SCOPED_TRACE(std::to_string(b.width) + " x " + std::to_string(b.height));
    start(b.width == 6 ? "6" : "8", b.width == 6 ? "99" : "2");
    if (b.width != 6) {
      form->Settings.Main.ModuleWidth = b.width;
      form->Settings.Main.ModuleHeight = b.height;
      form->LayOutPreviewGeometry();
      form->FormResize();
      for (int i = 0; i < 10; ++i) ProcessMessages();
    }
    ASSERT_EQ(form->PBoardSide->height(), 16 * b.height + 10);
    const QRect area = form->AvailableScreenArea();
    ASSERT_EQ(area.size(), QSize(1280, 1024));
    EXPECT_TRUE(area.contains(form->frameGeometry())) << form->frameGeometry().y() << " "
                                                      << form->frameGeometry().height();
    // Grid, its buttons and the log are inside the window with room to be used.
    const QRect client = form->rect();
    for (const QWidget* w : std::initializer_list<const QWidget*>{form->StringGrid, form->PanelSchButton, form->BNew,
                                                                  form->BDupe, form->BLogClear, form->RichEditLog})
      EXPECT_TRUE(client.contains(inWindow(w))) << w->objectName().toStdString();
    EXPECT_GE(form->StringGrid->height(), 100);
    EXPECT_GE(form->RichEditLog->height(), 60);
    // The board's picture scrolls inside the preview instead.
    EXPECT_GT(form->PBoardSide->height(), form->PanelBoardScroll->viewport()->height());
    EXPECT_GT(form->PanelBoardScroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(form->PanelBoardScroll->horizontalScrollBar()->maximum(), 0);  // it is narrow enough
    EXPECT_GE(form->PanelBoardHolder->height(), form->PBoardSide->geometry().bottom() + 1);

    if (const QByteArray file = qgetenv("ORVELKAM_SCREENSHOT_TALL"); !file.isEmpty() && b.width == 6) {
      const QPixmap shot = offscreen() ? form->grab() : form->screen()->grabWindow(0);
      EXPECT_TRUE(shot.save(QString::fromLocal8Bit(file)));
    }
    form->CloseWithoutAsking();
    form.reset();
  }
}

TEST_F(ScreenFitTest, SmallBoardKeepsTheDesignSize) {
  start("6", "2");
  EXPECT_EQ(form->height(), 796);
  EXPECT_EQ(form->PanelBoardScroll->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(form->PanelBoardScroll->horizontalScrollBar()->maximum(), 0);
}

// A size no board has is replaced by the default, with a red line in the log.
TEST_F(ScreenFitTest, UnusableBoardSizeFromTheSettingsIsReplaced) {
  const struct {
    const char* width;
    const char* height;
  } sizes[] = {{"100000", "100000"}, {"0", "2"}, {"256", "1"}, {"6", "-1"}, {"32", "21"}, {"31", "99"}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::string(s.width) + " x " + s.height);
    start(s.width, s.height);
    EXPECT_EQ(form->Settings.Main.ModuleWidth, 6);
    EXPECT_EQ(form->Settings.Main.ModuleHeight, 2);
    EXPECT_EQ(form->height(), 796);
    const QString expected = QString("The board size %1 x %2 ").arg(s.width, s.height);
    bool red = false;
    for (QTextBlock block = form->RichEditLog->document()->begin(); block.isValid(); block = block.next()) {
      if (!block.text().contains(expected)) continue;
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().text().contains(expected)) red = it.fragment().charFormat().foreground().color() == Qt::red;
    }
    EXPECT_TRUE(red) << form->RichEditLog->toPlainText().toStdString();
    // The settings file is written back with the size in use.
    EXPECT_TRUE(readFile("orvelkam.ini").contains("\r\nModuleWidth=6\r\nModuleHeight=2\r\n"));
    form->CloseWithoutAsking();
    form.reset();
  }
  // The largest legal boards stay as they are.
  for (const auto& s : {std::pair{"255", "2"}, std::pair{"32", "20"}, std::pair{"1", "255"}}) {
    start(s.first, s.second);
    EXPECT_EQ(form->Settings.Main.ModuleWidth, QByteArray(s.first).toInt());
    EXPECT_EQ(form->Settings.Main.ModuleHeight, QByteArray(s.second).toInt());
    EXPECT_TRUE(form->AvailableScreenArea().contains(form->frameGeometry()));
    form->CloseWithoutAsking();
    form.reset();
  }
}

}  // namespace
