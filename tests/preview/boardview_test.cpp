// The board view against board emulators on loopback TCP and on a pseudo-terminal: the row the
// board reports plays with the board's transition, each finished item asks the board again,
// a board that plays another schedule ends the view; and the board chooser beside it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "boardfiles/effectcodes.h"
#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "platform/tick.h"
#include "preview/boardview.h"
#include "preview/boardviewstate.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "schedule/schedulefile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"

namespace {

using testenv::BoardEmulator;

// Each row's stay; kept short so advanceUntil reaches the next query within a few virtual seconds.
constexpr int kStaySeconds = 1;
// SetUp writes each name as a red, green and yellow bitmap in turn, and rows cycle through them,
// so the playing file shows which row was reported.
const QStringList kPictures = {"a.bmp", "b.bmp", "c.bmp"};

// Every row fades in the same way: Wipe to the left, fastest speed.
constexpr int8_t kEffect = 3, kDirection = 3;

// The fixture builds a form under LinkTest with its boot and now timers stopped, English texts, a
// 6 x 2 board at address 3, and three pictures under Data/Image. The preview runs on a
// VirtualClock, so tests move time with advanceUntil instead of waiting.
class BoardViewTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    clock_ = std::make_unique<VirtualClock>();
    form().FormCreate();
    // Stopped so these timers fire nothing while a test runs.
    form().BootTimer->stop();
    form().NowTimer->stop();
    linktest::UseEnglishTexts(form());
    auto& u = form().Settings.User;
    u.CommWaitingTime = 300;
    u.CommDelayTime = 60;
    u.FlagPacketLogView = 1;
    u.FlagMultiComm = 0;
    auto& m = form().Settings.Main;
    m.PacketKind = 0;
    m.ModuleWidth = 6;
    m.ModuleHeight = 2;
    m.Direct = 1;
    m.FormWidth = 1;
    m.QiraAddress = 3;
    m.ReceiveAuto = 0;
    form().Settings.Bright.EffectSpeed = 2;
    form().LayOutPreviewGeometry();
    QDir().mkpath(path("Data/Image"));
    for (int i = 0; i < kPictures.size(); ++i) {
      QImage image(96, 32, QImage::Format_RGB32);
      image.fill(i == 0 ? Qt::red : i == 1 ? Qt::green : Qt::yellow);
      ASSERT_TRUE(image.save(path("Data/Image/" + kPictures[i]), "BMP"));
    }
    // Starts each test with no recorded message boxes, so TakeShownBoxes counts only this test's.
    testenv::ClearBoxes();
  }
  void TearDown() override {
    // Pending deferred deletes run before LinkTest::TearDown, so objects scheduled for deletion
    // during the test are destroyed while the form still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LinkTest::TearDown();
    clock_.reset();
  }

  // Builds count picture rows (ContentKind 3), each marked to send, with the shared transition and
  // stay in zone 1. Rows(3) gives a.bmp, b.bmp and c.bmp, so row index 1 plays b.bmp.
  static std::vector<ScheduleRow> Rows(int count) {
    std::vector<ScheduleRow> rows;
    for (int i = 0; i < count; ++i) {
      ScheduleRow r;
      r.ContentKind = 3;
      r.setContentNameBytes(kPictures[i % kPictures.size()].toLatin1());
      r.SendFlag = 1;
      r.Zones[0] = {kEffect, kDirection, 1, 0, kStaySeconds};
      rows.push_back(r);
    }
    return rows;
  }
  // A failed write records a failure, but the full path is still returned.
  QString writeSchedule(const QString& name, const std::vector<ScheduleRow>& rows) {
    const QString file = path("Data/Sch/" + name);
    EXPECT_TRUE(WriteScheduleFile(file, rows));
    return file;
  }
  // The status reply of a board playing `row` of a schedule of `count` rows at `speed`, its
  // first zone with `code`, its second with `code2`.
  static QByteArray Status(int count, int row, uint8_t code, int speed, uint8_t code2 = kNoZoneEffect) {
    // Bytes: count at 0, row at 1, zone-2 code at 8, zone-1 code at 9, speed at 10, the rest zero.
    // The row is zero-based, so Status(3, 1, …) reports b.bmp.
    QByteArray p(14, '\0');
    p[0] = char(count);
    p[1] = char(row);
    p[8] = char(code2);
    p[9] = char(code);
    p[10] = char(speed);
    return p;
  }
  // The code the board holds for the rows' zone-1 transition; a status carrying it matches
  // board.sch.
  static uint8_t RowCode() { return EncodeEffect(kEffect, kDirection); }

  // Aims the main link at the emulator's loopback port; ComKind 1 is the TCP branch of the
  // parameterised test.
  void useTcp(BoardEmulator& board) {
    ASSERT_TRUE(board.listenTcp());
    auto& m = form().Settings.Main;
    m.ComKind = 1;
    m.IPAddress = "127.0.0.1";
    m.IPPort = board.tcpPort();
    m.DDNS = 0;
  }
  // The view disables this item at times (see the first test), so the assertion makes a toggle
  // sent too early fail loudly instead of doing nothing.
  void toggleFromMenu() {
    ASSERT_TRUE(form().mmQIRAShow->isEnabled());
    form().mmQIRAShow->trigger();
  }
  // The LED screen button's checked state is the view's on/off state.
  bool viewOn() const { return form_->SpeedButtonLEDScreen->isChecked(); }
  // Empty when the first preview is absent, either because the view is off or because no row has
  // started yet.
  QString playing() const {
    TFormPreview* p = form_->PreviewForms[0];
    return p ? p->ContentFile : QString();
  }
  // Moves the preview clock on in small steps until pred holds (or maxMs have passed).
  template <typename Pred>
  bool advanceUntil(Pred pred, int maxMs = 8000) {
    // The predicate is checked before each 20 ms step and once more after the last, so one that is
    // already true costs no time and one that turns true at maxMs is still seen.
    for (int t = 0; t < maxMs; t += 20) {
      if (pred()) return true;
      clock_->Advance(20);
    }
    return pred();
  }
  // The editor's schedule as bytes: the table's records and the grid's cells.
  QByteArray editorSnapshot() const {
    QByteArray bytes;
    for (const ScheduleRow& r : form_->Schedule.ScheduleTable) bytes += r.toBytes();
    // The row count and every grid cell, with "-" for an empty cell, are included, so any change
    // to the records, the count or the grid shows as a byte difference.
    bytes += QByteArray::number(form_->Schedule.ScheduleRowCount);
    const QTableWidget& g = *form_->StringGrid;
    for (int r = 0; r < g.rowCount(); ++r)
      for (int c = 0; c < g.columnCount(); ++c) bytes += (g.item(r, c) ? g.item(r, c)->text() : "-").toUtf8() + '|';
    return bytes;
  }
  // An edited schedule of one row in the editor, other than the board's.
  void editSomethingElse() {
    const QString file = writeSchedule("edit.sch", {Rows(1)});
    // SkipSavePrompt lets BNewClick clear the editor without a box. ScheduleSaved marks the loaded
    // file unchanged, so a later board switch raises no save prompt.
    form().Run.SkipSavePrompt = 1;
    form().BNewClick();
    form().Schedule.CurrentScheduleFile = file;
    ASSERT_TRUE(form().LoadScheduleFile(file));
    form().Run.ScheduleSaved = 1;
  }
  // The last line of a status query since line `from` (a line of the packet dump follows it).
  linktest::LogEntry queryLine(size_t from) const {
    const auto lines = logSince(from);
    // Searches from the newest line back. With no query line it returns an empty entry, whose text
    // fails every startsWith check.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->text.contains("Read QIRA Schedule List [")) return *it;
    return {};
  }
  std::vector<linktest::LogEntry> logSince(size_t from) const {
    auto all = linktest::LogEntries(*form_);
    // A from past the end is clamped, giving an empty list instead of an iterator beyond end.
    return {all.begin() + std::min(from, all.size()), all.end()};
  }

  // Created in SetUp and reset only after LinkTest::TearDown has run.
  std::unique_ptr<VirtualClock> clock_;
};

