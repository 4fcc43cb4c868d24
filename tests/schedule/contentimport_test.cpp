// Importing content into schedule rows: a kind picked in the Contents Name column fills the
// current row, and rows below it for further files, with the content, its default cells and
// its kind and name in the schedule table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <set>

#include "platform/ansitext.h"
#include "platform/bitmapfile.h"
#include "preview/previewmessages.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "schedule/contentimport.h"
#include "schedule/gridcelleditor.h"
#include "schedule/schedulecommands.h"
#include "schedule/schedulegrid.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "schedulefixtures.h"
#include "support/panefile.h"
#include "support/picturefixtures.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"

namespace {

// Tests that importing content through the Contents Name column fills schedule rows. A kind is
// picked in the grid's drop-down, the file dialog answers from a queue of chosen files, and the
// import writes each file into the current row and rows added below it with the content name, the
// zone cells that kind defaults to, and the kind and name bytes in the schedule table. Text images
// get their bitmap rendered from their pane files and layout, and page and frame totals are
// recounted. Message boxes and file requests are queued as answers and collected afterwards, so
// their text, captions and count can be checked. kWindow is the window column's text for a row
// with no time window set.
const QString kWindow = QStringLiteral("00/00-00:00 ~ 00/00-00:00_000");

// Layout values written to a text image's .rbc file: screen kind, pages, pane count and side pane
// width.
struct Layout {
  int kind = 0;
  int pages = 1;
  int panes = 1;
  int side = 6;
};

class ContentImportTest : public schedtest::MainWindowTest {
 protected:
  // A new schedule of `rows` rows whose current row is the last.
  void newSchedule(int formWidth, int rows = 1, bool displayTime = true) {
    // Form width and the display-time flag decide the grid's columns, so they are set before the
    // new schedule is made. SkipSavePrompt keeps BNewClick from asking to save.
    form->Settings.Main.FormWidth = formWidth;
    form->Settings.User.FlagViewSchTime = displayTime ? 1 : 0;
    form->Run.SkipSavePrompt = 1;
    form->BNewClick();
    for (int r = 1; r < rows; ++r) form->BAddClick();
    // Grid row 0 is the header, hence rows + 1.
    ASSERT_EQ(grid().rowCount(), rows + 1);
  }
  QString cell(int row, int column) { return GridCellAt(grid(), row, column).Text; }
  // Column 0, the row number, is left out of the list.
  QStringList cells(int row) {
    QStringList out;
    for (int c = 1; c < grid().columnCount(); ++c) out << cell(row, c);
    return out;
  }
  // Grid row n is schedule table entry n - 1, because row 0 is the header.
  const ScheduleRow& record(int row) { return form->Schedule.ScheduleTable[row - 1]; }
  // Puts a row's content in place as an earlier import would have left it.
  void placeRow(int row, int kind, const QString& name) {
    SetGridCell(grid(), row, 1, {name, {}});
    form->Schedule.ScheduleTable[row - 1].ContentKind = static_cast<int8_t>(kind);
    // The name is stored in the code page encoding; value() assumes the name can be encoded.
    form->Schedule.ScheduleTable[row - 1].setContentNameBytes(AnsiText::encode(name).value());
  }
  // Picks a kind in the Contents Name list of the row, as the mouse does.
  void pickKind(int row, int kind) {
    // The cell has to be current before the message, since the import fills the current row.
    grid().setCurrentCell(row, 1);
    // An editor offering just the picked kind, shown with the vocabulary's name for that kind.
    auto* e = new GridCellEditor(form.get(), {{form->Lang.FileTypeNames[kind], kind}});
    form->Schedule.CellEditor = e;
    e->choose(0);
    // CBN_SELENDOK goes in the high word of wParam, as in a Win32 WM_COMMAND from a combo box.
    SendMainMessage(WM_COMMAND, static_cast<intptr_t>(CBN_SELENDOK) << 16);
  }

