// The program's other in-place lists on a real display: the server path grid's lists open on a
// double-click, stay open, and take a choice by mouse and by keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>

#include "link/linkfixture.h"
#include "link/tformsigninput.h"
#include "link/tformuserset.h"
#include "messages/tformentset.h"
#include "servertext/serverpathpanel.h"
#include "shell/tformmain.h"
#include "xcbfixture.h"

namespace {

using xcbtest::Mouse;

class OtherListsTest : public xcbtest::MainWindowOnDisplay {
 protected:
  void SetUp() override {
    xcbtest::MainWindowOnDisplay::SetUp();
    if (form) {
      ASSERT_TRUE(xcbtest::ShowActive(*form));
    }
  }

  // Drops the list down with a click on its arrow, then chooses the last item with the mouse
  // and, dropped down again, the first item with the keys.
  void chooseBothWays(QComboBox* combo) {
    ASSERT_NE(combo, nullptr);
    const std::string name = combo->objectName().toStdString();
    ASSERT_TRUE(combo->isVisible()) << name;
    xcbtest::DropDown(combo);
    ASSERT_TRUE(xcbtest::ListStaysOpen(combo)) << name;
    ASSERT_GE(combo->count(), 2) << name;
    const int last = combo->count() - 1;
    xcbtest::ClickItem(combo, last);
    EXPECT_TRUE(xcbtest::WaitFor([&] { return !xcbtest::ListOpen(combo); }, 1000)) << name;
    EXPECT_EQ(combo->currentIndex(), last) << name;

    xcbtest::DropDown(combo);
    ASSERT_TRUE(xcbtest::ListStaysOpen(combo)) << name;
    for (int i = 0; i < last; ++i) xcbtest::Key(Qt::Key_Up);
    xcbtest::Key(Qt::Key_Return);
    EXPECT_TRUE(xcbtest::WaitFor([&] { return !xcbtest::ListOpen(combo); }, 1000)) << name;
    EXPECT_EQ(combo->currentIndex(), 0) << name;
  }
  // Every shown list of the window that offers a choice; how many there were.
  int chooseInEveryList(QWidget& window) {
    int tried = 0;
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
      if (!combo->isVisible() || !combo->isEnabled() || combo->count() < 2) continue;
      SCOPED_TRACE(combo->objectName().toStdString());
      chooseBothWays(combo);
      ++tried;
    }
    return tried;
  }
};

