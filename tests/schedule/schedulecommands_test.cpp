// The schedule document in the main window: New, Open, Save, Save As, Close, loading, the page
// budget, the row commands and the grid's keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "platform/bitmapfile.h"
#include "schedule/schedulecommands.h"
#include "schedule/schedulefile.h"
#include "schedule/schedulegrid.h"
#include "shell/boardinfo.h"
#include "shell/tformmain.h"
#include "schedulefixtures.h"
#include "support/picturefixtures.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"

namespace {

// Builds one schedule record from a row number, a kind and a name. The send flag is set, zone 0
// gets effect 0, one page, speed 20 and stay 2, and zone 1's effect and direction are -1. Tests
// that need other zone values change the returned copy, as LoaderCellsTotalsAndMissingFiles does
// with the speed, stay and effect.
ScheduleRow record(int number, int kind, const QByteArray& name) {
  ScheduleRow r;
  r.RowNumber = number;
  r.SendFlag = 1;
  r.ContentKind = static_cast<int8_t>(kind);
  r.setContentNameBytes(name);
  r.Zones[0].Effect = 0;
  r.Zones[0].Direction = 23;
  r.Zones[0].Pages = 1;
  r.Zones[0].Speed = 20;
  r.Zones[0].StayTime = 2;
  r.Zones[1].Effect = -1;
  r.Zones[1].Direction = -1;
  r.SpareValue = 1;
  return r;
}

// A schedule file is the records' bytes back to back with nothing around them. That is why file
// sizes below are whole multiples of 278: three rows make 834 bytes and one hundred make 27800.
QByteArray records(const std::vector<ScheduleRow>& rows) {
  QByteArray out;
  for (const ScheduleRow& r : rows) out += r.toBytes();
  return out;
}

// Fixture over the main window fixture. Its helpers read grid cells as text, build paths in
// Data/Sch, write the three files of a text image (.lag, .rbc, .bzp) and drive Open as a user
// would.
class ScheduleCommandsTest : public schedtest::MainWindowTest {
 protected:
  // A cell without an item reads as an empty string instead of dereferencing null, so comparisons
  // of whole rows never fail on a missing item.
  QString cell(int row, int column) {
    const QTableWidgetItem* item = grid().item(row, column);
    return item ? item->text() : QString();
  }
  // Takes every column the current layout has, so the expected lists must match the column count:
  // nine columns or six in NewWritesTheHeadersAndTheFirstRowOfTheLayout.
  QStringList rowTexts(int row) {
    QStringList out;
    for (int c = 0; c < grid().columnCount(); ++c) out << cell(row, c);
    return out;
  }
  QString sch(const QString& name) { return path("Data/Sch/" + name); }
  // A text image in the text folder with its layout (screen kind, pages) and its bitmap.
  void writeTextImage(const QString& name, int screenKind, int pages) {
    TextImageLayout layout;
    layout.ScreenKind = static_cast<uint8_t>(screenKind);
    layout.Pages = static_cast<uint8_t>(pages);
    layout.PaneCount = 1;
    writeFile("Data/Text/" + name + ".lag", "{\\rtf1 x}");
    writeFile("Data/Text/" + name + ".rbc", layout.toBytes());
    writeFile("Data/Text/" + name + ".bzp", blackBitmap(96 * pages, 32));
  }
  // A real 24-bit bitmap, so that the board data files built after a save can read it.
  static QByteArray blackBitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return BitmapFile::encode(image);
  }
  // Opens a schedule file through the Open command.
  // The schedule in the grid counts as saved, so that no question comes first.
  bool open(const QString& name) {
    // Marking the grid as saved first keeps the save question from consuming the queued file
    // choice. The file requests are taken afterwards so that later checks of TakeFileRequests
    // start empty. The result is false when the Open was refused or cancelled, because the form
    // then still names the earlier file.
    form->Run.ScheduleSaved = 1;
    testenv::QueueFileChoice(sch(name));
    form->BOpenClick();
    testenv::TakeFileRequests();
    return form->Schedule.CurrentScheduleFile == sch(name);
  }
  // sendEvent delivers synchronously to the grid, so the command behind the key has run when this
  // returns. Only the press is sent, with no release.
  void sendKey(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&grid(), &press);
  }
  QString log() { return form->RichEditLog->toPlainText(); }

};