  QString textFile(const QString& name) { return path("Data/Text/" + name); }
  // Swaps the extension after the last dot; a name with no dot is returned whole with the
  // extension appended, since QString::left with -1 returns the whole string.
  static QString with(const QString& file, const char* ext) { return file.left(file.lastIndexOf('.')) + ext; }
  void writeLayout(const QString& lagPath, const Layout& l) {
    TextImageLayout record;
    record.ScreenKind = static_cast<uint8_t>(l.kind);
    record.Pages = static_cast<uint8_t>(l.pages);
    record.PaneCount = static_cast<uint8_t>(l.panes);
    record.SideWidth = static_cast<uint8_t>(l.side);
    ASSERT_TRUE(WriteTextImageLayout(with(lagPath, ".rbc"), record));
  }
  void writePane(const QString& file, const QString& text, QRgb colour) {
    ASSERT_TRUE(testenv::WritePaneFile(file, text, QColor(colour)));
  }
  // A text image in the text folder: its pane files and layout.
  QString textImage(const QString& name, const Layout& l) {
    const QString lag = textFile(name);
    writePane(lag, QStringLiteral("가"), qRgb(255, 255, 0));
    // The first pane holds a yellow 가 and any second or third pane a red 나, so the panes can be
    // told apart in the rendered bitmap.
    for (int n = 2; n <= l.panes; ++n) writePane(with(lag, n == 2 ? ".lag2" : ".lag3"), QStringLiteral("나"), qRgb(255, 0, 0));
    writeLayout(lag, l);
    return lag;
  }
  QString picture(const QString& relative) {
    QImage image(96, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(BitmapFile::save(path(relative), image));
    return path(relative);
  }
  QString boxText(const MessageBoxRequest& box) { return box.text.trimmed(); }

};

TEST(ContentImportPieces, FiltersShowThePatternsTheyUse) {
  // Each label is shown with the patterns after its bar, not the ones in its own text, so
  // "*.Bmp;*.Jpg" becomes "*.Bmp *.jpg", semicolons become spaces and the repeated *.orvel is
  // dropped.
  EXPECT_EQ(ImportDialogFilters("Text File (*.lag)|*.lag|Image File (*.Bmp;*.Jpg)|*.Bmp;*.jpg|Ani File (*.ovl)|"
                                "*.ovl;*.orvel;*.orvel|All files (*.*)|*.lag;*.ovl;*.orvel;*.orvel;*.Bmp"),
            (QStringList{"Text File (*.lag)", "Image File (*.Bmp *.jpg)", "Ani File (*.ovl *.orvel)",
                         "All files (*.lag *.ovl *.orvel *.Bmp)"}));
}

TEST(ContentImportPieces, FileTypesByExtension) {
  struct Case {
    const char* name;
    ImportFileType inTextOrPictureDialog;
    ImportFileType inAnimationDialog;
  };
  using T = ImportFileType;
  // Extensions match in any case. .frm is a text image in the text or picture dialog but an
  // animation in the animation dialog, and a name without an extension is taken as a text image.
  for (const Case& c : {Case{"a.BMP", T::Picture, T::Other}, Case{"a.jpg", T::Picture, T::Other},
                        Case{"a.Ovl", T::Animation, T::Animation}, Case{"a.orvel", T::Animation, T::Animation},
                        Case{"a.frm", T::TextImage, T::Animation}, Case{"a.lag", T::TextImage, T::Other},
                        Case{"noext", T::TextImage, T::Other}}) {
    EXPECT_EQ(ImportFileTypeOf(c.name, false), c.inTextOrPictureDialog) << c.name;
    EXPECT_EQ(ImportFileTypeOf(c.name, true), c.inAnimationDialog) << c.name;
  }
}

TEST(ContentImportPieces, NamesThatCannotBeStoredWhole) {
  // 96 characters plus ".lag" make 100 bytes, which still fit; one more makes 101 and gets
  // Message52.
  EXPECT_EQ(ContentNameRefusal(QString(96, QLatin1Char('a')) + ".lag"), "");
  EXPECT_EQ(ContentNameRefusal(QString(97, QLatin1Char('a')) + ".lag"), "Message52");
  // A name with no code page 949 form gets Message29.
  EXPECT_EQ(ContentNameRefusal(QString::fromUtf8("\u00e9\u4e02.lag")), "Message29");  // no code page 949 form
}

TEST_F(ContentImportTest, ThreeTextImagesFillTheCurrentRowAndTwoNewRows) {
  // Four rows with row 4 current, so the three files go into row 4 and two new rows 5 and 6, and
  // the grid ends with 7 rows including the header.
  newSchedule(1, 4);
  const QString a = textImage("a.lag", {.kind = 0, .pages = 1, .panes = 1});
  const QString b = textImage("b.lag", {.kind = 0, .pages = 2, .panes = 1});
  const QString c = textImage("c.lag", {.kind = 0, .pages = 1, .panes = 1});
  // An existing .bzp next to b.lag; the import must leave it as it is instead of rendering over
  // it.
  writeFile("Data/Text/b.bzp", "kept as it is");
  testenv::QueueFileChoices({a, b, c});
  pickKind(4, ContentKind::TextImage);

  ASSERT_EQ(grid().rowCount(), 7);
  const QStringList names = {"a.lag", "b.lag", "c.lag"};
  for (int i = 0; i < 3; ++i) {
    const int row = 4 + i;
    EXPECT_EQ(cells(row), (QStringList{names[i], "NoEffect", "None", "20", "2", kWindow})) << row;
    EXPECT_EQ(record(row).ContentKind, ContentKind::TextImage);
    EXPECT_EQ(record(row).contentNameBytes(), names[i].toLatin1());
    EXPECT_EQ(cell(row, 0), QString::number(row));
  }
  EXPECT_EQ(grid().currentRow(), 6);
  const auto bitmap = BitmapFile::load(textFile("a.bzp"));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->size(), QSize(96, 32));
  EXPECT_TRUE(QFileInfo::exists(textFile("c.bzp")));
  EXPECT_EQ(readFile("Data/Text/b.bzp"), "kept as it is");

