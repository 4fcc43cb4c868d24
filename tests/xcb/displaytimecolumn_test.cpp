// The Display Time column of the schedule grid shows its whole 29-character text at the main
// window's size in both languages; a cell whose text is cut shows the whole text on hover.
#include <gtest/gtest.h>

#include <QDir>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

#include "schedule/schedulecells.h"
#include "schedule/schedulegrid.h"
#include "shell/tformmain.h"
#include "xcbfixture.h"

namespace {

class DisplayTimeColumnTest : public xcbtest::MainWindowOnDisplay {};

TEST_F(DisplayTimeColumnTest, WholeTextShownInEveryLayoutAndLanguage) {
  const QString folder = qEnvironmentVariable("ORVELKAM_SHOTS");
  const QString text = QStringLiteral("12/24-18:30 ~ 12/31-23:59_064");
  ASSERT_EQ(text.size(), kDisplayWindowTextLength);
  ASSERT_TRUE(xcbtest::ShowActive(*form));
  const QSize size = form->size();  // the size the program opens with
  for (const char* language : {"english", "korea"}) {
    form->LoadLanguage(language);
    for (const int zones : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << language << " " << zones << " zones");
      form->Settings.Main.FormWidth = zones;
      form->Settings.User.FlagViewSchTime = 1;
      form->Run.SkipSavePrompt = 1;
      form->BNewClick();
      form->resize(size);
      xcbtest::Settle(80);
      QTableWidget& grid = *form->StringGrid;
      const int column = MainScheduleGridLayout().columnOf(ColumnRole::DisplayTime, 0);
      ASSERT_GT(column, 0);
      SetGridCell(grid, 1, column, {text, {}});
      const int needed = grid.fontMetrics().horizontalAdvance(text);
      EXPECT_GE(grid.columnWidth(column), needed + 4) << "window " << form->width();
      // The whole grid still fits its window: no column runs out of sight.
      int total = 0;
      for (int c = 0; c < grid.columnCount(); ++c) total += grid.columnWidth(c);
      EXPECT_LE(total, grid.viewport()->width());

      // Narrowed by the user, the cell shows its whole text on hover.
      grid.setColumnWidth(column, needed / 2);
      const QRect cell = grid.visualRect(grid.model()->index(1, column));
      QHelpEvent hover(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
      QApplication::sendEvent(grid.viewport(), &hover);
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), text);
      QToolTip::hideText();
      form->FormResize();
      xcbtest::Settle(50);
      if (!folder.isEmpty() && zones == 3) {
        QDir().mkpath(folder);
        form->screen()->grabWindow(form->winId()).save(folder + "/displaytime-" + language + ".png");
      }
    }
  }
}

}  // namespace
