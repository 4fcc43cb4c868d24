// The environmental alert: its Johab payload, the dialog's issue time and date picker, and
// the 'O' data frame the board gets over TCP and a pseudo-terminal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "link/boardrecord.h"
#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "messages/envalert.h"
#include "messages/tformenv.h"
#include "platform/localclock.h"
#include "schedule/tformcalendar.h"
#include "messagelinkfixture.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using linktest::LogEntries;
using testenv::BoardEmulator;

// Expected payload for alert 5 with the fixed issue time on a board 13 modules high. It is 27
// bytes: one leading byte plus 2 x 13.
const QByteArray kOzone2013 = Hex("35 32 30 31 33 91 65 20 31 30 B6 A9 20 31 36 B7 A9 20 30 39 AF A1 20 D1 65 B8 81");

TEST(EnvAlertPayload, IssueTimeInJohabFillsTheBoardsHeight) {
  // The sizes follow one leading byte plus 2 x H. Height 13 gives 27 bytes; height 20 gives 41,
  // whose last 14 bytes are spaces.
  EXPECT_EQ(envalert::Payload(5, 2013, 10, 16, 9, 13).value(), kOzone2013);
  const QByteArray tall = envalert::Payload(5, 2013, 10, 16, 9, 20).value();
  EXPECT_EQ(tall.size(), 41);
  EXPECT_EQ(tall.left(27), kOzone2013);
  EXPECT_EQ(tall.mid(27), QByteArray(14, ' '));
  // A low board gets the text cut to its 2 x H bytes.
  EXPECT_EQ(envalert::Payload(5, 2013, 10, 16, 9, 2).value(), kOzone2013.left(5));
  // With height 0 or below only the leading byte remains, the digit of the first argument.
  EXPECT_EQ(envalert::Payload(0, 2013, 10, 16, 9, 0).value(), QByteArray("0"));
  EXPECT_EQ(envalert::Payload(3, 2013, 10, 16, 9, -4).value(), QByteArray("3"));

  // The year is padded to four digits and the month, day and hour to two.
  EXPECT_EQ(envalert::IssueTimeText(8, 1, 5, 0), QString::fromUtf8("0008년 01월 05일 00시 현재"));
  EXPECT_EQ(envalert::IssueTimeJohab(8, 1, 5, 0).value(),
            Hex("30 30 30 38 91 65 20 30 31 B6 A9 20 30 35 B7 A9 20 30 30 AF A1 20 D1 65 B8 81"));
  // The day is not checked against the month.
  EXPECT_TRUE(envalert::IssueTimeText(2013, 2, 31, 23).startsWith(QString::fromUtf8("2013년 02월 31일 23시")));
}

// The clock is fixed at 2013-10-16 09:41:05 so the dialog opens on known date fields, and height
// 13 matches kOzone2013. TearDown resets the clock source.
class EnvDialogTest : public messagetest::MessageLinkTest {
 protected:
  void SetUp() override {
    MessageLinkTest::SetUp();
    form().Settings.User.CommDelayTime = 50;
    form().Settings.Main.ModuleHeight = 13;
    LocalClock::SetSource([] { return QDateTime(QDate(2013, 10, 16), QTime(9, 41, 5)); });
  }
  void TearDown() override {
    LocalClock::SetSource({});
    MessageLinkTest::TearDown();
  }
  std::unique_ptr<TFormEnv> open() {
    auto d = std::make_unique<TFormEnv>(&form());
    d->FormCreate();
    return d;
  }
};

TEST_F(EnvDialogTest, OpensOnTheCurrentHourAndSendsOverTcp) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  // The frame must arrive at the address 6 given here.
  singleTcp(board, 6);
  auto d = open();
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("주의보 발령 설정 창"));
  EXPECT_EQ(d->MaskEditYear->text(), "2013");
  EXPECT_EQ(d->MaskEditMonth->text(), "10");
  EXPECT_EQ(d->MaskEditDate->text(), "16");
  // The clock's hour 9 is shown padded as "09"; minutes and seconds are not shown.
  EXPECT_EQ(d->MaskEditHour->text(), "09");
  // The board combo stays hidden outside board-list mode.
  EXPECT_FALSE(d->ComboBox1->isVisibleTo(d.get()));
  d->cbEnv->setCurrentIndex(5);
  EXPECT_EQ(d->cbEnv->currentText(), QString::fromUtf8("오존경보"));
  d->BitBtnOk->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 6);
  EXPECT_EQ(board.frames()[0].command, CmdRamControl);
  EXPECT_EQ(board.frames()[0].payload, kOzone2013);
  // Outside board-list mode the board name in the log line is empty, so the line starts with a
  // space.
  EXPECT_EQ(sendLines(), QStringList{" Woring Message [OK]"});
  // The dialog stays open and usable after sending.
  EXPECT_TRUE(d->isEnabled());
  EXPECT_TRUE(d->BitBtnOk->isEnabled());
}