// --- the view follows the board, over TCP and over a serial line ---

class BoardViewLinkTest : public BoardViewTest, public testing::WithParamInterface<bool> {};

TEST_P(BoardViewLinkTest, TheReportedRowPlaysAndEachEndAsksAgain) {
  BoardEmulator board(options());
  testenv::PtyPair pty;
  // true runs over loopback TCP, false over a pseudo-terminal serial line; both board and pty
  // exist, so either branch can use them.
  if (GetParam())
    ASSERT_NO_FATAL_FAILURE(useTcp(board));
  else
    ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, board));
  // The editor holds another schedule, so the test shows that the view plays the board's file
  // (LastSchName) without touching the editor.
  editSomethingElse();
  form().Settings.Main.LastSchName = writeSchedule("board.sch", Rows(3));
  const QByteArray before = editorSnapshot();
  // The board plays row 2 with the uploaded transition; its second zone says Blind upwards.
  const uint8_t blindUp = EncodeEffect(int8_t(EffectKind::Blind), int8_t(EffectDirection::Up));
  // Row index 1 of 3 with the rows' own zone-1 code and speed 0 matches board.sch, so b.bmp plays.
  // Zone 2 reports Blind upwards, and the preview copies it into its row.
  board.setReply(CmdStatusQuery, Status(3, 1, RowCode(), 0, blindUp));
  const size_t logFrom = linktest::LogEntries(form()).size();

  // Switching on sends exactly one status query, to QiraAddress 3, and starts the reported row at
  // once.
  form().SpeedButtonLEDScreen->click();
  ASSERT_TRUE(viewOn());
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].command, CmdStatusQuery);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(playing(), "b.bmp");
  TFormPreview* preview = form().PreviewForms[0];
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->PanelKind, 2);
  EXPECT_EQ(preview->ItemRow.Zones[0].Effect, kEffect);
  EXPECT_EQ(preview->ItemRow.Zones[1].Effect, int8_t(EffectKind::Blind));
  EXPECT_EQ(preview->ItemRow.Zones[1].Direction, int8_t(EffectDirection::Up));
  const auto first = queryLine(logFrom);
  // With a single link the line begins with a space, where a listed board puts its name and a
  // colon, as in "North :".
  EXPECT_TRUE(first.text.startsWith(" Read QIRA Schedule List [ OK]")) << first.text.toStdString();
  EXPECT_EQ(first.colour, QColor(Qt::black));
  EXPECT_EQ(form().PanelShowName->text(), "View LED Billboard - 2 x 6");
  EXPECT_EQ(form().PanelShowName->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
  // Right after switching on, the grid and the menu toggle are disabled; the menu item is enabled
  // again once the next query has finished.
  EXPECT_FALSE(form().StringGrid->isEnabled());
  EXPECT_FALSE(form().mmQIRAShow->isEnabled());

  // When the item's stay is over the board is asked again, and each reply restarts the
  // preview on the row it reports.
  board.setReply(CmdStatusQuery, Status(3, 2, RowCode(), 0));
  // The 1 s stay ends under the virtual clock, the second query goes out, and its reply's row 2
  // starts c.bmp.
  ASSERT_TRUE(advanceUntil([&] { return board.frames().size() == 2; }));
  EXPECT_EQ(board.frames()[1].command, CmdStatusQuery);
  EXPECT_EQ(playing(), "c.bmp");
  EXPECT_TRUE(form().mmQIRAShow->isEnabled());
  board.setReply(CmdStatusQuery, Status(3, 0, RowCode(), 0));
  // Row 0 brings back a.bmp: the view plays whatever row the board reports, not the next row in
  // order.
  ASSERT_TRUE(advanceUntil([&] { return board.frames().size() == 3; }));
  EXPECT_EQ(playing(), "a.bmp");
  EXPECT_TRUE(viewOn());

  // Off from the menu: previews gone, the caption back, the editor as it was.
  toggleFromMenu();
  EXPECT_FALSE(viewOn());
  for (const auto& p : form().PreviewForms) EXPECT_FALSE(p);
  EXPECT_EQ(form().PanelShowName->text(), "Preview Playlist - 2 x 6");
  EXPECT_EQ(form().PanelShowName->palette().color(QPalette::Window), QColor(0x7D, 0x9A, 0x9E));
  EXPECT_TRUE(form().StringGrid->isEnabled());
  EXPECT_TRUE(form().SpeedButtonPreview->isEnabled());
  EXPECT_TRUE(form().SpeedButtonLEDScreen->isEnabled());
  // The editor is byte for byte as before, although the view read board.sch.
  EXPECT_EQ(editorSnapshot(), before);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// Names the instances Tcp and Serial from the bool parameter.
INSTANTIATE_TEST_SUITE_P(Links, BoardViewLinkTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Serial"; });

// Each case changes one thing the view compares against board.sch: the row count (2, not 3), the
// zone-1 effect, or the speed (7 where matching statuses report 0). Each must end the view before
// any item is shown, with one box about uploading the playlist.
TEST_F(BoardViewTest, AnotherScheduleOnTheBoardEndsTheViewBeforeAnyItem) {
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(useTcp(board));
  editSomethingElse();
  form().Settings.Main.LastSchName = writeSchedule("board.sch", Rows(3));
  const QByteArray before = editorSnapshot();
  int shown = 0;
  auto show = form().Link.Hooks.ShowBoardItem;
  // Wraps the ShowBoardItem hook so calls are counted while its own work still runs; shown staying
  // 0 proves that no item started.
  form().Link.Hooks.ShowBoardItem = [&](int row) {
    ++shown;
    show(row);
  };

  struct Case {
    const char* what;
    QByteArray status;
  };
  const Case cases[] = {
      {"row count", Status(2, 1, RowCode(), 0)},
      {"effect", Status(3, 1, EncodeEffect(int8_t(EffectKind::Shift), kDirection), 0)},
      {"speed", Status(3, 1, RowCode(), 7)},
  };
  for (const Case& c : cases) {
    board.setReply(CmdStatusQuery, c.status);
    // Answers the single box each case must raise; TakeShownBoxes below checks that exactly one
    // appeared.
    testenv::QueueAnswer(MessageYes);
    form().SpeedButtonLEDScreen->click();
    EXPECT_FALSE(viewOn()) << c.what;
    EXPECT_EQ(shown, 0) << c.what;
    for (const auto& p : form().PreviewForms) EXPECT_FALSE(p) << c.what;
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_TRUE(boxes[0].text.contains("Upload QIRA Playlist Data")) << c.what;
    EXPECT_TRUE(form().SpeedButtonLEDScreen->isEnabled());
    EXPECT_TRUE(form().StringGrid->isEnabled());
  }
  EXPECT_EQ(editorSnapshot(), before);
}

// The board holds the code it was sent for the row's zone-1 effect: rows it plays as sent never
// count as another schedule, whatever pair that code decodes to.
TEST(BoardStatusComparison, TheBoardsCodeIsComparedWithTheCodeTheRowIsSentAs) {
  struct Case {
    const char* what;
    int8_t effect, direction;
    uint8_t reported;
    bool differs;
  };
  const auto code = [](EffectKind e, EffectDirection d) { return EncodeEffect(e, d); };
  // Random rows match kRandomEffectCode whatever their direction, and an unknown direction matches
  // the code EncodeEffect gives it. Only another effect, or a Random row against a fixed code,
  // differs.
  const Case cases[] = {
      {"same pair", int8_t(EffectKind::Shift), int8_t(EffectDirection::Left),
       code(EffectKind::Shift, EffectDirection::Left), false},
      {"Random", int8_t(EffectKind::Random), 3, kRandomEffectCode, false},
      {"unknown direction", int8_t(EffectKind::Shift), 99, EncodeEffect(int8_t(EffectKind::Shift), 99), false},
      {"other effect", int8_t(EffectKind::Shift), int8_t(EffectDirection::Left),
       code(EffectKind::Cover, EffectDirection::Left), true},
      {"Random against a fixed effect", int8_t(EffectKind::Random), 3, code(EffectKind::Shift, EffectDirection::Left),
       true},
  };
  for (const Case& c : cases) {
    BoardViewState view;
    // Two rows with row 1 reported, and speed 5 on both sides, so only the zone-1 code at byte 9
    // decides each case.
    view.Rows.resize(2);
    view.RowCount = 2;
    view.Rows[1].Zones[0].Effect = c.effect;
    view.Rows[1].Zones[0].Direction = c.direction;
    view.Rows[1].Zones[0].Speed = 5;
    std::array<uint8_t, 14> status{};
    status[0] = 2;
    status[1] = 1;
    status[9] = c.reported;
    status[10] = 5;
    EXPECT_EQ(BoardStatusDiffers(view, status), c.differs) << c.what;
  }
}

// A silent board on the first query gives the time-out box, answered Yes, and a red FAIL line, and
// leaves the view off.
TEST_F(BoardViewTest, ABoardThatDoesNotAnswerTheFirstQueryEndsTheView) {
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(useTcp(board));
  form().Settings.Main.LastSchName = writeSchedule("board.sch", Rows(3));
  board.setMode(BoardEmulator::Mode::Silent);
  testenv::QueueAnswer(MessageYes);  // the time-out box
  const size_t logFrom = linktest::LogEntries(form()).size();
  form().SpeedButtonLEDScreen->click();
  EXPECT_FALSE(viewOn());
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  const auto line = queryLine(logFrom);
  EXPECT_TRUE(line.text.startsWith(" Read QIRA Schedule List [ FAIL]")) << line.text.toStdString();
  EXPECT_EQ(line.colour, QColor(Qt::red));
}

// --- divided display and groups ---

TEST_F(BoardViewTest, TheDividedDisplayIsAskedAtTheBroadcastAddress) {
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(useTcp(board));
  // FlagMultiComm 2 is the divided display, whose first port is aimed at the loopback emulator.
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  form().Settings.Main.LastSchName = writeSchedule("board.sch", Rows(3));
  form().SpeedButtonLEDScreen->click();
  // The broadcast awaits no reply: the query counts as made after the pause.
  ASSERT_TRUE(viewOn());
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, kBroadcastAddress);
  // No reply is awaited, so nothing plays yet.
  EXPECT_EQ(playing(), QString());
  // A status that comes later still starts its row: the link stayed open.
  board.sendRaw(testenv::BuildBoardReply(options(), 0, CmdStatusQuery, Status(3, 2, RowCode(), 0)));
  QElapsedTimer waited;
  waited.start();
  while (playing().isEmpty() && waited.elapsed() < 3000) ProcessMessages();
  EXPECT_EQ(playing(), "c.bmp");
  form().SpeedButtonLEDScreen->click();
  EXPECT_FALSE(viewOn());
}

// Index 2 is the East group, after the two boards. Switching on with a group chosen leaves the
// view off and the button usable, and opens no connection or box.
TEST_F(BoardViewTest, AGroupGoesOnAndOffWithoutAQuery) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  const QString port = QString::number(board.tcpPort());
  form().Settings.User.FlagMultiComm = 1;
  linktest::RegisterBoards(form(), {{"North", "East", 1, "127.0.0.1", port, false, "01"},
                                    {"South", "East", 1, "127.0.0.1", port, false, "02"}});
  form().cbSignDropDown();
  form().cbSign->setCurrentIndex(2);
  ASSERT_EQ(form().cbSign->currentText(), "East");
  form().SpeedButtonLEDScreen->click();
  EXPECT_FALSE(viewOn());
  EXPECT_TRUE(form().SpeedButtonLEDScreen->isEnabled());
  // One event pass lets any connection attempt reach the emulator before the counts are checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(board.frames().empty());
  EXPECT_EQ(board.connectionCount(), 0);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// The first board's address AB and the second board's TCP port 50x0 are not numbers. The address
// gives a box; the port gives only a red line led by the board's name.
TEST_F(BoardViewTest, ABoardTextThatIsNoNumberEndsTheView) {
  form().Settings.User.FlagMultiComm = 1;
  linktest::RegisterBoards(form(), {{"North", "East", 1, "127.0.0.1", "5000", false, "AB"},
                                    {"South", "East", 1, "127.0.0.1", "50x0", false, "02"}});
  form().cbSignDropDown();
  // An address that is no number: the box, the view off.
  form().cbSign->setCurrentIndex(0);
  testenv::QueueAnswer(MessageYes);
  form().SpeedButtonLEDScreen->click();
  EXPECT_FALSE(viewOn());
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
  // A TCP port that is no number: a red line, the view off.
  form().cbSign->setCurrentIndex(1);
  const size_t logFrom = linktest::LogEntries(form()).size();
  form().SpeedButtonLEDScreen->click();
  EXPECT_FALSE(viewOn());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  const auto lines = logSince(logFrom);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "South :  Read QIRA Schedule List [ FAIL] Wrong signboard setup format.");
  EXPECT_EQ(lines.back().colour, QColor(Qt::red));
}