// The server path grid: a double-click on an effect, speed or time cell lays a list over it.
TEST_F(OtherListsTest, ServerPathGridListsStayOpenAndCommit) {
  ServerPathPanel panel(*form, nullptr);
  panel.SetUpPathGrid();
  panel.resize(820, 460);
  ASSERT_TRUE(xcbtest::ShowActive(panel));
  QTableWidget& grid = *panel.UserGrid;
  auto cell = [&](int row, int column) { return grid.item(row, column) ? grid.item(row, column)->text() : QString(); };
  struct Case {
    int column;
    QString byMouse, byKeys;
  };
  const Case cases[] = {{2, "", ""}, {3, "250", "0"}, {4, "250", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    for (const Mouse pick : {Mouse::Click, Mouse::DoubleClick}) {
      xcbtest::MouseOnCell(grid, 0, c.column, Mouse::Click);
      xcbtest::MouseOnCell(grid, 0, c.column, Mouse::DoubleClick);
      QComboBox* combo = panel.CellCombo;
      ASSERT_NE(combo, nullptr) << "no list opened";
      ASSERT_TRUE(xcbtest::ListStaysOpen(combo));
      const int target = pick == Mouse::Click ? combo->count() - 1 : 0;
      const QString text = combo->itemText(target);
      if (pick == Mouse::Click) {
        xcbtest::ClickItem(combo, target);

      } else {
        for (int i = 0; i <= combo->count() && combo->view()->currentIndex().row() > target; ++i)
          xcbtest::Key(Qt::Key_Up);
        xcbtest::Key(Qt::Key_Return);
      }
      EXPECT_TRUE(xcbtest::WaitFor([&] { return !xcbtest::ListOpen(combo); }, 1000));
      xcbtest::Settle(50);
      EXPECT_EQ(cell(0, c.column).toStdString(), text.toStdString());
      EXPECT_FALSE(combo->isVisible());
    }
  }
  // Escape closes the list and writes nothing.
  const QString before = cell(0, 3);
  xcbtest::MouseOnCell(grid, 0, 3, Mouse::DoubleClick);
  ASSERT_TRUE(xcbtest::ListStaysOpen(panel.CellCombo));
  xcbtest::Key(Qt::Key_Down);
  xcbtest::Key(Qt::Key_Escape);
  EXPECT_TRUE(xcbtest::WaitFor([&] { return !xcbtest::ListOpen(panel.CellCombo); }, 1000));
  EXPECT_EQ(cell(0, 3), before);
  // A click elsewhere in the grid closes the list, hides it and writes nothing.
  xcbtest::MouseOnCell(grid, 0, 4, Mouse::DoubleClick);
  ASSERT_TRUE(xcbtest::ListStaysOpen(panel.CellCombo));
  const QString time = cell(0, 4);
  xcbtest::MouseOnCell(grid, 1, 1, Mouse::Click);
  EXPECT_TRUE(xcbtest::WaitFor([&] { return !xcbtest::ListOpen(panel.CellCombo); }, 1000));
  xcbtest::Settle(50);
  EXPECT_FALSE(panel.CellCombo->isVisible());
  EXPECT_EQ(cell(0, 4), time);
}

// The message dialog's lists, in a dialog shown modally over the main window.
TEST_F(OtherListsTest, ListsOfTheMessageDialog) {
  TFormEntSet dialog(form.get());
  dialog.open();
  ASSERT_TRUE(xcbtest::ShowActive(dialog));
  EXPECT_GT(chooseInEveryList(dialog), 3);
  dialog.reject();
}

// A dialog over a modal dialog: the board list, and over it the board entry with its lists.
TEST_F(OtherListsTest, ListsOfABoardEntryOverTheBoardList) {
  TFormUserSet boards(form.get());
  boards.open();
  ASSERT_TRUE(xcbtest::ShowActive(boards));
  TFormSignInput entry(&boards);
  entry.open();
  ASSERT_TRUE(xcbtest::ShowActive(entry));
  EXPECT_GT(chooseInEveryList(entry), 0);
  entry.reject();
  // The board list below takes the keyboard again.
  ASSERT_TRUE(xcbtest::ShowActive(boards));
  static_cast<QDialog&>(boards).reject();
}

// The board chooser of the main window: its list is rebuilt from the board list as it drops down.
TEST_F(OtherListsTest, BoardChooserOfTheMainWindow) {
  linktest::RegisterBoards(*form, {{"Alpha", "North", 1, "127.0.0.1", "5000", false, "01"},
                                   {"Beta", "South", 1, "127.0.0.1", "5001", false, "02"}});
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(BoardRecord::setText(form->BoardTable[i].ModuleWidthText, "6"));
    ASSERT_TRUE(BoardRecord::setText(form->BoardTable[i].ModuleHeightText, "2"));
  }
  form->Settings.User.FlagMultiComm = 1;
  form->ApplyOptionLayout();
  xcbtest::Settle(50);
  QComboBox* chooser = form->cbSign;
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(chooser->isVisible());
  xcbtest::DropDown(chooser);
  ASSERT_TRUE(xcbtest::ListStaysOpen(chooser));
  EXPECT_EQ(xcbtest::Items(chooser), (QStringList{"Alpha", "Beta", "North", "South"}));
  xcbtest::ClickItem(chooser, 1);
  EXPECT_TRUE(xcbtest::WaitFor([&] { return !xcbtest::ListOpen(chooser); }, 1000));
  EXPECT_EQ(chooser->currentText(), "Beta");
  EXPECT_EQ(form->Settings.Main.LastSignBoardName, "Beta");

  xcbtest::DropDown(chooser);
  ASSERT_TRUE(xcbtest::ListStaysOpen(chooser));
  xcbtest::Key(Qt::Key_Up);
  xcbtest::Key(Qt::Key_Return);
  EXPECT_TRUE(xcbtest::WaitFor([&] { return !xcbtest::ListOpen(chooser); }, 1000));
  EXPECT_EQ(chooser->currentText(), "Alpha");
  EXPECT_EQ(form->Settings.Main.LastSignBoardName, "Alpha");
}

}  // namespace