  const std::vector<ScheduleFileRequest> requests = testenv::TakeFileRequests();
  // All three files come from one dialog that allows multiple selection and opens on the text
  // folder.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Title, "Select File");
  EXPECT_EQ(QDir::cleanPath(requests[0].Folder), QDir::cleanPath(path("Data/Text")));
  EXPECT_TRUE(requests[0].Multiple);
  EXPECT_EQ(requests[0].FilterIndex, 1);
  EXPECT_EQ(requests[0].DefaultSuffix, "lag");
  EXPECT_EQ(requests[0].Filters.value(0), "Text File (*.lag)");
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(ContentImportTest, PanesOfAThreePaneImageAreRenderedFromTheirOwnFiles) {
  newSchedule(3);
  const QString lag = textFile("three.lag");
  // Side width 1, so the first pane is one module wide; it gets empty text, and the other two
  // panes a red and a green 가.
  writeLayout(lag, {.kind = 3, .pages = 1, .panes = 3, .side = 1});
  writePane(lag, QString(), qRgb(255, 255, 0));
  writePane(with(lag, ".lag2"), QStringLiteral("가"), qRgb(255, 0, 0));
  writePane(with(lag, ".lag3"), QStringLiteral("가"), qRgb(0, 255, 0));
  testenv::QueueFileChoices({lag});
  pickKind(1, ContentKind::TextImage);

  EXPECT_EQ(cells(1), (QStringList{"three.lag", "NoEffect", "None", "NoEffect", "None", "NoEffect", "None", "20", "2",
                                   kWindow}));
  const auto bitmap = BitmapFile::load(textFile("three.bzp"));
  ASSERT_TRUE(bitmap);
  int firstRed = -1, firstGreen = -1;
  for (int x = 0; x < bitmap->width(); ++x)
    for (int y = 0; y < bitmap->height(); ++y) {
      const QRgb p = bitmap->pixel(x, y) & 0xFFFFFF;
      if (p == 0xFF0000 && firstRed < 0) firstRed = x;
      if (p == 0x00FF00 && firstGreen < 0) firstGreen = x;
    }
  // The first pane holds no text, so red starts at x 16 or beyond and green, from the third pane,
  // lies further right.
  EXPECT_GE(firstRed, 16);  // pane 1, one module wide, holds no text
  EXPECT_GT(firstGreen, firstRed);
}

TEST_F(ContentImportTest, TheSecondPaneDecidesZoneTwo) {
  newSchedule(2);
  const QString two = textImage("two.lag", {.kind = 2, .pages = 1, .panes = 2, .side = 2});
  const QString one = textImage("one.lag", {.kind = 0, .pages = 1, .panes = 1});
  // With its layout removed, one.lag counts as one page without side panes, so zone 2's effect
  // cell in its row reads None.
  QFile::remove(with(one, ".rbc"));  // a missing layout: one page without side panes
  // The existing bitmap is kept, so one.lag is imported without being rendered.
  writeFile("Data/Text/one.bzp", "kept");
  testenv::QueueFileChoices({two, one});
  pickKind(1, ContentKind::TextImage);
  EXPECT_EQ(cells(1), (QStringList{"two.lag", "NoEffect", "None", "NoEffect", "None", "20", "2", kWindow}));
  EXPECT_EQ(cells(2), (QStringList{"one.lag", "NoEffect", "None", "None", "None", "20", "2", kWindow}));
  EXPECT_EQ(form->Run.SchedulePageTotal, 2);
}

TEST_F(ContentImportTest, PageBudgetEndsTheFilesAfterTheFirstThatPassesIt) {
  struct Case {
    int otherPages;
    int imported;
    int total;
    bool warned;
  };
  // Each new text image has 3 pages. At 58 pages already, the first file makes 61, over the limit
  // of 60: it is still taken, a warning shows "61 / 60" and the second file is dropped. At 50 both
  // fit, for 56.
  for (const Case& c : {Case{58, 1, 61, true}, Case{50, 2, 56, false}}) {
    SCOPED_TRACE(c.otherPages);
    newSchedule(1);
    form->Settings.User.LimitSchCnt = 60;
    textImage("big.lag", {.kind = 0, .pages = c.otherPages});
    writeFile("Data/Text/big.bzp", "bitmap");
    placeRow(1, ContentKind::TextImage, "big.lag");
    form->BAddClick();
    const QString first = textImage("p1.lag", {.kind = 0, .pages = 3});
    const QString second = textImage("p2.lag", {.kind = 0, .pages = 3});
    // The warning box must be answered before the import continues.
    if (c.warned) testenv::QueueAnswer(MessageYes);
    testenv::QueueFileChoices({first, second});
    pickKind(2, ContentKind::TextImage);

    EXPECT_EQ(grid().rowCount(), 2 + c.imported);
    EXPECT_EQ(cell(2, 1), "p1.lag");
    if (c.imported == 2) {
      EXPECT_EQ(cell(3, 1), "p2.lag");
    }
    EXPECT_EQ(form->Run.SchedulePageTotal, c.total);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(boxText(boxes[0]), "Too many display pages. (61 / 60)");
    }
  }
}

TEST_F(ContentImportTest, AnimationFramesAreCountedOnceForEveryAnimationRow) {
  newSchedule(3);
  // 768 bytes a frame for a 6 × 2 board, so 36864 bytes below make 48 frames.
  writeFile("Data/Video/old.ovl", QByteArray(7680, '\0'));  // 10 frames of a 6 x 2 board
  placeRow(1, ContentKind::VideoImage, "old.ovl");
  form->BAddClick();
  writeFile("Data/Video/new.ovl", QByteArray(36864, '\0'));  // 48 frames
  testenv::QueueFileChoices({path("Data/Video/new.ovl")});
  pickKind(2, ContentKind::VideoImage);

  EXPECT_EQ(cells(2), (QStringList{"new.ovl", "None", "None", "None", "None", "None", "None", "20", "0", kWindow}));
  EXPECT_EQ(record(2).ContentKind, ContentKind::VideoImage);
  // 10 frames of the earlier row plus 48 new ones make 58; animation rows add no schedule pages.
  EXPECT_EQ(form->Run.VideoFrameTotal, 58);
  EXPECT_EQ(form->Run.SchedulePageTotal, 0);
  EXPECT_EQ(testenv::TakeFileRequests().at(0).Filters,
            (QStringList{"Frame File (*.ovl *.orvel)", "All files (*.ovl *.orvel)"}));
}

TEST_F(ContentImportTest, AnAnimationDialogPassesOverOtherFiles) {
  newSchedule(1);
  writeFile("Data/Video/notes.txt", "x");
  // 2304 bytes, three frames of 768.
  writeFile("Data/Video/a.frm", QByteArray(768 * 3, '\0'));
  testenv::QueueFileChoices({path("Data/Video/notes.txt"), path("Data/Video/a.frm")});
  const QStringList before = cells(1);
  const ScheduleRow recordBefore = record(1);
  pickKind(1, ContentKind::VideoImage);
  // The file passed over leaves row 1 as it was, and the next file goes into a new row 2, which
  // becomes current.
  EXPECT_EQ(cells(1), before);
  EXPECT_EQ(record(1), recordBefore);
  EXPECT_EQ(cell(2, 1), "a.frm");
  EXPECT_EQ(form->Run.VideoFrameTotal, 3);
  EXPECT_EQ(grid().currentRow(), 2);
}

TEST_F(ContentImportTest, FilesAreTakenOnlyFromTheFolderOfTheirType) {
  struct Case {
    const char* what;
    int kind;
    QStringList files;  // relative to the program folder
    QString message;    // the folder message, or none
    QStringList rows;   // Contents Name of rows 1, 2, ... after the import
  };
  // The shared tail of the folder message, after the name of the folder the file must come from.
  const QString m39 = " Folder, file is must be";
  // Kind 0 uses the text-image dialog and kind 3 the picture dialog. A file from the wrong folder
  // brings the message: for a picture it ends the files and leaves the row as "Info.01-"; a text
  // image from the wrong folder is passed over and later files go on.
  const std::vector<Case> cases = {
      {"picture from the text folder ends the files", 0, {"Data/Text/p.bmp", "Data/Text/t.lag"}, "Data/Image" + m39,
       {"Info.01-"}},
      {"picture from the image folder in the text-image dialog", 0, {"Data/Image/p.bmp"}, "", {"p.bmp"}},
      {"text image elsewhere is passed over", 0, {"Data/Image/t.lag", "Data/Text/t.lag"}, "Data/Text" + m39,
       {"Info.01-", "t.lag"}},
      {"animation from the image folder", 4, {"Data/Image/v.ovl"}, "Data/Video" + m39, {"Info.01-"}},
      {"picture of a spare kind", 7, {"Data/Image/p.bmp", "Data/Image/q.jpg"}, "", {"p.bmp", "q.jpg"}},
      {"picture from the text folder in the picture dialog", 3, {"Data/Text/p.bmp"}, "Data/Image" + m39, {"Info.01-"}},
      {"text image from the text folder in the picture dialog", 3, {"Data/Text/t.lag"}, "", {"t.lag"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newSchedule(1);
    picture("Data/Image/p.bmp");
    picture("Data/Image/q.jpg");
    picture("Data/Text/p.bmp");
    writeFile("Data/Image/v.ovl", QByteArray(768, '\0'));
    textImage("t.lag", {});
    writeFile("Data/Image/t.lag", "elsewhere");
    QStringList files;
    for (const QString& f : c.files) files << path(f);
    // The folder message must be answered before the import goes on.
    if (!c.message.isEmpty()) testenv::QueueAnswer(MessageYes);
    testenv::QueueFileChoices(files);
    pickKind(1, c.kind);
    QStringList rows;
    for (int r = 1; r < grid().rowCount(); ++r) rows << cell(r, 1);
    EXPECT_EQ(rows, c.rows);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), c.message.isEmpty() ? 0u : 1u);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(boxes[0].text, "\r\n" + c.message + "\r\n");
      // The box width in characters is the message length minus 2.
      EXPECT_EQ(boxes[0].widthChars, c.message.size() - 2);
      EXPECT_EQ(boxes[0].yesCaption, "Confirm");
    }
    testenv::TakeFileRequests();
  }
}

