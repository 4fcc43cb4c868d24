// The schedule grid's in-place lists on a real display: opened by a double-click and by Enter,
// they stay open until the user chooses, and a choice by keyboard or mouse reaches the cell and
// the schedule.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "platform/bitmapfile.h"
#include "schedule/gridcelleditor.h"
#include "schedule/schedulesave.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "xcbfixture.h"

namespace {

using xcbtest::Mouse;

class ScheduleListsTest : public xcbtest::MainWindowOnDisplay {
 protected:
  void TearDown() override {
    SetMessageBoxResponder(boxes_);
    xcbtest::MainWindowOnDisplay::TearDown();
  }

  // A new schedule of the zone count on the shown, active main window.
  void newSchedule(int formWidth) {
    form->Settings.Main.FormWidth = formWidth;
    form->Settings.User.FlagViewSchTime = 1;
    form->Run.SkipSavePrompt = 1;
    form->BNewClick();
    ASSERT_TRUE(xcbtest::ShowActive(*form));
  }
  QString cell(int row, int column) { return GridCellAt(grid(), row, column).Text; }
  void setCell(int row, int column, const QString& text) { SetGridCell(grid(), row, column, {text, {}}); }
  GridCellEditor* editor() { return qobject_cast<GridCellEditor*>(form->Schedule.CellEditor.data()); }

  // Makes the cell current with a click, then opens its editor by Enter or by a double-click.
  GridCellEditor* open(int row, int column, Mouse how) {
    xcbtest::MouseOnCell(grid(), row, column, Mouse::Click);
    xcbtest::Settle(50);
    if (grid().currentRow() != row || grid().currentColumn() != column) {
      ADD_FAILURE() << "the click did not make cell " << row << "," << column << " current";
      return nullptr;
    }
    if (how == Mouse::Click)
      xcbtest::Key(Qt::Key_Return);
    else
      xcbtest::MouseOnCell(grid(), row, column, Mouse::DoubleClick);
    return editor();
  }
  // Chooses the item of the text in the open list with the arrow keys and Enter.
  void chooseByKeys(GridCellEditor* e, const QString& text) {
    const int target = e->findText(text);
    ASSERT_GE(target, 0) << text.toStdString() << " not offered";
    for (int i = 0; i <= e->count() && e->currentIndex() < target; ++i) xcbtest::Key(Qt::Key_Down);
    for (int i = 0; i <= e->count() && e->currentIndex() > target; ++i) xcbtest::Key(Qt::Key_Up);
    ASSERT_EQ(e->currentIndex(), target) << "the arrow keys did not reach the list";
    xcbtest::Key(Qt::Key_Return);
    xcbtest::Settle(50);
  }
  void chooseByMouse(GridCellEditor* e, const QString& text) {
    const int target = e->findText(text);
    ASSERT_GE(target, 0) << text.toStdString() << " not offered";
    xcbtest::ClickItem(e, target);
    xcbtest::Settle(50);
  }
  // The schedule record that grid row 1 stands for, as the schedule is saved.
  ScheduleRow savedRecord(int row) {
    const ScheduleSaveResult saved = BuildScheduleRecords(grid(), MainScheduleSaveContext());
    EXPECT_TRUE(saved.Ok) << saved.Error.toStdString();
    return saved.Rows.size() >= static_cast<size_t>(row) ? saved.Rows[row - 1] : ScheduleRow{};
  }
  // True when the editor is gone from view and the grid has the keyboard.
  testing::AssertionResult closedToTheGrid() {
    xcbtest::Settle(80);
    GridCellEditor* e = editor();
    if (e && xcbtest::ListOpen(e)) return testing::AssertionFailure() << "the list is still open";
    if (e && e->isVisible()) return testing::AssertionFailure() << "the editor is still shown";
    if (QApplication::focusWidget() != &grid()) return testing::AssertionFailure() << "the grid lost the keyboard";
    return testing::AssertionSuccess();
  }

