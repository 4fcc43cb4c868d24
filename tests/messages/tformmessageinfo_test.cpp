// The measurement-text dialog: its rows from the settings, the run of checked blocks, the
// 10-byte texts and the 'U' frame the boards get over TCP and a pseudo-terminal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "link/boardrecord.h"
#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "messages/measurement.h"
#include "messages/tformmessageinfo.h"
#include "messagelinkfixture.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using linktest::LogEntries;
using testenv::BoardEmulator;

// Each text is encoded in code page 949, where a Hangul syllable takes two bytes, then padded with
// spaces or cut to exactly 10 bytes.
TEST(MeasurementRows, TextsBecomeTenBytesOfCodePage949) {
  // For example, in "abcdefghi가" nine bytes plus a two-byte syllable would make 11, so the
  // syllable is dropped and one space pads the field to 10.
  const std::pair<const char*, const char*> cases[] = {
      {"ab  ", "61 62 20 20 20 20 20 20 20 20"},
      {"", "20 20 20 20 20 20 20 20 20 20"},
      {"  x", "20 20 78 20 20 20 20 20 20 20"},
      {"가나 abcd", "B0 A1 B3 AA 20 61 62 63 64 20"},
      // Longer texts are cut to 10 bytes without splitting a character.
      {"abcdefghi가", "61 62 63 64 65 66 67 68 69 20"},
      {"가나다라마바", "B0 A1 B3 AA B4 D9 B6 F3 B8 B6"},
      {"1234567890123", "31 32 33 34 35 36 37 38 39 30"},
  };
  for (const auto& [text, hex] : cases) {
    const std::optional<QByteArray> field = measure::DataField(QString::fromUtf8(text));
    ASSERT_TRUE(field) << text;
    EXPECT_EQ(*field, Hex(hex)) << text;
  }
  // A character code page 949 cannot encode gives no field at all.
  EXPECT_FALSE(measure::DataField(QString::fromUtf8("\u0E01")));
}

// With swapping on, colour 1 becomes 2 and 2 becomes 1; 0 and 3 pass through unchanged.
TEST(MeasurementRows, OnlyRedAndGreenSwap) {
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(measure::WireColor(c, false), c);
    EXPECT_EQ(measure::WireColor(c, true), c == 1 ? 2 : c == 2 ? 1 : c);
  }
  // A row is 4 bytes followed by the 10-byte text, 14 in all. Here colour 1 goes out as 2 because
  // swapping is on.
  const std::optional<QByteArray> row = measure::RowBytes({1, 6, 2, 1, "12"}, true);
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, Hex("01 06 02 02 31 32 20 20 20 20 20 20 20 20"));
}

class MeasureDialogTest : public messagetest::MessageLinkTest {
 protected:
  void SetUp() override {
    MessageLinkTest::SetUp();
    form().Settings.User.CommDelayTime = 50;
    // Every block starts unchecked, so each test sets up its own checked run.
    for (auto& block : form().Settings.MsgInfo.Row) block.MICheck = 0;
  }
  std::unique_ptr<TFormMessageInfo> open() {
    auto d = std::make_unique<TFormMessageInfo>(&form());
    d->FormCreate();
    return d;
  }
  // A real press and release at the widget's centre runs the dialog's mouse handling, which
  // setChecked would bypass.
  static void press(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
  }
  // Each character is sent as a key press so the edit's byte limit applies, which setText does
  // not.
  static void type(QLineEdit* e, const QString& text) {
    for (QChar c : text) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &key);
    }
  }
  // n and j are 1-based, like the widget names.
  MeasurementField& field(int n, int j) { return form().Settings.MsgInfo.Row[n - 1].Field[j - 1]; }
};