// A picture of kind 3 or of a spare kind goes by its file name from the import to the board
// files, the reopened schedule and the preview; a schedule saved with the spare kind's name
// before its file name still finds its picture.
TEST_F(ContentImportTest, SparePictureKindsPlayTheirPictureEverywhere) {
  // Raises the first file type count to 7, so kind 7 is among the offered kinds.
  form->Settings.User.FileTypeCount[0] = 7;
  struct Case {
    const char* what;
    int pick;               // the kind picked in the grid; -1: a schedule file written beforehand
    int storedKind;         // the file's row
    QByteArray storedName;
    QString cell;           // Contents Name after reopening
    bool green;             // shows q's green picture rather than p's red one
  };
  // Pick -1 writes the schedule file directly instead of importing; the last case checks that a
  // file really named Spare03-q.bmp is used as it stands and its prefix is not stripped.
  const std::vector<Case> cases = {
      {"picture of kind 3", 3, 0, {}, "p.bmp", false},
      {"picture of the spare kind 7", 7, 0, {}, "p.bmp", false},
      {"kind 7 saved by an earlier import (the save keeps kind 3)", -1, 3, "Spare03-p.bmp", "Spare03-p.bmp", false},
      {"kind 7 named after its kind", -1, 7, "Spare03-p.bmp", "Spare03-p.bmp", false},
      {"named after the kind in the other language", -1, 3, testenv::cp949("예비문구03-p.bmp"),
       QString::fromUtf8("예비문구03-p.bmp"), false},
      {"kind 7 by its file name", -1, 7, "p.bmp", "p.bmp", false},
      {"a picture whose own name begins like that", -1, 7, "Spare03-q.bmp", "Spare03-q.bmp", true},
  };
  QImage green(96, 32, QImage::Format_RGB32);
  green.fill(Qt::green);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picture("Data/Image/p.bmp");  // red
    picture("Data/Image/q.bmp");
    // A green picture whose file name itself begins with the spare kind's name.
    ASSERT_TRUE(BitmapFile::save(path("Data/Image/Spare03-q.bmp"), green));
    const QString sch = path("Data/Sch/spare.sch");
    QFile::remove(sch);
    if (c.pick >= 0) {
      newSchedule(1);
      testenv::QueueFileChoices({path("Data/Image/p.bmp")});
      pickKind(1, c.pick);
      EXPECT_EQ(cell(1, 1), "p.bmp");
      EXPECT_EQ(record(1).ContentKind, c.pick);
      EXPECT_EQ(record(1).contentNameBytes(), "p.bmp");
      testenv::QueueFileChoice(sch);
      // Saves the imported schedule to the same file the other cases write.
      form->BSaveAsClick();
      testenv::TakeFileRequests();
    } else {
      ScheduleRow row;
      row.RowNumber = 1;
      row.SendFlag = 1;
      row.ContentKind = int8_t(c.storedKind);
      row.setContentNameBytes(c.storedName);
      // Zone 1 with direction 23 (None), speed 20 and stay 2.
      row.Zones[0] = {0, 23, 1, 20, 2};
      writeFile("Data/Sch/spare.sch", row.toBytes());
    }
    // The board files: the picture's frame, red plane first.
    ASSERT_TRUE(form->MakeBoardDataFiles(sch));
    const QByteArray frame = readFile("SD_Memory/IMAGE000.OVL");
    ASSERT_EQ(frame.size(), 768);
    // The frame is 768 bytes: the first 384 are the red plane and the rest the green plane, so a
    // red picture fills the first half with 0xFF and a green one the second.
    EXPECT_EQ(frame.left(384).count(char(0xFF)), c.green ? 0 : 384);
    EXPECT_EQ(frame.mid(384).count(char(0xFF)), c.green ? 384 : 0);

    // Reopened: the row shows its name and nothing is missing.
    form->RichEditLog->clear();
    // Marked as saved so that opening another file does not ask about saving first.
    form->Run.ScheduleSaved = 1;
    testenv::QueueFileChoice(sch);
    form->BOpenClick();
    testenv::TakeFileRequests();
    ASSERT_EQ(form->Schedule.CurrentScheduleFile, sch);
    EXPECT_EQ(cell(1, 1), c.cell);
    // Message06 must not appear in the log, so the row's picture was found when the schedule was
    // reopened.
    EXPECT_FALSE(form->RichEditLog->toPlainText().contains(form->LangText("Message06")));

    // The preview plays it from the schedule table and from the grid.
    for (const ScheduleRow& row : {form->Schedule.ScheduleTable[0], PreviewRowOfGrid(*form, 1)}) {
      // Each preview gets its own virtual clock for its timers.
      VirtualClock clock;
      TFormPreview preview(*form, form.get());
      preview.SendToMain = [](uint32_t, intptr_t, intptr_t) {};
      preview.SetItemParams(1, row);
      preview.ShowItem(1, 0, 0);
      EXPECT_TRUE(preview.ImageTimer->enabled());
      EXPECT_TRUE(preview.StageBuilt);
      // The stage is only read once it has been built.
      if (!preview.StageBuilt) continue;
      const QColor shown = preview.StageImage.pixelColor(4, 4);
      EXPECT_EQ(shown.red() > 0, !c.green);
      EXPECT_EQ(shown.green() > 0, c.green);
    }
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }
}