// --- a board that falls silent while the view follows it ---

TEST_F(BoardViewTest, ASilentBoardOnARequeryOnlyWritesARedLine) {
  // The first status matches, so b.bmp plays, and the view re-queries after each stay.
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(useTcp(board));
  form().Settings.Main.LastSchName = writeSchedule("board.sch", Rows(3));
  board.setReply(CmdStatusQuery, Status(3, 1, RowCode(), 0));
  form().SpeedButtonLEDScreen->click();
  ASSERT_TRUE(viewOn());
  ASSERT_TRUE(advanceUntil([&] { return board.frames().size() == 2; }));

  // The board falls silent: the re-query writes its red line, shows no box, and the view goes
  // on with the row it had.
  board.setMode(BoardEmulator::Mode::Silent);
  const size_t logFrom = linktest::LogEntries(form()).size();
  ASSERT_TRUE(advanceUntil([&] { return board.frames().size() == 3; }));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  const auto line = queryLine(logFrom);
  EXPECT_TRUE(line.text.startsWith(" Read QIRA Schedule List [ FAIL]")) << line.text.toStdString();
  EXPECT_EQ(line.colour, QColor(Qt::red));
  EXPECT_TRUE(viewOn());
  EXPECT_EQ(playing(), "b.bmp");
  // ReceiveAuto stays as SetUp left it after the failed re-query.
  EXPECT_EQ(form().Settings.Main.ReceiveAuto, 0);

  // The operator ends the view from the menu while the next query waits; the window stays live
  // throughout the wait.
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(2);
  QElapsedTimer sinceBeat;
  qint64 longestGap = 0;
  int beats = 0;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    if (sinceBeat.isValid()) longestGap = std::max(longestGap, sinceBeat.elapsed());
    sinceBeat.restart();
    ++beats;
  });
  bool endedInsideTheWait = false;
  // Set once three frames have arrived, so it runs on the fourth. The beat starts, and 100 ms
  // later the menu ends the view; Querying shows whether that happened inside the wait for the
  // reply.
  board.onFrame = [&](const testenv::BoardFrame&) {
    beat.start();
    QTimer::singleShot(100, [&] {
      endedInsideTheWait = form().BoardView.Querying;
      form().mmQIRAShow->trigger();
    });
  };
  ASSERT_TRUE(advanceUntil([&] { return board.frames().size() == 4; }));
  while (form().BoardView.Querying) ProcessMessages();
  beat.stop();
  EXPECT_TRUE(endedInsideTheWait);
  EXPECT_FALSE(viewOn());
  for (const auto& p : form().PreviewForms) EXPECT_FALSE(p);
  EXPECT_GT(beats, 10);
  std::printf("[ figure ] longest pause of the window during a silent re-query: %lld ms over %d beats\n",
              static_cast<long long>(longestGap), beats);
  // After pending deletions, 3 s of virtual time pass with no further frame, proving that no query
  // is sent once the view is off.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  clock_->Advance(3000);
  EXPECT_EQ(board.frames().size(), 4u);
  EXPECT_TRUE(form().mmQIRAShow->isEnabled());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// With the board list (FlagMultiComm 1), a silent re-query raises the time-out box, unlike the