TEST_F(MeasureDialogTest, OpeningChecksARunFromBlockOne) {
  // Checking only block 2 in the settings still opens with blocks 1 and 2 checked, and only
  // checked rows are enabled.
  form().Settings.MsgInfo.Row[1].MICheck = 1;
  field(2, 3) = {1, 12, 34, 2, "ab  "};
  auto d = open();
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(d->cbInfo[n]->isChecked(), n < 2) << n;
    EXPECT_EQ(d->eData[n][0]->isEnabled(), n < 2) << n;
    EXPECT_EQ(d->udX[n][2]->isEnabled(), n < 2) << n;
  }
  EXPECT_EQ(d->cbInfo[0]->text(), "1th Infomation");
  // Field (2,3) stored as font 1, x 12, y 34 and colour 2 shows list index 1, "Green", and the
  // text trimmed to "ab".
  EXPECT_EQ(d->cbFontSize[1][2]->currentIndex(), 1);
  EXPECT_EQ(d->eX[1][2]->text(), "12");
  EXPECT_EQ(d->udY[1][2]->value(), 34);
  EXPECT_EQ(d->cbColor[1][2]->currentText(), "Green");
  EXPECT_EQ(d->eData[1][2]->text(), "ab");
  // The arrays are 0-based but the names 1-based: eData[1][2] is eData23.
  EXPECT_EQ(d->eData[1][2]->objectName(), "eData23");
  EXPECT_EQ(d->eY[1][2]->objectName(), "eY23");

  // Nothing checked: every row stays usable.
  form().Settings.MsgInfo.Row[1].MICheck = 0;
  auto none = open();
  for (int n = 0; n < 8; ++n) EXPECT_TRUE(none->eData[n][1]->isEnabled());
}

TEST_F(MeasureDialogTest, PressingABoxKeepsTheCheckedBlocksARun) {
  auto d = open();
  // Pressing box 5 checks boxes 1 to 5 and enables their rows.
  press(d->cbInfo[4]);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(d->cbInfo[n]->isChecked(), n <= 4) << n;
    EXPECT_EQ(d->cbColor[n][1]->isEnabled(), n <= 4) << n;
  }
  d->cbInfo[6]->setChecked(true);  // from the keyboard: no rule
  // Pressing the checked box 5 again unchecks it and every box after it, including box 7 checked
  // from the keyboard. Boxes 1 to 4 remain.
  press(d->cbInfo[4]);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(d->cbInfo[n]->isChecked(), n < 4) << n;
    EXPECT_EQ(d->eData[n][2]->isEnabled(), n < 4) << n;
  }
}

TEST_F(MeasureDialogTest, TypingStopsAtTenCodePage949Bytes) {
  auto d = open();
  QLineEdit* e = d->eData[0][0];
  e->clear();
  // Four syllables take 8 bytes and "ab" 2 more, which fills 10, so "c" is refused.
  type(e, QString::fromUtf8("가나다라ab"));
  EXPECT_EQ(e->text(), QString::fromUtf8("가나다라ab"));
  type(e, "c");
  EXPECT_EQ(e->text(), QString::fromUtf8("가나다라ab"));
  // Nine bytes leave room for "j" but not for a two-byte syllable.
  e->setText("abcdefghi");
  type(e, QString::fromUtf8("가"));
  EXPECT_EQ(e->text(), "abcdefghi");
  type(e, "j");
  EXPECT_EQ(e->text(), "abcdefghij");
  // A key that removes goes through.
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
  QApplication::sendEvent(e, &back);
  EXPECT_EQ(e->text(), "abcdefghi");
}

TEST_F(MeasureDialogTest, CheckedBlocksGoOutBackToBackAndTheValuesAreTakenOver) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  // With swapping on and block 2 pressed, blocks 1 and 2 go out. Each block has three 14-byte
  // rows, so the payload is 2 x 42 = 84 bytes.
  singleTcp(board, 5);
  form().Settings.User.FlagRedGrnReverse = 1;
  auto d = open();
  press(d->cbInfo[1]);
  d->cbFontSize[1][0]->setCurrentIndex(1);
  d->cbColor[1][0]->setCurrentIndex(1);  // red
  d->udX[1][0]->setValue(7);
  d->udY[1][0]->setValue(3);
  d->eData[1][0]->setText(QString::fromUtf8("가나 abcd"));
  d->btnCon->click();
  ASSERT_EQ(board.frames().size(), 1u);
  const testenv::BoardFrame& f = board.frames()[0];
  EXPECT_EQ(f.address, 5);
  EXPECT_EQ(f.command, CmdMeasurementText);
  ASSERT_EQ(f.payload.size(), 84);
  // Block 2 field 1 starts at byte 42: font 1, x 7, y 3, red's index 1 sent as 2, then the 10-byte
  // text.
  EXPECT_EQ(f.payload.mid(42, 14), Hex("01 07 03 02 B0 A1 B3 AA 20 61 62 63 64 20"));
  // Block 1 matches what Payload builds from the dialog's own rows.
  EXPECT_EQ(f.payload.left(42), measure::Payload({{d->RowOf(1, 1), d->RowOf(1, 2), d->RowOf(1, 3)}}, true).value());
  EXPECT_EQ(sendLines(), QStringList{" Measurement Transfer [OK]"});
  const MsgInfoSection& m = form().Settings.MsgInfo;
  EXPECT_EQ(m.Row[0].MICheck, 1);
  EXPECT_EQ(m.Row[1].MICheck, 1);
  EXPECT_EQ(m.Row[2].MICheck, 0);
  EXPECT_EQ(m.Row[1].Field[0].Color, 1);  // the list index, never the wire value
  EXPECT_EQ(m.Row[1].Field[0].Font, 1);
  EXPECT_EQ(m.Row[1].Field[0].XPos, 7);
  EXPECT_EQ(m.Row[1].Field[0].Data, QString::fromUtf8("가나 abcd"));
  // Both buttons are enabled again after the send.
  EXPECT_TRUE(d->btnCon->isEnabled());
  EXPECT_TRUE(d->BitBtnCancel->isEnabled());
}