TEST_F(ContentImportTest, PicturesGetThePictureCells) {
  newSchedule(2);
  testenv::QueueFileChoices({picture("Data/Image/p.bmp")});
  pickKind(1, ContentKind::GraphicImage);
  // Two zones: a picture gets NoEffect and None in zone 1 and None in both zone 2 cells, and it
  // counts as one page.
  EXPECT_EQ(cells(1), (QStringList{"p.bmp", "NoEffect", "None", "None", "None", "20", "2", kWindow}));
  EXPECT_EQ(record(1).ContentKind, ContentKind::GraphicImage);
  EXPECT_EQ(form->Run.SchedulePageTotal, 1);
  const ScheduleFileRequest request = testenv::TakeFileRequests().at(0);
  EXPECT_EQ(QDir::cleanPath(request.Folder), QDir::cleanPath(path("Data/Image")));
  EXPECT_EQ(request.DefaultSuffix, "bmp");
}

TEST_F(ContentImportTest, PicturesOverTheSizeRuleAreRefusedWithTheirSize) {
  writeFile("Data/Image/huge.bmp", picturefixtures::Bitmap24Header(9000, 8000));
  writeFile("Data/Image/huge.jpg", picturefixtures::CmykJpegHeader(8001, 8000));
  // A camera photo's header (its pixels are not needed to take it).
  writeFile("Data/Image/camera.bmp", picturefixtures::Bitmap24Header(6000, 4000));
  const QString rule = "\r\nA picture may have at most 64 million pixels, 65535 a side.\r\n";
  struct Case {
    const char* file;
    int kind;
    QString box;  // none: the file is taken
  };
  // 9000 × 8000 is 72 million pixels and 8001 × 8000 is 64,008,000, both over 64 million; 6000 ×
  // 4000 is 24 million and is taken. Kinds 25 and 23 are checked with the same rule.
  const Case cases[] = {
      {"huge.bmp", ContentKind::GraphicImage, "\r\nhuge.bmp: the picture is 9000 x 8000 pixels." + rule},
      {"huge.jpg", ContentKind::GraphicImage, "\r\nhuge.jpg: the picture is 8001 x 8000 pixels." + rule},
      {"huge.jpg", 25, "\r\nhuge.jpg: the picture is 8001 x 8000 pixels." + rule},  // a measurement item
      {"huge.bmp", 23, "\r\nhuge.bmp: the picture is 9000 x 8000 pixels." + rule},  // an information background
      {"camera.bmp", ContentKind::GraphicImage, ""},
      {"camera.bmp", 23, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " as kind " << c.kind);
    newSchedule(2);
    const QStringList before = cells(1);
    const ScheduleRow recordBefore = record(1);
    // Kind 23 first asks for the background, and No chooses the picture dialog; its box is dropped
    // below before the others are counted.
    if (c.kind == 23) testenv::QueueAnswer(MessageNo);  // a picture background
    testenv::QueueFileChoices({path(QString("Data/Image/") + c.file)});
    if (!c.box.isEmpty()) testenv::QueueAnswer(MessageYes);
    pickKind(1, c.kind);
    std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    if (c.kind == 23) boxes.erase(boxes.begin());  // the background question
    if (c.box.isEmpty()) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(cell(1, 1).endsWith(c.file)) << cell(1, 1).toStdString();
      EXPECT_EQ(record(1).ContentKind, c.kind);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].lineCount, 4);
      EXPECT_EQ(cells(1), before);
      EXPECT_EQ(record(1), recordBefore);
    }
    testenv::TakeFileRequests();
  }
}