// single link above, yet the view stays on.
TEST_F(BoardViewTest, ASilentBoardOfTheListOnARequeryGetsTheTimeOutBox) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  form().Settings.User.FlagMultiComm = 1;
  linktest::RegisterBoards(form(), {{"North", "East", 1, "127.0.0.1", QString::number(board.tcpPort()), false, "07"}});
  // The name field is zeroed before setText, so no bytes of an earlier name remain past the new
  // one.
  form().BoardTable[0].ScheduleName.fill('\0');
  BoardRecord::setText(form().BoardTable[0].ScheduleName, QString("board.sch"));
  writeSchedule("board.sch", Rows(3));
  form().cbSignDropDown();
  form().cbSign->setCurrentIndex(0);
  board.setReply(CmdStatusQuery, Status(3, 0, RowCode(), 0));
  form().SpeedButtonLEDScreen->click();
  ASSERT_TRUE(viewOn());
  EXPECT_EQ(board.frames()[0].address, 7);
  EXPECT_EQ(playing(), "a.bmp");
  board.setMode(BoardEmulator::Mode::Silent);
  testenv::QueueAnswer(MessageYes);
  ASSERT_TRUE(advanceUntil([&] { return board.frames().size() == 2; }));
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_TRUE(viewOn());
  // Searches the whole log; the newest query line is the failed re-query.
  const auto line = queryLine(0);
  EXPECT_TRUE(line.text.startsWith("North :  Read QIRA Schedule List [ FAIL]")) << line.text.toStdString();
  EXPECT_EQ(line.colour, QColor(Qt::red));
  // Ends the view so the test finishes with it stopped.
  form().SpeedButtonLEDScreen->click();
}