// Settings are set before New because New lays the grid out from them. FormWidth 2 with the time
// column gives nine columns, and FormWidth 1 without it gives six. SkipSavePrompt lets New replace
// the grid without asking.
TEST_F(ScheduleCommandsTest, NewWritesTheHeadersAndTheFirstRowOfTheLayout) {
  form->Settings.Main.FormWidth = 2;
  form->Settings.User.FlagViewSchTime = 1;
  form->Run.SkipSavePrompt = 1;
  form->BNewClick();
  // Row 0 holds the column titles as ordinary cells, so a new schedule has two rows: the titles
  // and one content row.
  ASSERT_EQ(grid().columnCount(), 9);
  ASSERT_EQ(grid().rowCount(), 2);
  EXPECT_EQ(rowTexts(0), (QStringList{"No.", "Contents Name", "MainEffect", "Direction", "Div.Effect", "Direction",
                                      "Speed", "Stay time(s)", "Display Time"}));
  EXPECT_EQ(rowTexts(1), (QStringList{"1", "Info.01-", "NoEffect", "None", "None", "None", "20", "2",
                                      "00/00-00:00 ~ 00/00-00:00_000"}));
  EXPECT_EQ(grid().horizontalHeaderItem(8)->text(), "Display Time");  // shown in the grid's fixed header
  EXPECT_TRUE(grid().isRowHidden(0));
  EXPECT_FALSE(grid().item(0, 3)->flags() & Qt::ItemIsSelectable);  // the header row is fixed
  EXPECT_EQ(form->Schedule.CurrentScheduleFile, sch("Default.sch"));
  EXPECT_EQ(form->PanelSchName->text(), "Playlist Setup (Default.sch)");
  // A new schedule counts as unsaved, and New clears SkipSavePrompt, which is why the second New
  // below sets it again.
  EXPECT_EQ(form->Run.ScheduleSaved, 0);
  EXPECT_EQ(form->Run.SkipSavePrompt, 0);
  EXPECT_EQ(form->Run.SchedulePageTotal, 1);
  EXPECT_EQ(form->Schedule.SavedPreviewEnabled, 1);
  for (QWidget* w : {form->BNew, form->BOpen, form->BSave, form->BSaveAs, form->BAdd, form->BDupe})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  // With a single content row there is nothing to move or delete, so Up, Down and Delete stay off.
  for (QWidget* w : {form->BUp, form->BDown, form->BDelete}) EXPECT_FALSE(w->isEnabled());
  EXPECT_FALSE(form->PUp->isEnabled());
  EXPECT_TRUE(form->PSave->isEnabled());
  EXPECT_TRUE(form->SpeedButtonPreview->isEnabled());
  EXPECT_FALSE(form->mmUp->isEnabled());  // menu items follow their buttons

  // FormWidth 1 without the time column gives six columns, and "Stay time(s)" moves to the last
  // one, index 5.
  form->Settings.Main.FormWidth = 1;
  form->Settings.User.FlagViewSchTime = 0;
  form->Run.SkipSavePrompt = 1;
  form->BNewClick();
  EXPECT_EQ(grid().columnCount(), 6);
  EXPECT_EQ(cell(0, 5), "Stay time(s)");
}

TEST_F(ScheduleCommandsTest, SaveQuestionGuardsNewOpenAndClose) {
  // Row 1 blank: nothing is asked.
  grid().item(1, 1)->setText(" ");
  form->BNewClick();
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // An unsaved schedule: cancel keeps it.
  grid().item(1, 1)->setText("Message01");
  // Cancel on the three-button question leaves the grid and SkipSavePrompt as they were.
  testenv::QueueAnswer(MessageCancel);
  form->BNewClick();
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWould you like to save the display list?\r\n");
  EXPECT_EQ(boxes[0].buttonCount, 3);
  EXPECT_EQ(cell(1, 1), "Message01");
  EXPECT_EQ(form->Run.SkipSavePrompt, 0);

  // Yes with a Save As that is cancelled: the document stays.
  testenv::QueueAnswer(MessageYes);
  form->BOpenClick();
  EXPECT_EQ(testenv::TakeFileRequests().size(), 1u);  // the Save As dialog only
  EXPECT_EQ(cell(1, 1), "Message01");
  EXPECT_TRUE(form->centralWidget()->isEnabled());

  // Close asks too; No discards.
  testenv::QueueAnswer(MessageNo);
  form->BCloseClick();
  EXPECT_TRUE(grid().isHidden());
  EXPECT_EQ(form->PanelSchName->text(), "Playlist Setup (None)");
  EXPECT_TRUE(form->BNew->isEnabled());
  EXPECT_FALSE(form->BSave->isEnabled());
  EXPECT_FALSE(form->mmSave->isEnabled());
  EXPECT_FALSE(form->SpeedButtonSchTransfer->isEnabled());
  EXPECT_EQ(form->Schedule.SavedPreviewEnabled, 0);
  EXPECT_EQ(form->Run.SkipSavePrompt, 1);
  // Drains the boxes queue so that nothing shown here is seen by a later take.
  testenv::TakeShownBoxes();
}