TEST_F(ContentImportTest, CancelledDialogsAndKindsWithoutContentLeaveTheRow) {
  // No file is queued, so every dialog is cancelled and kinds 1, 2, 44 and 48, which open no file
  // dialog, leave the row as it is too.
  for (int kind : {30, 3, 0, 4, 1, 2, 44, 48}) {
    SCOPED_TRACE(kind);
    newSchedule(1);
    placeRow(1, ContentKind::GraphicImage, "p.bmp");
    form->Run.SchedulePageTotal = 7;
    const QStringList before = cells(1);
    const ScheduleRow recordBefore = record(1);
    pickKind(1, kind);  // no file is chosen
    EXPECT_EQ(cells(1), before);
    EXPECT_EQ(record(1), recordBefore);
    // The picture dialog ends at once; the others refresh the total.
    const bool pictureDialog = kind == 30 || kind == 3;
    // The placed picture is the only row with a page, so a recount gives 1; the picture dialog
    // kinds 30 and 3 keep the 7 set above.
    EXPECT_EQ(form->Run.SchedulePageTotal, pictureDialog ? 7 : 1);
    testenv::TakeFileRequests();
  }
}

TEST_F(ContentImportTest, InformationItemsAndMessages) {
  newSchedule(3);
  // Kind 20 opens no file dialog and fills row 1 with "Info.01-" and a three-zone layout of cells.
  pickKind(1, 20);
  EXPECT_EQ(cells(1), (QStringList{"Info.01-", "NoEffect", "None", "None", "None", "None", "None", "20", "2", kWindow}));
  EXPECT_EQ(record(1).ContentKind, 20);
  EXPECT_EQ(form->Run.SchedulePageTotal, 1);

  form->BAddClick();
  // The background question's third button is None, so no file is asked for.
  testenv::QueueAnswer(MessageCancel);  // "None": no background
  pickKind(2, 22);
  EXPECT_EQ(cell(2, 1), "Info.03-");
  EXPECT_EQ(record(2).ContentKind, 22);
  EXPECT_EQ(record(2).contentNameBytes(), "Info.03-");
  EXPECT_EQ(form->Run.SchedulePageTotal, 2);
  EXPECT_TRUE(testenv::TakeFileRequests().empty());
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nChoose BackGround Image.\r\n");
  EXPECT_EQ(boxes[0].buttonCount, 3);
  EXPECT_EQ(boxes[0].yesCaption, "Text");
  EXPECT_EQ(boxes[0].noCaption, "Graphic");
  EXPECT_EQ(boxes[0].cancelCaption, "None");
  EXPECT_EQ(boxes[0].widthChars, 28);

  form->BAddClick();
  pickKind(3, 60);
  // Kind 60 is named Message11, with None in every effect and direction cell and a stay of 0.
  EXPECT_EQ(cells(3), (QStringList{"Message11", "None", "None", "None", "None", "None", "None", "20", "0", kWindow}));
  EXPECT_EQ(record(3).ContentKind, 60);
  EXPECT_EQ(form->Run.SchedulePageTotal, 2);
}