// --- the board chooser ---

TEST_F(BoardViewTest, TheBoardListShowsBoardsThenEachNewGroup) {
  // The third board's group "East " has a trailing space and adds no second East item to the list.
  linktest::RegisterBoards(form(), {{"North", "South", 1, "h", "1", false, "01"},
                                    {"South", "East", 1, "h", "1", false, "02"},
                                    {"West", "East ", 1, "h", "1", false, "03"},
                                    {"Far", "North", 1, "h", "1", false, "04"}});
  form().cbSignDropDown();
  QStringList items;
  for (int i = 0; i < form().cbSign->count(); ++i) items << form().cbSign->itemText(i);
  // The first board's group is always listed, even when a board has its name; later groups
  // only when nothing listed has their name.
  EXPECT_EQ(items, (QStringList{"North", "South", "West", "Far", "South", "East"}));
  // The item showing the text stays chosen, whatever the letter case.
  form().cbSign->setEditable(true);
  form().cbSign->setEditText("east");
  form().cbSignDropDown();
  // Index 5 is the East group item, not a board.
  EXPECT_EQ(form().cbSign->currentIndex(), 5);
}

// Holds one board, Big, in group Hall, chosen at index 0. record rewrites the board's
// two-character size texts and both schedule names, zeroing the name fields first.
class BoardChooserTest : public BoardViewTest {
 protected:
  void SetUp() override {
    BoardViewTest::SetUp();
    form().Settings.User.FlagMultiComm = 1;
    linktest::RegisterBoards(form(), {{"Big", "Hall", 1, "h", "1", false, "01"}});
    form().cbSignDropDown();
    form().cbSign->setCurrentIndex(0);
  }
  void record(const char* width, const char* height, const QString& schedule, const QString& groupSchedule = {}) {
    BoardRecord& r = form().BoardTable[0];
    r.ModuleWidthText = {width[0], width[1]};
    r.ModuleHeightText = {height[0], height[1]};
    r.ScheduleName.fill('\0');
    r.GroupScheduleName.fill('\0');
    BoardRecord::setText(r.ScheduleName, schedule);
    BoardRecord::setText(r.GroupScheduleName, groupSchedule);
  }
  QSize boardPanel() const { return form_->PanelBoard->size(); }
};