  // The tests' box responder, put back after a test that lets the real box show.
  MessageBoxResponder boxes_ = CurrentMessageBoxResponder();

};

// Each list column of the two-zone layout, opened both ways and chosen both ways.
TEST_F(ScheduleListsTest, EveryListCellOpensStaysOpenAndCommits) {
  newSchedule(2);
  setCell(1, 1, "a.jpg");
  struct Case {
    int column;
    QString byKeys, byMouse;          // the items chosen
    QString keysNeighbour, mouseNeighbour;  // the direction cell after an effect choice, else empty
  };
  const Case cases[] = {
      {2, "Curtain", "Blink", "Hori. Center", "NoDir"},
      {3, "Red", "Green", "", ""},  // directions of Blink
      {4, "Blind", "Wipe", "ClearRight", "ClearUp"},
      {5, "ClearDown", "ClearLeft", "", ""},  // directions of Wipe
      {6, "50", "Min(250)", "", ""},
      {7, "120(2Min)", "30", "", ""},
  };
  setCell(1, 4, "Shift");
  setCell(1, 5, "ClearLeft");
  for (const Case& c : cases) {
    for (const Mouse how : {Mouse::Click, Mouse::DoubleClick}) {
      SCOPED_TRACE(testing::Message() << "column " << c.column << (how == Mouse::Click ? " by Enter" : " by double-click"));
      form->Run.ScheduleSaved = 1;
      GridCellEditor* e = open(1, c.column, how);
      ASSERT_NE(e, nullptr) << "no editor opened";
      EXPECT_TRUE(xcbtest::ListStaysOpen(e));
      EXPECT_TRUE(e->isVisible());
      EXPECT_EQ(form->Run.ScheduleSaved, 0);
      // The keyboard choice after Enter, the mouse choice after a double-click.
      const QString chosen = how == Mouse::Click ? c.byKeys : c.byMouse;
      const QString neighbour = how == Mouse::Click ? c.keysNeighbour : c.mouseNeighbour;
      if (how == Mouse::Click)
        chooseByKeys(e, chosen);
      else
        chooseByMouse(e, chosen);
      EXPECT_EQ(cell(1, c.column), chosen);
      if (!neighbour.isEmpty()) {
        EXPECT_EQ(cell(1, c.column + 1), neighbour);
      }
      EXPECT_TRUE(closedToTheGrid());
    }
  }
  // What the row now holds reaches the schedule record.
  const ScheduleRow record = savedRecord(1);
  EXPECT_EQ(record.Zones[0].Effect, static_cast<int>(EffectKind::Blink));
  EXPECT_EQ(record.Zones[0].Direction, static_cast<int>(EffectDirection::Green));
  EXPECT_EQ(record.Zones[1].Effect, static_cast<int>(EffectKind::Wipe));
  EXPECT_EQ(record.Zones[1].Direction, static_cast<int>(EffectDirection::ClearLeft));
  EXPECT_EQ(record.Zones[0].Speed, 250);
  EXPECT_EQ(record.Zones[0].StayTime, 30);
}

// The one-zone and three-zone layouts put speed and stay time elsewhere; their lists stay open too.
TEST_F(ScheduleListsTest, SpeedAndStayListsOfTheOtherLayouts) {
  struct Case {
    int formWidth, speedColumn, stayColumn;
  };
  for (const Case& c : {Case{1, 4, 5}, Case{3, 8, 9}}) {
    SCOPED_TRACE(c.formWidth);
    newSchedule(c.formWidth);
    setCell(1, 1, "a.jpg");
    GridCellEditor* e = open(1, c.speedColumn, Mouse::DoubleClick);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(xcbtest::ListStaysOpen(e));
    chooseByMouse(e, "Max(0)");
    EXPECT_EQ(cell(1, c.speedColumn), "Max(0)");
    e = open(1, c.stayColumn, Mouse::Click);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(xcbtest::ListStaysOpen(e));
    chooseByKeys(e, "3600(1Hour)");
    EXPECT_EQ(cell(1, c.stayColumn), "3600(1Hour)");
    const ScheduleRow record = savedRecord(1);
    EXPECT_EQ(record.Zones[0].Speed, 0);
    EXPECT_EQ(record.Zones[0].StayTime, 3600);
  }
}

// Escape, Left and Right close the list and write nothing; a click elsewhere in the grid hides it.
TEST_F(ScheduleListsTest, EscapeLeavingTheCellAndClickingElsewhere) {
  newSchedule(2);
  setCell(1, 1, "a.jpg");
  const QStringList before = {cell(1, 2), cell(1, 3), cell(1, 6)};

  GridCellEditor* e = open(1, 2, Mouse::DoubleClick);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(xcbtest::ListStaysOpen(e));
  xcbtest::Key(Qt::Key_Down);
  xcbtest::Key(Qt::Key_Down);
  xcbtest::Key(Qt::Key_Escape);
  EXPECT_TRUE(closedToTheGrid());
  EXPECT_EQ(form->Schedule.CellEditor, nullptr);
  EXPECT_EQ((QStringList{cell(1, 2), cell(1, 3), cell(1, 6)}), before);

  struct Leave {
    Qt::Key key;
    int column, columnAfter;
  };
  for (const Leave& l : {Leave{Qt::Key_Left, 3, 2}, Leave{Qt::Key_Right, 3, 4}, Leave{Qt::Key_Left, 1, 1}}) {
    SCOPED_TRACE(l.column);
    e = open(1, l.column, Mouse::Click);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(xcbtest::ListStaysOpen(e));
    xcbtest::Key(Qt::Key_Down);
    xcbtest::Key(l.key);
    EXPECT_TRUE(closedToTheGrid());
    EXPECT_EQ(grid().currentColumn(), l.columnAfter);
    EXPECT_EQ((QStringList{cell(1, 2), cell(1, 3), cell(1, 6)}), before);
  }
  EXPECT_EQ(cell(1, 1), "a.jpg");

  // A click on another cell while the list is open: the list and the editor go, nothing is written.
  for (const int column : {3, 6, 1}) {
    SCOPED_TRACE(column);
    e = open(1, column, Mouse::DoubleClick);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(xcbtest::ListStaysOpen(e));
    xcbtest::MouseOnCell(grid(), 1, 7, Mouse::Click);
    xcbtest::Settle(80);
    EXPECT_FALSE(xcbtest::ListOpen(e));
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ((QStringList{cell(1, 2), cell(1, 3), cell(1, 6)}), before);
    EXPECT_EQ(cell(1, 1), "a.jpg");
  }
}

// A choice by a press, a drag to the entry and the release there. The list's own arrow drops it
// down with the press; after a list opened by a double-click or by Enter, the press lands on
// one entry and the release on another. Only the release of the opening double-click is ignored.
TEST_F(ScheduleListsTest, PressDragAndReleaseChoose) {
  newSchedule(2);
  setCell(1, 1, "a.jpg");

  // The speed list shown closed over its cell: its arrow is pressed and the pointer dragged to
  // an entry.
  grid().setCurrentCell(1, 6);
  auto* e = new GridCellEditor(form.get(), SpeedChoices(MainScheduleVocabulary()));
  form->Schedule.CellEditor = e;
  const QRect cellRect = grid().visualRect(grid().model()->index(1, 6));
  e->setGeometry(QRect(grid().viewport()->mapTo(form.get(), cellRect.topLeft()), QSize(120, e->sizeHint().height())));
  e->show();
  e->raise();
  ASSERT_TRUE(xcbtest::WaitFor([&] { return e->isVisible(); }));
  ASSERT_GE(e->findText("Min(250)"), 0);
  xcbtest::PressDragRelease(e, xcbtest::DropDownPoint(e), xcbtest::ListItem(e, e->findText("Min(250)")));
  EXPECT_TRUE(xcbtest::WaitFor([&] { return cell(1, 6) == "Min(250)"; }, 1000)) << cell(1, 6).toStdString();
  EXPECT_TRUE(closedToTheGrid());
  if (xcbtest::ListOpen(e)) form->CloseCellEditor();

  struct Case {
    Mouse how;
    int column;
    QString pressed, released;
  };
  const Case cases[] = {
      {Mouse::Click, 7, "30", "120(2Min)"},  // opened by Enter
      {Mouse::DoubleClick, 7, "10", "60"},
      {Mouse::DoubleClick, 6, "Max(0)", "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << (c.how == Mouse::Click ? " by Enter" : " by double-click"));
    e = open(1, c.column, c.how);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(xcbtest::ListStaysOpen(e));
    const int pressed = e->findText(c.pressed), released = e->findText(c.released);
    ASSERT_GE(pressed, 0);
    ASSERT_GE(released, 0);
    xcbtest::PressDragRelease(e->view()->viewport(), xcbtest::ItemPoint(e, pressed), xcbtest::ListItem(e, released));
    EXPECT_TRUE(xcbtest::WaitFor([&] { return cell(1, c.column) == c.released; }, 1000))
        << cell(1, c.column).toStdString();
    EXPECT_TRUE(closedToTheGrid());
    if (xcbtest::ListOpen(e)) form->CloseCellEditor();
  }
  const ScheduleRow record = savedRecord(1);
  EXPECT_EQ(record.Zones[0].Speed, 50);
  EXPECT_EQ(record.Zones[0].StayTime, 60);
}

// A picture imported through the Contents Name list: the kind picked with the mouse opens the
// picture dialog (answered by the tests' file responder).
TEST_F(ScheduleListsTest, PictureImportedThroughTheContentsNameList) {
  QImage image(96, 32, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(BitmapFile::save(path("Data/Image/p.bmp"), image));
  newSchedule(2);
  testenv::QueueFileChoices({path("Data/Image/p.bmp")});
  GridCellEditor* e = open(1, 1, Mouse::DoubleClick);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(xcbtest::ListStaysOpen(e));
  chooseByMouse(e, "Graphic Image");
  xcbtest::Settle(100);
  const std::vector<ScheduleFileRequest> asked = testenv::TakeFileRequests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].Multiple);
  EXPECT_EQ(cell(1, 1), "p.bmp");
  EXPECT_EQ(cell(1, 2), "NoEffect");
  EXPECT_EQ(form->Schedule.ScheduleTable[0].ContentKind, ContentKind::GraphicImage);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(form->Schedule.ScheduleTable[0].ContentName.data())).left(5),
            QByteArray("p.bmp"));
  EXPECT_FALSE(xcbtest::ListOpen(e));
  // The row is usable at once: its effect list opens over the picture.
  e = open(1, 2, Mouse::Click);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(xcbtest::ListStaysOpen(e));
  xcbtest::Key(Qt::Key_Escape);
}