// With no checked block nothing connects and nothing is logged, yet the texts are stored, trimmed.
TEST_F(MeasureDialogTest, NoCheckedBlockSendsNothingButStoresTheValues) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  singleTcp(board, 5);
  auto d = open();
  d->eData[3][1]->setText("x  ");
  d->btnCon->click();
  EXPECT_EQ(board.connectionCount(), 0);
  EXPECT_TRUE(LogEntries(form()).empty());
  EXPECT_EQ(field(4, 2).Data, "x");
}

TEST_F(MeasureDialogTest, OverAPseudoTerminalAndToTheDividedDisplay) {
  testenv::PtyPair pty;
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, board));
  auto& m = form().Settings.Main;
  // QiraAddress 3 with block 1 checked gives one 42-byte block at address 3.
  m.QiraAddress = 3;
  form().Settings.MsgInfo.Row[0].MICheck = 1;
  auto d = open();
  d->btnCon->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(board.frames()[0].payload.size(), 42);

  // The divided display takes it at the broadcast address over DivPort1, without a reply.
  board.clearFrames();
  form().Settings.User.FlagMultiComm = 2;
  // The first port cannot be opened, so the frame can only arrive through DivPort1 at the
  // pseudo-terminal. With no reply awaited, the silent board still yields OK.
  m.PortUse1 = "/nonexistent/port";
  m.DivPort1[0] = pty.programEnd();
  board.setMode(BoardEmulator::Mode::Silent);
  d->btnCon->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, kBroadcastAddress);
  EXPECT_EQ(sendLines().last(), " Measurement Transfer [OK]");
}

// The listed board's address "AB" is no number. A box with the format error appears, the typed
// text is not stored, and the button is enabled again.
TEST_F(MeasureDialogTest, ABoardOfTheListWithABadAddressIsRefused) {
  form().Settings.User.FlagMultiComm = 1;
  form().Run.BoardCount = 1;
  BoardRecord& b = form().BoardTable[0];
  ASSERT_TRUE(BoardRecord::setText(b.BoardName, "North") && BoardRecord::setText(b.BoardAddr, "AB") &&
              BoardRecord::setText(b.BaudOrPort, "9600"));
  form().cbSign->clear();
  form().cbSign->addItem("North");
  form().cbSign->setCurrentIndex(0);
  form().Settings.MsgInfo.Row[0].MICheck = 1;
  auto d = open();
  EXPECT_TRUE(d->ComboBox1->isVisibleTo(d.get()));
  EXPECT_EQ(d->ComboBox1->currentText(), "North");
  d->eData[0][0]->setText("changed");
  testenv::QueueAnswer(MessageYes);
  d->btnCon->click();
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
  EXPECT_NE(field(1, 1).Data, "changed");
  EXPECT_TRUE(d->btnCon->isEnabled());
}

TEST_F(MeasureDialogTest, TheMenuItemOpensTheDialog) {
  ASSERT_NE(form().NMeasure, nullptr);
  bool seen = false;
  // The title is checked inside the dialog's modal loop. Cancel closes it, and the open-dialog
  // pointer is cleared afterwards.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TFormMessageInfo*>(QApplication::activeModalWidget());
    seen = d != nullptr && form().OpenMeasureTextDialog == d;
    if (d) {
      EXPECT_EQ(d->windowTitle(), "Measurement Set");
      d->BitBtnCancel->click();
    }
  });
  form().NMeasure->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(form().OpenMeasureTextDialog, nullptr);
}

}  // namespace