// An 8 x 4 board sets the module size, a 256 x 128 panel, the caption with the height first, the
// board's name, preview item 0, and big.sch with three rows; the grid has one row more than the
// schedule.
TEST_F(BoardChooserTest, ABoardBringsItsSizeAndSchedule) {
  writeSchedule("big.sch", Rows(3));
  record("08", "04", "big.sch");
  form().Schedule.PreviewItemIndex = 5;
  emit form().cbSign->activated(0);
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 8);
  EXPECT_EQ(form().Settings.Main.ModuleHeight, 4);
  EXPECT_EQ(boardPanel(), QSize(256, 128));
  EXPECT_EQ(form().PanelShowName->text(), "Preview Playlist - 4 x 8");
  EXPECT_EQ(form().Settings.Main.LastSignBoardName, "Big");
  EXPECT_EQ(form().Schedule.PreviewItemIndex, 0);
  EXPECT_EQ(form().Schedule.CurrentScheduleFile, path("Data/Sch/big.sch"));
  EXPECT_EQ(form().Settings.Main.LastSchName, path("Data/Sch/big.sch"));
  EXPECT_EQ(form().Schedule.ScheduleRowCount, 3);
  EXPECT_EQ(form().StringGrid->rowCount(), 4);
  EXPECT_EQ(form().Run.ScheduleSaved, 1);

  // The group item reads the group's schedule of its first board.
  writeSchedule("hall.sch", Rows(2));
  record("08", "04", "big.sch", "hall.sch");
  // Index 1 is the Hall group, listed after the board.
  form().cbSign->setCurrentIndex(1);
  form().cbSignClick();
  EXPECT_EQ(form().Schedule.CurrentScheduleFile, path("Data/Sch/hall.sch"));
  EXPECT_EQ(form().Settings.Main.LastSignBoardName, "Hall");
}