TEST_F(ContentImportTest, BackgroundsOfInformationItems) {
  struct Case {
    const char* what;
    int answer;
    QString file;  // relative; empty: the dialog is cancelled
    QString message;
    QString name;  // the row's Contents Name after the import; empty: unchanged
    bool pictureCells;
  };
  const QString m39 = " Folder, file is must be";
  for (const Case& c : {
           // Kind 23's first answer chooses the background: Yes opens a single-file .bzp dialog on
           // the text folder, No the picture dialog. A file from the wrong folder brings the
           // folder message and leaves the row.
           Case{"Graphic with a picture", MessageNo, "Data/Image/p.bmp", "", "Info.04-p.bmp", true},
           Case{"Text with a picture writes the picture cells too", MessageYes, "Data/Image/p.bmp", "", "Info.04-p.bmp",
                true},
           Case{"picture outside the image folder", MessageNo, "Data/Text/p.bmp", "Data/Image" + m39, "", false},
           Case{"background outside the text folder", MessageYes, "Data/Image/b.bzp", "Data/Text" + m39, "", false},
           Case{"background of a text image", MessageYes, "Data/Text/b.bzp", "", "Info.04-b.bzp", true},
           Case{"cancelled dialog", MessageYes, "", "", "", false},
           Case{"question closed", MessageClosed, "", "", "", false},
       }) {
    SCOPED_TRACE(c.what);
    newSchedule(2);
    // Zone 1's effect is set to Random beforehand, so the picture cases can show that the import
    // resets it to NoEffect.
    SetGridCell(grid(), 1, 2, {"Random", 1});
    picture("Data/Image/p.bmp");
    picture("Data/Text/p.bmp");
    textImage("b.lag", {});
    writeFile("Data/Text/b.bzp", "bitmap");
    writeFile("Data/Image/b.bzp", "bitmap");
    form->Run.SchedulePageTotal = 9;
    const QStringList before = cells(1);
    const ScheduleRow recordBefore = record(1);
    testenv::QueueAnswer(c.answer);
    if (!c.file.isEmpty()) testenv::QueueFileChoice(path(c.file));
    if (!c.message.isEmpty()) testenv::QueueAnswer(MessageYes);
    pickKind(1, 23);
    if (c.name.isEmpty()) {
      EXPECT_EQ(cells(1), before);
      EXPECT_EQ(record(1), recordBefore);
    } else {
      EXPECT_EQ(cell(1, 1), c.name);
      EXPECT_EQ(record(1).ContentKind, 23);
      EXPECT_EQ(record(1).contentNameBytes(), c.name.toLatin1());
    }
    if (c.pictureCells) {
      EXPECT_EQ(cell(1, 2), "NoEffect");
    }
    // Only a chosen file ends the import with the page total (one page, the row's, either way).
    EXPECT_EQ(form->Run.SchedulePageTotal, c.file.isEmpty() ? 9 : 1);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), c.message.isEmpty() ? 1u : 2u);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(boxText(boxes[1]), c.message);
    }
    const std::vector<ScheduleFileRequest> requests = testenv::TakeFileRequests();
    if (c.answer == MessageYes) {
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_FALSE(requests[0].Multiple);
      EXPECT_EQ(QDir::cleanPath(requests[0].Folder), QDir::cleanPath(path("Data/Text")));
      EXPECT_EQ(requests[0].DefaultSuffix, "bzp");
    }
  }
}