// Three rows: a three-page text image, a one-page picture and a message row. Message rows cost no
// pages, so the total is 3 + 1 + 0 = 4, both after the first save and after reopening.
TEST_F(ScheduleCommandsTest, SavedClosedReopenedAndSavedAgainIsByteIdentical) {
  writeFile("Data/Image/p.bmp", blackBitmap(96, 32));
  writeTextImage("t", 2, 3);
  grid().item(1, 1)->setText("t.lag");
  ASSERT_TRUE(form->AddScheduleRow());
  grid().item(2, 1)->setText("p.bmp");
  ASSERT_TRUE(form->AddScheduleRow());
  grid().item(3, 1)->setText("Message02");

  // Save right after New becomes Save As: the default name differs from the last schedule's.
  testenv::QueueFileChoice(path("elsewhere/a.sch"));
  form->BSaveClick();
  const auto requests = testenv::TakeFileRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Save);
  EXPECT_EQ(requests[0].Title, "Save As");
  EXPECT_EQ(requests[0].ProposedName, "2x6-");
  EXPECT_EQ(form->Schedule.SaveCompleted, 0);
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
  // The chosen folder is dropped: a.sch picked in "elsewhere" is written into Data/Sch, and
  // LastSchName and the panel follow that path.
  EXPECT_EQ(form->Settings.Main.LastSchName, sch("a.sch"));  // always in the schedule folder
  EXPECT_EQ(form->PanelSchName->text(), "Playlist Setup (a.sch)");
  const QByteArray first = readFile("Data/Sch/a.sch");
  ASSERT_EQ(first.size(), 3 * 278);
  EXPECT_EQ(form->Run.SchedulePageTotal, 4);

  // Close and reopen, then a Save in place must write exactly the bytes of the first save. It also
  // writes a.~sch with the same bytes, and no box may appear.
  form->BCloseClick();
  ASSERT_TRUE(open("a.sch"));
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
  EXPECT_EQ(form->Schedule.PreviewItemIndex, 0);
  EXPECT_EQ(rowTexts(2).mid(0, 2), (QStringList{"2", "p.bmp"}));
  EXPECT_EQ(form->Run.SchedulePageTotal, 4);
  form->BSaveClick();  // the names agree now: written in place
  EXPECT_TRUE(testenv::TakeFileRequests().empty());
  EXPECT_EQ(form->Schedule.SaveCompleted, 1);
  EXPECT_EQ(readFile("Data/Sch/a.sch"), first);
  EXPECT_EQ(readFile("Data/Sch/a.~sch"), first);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// Each case is a content whose board data cannot be built: a picture over the pixel limit (9000 x