TEST_F(BoardChooserTest, SizesOutsideTheLedPicturesAreRefused) {
  struct Case {
    const char* width;
    const char* height;
  };
  // Out of range, a non-digit, blank, and zero. Each case first resets the board to 6 x 2, then
  // must leave 6 x 2 in place and raise one box.
  for (const Case c : {Case{"99", "99"}, Case{"0x", "04"}, Case{"08", "  "}, Case{"00", "04"}}) {
    record("06", "02", "none.sch");
    form().cbSignClick();
    ASSERT_EQ(form().Settings.Main.ModuleWidth, 6);
    record(c.width, c.height, "none.sch");
    testenv::QueueAnswer(MessageYes);
    form().cbSignClick();
    EXPECT_EQ(form().Settings.Main.ModuleWidth, 6) << c.width << "/" << c.height;
    EXPECT_EQ(form().Settings.Main.ModuleHeight, 2) << c.width << "/" << c.height;
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u) << c.width << "/" << c.height;
  }
  EXPECT_EQ(boardPanel(), QSize(192, 64));
}

TEST_F(BoardChooserTest, MissingAndEmptySchedules) {
  const QByteArray before = editorSnapshot();
  // Missing (and a name that is not a bare file name counts as missing): the size applies.
  for (const QString& name : {QString("gone.sch"), QString("../big.sch")}) {
    record("06", "02", name);
    form().cbSignClick();
    record("08", "04", name);
    form().Schedule.PreviewItemIndex = 5;
    form().cbSignClick();
    EXPECT_EQ(boardPanel(), QSize(256, 128)) << name.toStdString();
    EXPECT_EQ(form().Schedule.PreviewItemIndex, 0);
    // The board's size and preview index change, but the editor keeps its schedule.
    EXPECT_EQ(editorSnapshot(), before);
  }
  // Empty: no schedule either; the board's name and size are taken all the same.
  writeSchedule("empty.sch", {});
  record("06", "02", "empty.sch");
  form().Settings.Main.LastSignBoardName = "x";
  form().Schedule.PreviewItemIndex = 5;
  form().cbSignClick();
  EXPECT_EQ(form().Settings.Main.LastSignBoardName, "Big");
  EXPECT_EQ(form().Schedule.PreviewItemIndex, 0);
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 6);
  EXPECT_EQ(boardPanel(), QSize(192, 64));
  EXPECT_EQ(editorSnapshot(), before);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// The board's schedule is read at the board's own size: its animations count their frames of