// Closing the program while a list is open: its question comes up over the window and is
// answered; cancelling keeps the window with the list gone.
TEST_F(ScheduleListsTest, ClosingTheWindowWhileAListIsOpen) {
  newSchedule(2);
  setCell(1, 1, "a.jpg");
  GridCellEditor* e = open(1, 6, Mouse::DoubleClick);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(xcbtest::ListStaysOpen(e));
  SetMessageBoxResponder({});  // the real box
  QString asked;
  xcbtest::AnswerModal([&](QWidget* window) {
    auto* box = qobject_cast<TFormMessage*>(window);
    ASSERT_NE(box, nullptr) << "not the message box";
    asked = box->laMessage->text();
    xcbtest::MouseAt(box->btnCancel);
  });
  form->Run.Tag = 2;  // as the program's own close button does
  form->close();
  EXPECT_TRUE(xcbtest::WaitFor([&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); }));
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(xcbtest::ListOpen(e));
  EXPECT_EQ(cell(1, 6), "20");
  // The grid works on: a list opens again.
  ASSERT_TRUE(xcbtest::ShowActive(*form));
  e = open(1, 7, Mouse::Click);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(xcbtest::ListStaysOpen(e));
  xcbtest::Key(Qt::Key_Escape);
  form->Run.Tag = 0;
}

}  // namespace