// 8000 is 72 million pixels, above the 64 million in the message), a file that is no bitmap, and a
// text image without its bitmap. The boxes name the file, yet the one-record schedule is still
// written and counts as saved, and no board files are reported written.
TEST_F(ScheduleCommandsTest, APictureThatCannotBeBuiltIsNamedAndTheSaveStands) {
  writeFile("Data/Image/huge.bmp", picturefixtures::Bitmap24Header(9000, 8000));
  writeFile("Data/Image/bad.bmp", "not a bitmap");
  writeFile("Data/Text/gone.lag", "{\\rtf1 x}");
  struct Case {
    const char* content;
    QStringList boxes;
  };
  const Case cases[] = {
      {"huge.bmp",
       {"\r\nhuge.bmp: the picture is 9000 x 8000 pixels.\r\n"
        "A picture may have at most 64 million pixels, 65535 a side.\r\n"}},
      {"bad.bmp", {"\r\nbad.bmp Can't read file.\r\n"}},
      // A text image whose bitmap is missing: the file message, and the save's own box.
      {"gone.lag", {"\r\ngone.lag No file found.\r\n", "\r\na.schCan't save file.\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // Removing the file first makes the size check see this case's write and not the previous
    // one's.
    QFile::remove(sch("a.sch"));
    grid().item(1, 1)->setText(c.content);
    // One Yes is queued for each box the case expects, so every box is answered.
    for (int n = 0; n < c.boxes.size(); ++n) testenv::QueueAnswer(MessageYes);
    // LastSchName and CurrentScheduleFile are made equal so that Save writes in place and no Save
    // As dialog consumes an answer.
    form->Settings.Main.LastSchName = sch("a.sch");
    form->Schedule.CurrentScheduleFile = sch("a.sch");
    form->BSaveClick();
    QStringList shown;
    for (const MessageBoxRequest& box : testenv::TakeShownBoxes()) shown << box.text;
    EXPECT_EQ(shown, c.boxes);
    // The schedule was written and counts as saved.
    EXPECT_EQ(readFile("Data/Sch/a.sch").size(), 278);
    EXPECT_EQ(form->Run.ScheduleSaved, 1);
    EXPECT_EQ(form->Schedule.SaveWroteBoardFiles, 0);
  }
}

// Row 2 has no content, so Save refuses. The box names the row number, SaveCompleted keeps its
// earlier 1 and no file dialog opens.
TEST_F(ScheduleCommandsTest, RefusedSavesSaySo) {
  ASSERT_TRUE(form->AddScheduleRow());  // row 2 has no content yet
  form->Schedule.SaveCompleted = 1;
  testenv::QueueAnswer(MessageYes);
  form->BSaveClick();
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\n2 : Desc. is not designated.\r\n");
  EXPECT_EQ(form->Schedule.SaveCompleted, 1);
  EXPECT_TRUE(testenv::TakeFileRequests().empty());

  grid().item(2, 1)->setText("Message01");
  // Ninety-seven letters plus ".sch" make a 101-character name, which is refused with the
  // long-name box, and the schedule stays unsaved.
  testenv::QueueFileChoice(path("Data/Sch/") + QString(97, 'n') + ".sch");  // 101 characters
  testenv::QueueAnswer(MessageYes);
  form->BSaveAsClick();
  boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nLong size filename.\r\nwrite filename less than 100 words.\r\n");
  EXPECT_EQ(form->Run.ScheduleSaved, 0);

  // The chosen extension is replaced by ".sch", giving 96 + 4 = 100 characters, which is accepted.
  // So the limit is checked after the replacement, and 100 passes.
  testenv::QueueFileChoice(path("Data/Sch/") + QString(96, 'n') + ".xyz");  // 100 with ".sch"
  form->BSaveAsClick();
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
  EXPECT_TRUE(QFileInfo::exists(sch(QString(96, 'n') + ".sch")));
  EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(ScheduleCommandsTest, BlockImageTargets) {
  grid().item(1, 1)->setText("Message01");
  testenv::QueueFileChoice(path("x/list.sch"), 2);
  form->BSaveAsClick();
  EXPECT_EQ(form->Settings.Main.BlockImageFileName[0], path("x/list.ov1"));
  EXPECT_TRUE(QFileInfo::exists(sch("list.ov1")));

  // With SendInforImage set and SendInforImageFlags 2, Save writes to BlockImageFileName[1]. That
  // name's Windows folder is replaced by the schedule folder, and both CurrentScheduleFile and
  // LastSchName follow it.
  form->Settings.Main.SendInforImage = 1;
  form->Settings.Main.BlockImageFileName[1] = "C:\\Orvel\\Data\\Sch\\ani.ov2";
  form->Schedule.SendInforImageFlags = 2;
  form->BSaveClick();
  EXPECT_EQ(form->Schedule.CurrentScheduleFile, sch("ani.ov2"));
  EXPECT_EQ(form->Settings.Main.LastSchName, sch("ani.ov2"));
  EXPECT_TRUE(QFileInfo::exists(sch("ani.ov2")));
  EXPECT_EQ(form->Schedule.SaveCompleted, 1);
}

// An empty schedule file is refused without a box, and the grid keeps Default.sch.
TEST_F(ScheduleCommandsTest, OpenIgnoresEmptyAndCancelledChoices) {
  writeFile("Data/Sch/empty.sch", "");
  form->Run.ScheduleSaved = 1;
  form->Settings.Main.LastSchName = "D:\\old\\b.sch";
  testenv::QueueFileChoice(sch("empty.sch"));
  form->BOpenClick();
  const auto requests = testenv::TakeFileRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The proposed name keeps only the file name of LastSchName and puts it into the schedule
  // folder: D:\old\b.sch becomes Data/Sch/b.sch.
  EXPECT_EQ(requests[0].ProposedName, sch("b.sch"));
  EXPECT_EQ(requests[0].Title, "Open File");
  EXPECT_EQ(form->Schedule.CurrentScheduleFile, sch("Default.sch"));
  // No choice is queued, so the dialog is cancelled and nothing changes.
  form->BOpenClick();  // cancelled
  EXPECT_EQ(form->Schedule.CurrentScheduleFile, sch("Default.sch"));
}

// Kind 20 rows are priced one page each against a budget of 60. With 59 rows one more fits and Add
// stays on. With 60 rows Add is refused and both Add controls go off. Either way the grid ends
// with 61 rows: 59 + 1 + the title row, or 60 + the title row.
TEST_F(ScheduleCommandsTest, PageBudgetOfAddingRows) {
  for (int n : {59, 60}) {
    SCOPED_TRACE(n);
    form->Run.ScheduleSaved = 1;
    std::vector<ScheduleRow> rows;
    for (int i = 1; i <= n; ++i) rows.push_back(record(i, 20, "Info.01-"));
    writeFile("Data/Sch/b.sch", records(rows));
    ASSERT_TRUE(open("b.sch"));
    EXPECT_EQ(form->Run.SchedulePageTotal, n);
    EXPECT_EQ(form->AddScheduleRow(), n == 59);
    EXPECT_EQ(form->BAdd->isEnabled(), n == 59);
    EXPECT_EQ(form->PAdd->isEnabled(), n == 59);
    EXPECT_EQ(grid().rowCount(), n == 59 ? 61 : 61);
  }
  // A delete gives the button back.
  form->BDeleteClick();
  EXPECT_TRUE(form->BAdd->isEnabled());
  EXPECT_EQ(form->Run.SchedulePageTotal, 59);
}

// Message rows cost no pages, so 100 of them load whole (101 grid rows) with a total of 0, save to
// 100 records and load again without a box.
TEST_F(ScheduleCommandsTest, MessageRowsSaveAndReopenWhole) {
  std::vector<ScheduleRow> rows;
  for (int i = 1; i <= 100; ++i) rows.push_back(record(i, 50, "Message01"));
  writeFile("Data/Sch/m.sch", records(rows));
  ASSERT_TRUE(open("m.sch"));
  EXPECT_EQ(grid().rowCount(), 101);
  EXPECT_EQ(form->Run.SchedulePageTotal, 0);
  form->BSaveClick();
  EXPECT_EQ(QFileInfo(sch("m.sch")).size(), 100 * 278);
  form->BCloseClick();
  ASSERT_TRUE(open("m.sch"));
  EXPECT_EQ(grid().rowCount(), 101);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// Seventy one-page rows exceed the 60-page budget, yet every row is loaded and a single warning is
// shown. Each missing picture is logged once, its name cell is emptied while its number stays, and
// it is still priced one page. Add is then refused.
TEST_F(ScheduleCommandsTest, ScheduleOverTheBudgetLoadsEveryRowAndWarnsOnce) {
  std::vector<ScheduleRow> rows;
  for (int i = 1; i <= 70; ++i) rows.push_back(record(i, 3, "gone.bmp"));
  writeFile("Data/Sch/big.sch", records(rows));
  testenv::QueueAnswer(MessageYes);
  ASSERT_TRUE(open("big.sch"));
  EXPECT_EQ(grid().rowCount(), 71);
  EXPECT_EQ(form->Run.SchedulePageTotal, 70);
  EXPECT_EQ(form->Run.ScheduleSaved, 1);  // missing pictures do not make the load fail
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("70 pages, more than the limit of 60")) << boxes[0].text.toStdString();
  EXPECT_EQ(cell(70, 1), "");
  EXPECT_EQ(cell(70, 0), "70");
  EXPECT_EQ(log().count("gone.bmp No file found."), 70);
  EXPECT_FALSE(form->AddScheduleRow());
}

// The frame total counts whole multiples of this size: 10 from a.ovl and 25 from b.ovl, with its 5
// extra bytes making no frame, give 35. The 99 set before the load shows that the load replaces
// the total. The trailing 100 bytes are less than one record and add no row, so five records give
// six grid rows.
TEST_F(ScheduleCommandsTest, LoaderCellsTotalsAndMissingFiles) {
  form->Settings.Main.FormWidth = 1;
  form->Settings.User.FlagViewSchTime = 0;
  const int frame = 6 * 2 * 64;
  writeFile("Data/Video/a.ovl", QByteArray(10 * frame, '\0'));
  writeFile("Data/Video/b.ovl", QByteArray(25 * frame + 5, '\0'));
  writeTextImage("v", 4, 7);
  ScheduleRow odd = record(7, 0, "missing.lag");
  odd.Zones[0].Speed = 250;
  odd.Zones[0].StayTime = 120;
  odd.Zones[0].Effect = 10;
  std::vector<ScheduleRow> rows = {odd, record(2, 4, "a.ovl"), record(3, 4, "b.ovl"), record(4, 0, "v.lag"),
                                   record(5, 4, "../x.ovl")};
  writeFile("Data/Sch/v.sch", records(rows) + QByteArray(100, 'z'));
  form->Run.VideoFrameTotal = 99;
  ASSERT_TRUE(open("v.sch"));
  EXPECT_EQ(grid().rowCount(), 6);
  // The missing text image's name is emptied. Effect 10 shows "XXXX", speed 250 shows "Min(250)",
  // stay 120 shows "120(2Min)", and the stored row number 7 is shown as it is.
  EXPECT_EQ(rowTexts(1), (QStringList{"7", "", "XXXX", "None", "Min(250)", "120(2Min)"}));
  EXPECT_EQ(cell(2, 1), "a.ovl");
  EXPECT_EQ(cell(4, 1), "v.lag");
  EXPECT_EQ(cell(5, 1), "");  // a name with a folder part is never looked up
  EXPECT_EQ(form->Run.VideoFrameTotal, 35);
  // The animations add no pages and the missing text image adds none, so the one page comes from
  // v.lag alone.
  EXPECT_EQ(form->Run.SchedulePageTotal, 1);  // the split-screen text image counts one page
  EXPECT_EQ(form->Run.ScheduleSaved, 0);      // a text or animation file is missing
  EXPECT_TRUE(log().contains("missing.lag No file found."));
  // ScheduleRowCount counts all five records, including those whose names were emptied, and table
  // index 1 is the second record, a.ovl of kind 4.
  EXPECT_EQ(form->Schedule.ScheduleRowCount, 5);
  EXPECT_EQ(form->Schedule.ScheduleTable[1].ContentKind, 4);
  EXPECT_EQ(grid().currentRow(), 5);
}

// A text image whose bitmap is missing gets the bitmap rendered from its .lag during the load, so
// the row keeps its name and the schedule counts as saved.
TEST_F(ScheduleCommandsTest, LoaderRendersAMissingBitmap) {
  writeFile("Data/Text/r.lag", "{\\rtf1\\ansi x}");
  writeFile("Data/Sch/r.sch", records({record(1, 0, "r.lag")}));
  ASSERT_TRUE(open("r.sch"));
  EXPECT_TRUE(QFileInfo::exists(path("Data/Text/r.bzp")));
  EXPECT_EQ(cell(1, 1), "r.lag");
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
}

// Rows: a missing animation, a five-page text image, a 10-frame animation, a kind 20 row, a
// message and a kind -1 row. Both walks give 5 + 1 = 6 pages and 10 frames.
TEST_F(ScheduleCommandsTest, PageWalkVariants) {
  const int frame = 6 * 2 * 64;
  writeFile("Data/Video/a.ovl", QByteArray(10 * frame, '\0'));
  writeTextImage("five", 0, 5);
  writeTextImage("back", 0, 4);
  std::vector<ScheduleRow> rows = {record(1, 4, "gone.ovl"), record(2, 0, "five.lag"), record(3, 4, "a.ovl"),
                                   record(4, 20, "Info.01-back.bzp"), record(5, 50, "Message01"),
                                   record(6, -1, "x.xyz")};
  writeFile("Data/Sch/w.sch", records(rows));
  ASSERT_TRUE(open("w.sch"));
  // A missing animation does not stop the walk: the text image below it counts.
  EXPECT_EQ(WalkSchedulePages(*form, PageWalk::Recount), 6);
  EXPECT_EQ(form->Run.VideoFrameTotal, 10);
  EXPECT_EQ(WalkSchedulePages(*form, PageWalk::DuplicateCheck), 6);
  EXPECT_EQ(form->Run.VideoFrameTotal, 10);
  grid().setCurrentCell(2, 1);
  grid().item(4, 1)->setText("back.bzp");  // the background's layout is found by the whole cell text
  EXPECT_EQ(form->CountSchedulePages(), 4);
  EXPECT_EQ(form->Run.VideoFrameTotal, 20);  // added to, not reset
}

// Fifty-four rows (53 one-page rows with the five-page text image second) renumbered 1 to 54 make
// 53 + 5 = 58 pages. Duplicating row 2 is accepted from 58 pages and lands on 63. The next
// duplicate is refused, leaving 55 records plus the title row, 56 rows.
TEST_F(ScheduleCommandsTest, DuplicateDeleteUpAndDownMoveWholeRowsWithTheirRecords) {
  writeTextImage("five", 0, 5);
  std::vector<ScheduleRow> rows;
  for (int i = 1; i <= 53; ++i) rows.push_back(record(i, 20, "Info.01-"));
  rows.insert(rows.begin() + 1, record(2, 0, "five.lag"));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) rows[i].RowNumber = i + 1;
  writeFile("Data/Sch/d.sch", records(rows));
  ASSERT_TRUE(open("d.sch"));
  EXPECT_EQ(form->Run.SchedulePageTotal, 58);
  grid().setCurrentCell(2, 3);
  form->BDupeClick();
  EXPECT_EQ(grid().currentRow(), 3);
  EXPECT_EQ(form->Run.SchedulePageTotal, 63);
  EXPECT_EQ(cell(3, 0), "3");
  EXPECT_EQ(cell(3, 1), "five.lag");
  EXPECT_EQ(cell(4, 0), "4");
  // The copy lands right under its source, at table index 2, and the record that was third moves
  // down to index 3.
  EXPECT_EQ(form->Schedule.ScheduleTable[2].contentNameText(), "five.lag");
  EXPECT_EQ(form->Schedule.ScheduleTable[3].contentNameText(), "Info.01-");
  form->BDupeClick();  // 63 pages: refused
  EXPECT_EQ(grid().rowCount(), 56);
  EXPECT_FALSE(form->BAdd->isEnabled());

  // A Korean name without a code page 949 form keeps its text and value through Up and Down.
  const QString name = QString::fromUtf8("표\u00e9.lag");
  grid().item(3, 1)->setText(name);
  // The effect is stored both as text and as a number under kCellValueRole. Up must carry both, as
  // the check of the role on row 2 shows.
  SetGridCell(grid(), 3, 2, EffectCell(MainScheduleVocabulary(), 4));
  form->BUpClick();
  EXPECT_EQ(grid().currentRow(), 2);
  EXPECT_EQ(cell(2, 1), name);
  EXPECT_EQ(cell(2, 0), "2");
  EXPECT_EQ(grid().item(2, 2)->data(kCellValueRole).toInt(), 4);
  EXPECT_EQ(cell(3, 1), "five.lag");
  form->BDownClick();
  EXPECT_EQ(cell(3, 1), name);
  EXPECT_EQ(form->Schedule.ScheduleTable[2].contentNameText(), "five.lag");  // the copied record came along

  // Delete in the middle keeps the current row; the freed last record is zero-filled.
  form->BDeleteClick();
  EXPECT_EQ(grid().currentRow(), 3);
  EXPECT_EQ(cell(3, 0), "3");
  EXPECT_EQ(cell(3, 1), "Info.01-");
  // Deleting one of 55 records leaves indexes 0 to 53, so index 54 must be all zero. The five-page
  // copy's removal brings 63 back to 58 and turns Add back on.
  EXPECT_EQ(form->Schedule.ScheduleTable[54], ScheduleRow{});
  EXPECT_EQ(form->Run.SchedulePageTotal, 58);
  EXPECT_TRUE(form->BAdd->isEnabled());
}

// After the add, the current row is the last one, so Up is on and Down is off.
TEST_F(ScheduleCommandsTest, DeleteDownToOneRow) {
  ASSERT_TRUE(form->AddScheduleRow());
  EXPECT_TRUE(form->BUp->isEnabled());
  EXPECT_FALSE(form->BDown->isEnabled());
  form->Run.ScheduleSaved = 1;
  // Deleting the last row moves the current row up to row 1. With one row left, Up, Down and
  // Delete go off along with the popup Delete.
  form->BDeleteClick();  // the second of two rows
  EXPECT_EQ(grid().rowCount(), 2);
  EXPECT_EQ(grid().currentRow(), 1);
  for (QWidget* w : {form->BUp, form->BDown, form->BDelete}) EXPECT_FALSE(w->isEnabled());
  EXPECT_FALSE(form->PDelete->isEnabled());
  // A delete on the only row keeps the row but still marks the schedule unsaved. Up and Down on
  // that row leave the saved flag at 1.
  form->BDeleteClick();  // the only row stays
  EXPECT_EQ(grid().rowCount(), 2);
  EXPECT_EQ(form->Run.ScheduleSaved, 0);
  form->Run.ScheduleSaved = 1;
  form->BUpClick();
  form->BDownClick();
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
}

// Ten message rows with distinct names, so a moved row can be told apart by its text.
TEST_F(ScheduleCommandsTest, GridKeysRunTheCommands) {
  std::vector<ScheduleRow> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back(record(i, 50, "Message01 row " + QByteArray::number(i)));
  writeFile("Data/Sch/k.sch", records(rows));
  ASSERT_TRUE(open("k.sch"));
  grid().setCurrentCell(2, 1);
  const QString moved = cell(2, 1);
  // Ctrl+Shift+Down carries row 2 to row 7 and renumbers it 7.
  sendKey(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid().currentRow(), 7);
  EXPECT_EQ(cell(7, 1), moved);
  EXPECT_EQ(cell(7, 0), "7");
  // Ctrl+S saves even with the Save button disabled. The file's seventh record, index 6, then
  // holds the moved name with row number 7.
  form->BSave->setEnabled(false);
  sendKey(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
  ScheduleState saved;
  ASSERT_EQ(LoadScheduleRecords(saved, sch("k.sch")), 1);
  EXPECT_EQ(QString::fromLatin1(saved.ScheduleTable[6].contentNameBytes()), moved);
  EXPECT_EQ(saved.ScheduleTable[6].RowNumber, 7);

  // Ctrl+Page Up climbs to the top.
  sendKey(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(grid().currentRow(), 1);
  EXPECT_EQ(cell(1, 1), moved);
  EXPECT_FALSE(form->BUp->isEnabled());

  // Ctrl+A opens Save As.
  sendKey(Qt::Key_A, Qt::ControlModifier);
  const auto requests = testenv::TakeFileRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Save);

  // Insert adds one row, Ctrl+Insert two, Shift+Insert one; Delete removes one.
  const std::pair<Qt::KeyboardModifiers, int> inserts[] = {
      {Qt::NoModifier, 1}, {Qt::ControlModifier, 2}, {Qt::ShiftModifier, 1}, {Qt::ControlModifier | Qt::ShiftModifier, 1}};
  // Insert adds one row, Ctrl+Insert two, and the Shift and Ctrl+Shift forms one each. From 11
  // grid rows that makes 16, and Delete brings it to 15.
  for (const auto& [modifiers, added] : inserts) {
    const int before = grid().rowCount();
    sendKey(Qt::Key_Insert, modifiers);
    EXPECT_EQ(grid().rowCount(), before + added);
  }
  sendKey(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(grid().rowCount(), 15);

  // Ctrl+C closes the schedule.
  testenv::QueueAnswer(MessageNo);
  sendKey(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(grid().isHidden());
  testenv::TakeShownBoxes();
}

// Three added rows give four content rows. While the preview plays, selecting row 1 turns off the
// moves and preview steps toward the top and leaves those toward the bottom on.
TEST_F(ScheduleCommandsTest, SelectingRowsWhilePreviewPlays) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(form->AddScheduleRow());
  form->SpeedButtonPlay->setCheckable(true);
  form->SpeedButtonPlay->setChecked(true);
  grid().setCurrentCell(1, 1);
  EXPECT_FALSE(form->BUp->isEnabled());
  EXPECT_FALSE(form->PUp->isEnabled());
  EXPECT_FALSE(form->BitBtnPrev->isEnabled());
  EXPECT_FALSE(form->BitBtnFirst->isEnabled());
  EXPECT_TRUE(form->BDown->isEnabled());
  EXPECT_TRUE(form->PDown->isEnabled());
  EXPECT_TRUE(form->BitBtnNext->isEnabled());
  EXPECT_TRUE(form->BitBtnLast->isEnabled());
}

TEST_F(ScheduleCommandsTest, MouseUpHidesAnOpenEditorBeyondTheContentColumn) {
  // The form is shown and events are processed so that the items' rectangles have real geometry
  // for the double-click points.
  form->show();
  QApplication::processEvents();
  auto* editor = new QWidget(form.get());
  editor->show();
  form->Schedule.CellEditor = editor;
  // A mouse up in the content column leaves the editor open.
  grid().setCurrentCell(1, 1);
  form->StringGridMouseUp();
  EXPECT_FALSE(editor->isHidden());
  grid().setCurrentCell(1, 3);
  // A double-click on the current cell sets CellEditorByDblClick. The next mouse up, in column 3,
  // hides the editor and clears the flag.
  form->StringGridDblClick(grid().visualItemRect(grid().item(1, 3)).center());
  EXPECT_EQ(form->Schedule.CellEditorByDblClick, 1);
  form->StringGridMouseUp();
  EXPECT_TRUE(editor->isHidden());
  EXPECT_EQ(form->Schedule.CellEditorByDblClick, 0);
  // A double-click at a point inside another cell does not set the flag.
  form->StringGridDblClick(grid().visualItemRect(grid().item(1, 2)).center());  // not the current cell
  EXPECT_EQ(form->Schedule.CellEditorByDblClick, 0);
}

// Start-up keeps only the file name of the Windows path in LastSchName and loads it from the
// schedule folder. It resets PreviewItemIndex, stops the boot timer and counts the loaded schedule
// as saved.
TEST_F(ScheduleCommandsTest, StartUpReopensTheLastSchedule) {
  writeFile("Data/Sch/last.sch", records({record(1, 50, "Message01"), record(2, 20, "Info.02-")}));
  form->Settings.Main.LastSchName = "C:\\Orvel\\Data\\Sch\\last.sch";
  form->Schedule.PreviewItemIndex = 4;
  form->BootTimerTimer();
  EXPECT_EQ(form->Schedule.CurrentScheduleFile, sch("last.sch"));
  EXPECT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
  EXPECT_EQ(form->PanelSchName->text(), "Playlist Setup (last.sch)");
  EXPECT_EQ(form->Schedule.ScheduleRowCount, 2);
  EXPECT_EQ(form->Schedule.PreviewItemIndex, 0);
  EXPECT_FALSE(form->BootTimer->isActive());

  // A last name with the .OV2 extension, or one whose file is gone, loads nothing: the grid keeps
  // its three rows and the transfer buttons go off.
  form->Settings.Main.LastSchName = "list.OV2";
  form->BootTimerTimer();
  EXPECT_FALSE(form->SpeedButtonSchTransfer->isEnabled());
  EXPECT_FALSE(form->SpeedButtonFileTransfer->isEnabled());
  EXPECT_EQ(grid().rowCount(), 3);

  form->Settings.Main.LastSchName = "gone.sch";
  form->SpeedButtonSchTransfer->setEnabled(true);
  form->BootTimerTimer();
  EXPECT_FALSE(form->SpeedButtonSchTransfer->isEnabled());
}

// New leaves nothing of the schedule shown before in the table: row 1 is the information item
// that importing its kind makes, priced one page and no frames by every walk.
TEST_F(ScheduleCommandsTest, NewReplacesTheRecordsOfTheScheduleShownBefore) {
  // Ten frames of ten.ovl, so the walks' reset of the frame total to 0 can be seen after New.
  writeFile("Data/Video/ten.ovl", QByteArray(10 * 6 * 2 * 64, '\0'));
  writeFile("Data/Sch/anim.sch", records({record(1, 4, "ten.ovl"), record(2, 50, "Message01")}));
  ScheduleRow info;  // kind 20 imported into a fresh row
  info.ContentKind = 20;
  info.setContentNameBytes("Info.01-");
  // Runs once through the Open command and once through the start-up reopen, since both paths must
  // leave New with the same fresh table.
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "reopened at start" : "opened");
    if (atStart) {
      form->Settings.Main.LastSchName = sch("anim.sch");
      form->BootTimerTimer();
      ASSERT_EQ(form->Schedule.CurrentScheduleFile, sch("anim.sch"));
    } else {
      ASSERT_TRUE(open("anim.sch"));
    }
    ASSERT_EQ(form->Run.VideoFrameTotal, 10);
    form->Run.ScheduleSaved = 1;
    form->BNewClick();
    ASSERT_EQ(cell(1, 1), "Info.01-");
    // Only the kind and the name are set in the fresh record, so it differs from what record()
    // builds. The second record being all zero shows nothing of anim.sch is left.
    EXPECT_EQ(form->Schedule.ScheduleTable[0], info);
    EXPECT_EQ(form->Schedule.ScheduleTable[1], ScheduleRow{});
    EXPECT_EQ(form->Schedule.ScheduleRowCount, 1);

    // The duplicate and add checks price the row one page: a budget of one page refuses both.
    form->Settings.User.LimitSchCnt = 1;
    form->BDupeClick();
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_FALSE(form->AddScheduleRow());
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(form->Run.VideoFrameTotal, 0);

    // A row added and deleted again: the board information of one information row.
    form->Settings.User.LimitSchCnt = 60;
    form->BAddClick();
    form->BDeleteClick();
    EXPECT_EQ(form->Run.SchedulePageTotal, 1);
    EXPECT_EQ(form->Run.VideoFrameTotal, 0);
    EXPECT_EQ(form->laQIRAInfor->text(),
              BoardInfoText({6, 2, 1, 0}, [this](const QString& key) { return form->LangText(key); }));
  }
}

// At start-up the untouched schedule is replaced without a box. Once a content name has been
// typed, the question appears, and Cancel keeps the row.
TEST_F(ScheduleCommandsTest, OptionLayoutReplacesOnlyAnUntouchedScheduleWithoutAsking) {
  form->ApplyOptionLayout();  // the new schedule of the start: nothing asked
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  grid().item(1, 1)->setText("Message01");
  testenv::QueueAnswer(MessageCancel);
  form->ApplyOptionLayout();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(cell(1, 1), "Message01");
}

}  // namespace