TEST_F(ContentImportTest, NamesOfAHundredBytesAreStoredWholeLongerOnesRefused) {
  newSchedule(1);
  const QString syllable = QString::fromUtf8("가");
  // 가 takes 2 bytes in code page 949, so 48 syllables with ".lag" make 100 bytes and 49 make 102.
  const QString fits = textImage(syllable.repeated(48) + ".lag", {});
  const QString tooLong = textImage(syllable.repeated(49) + ".lag", {});
  testenv::QueueFileChoices({fits});
  pickKind(1, ContentKind::TextImage);
  EXPECT_EQ(cell(1, 1), syllable.repeated(48) + ".lag");
  // All kNameSize bytes of the stored name are compared, not just up to the first zero.
  const QByteArray stored(record(1).ContentName.data(), ScheduleRow::kNameSize);
  EXPECT_EQ(stored, AnsiText::encode(syllable.repeated(48) + ".lag").value());

  form->BAddClick();
  const QStringList before = cells(2);
  testenv::QueueAnswer(MessageYes);
  testenv::QueueFileChoices({tooLong});
  pickKind(2, ContentKind::TextImage);
  EXPECT_EQ(cells(2), before);
  // The refused file is not rendered, so no .bzp appears next to it.
  EXPECT_FALSE(QFileInfo::exists(with(tooLong, ".bzp")));
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The name in lines of at most 48 bytes, so that the box shows it whole.
  EXPECT_EQ(boxes[0].text, "\r\n" + syllable.repeated(24) + "\r\n" + syllable.repeated(24) + "\r\n" + syllable +
                               ".lag\r\nLong size filename.\r\nwrite filename less than 100 words.\r\n");
  EXPECT_EQ(boxes[0].lineCount, 7);
}

TEST_F(ContentImportTest, AnUnreadablePaneEndsTheFilesWithTheReadFailure) {
  newSchedule(1);
  const QString broken = textImage("broken.lag", {.kind = 2, .pages = 1, .panes = 2, .side = 2});
  // Removing the second pane's file makes broken.lag unreadable; the failure ends the files, so
  // fine.lag is not imported either.
  QFile::remove(with(broken, ".lag2"));
  const QString fine = textImage("fine.lag", {});
  testenv::QueueAnswer(MessageYes);
  testenv::QueueFileChoices({broken, fine});
  pickKind(1, ContentKind::TextImage);
  EXPECT_EQ(grid().rowCount(), 2);
  EXPECT_EQ(cell(1, 1), "Info.01-");
  EXPECT_FALSE(QFileInfo::exists(with(broken, ".bzp")));
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxText(boxes[0]), "broken.lag Can't read file.");
}

}  // namespace

namespace {

// The boxes and the file dialog of an import as the user sees them, in both languages, saved to
// ORVELKAM_SHOTS.
TEST_F(ContentImportTest, Screenshots) {
  const QString folder = qEnvironmentVariable("ORVELKAM_SHOTS");
  // Without the shots folder variable there is nowhere to save, so the test is skipped.
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS not set";
  QDir().mkpath(folder);
  // Runs the event loop a few times so the box or dialog is laid out and painted before it is
  // grabbed.
  const auto settle = [] {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  };
  const auto saveBox = [&](const MessageBoxRequest& request, const QString& name) {
    TFormMessage box(request, form.get());
    box.show();
    settle();
    box.grab().save(folder + "/" + name + ".png");
  };
  for (const char* language : {"english", "korea"}) {
    form->Settings.Main.Lang = language;
    form->LoadLanguage(language);
    newSchedule(2);
    // Each import below queues its answers in the order its boxes appear: the background question
    // is closed, a picture from the wrong folder, a name that is too long and a picture over the
    // size rule.
    testenv::QueueAnswer(MessageClosed);
    pickKind(1, 22);
    testenv::QueueAnswer(MessageYes);
    testenv::QueueFileChoices({picture("Data/Text/p.bmp")});
    pickKind(1, ContentKind::GraphicImage);
    testenv::QueueAnswer(MessageYes);
    testenv::QueueFileChoices({textImage(QString::fromUtf8("가").repeated(49) + ".lag", {})});
    pickKind(1, ContentKind::TextImage);
    writeFile("Data/Image/holiday_photo_2024-05-17.jpg", picturefixtures::CmykJpegHeader(9000, 8000));
    testenv::QueueAnswer(MessageYes);
    testenv::QueueFileChoices({path("Data/Image/holiday_photo_2024-05-17.jpg")});
    pickKind(1, ContentKind::GraphicImage);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    // The four boxes come in the order of the four imports.
    ASSERT_EQ(boxes.size(), 4u);
    saveBox(boxes[0], QStringLiteral("import-background-") + language);
    saveBox(boxes[1], QStringLiteral("import-folder-") + language);
    saveBox(boxes[2], QStringLiteral("import-longname-") + language);
    saveBox(boxes[3], QStringLiteral("import-picturelimit-") + language);
  }
  // The text-image dialog itself, several files chosen.
  const ScheduleFileResponder kept = CurrentScheduleFileResponder();
  // With no responder the real file dialog opens; the timer below grabs it and then rejects it, so
  // pickKind returns.
  SetScheduleFileResponder({});
  textImage("a.lag", {});
  textImage("b.lag", {});
  // The single shot is queued before pickKind, which only returns once the modal dialog is closed.
  QTimer::singleShot(300, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->resize(800, 500);
    dialog->selectFile("\"a.lag\" \"b.lag\"");
    settle();
    dialog->grab().save(folder + "/import-dialog.png");
    dialog->reject();
  });
  pickKind(1, ContentKind::TextImage);
  // Puts back the responder that the other tests use to answer the file dialog.
  SetScheduleFileResponder(kept);
}

}  // namespace