// that size.
TEST_F(BoardChooserTest, TheBoardsScheduleIsReadAtItsOwnSize) {
  ASSERT_EQ(form().Settings.Main.ModuleWidth, 6);
  QFile movie(path("Data/Video/ten.ovl"));
  ASSERT_TRUE(QDir().mkpath(path("Data/Video")) && movie.open(QIODevice::WriteOnly));
  movie.write(QByteArray(10 * 10 * 2 * 64, '\0'));  // 10 frames of 10 x 2 modules, 16 of 6 x 2
  movie.close();
  ScheduleRow row;
  row.ContentKind = 4;
  row.setContentNameBytes("ten.ovl");
  writeSchedule("movie.sch", {row});
  record("10", "02", "movie.sch");
  form().cbSignClick();
  EXPECT_EQ(form().Schedule.CurrentScheduleFile, path("Data/Sch/movie.sch"));
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 10);
  // 10 frames proves the movie was measured at the board's 10 x 2, not at the 6 x 2 the form had
  // before.
  EXPECT_EQ(form().Run.VideoFrameTotal, 10);
}

TEST_F(BoardChooserTest, UnsavedEditsAreNeverDroppedSilently) {
  writeSchedule("big.sch", Rows(3));
  record("08", "04", "big.sch");
  editSomethingElse();
  form().StringGrid->item(1, 1)->setText("changed.bmp");
  form().Run.ScheduleSaved = 0;
  const QByteArray before = editorSnapshot();
  // Cancel keeps the edited schedule in the editor, yet the board's 8 x 4 size still applies.
  testenv::QueueAnswer(MessageCancel);  // keep the schedule
  form().cbSignClick();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(editorSnapshot(), before);
  EXPECT_EQ(boardPanel(), QSize(256, 128));

  // No gives up the edits and loads big.sch.
  testenv::QueueAnswer(MessageNo);  // give it up
  form().cbSignClick();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(form().Schedule.CurrentScheduleFile, path("Data/Sch/big.sch"));
  EXPECT_EQ(form().Schedule.ScheduleRowCount, 3);
}

TEST_F(BoardChooserTest, NoChosenItemChangesNothing) {
  record("08", "04", "none.sch");
  form().cbSign->setCurrentIndex(-1);
  form().Settings.Main.LastSignBoardName = "x";
  // With no item chosen the click changes nothing, not even the last board's name.
  form().cbSignClick();
  EXPECT_EQ(form().Settings.Main.LastSignBoardName, "x");
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 6);
}

TEST_F(BoardViewTest, TheAddressChooserSetsTheAddress) {
  form().cbQIDRAddress->setCurrentIndex(7);
  // Emitted by hand, since setCurrentIndex alone does not emit QComboBox::activated.
  emit form().cbQIDRAddress->activated(7);
  EXPECT_EQ(form().Settings.Main.QiraAddress, 7);
}

// Pictures of the main window with the view on and off in Korean and English, for a person to
// look at: run with ORVELKAM_SHOTS naming a folder.
TEST_F(BoardViewTest, Screenshots) {
  const QString folder = qEnvironmentVariable("ORVELKAM_SHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(useTcp(board));
  form().Settings.User.ShowQiraView = 1;
  form().Settings.User.ShowQiraAddress = 1;
  form().ApplyOptionLayout();
  form().Settings.Main.LastSchName = writeSchedule("board.sch", Rows(3));
  board.setReply(CmdStatusQuery, Status(3, 1, RowCode(), 0));
  form().resize(1100, 760);
  form().show();
  form().FormResize();
  // Processes events for 300 ms of real time so layout and painting finish before each grab.
  auto settle = [&] {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) ProcessMessages();
  };
  for (const QString language : {"Korea", "English"}) {
    form().LoadLanguage(language);
    form().ApplyLanguageTexts();
    const QString prefix = folder + "/boardview_" + language;
    settle();
    form().grab().save(prefix + "_off.png");
    form().SpeedButtonLEDScreen->click();
    ASSERT_TRUE(viewOn());
    // Moves the preview 400 ms on in virtual time before the shot of the view on.
    clock_->Advance(400);
    settle();
    form().grab().save(prefix + "_on.png");
    form().SpeedButtonLEDScreen->click();
    settle();
    form().grab().save(prefix + "_after.png");
  }
}

}  // namespace