TEST_F(EnvDialogTest, ASilentBoardOverAPseudoTerminalGetsARedLine) {
  // The board answers over one end of a pseudo-terminal pair. QiraAddress 2 and height 2 give a
  // 5-byte payload, 1 + 2 x 2.
  testenv::PtyPair pty;
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, board));
  auto& m = form().Settings.Main;
  m.QiraAddress = 2;
  m.ModuleHeight = 2;
  form().Settings.User.CommWaitingTime = 200;
  // Silent mode sends no reply, so after the 200 ms wait the send fails. The log line is red, and
  // one message box is answered by the queued MessageYes.
  board.setMode(BoardEmulator::Mode::Silent);
  auto d = open();
  testenv::QueueAnswer(MessageYes);
  d->BitBtnOk->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].payload, Hex("30 32 30 31 33"));
  EXPECT_EQ(sendLines(), QStringList{" Woring Message [FAIL]"});
  for (const linktest::LogEntry& e : LogEntries(form())) {
    if (e.text.contains("Woring")) {
      EXPECT_EQ(e.colour, QColor(Qt::red));
    }
  }
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
}

// Of two LAN boards, the first has address "AB" and height "x1", neither a number. The second has
// "12" and "20".
TEST_F(EnvDialogTest, BoardListUsesTheChosenBoardsHeightAndAddress) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  form().Settings.User.FlagMultiComm = 1;
  form().Run.BoardCount = 2;
  const char* heights[] = {"x1", "20"};
  const char* names[] = {"North", "South"};
  for (int i = 0; i < 2; ++i) {
    BoardRecord& b = form().BoardTable[i];
    ASSERT_TRUE(BoardRecord::setText(b.BoardName, names[i]) && BoardRecord::setText(b.ComOrIp, "127.0.0.1") &&
                BoardRecord::setText(b.BaudOrPort, QString::number(board.tcpPort())) &&
                BoardRecord::setText(b.BoardAddr, i == 0 ? "AB" : "12") &&
                BoardRecord::setText(b.ModuleWidthText, "06") && BoardRecord::setText(b.ModuleHeightText, heights[i]));
    b.LinkKind = BoardRecord::LinkLan;
  }
  auto d = open();
  ASSERT_TRUE(d->ComboBox1->isVisibleTo(d.get()));
  ASSERT_EQ(d->ComboBox1->count(), 2);
  EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
  // The first board's address is no number: a box, nothing sent.
  testenv::QueueAnswer(MessageYes);
  d->BitBtnOk->click();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(board.connectionCount(), 0);
  // Its height is no number either: the settings' height stands in.
  EXPECT_EQ(d->AlertHeight(), 13);

  // The second board's address 12 is used, and its height 20 gives 41 bytes.
  d->ComboBox1->setCurrentIndex(1);
  d->BitBtnOk->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 12);
  EXPECT_EQ(board.frames()[0].payload.size(), 41);
  EXPECT_EQ(sendLines(), QStringList{"South :  Woring Message [OK]"});

  // An empty list: nothing chosen, nothing sent.
  form().Run.BoardCount = 0;
  auto empty = open();
  EXPECT_EQ(empty->ComboBox1->currentIndex(), -1);
  empty->BitBtnOk->click();
  EXPECT_EQ(board.frames().size(), 1u);
  // The button stays enabled after a send that did nothing.
  EXPECT_TRUE(empty->BitBtnOk->isEnabled());
}

// The picker is modal, so the zero-delay timer inspects it from inside its event loop. The year
// 2013 comes from the fixed clock.
TEST_F(EnvDialogTest, ThePickerChangesTheDateAndKeepsTheHour) {
  auto d = open();
  d->UpDownHour->setValue(7);
  bool picked = false;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<TFormCalendar*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    // It opens on the dialog's month and day of the current year, below the button.
    EXPECT_EQ(picker->DateTimePicker->date(), QDate(2013, 10, 16));
    EXPECT_EQ(picker->pos(), d->SpeedButtonDate->mapToGlobal(QPoint(0, d->SpeedButtonDate->height())));
    picker->DateTimePicker->setDate(QDate(2014, 3, 1));
    // Return accepts the chosen date: the fields take 2014, 03 and 01, while the hour set before
    // stays 7.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(picker->DateTimePicker, &enter);
    picked = true;
  });
  d->SpeedButtonDate->click();
  ASSERT_TRUE(picked);
  EXPECT_EQ(d->MaskEditYear->text(), "2014");
  EXPECT_EQ(d->MaskEditMonth->text(), "03");
  EXPECT_EQ(d->MaskEditDate->text(), "01");
  EXPECT_EQ(d->UpDownHour->value(), 7);

  // Esc changes nothing.
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<TFormCalendar*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    picker->DateTimePicker->setDate(QDate(2015, 5, 5));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(picker->DateTimePicker, &esc);
  });
  d->SpeedButtonDate->click();
  // The spin boxes still hold the accepted 2014 and 3, not 2015 and 5.
  EXPECT_EQ(d->UpDownYear->value(), 2014);
  EXPECT_EQ(d->UpDownMonth->value(), 3);
}

TEST_F(EnvDialogTest, TheMenuItemOpensTheDialog) {
  ASSERT_NE(form().NEnv, nullptr);
  bool seen = false;
  // The dialog is checked while its modal loop runs. Cancel closes it so trigger returns, after
  // which OpenEnvDialog is cleared.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TFormEnv*>(QApplication::activeModalWidget());
    seen = d != nullptr && form().OpenEnvDialog == d;
    if (d) d->BitBtnCancel->click();
  });
  form().NEnv->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(form().OpenEnvDialog, nullptr);
}

}  // namespace
