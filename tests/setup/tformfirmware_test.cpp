// The firmware upgrade: the file's header, the board's type and the acceptance rule, the
// upload in numbered blocks with retries, progress, cancel and the board's refusal, against
// emulators over TCP and a pseudo-terminal with real firmware files.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "setup/firmwareimage.h"
#include "setup/tformfirmware.h"
#include "setupfixture.h"
#include "shots.h"
#include "shell/tformtransfer.h"

namespace {

using setuptest::Hex;
using testenv::BoardEmulator;

// A firmware file of size bytes made for board type `type`, with its three header texts.
QByteArray Firmware(int size, uint8_t type) {
  // Every byte gets a value from its index (low byte of i*7+3), so a block sent from the wrong
  // place in the file no longer matches the expected slice of the image.
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>(i * 7 + 3);
  // A file shorter than the header keeps just that pattern, with no type and no texts; the tests
  // use this to build unreadable files.
  if (size >= firmware::kHeaderSize) {
    b[firmware::kTypeOffset] = static_cast<char>(type);
    auto put = [&](int at, const QByteArray& text, int width) {
      // Each text fills a fixed-width field padded with zero bytes. The expected label "OV3000
      // CONTROLLER V1.2.3" shows that a text filling its whole field is read by width and not run
      // into the next field.
      for (int k = 0; k < width; ++k) b[at + k] = k < text.size() ? text[k] : '\0';
    };
    put(260, "OV3000 CONTROLLER", 17);  // fills its field: no terminator
    put(277, "V1.2.3", 7);
    put(284, "2026-12-14", 11);
  }
  return b;
}

// The firmware-information reply of a board of type `type`.
QByteArray InfoReply(uint8_t type) {
  // The reply is 37 bytes: the type in byte 0, then name, version and date texts at 1, 18 and 25,
  // each zero-padded. The dialog shows them as "QIRA-MAIN V1.1\r\n2025-01-02".
  QByteArray p(37, '\0');
  p[0] = static_cast<char>(type);
  p.replace(1, 9, "QIRA-MAIN");
  p.replace(18, 4, "V1.1");
  p.replace(25, 10, "2025-01-02");
  return p;
}

// Writes the block count little-endian into bytes 256 and 257, as the upload does: a count of 2
// gives 02 00.
QByteArray Counted(QByteArray image, int count) {
  image[256] = static_cast<char>(count & 0xFF);
  image[257] = static_cast<char>(count >> 8);
  return image;
}

class FirmwareTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    // A 400 ms reply wait keeps the time-out cases short; tests that need tighter timing lower it
    // again.
    form().Settings.User.CommWaitingTime = 400;
  }
  void TearDown() override {
    // The main window's pointer is cleared before the dialog is destroyed, so it never points at a
    // deleted dialog.
    form().OpenFirmwareDialog = nullptr;
    dialog_.reset();
    setuptest::SetupTest::TearDown();
  }
  QString writeFirmware(const QByteArray& bytes) {
    writeFile("fw.bin", bytes);
    return path("fw.bin");
  }
  TFormFirmware& open(const QString& file) {
    // The pointer is cleared first because assigning dialog_ destroys the dialog a test opened
    // before.
    form().OpenFirmwareDialog = nullptr;
    dialog_ = std::make_unique<TFormFirmware>(form(), form_.get(), file);
    form().OpenFirmwareDialog = dialog_.get();
    // Every progress value the dialog emits is recorded in order, so a test can compare the whole
    // run, such as {50, 100} for two blocks.
    QObject::connect(dialog_.get(), &TFormFirmware::progressShown, [this](int p) { progress_ << p; });
    return *dialog_;
  }
  // The block frames a board got, after its queries.
  static std::vector<testenv::BoardFrame> blocks(const BoardEmulator& board) {
    // Only CmdFirmwareBlock frames are kept, which leaves out the firmware-information query.
    std::vector<testenv::BoardFrame> out;
    for (const auto& f : board.frames())
      if (f.command == CmdFirmwareBlock) out.push_back(f);
    return out;
  }

  // The upload of a file that cannot be sent: one box, whose text is returned, and no block.
  QString refusedUpload(TFormFirmware& d) {
    // The Yes answers the one box the refusal shows, so the modal box returns at once.
    testenv::QueueAnswer(MessageYes);
    // The method is called directly because the button may be disabled, as it is for an unreadable
    // file; the method must still refuse on its own.
    d.DataTransferClick();
    const auto boxes = testenv::TakeShownBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(blocks(*boards_[0]).empty());
    return boxes.empty() ? QString() : boxes.back().text;
  }

  std::unique_ptr<TFormFirmware> dialog_;
  QList<int> progress_;
};

TEST_F(FirmwareTest, OneBlockOf1024BytesWithPacketKind1OverTcp) {
  // PacketKind 1 gives 1024-byte blocks (BlockSize(1)), so this 1024-byte image goes out as one
  // block.
  form().Settings.Main.PacketKind = 1;
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(17));
  const QByteArray image = Firmware(1024, 17);
  TFormFirmware& d = open(writeFirmware(image));
  EXPECT_EQ(d.FirmwareType, 17);
  EXPECT_EQ(d.Label2->text(), "OV3000 CONTROLLER V1.2.3\r\n2026-12-14");
  // The upload stays disabled until a board's type has been read and accepted.
  EXPECT_FALSE(d.DataTransfer->isEnabled());

  d.BVerCheck->click();
  EXPECT_EQ(d.BoardType, 17);
  EXPECT_EQ(d.Label1->text(), "QIRA-MAIN V1.1\r\n2025-01-02");
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  // The query is the only frame so far, sent to the address the single TCP link was set up with.
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdReadFirmwareInfo);
  EXPECT_EQ(boards_[0]->frames()[0].address, 6);

  d.DataTransfer->click();
  const auto sent = blocks(*boards_[0]);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].address, 6);
  // A block payload is the block count, then the block index (each two bytes little-endian), then
  // the data. The data also carries the count in bytes 256 and 257.
  EXPECT_EQ(sent[0].payload, Hex("01 00 00 00") + Counted(image, 1));
  EXPECT_EQ(progress_, QList<int>{100});
  EXPECT_EQ(commandLines(), (QStringList{" Upload Board Version. [Receive: [OK]",
                                         " " + path("fw.bin") + " Upload Data [OK]"}));
  // After the run the progress window is gone and the dialog can start another upload.
  EXPECT_TRUE(form().TransferForm.isNull());
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.DataTransfer->isEnabled());
  // The file on disk keeps its own bytes.
  EXPECT_EQ(readFile("fw.bin"), image);
}

TEST_F(FirmwareTest, TwoBlocksOf516WithPacketKind0OverAPseudoTerminal) {
  // Without PacketKind set, blocks are 512 bytes (BlockSize(0)), so 1024 bytes make two full
  // blocks.
  BoardEmulator& board = useSinglePty(1);
  board.setReply(CmdReadFirmwareInfo, InfoReply(22));
  const QByteArray image = Firmware(1024, 22);
  TFormFirmware& d = open(writeFirmware(image));
  d.BVerCheck->click();
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  d.DataTransfer->click();
  const auto sent = blocks(board);
  ASSERT_EQ(sent.size(), 2u);
  const QByteArray counted = Counted(image, 2);
  EXPECT_EQ(sent[0].payload, Hex("02 00 00 00") + counted.left(512));
  EXPECT_EQ(sent[1].payload, Hex("02 00 01 00") + counted.mid(512));
  // 4 header bytes plus 512 data bytes.
  EXPECT_EQ(sent[1].payload.size(), 516);
  // After block 0 of 2, progress is 1*100/2 = 50; after block 1 it is 100.
  EXPECT_EQ(progress_, (QList<int>{50, 100}));
}

TEST_F(FirmwareTest, A1025ByteFileIsTwoBlocksTheSecondShort) {
  form().Settings.Main.PacketKind = 1;
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(240));
  const QByteArray image = Firmware(1025, 99);  // 240 takes any file
  TFormFirmware& d = open(writeFirmware(image));
  d.BVerCheck->click();
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  d.DataTransfer->click();
  const auto sent = blocks(*boards_[0]);
  ASSERT_EQ(sent.size(), 2u);
  // With 1024-byte blocks, 1025 bytes leave one byte for the second block. Its payload is the 4
  // header bytes and the image's last byte.
  EXPECT_EQ(sent[1].payload, Hex("02 00 01 00") + image.right(1));
  EXPECT_EQ(progress_, (QList<int>{50, 100}));
}

TEST_F(FirmwareTest, ADroppedReplyIsOneRetryThenOk) {
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(17));
  // 400 bytes at 512-byte blocks is one block, so the two frames that follow are that block sent
  // twice.
  TFormFirmware& d = open(writeFirmware(Firmware(400, 17)));
  d.BVerCheck->click();
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  boards_[0]->dropReplies(1);
  testenv::QueueAnswer(MessageYes);  // the single link's time-out box of the first try
  d.DataTransfer->click();
  const auto sent = blocks(*boards_[0]);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].payload, sent[1].payload);
  const QStringList lines = commandLines();
  ASSERT_EQ(lines.size(), 3);
  // The failed try adds a red line with the failure count, between the query line and the OK line.
  EXPECT_EQ(lines[1], " Fail Transmission Count : 1");
  EXPECT_EQ(lines[2], " " + path("fw.bin") + " Upload Data [OK]");
  EXPECT_EQ(commandColours()[1], QColor(Qt::red));
}

TEST_F(FirmwareTest, ALateReplyIsNeverTakenForALaterBlock) {
  form().Settings.User.CommWaitingTime = 200;
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(22));
  // 2048 bytes at 512-byte blocks are four blocks, 0 to 3.
  TFormFirmware& d = open(writeFirmware(Firmware(2048, 22)));
  d.BVerCheck->click();
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  // Clearing the frames drops the query, so the frame indices given to delayReplyTo and
  // dropReplyTo count block frames only.
  boards_[0]->clearFrames();
  // Blocks 0, 1, 1 again, 2, 3, 3 again: block 1 is answered 250 ms after its wait ended,
  // block 3 is not answered the first time.
  boards_[0]->delayReplyTo(1, 450);
  boards_[0]->dropReplyTo(4);
  testenv::QueueAnswer(MessageYes);  // the time-out boxes of the two unanswered tries
  testenv::QueueAnswer(MessageYes);
  d.DataTransfer->click();
  const auto sent = blocks(*boards_[0]);
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[1].payload, sent[2].payload);
  EXPECT_EQ(sent[4].payload, sent[5].payload);
  const QStringList lines = commandLines();
  EXPECT_EQ(lines.count(" Fail Transmission Count : 1"), 2) << lines.join("\n").toStdString();
  // Block 1 was still sent again, and each block logged its OK once. So the late reply stood in
  // neither for its retry nor for block 2.
  EXPECT_EQ(lines.count(" " + path("fw.bin") + " Upload Data [OK]"), 4);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 2u);
}

TEST_F(FirmwareTest, TheBoardTypeDecidesTheUpload) {
  useSingleTcp(0, 6);
  struct Case {
    uint8_t board;
    uint8_t file;
    bool enabled;
  };
  // Each case gives the board's type, the file's type and whether the upload opens. Type 17 takes
  // only a file of type 17, and 240 takes any file. Types 13 and 0 take none, even their own.
  const Case cases[] = {{13, 13, false}, {17, 17, true}, {17, 11, false}, {240, 99, true}, {240, 13, true},
                        {27, 27, true},  {0, 0, false}};
  for (const Case& c : cases) {
    boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(c.board));
    // Each pass opens a fresh dialog in place of the last, so no case's state carries into the
    // next.
    TFormFirmware& d = open(writeFirmware(Firmware(600, c.file)));
    d.BVerCheck->click();
    EXPECT_EQ(d.DataTransfer->isEnabled(), c.enabled) << int(c.board) << " " << int(c.file);
    // The query button stays usable whether or not the type fits.
    EXPECT_TRUE(d.BVerCheck->isEnabled());
  }
  // A later query that finds a type that does not fit disables the upload again.
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(17));
  TFormFirmware& d = open(writeFirmware(Firmware(600, 17)));
  d.BVerCheck->click();
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(13));
  d.BVerCheck->click();
  EXPECT_FALSE(d.DataTransfer->isEnabled());
}

TEST_F(FirmwareTest, ARefusalOfBlock0StopsTheRun) {
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(17));
  TFormFirmware& d = open(writeFirmware(Firmware(1024, 17)));  // two blocks of 512
  d.BVerCheck->click();
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  // From now on every block is answered with the single byte 02, which the dialog takes as a
  // refusal of block 0.
  boards_[0]->setReply(CmdFirmwareBlock, Hex("02"));
  testenv::QueueAnswer(MessageYes);
  d.DataTransfer->click();
  EXPECT_EQ(blocks(*boards_[0]).size(), 1u);  // no block 1
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(form().LangText("Message94")));
  EXPECT_EQ(commandLines().last(), " " + path("fw.bin") + " Upload Data [FAIL]");
  EXPECT_EQ(commandColours().back(), QColor(Qt::red));
  // No progress is emitted for a refused block.
  EXPECT_TRUE(progress_.isEmpty());
  EXPECT_TRUE(form().TransferForm.isNull());
  // The upload stays enabled after a refusal, so it can be tried again.
  EXPECT_TRUE(d.DataTransfer->isEnabled());
}

TEST_F(FirmwareTest, CancelEndsTheRunBeforeTheNextBlock) {
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(17));
  TFormFirmware& d = open(writeFirmware(Firmware(1500, 17)));  // three blocks of 512
  d.BVerCheck->click();
  // This handler is connected after the recording one, so progress_ still gets the 33 before the
  // cancel. The run then stops before block 1 and shows no box.
  QObject::connect(&d, &TFormFirmware::progressShown, [this] {
    if (form().TransferForm) form().TransferForm->BCancel->click();
  });
  d.DataTransfer->click();
  EXPECT_EQ(blocks(*boards_[0]).size(), 1u);
  // Progress(0, 3) is 100/3, truncated to 33.
  EXPECT_EQ(progress_, QList<int>{33});
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(FirmwareTest, FilesThatCannotBeSentAreRefusedBeforeAnything) {
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(240));
  // Shorter than the header: no type, and refused at the upload.
  TFormFirmware& d = open(writeFirmware(Firmware(200, 0)));
  // A 200-byte file is shorter than the header, so the label shows the file name and the read
  // error instead of the header texts.
  EXPECT_EQ(d.Label2->text(), "fw.bin Can't read file.");
  d.BVerCheck->click();
  EXPECT_FALSE(d.DataTransfer->isEnabled());
  // The file is refused before any block, even with a type-240 board that takes any file. The box
  // text carries the full path between CRLFs.
  EXPECT_EQ(refusedUpload(d), "\r\n" + path("fw.bin") + " Can't read file.\r\n");

  // Changed since the dialog read it: the checked bytes are not the bytes on disk.
  TFormFirmware& changed = open(writeFirmware(Firmware(600, 17)));
  changed.BVerCheck->click();
  ASSERT_TRUE(changed.DataTransfer->isEnabled());
  // The file now has 700 bytes, though the dialog read 600. The upload shows a box and sends
  // nothing rather than sending the new bytes.
  writeFirmware(Firmware(700, 17));
  testenv::QueueAnswer(MessageYes);
  changed.DataTransfer->click();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_TRUE(blocks(*boards_[0]).empty());

  // An empty file: the text, no board chooser.
  form().Settings.User.FlagMultiComm = 1;
  TFormFirmware& empty = open(writeFirmware(QByteArray()));
  // An empty file gives the same read error as a short one.
  EXPECT_EQ(empty.Label2->text(), "fw.bin Can't read file.");
  EXPECT_TRUE(empty.CBDisplay->isHidden());
  // A file that is not there: the same text; the board chooser still follows the main window's.
  useBoardList("G1");
  TFormFirmware& missing = open(path("none.bin"));
  EXPECT_EQ(missing.Label2->text(), "none.bin Can't read file.");
  EXPECT_FALSE(missing.CBDisplay->isHidden());
}

// A file is readable but too large when its blocks cannot be counted in the 16-bit block count
// (65,535 blocks): it says so when it is shown and when it is refused. The files are sparse.
TEST_F(FirmwareTest, AFileTooLargeToCountSaysSo) {
  // PacketKind 1 makes the limit count 1024-byte blocks.
  form().Settings.Main.PacketKind = 1;
  useSingleTcp(0, 6);
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(240));
  const QString file = writeFirmware(Firmware(400, 17));
  // 100 MiB is 102,400 blocks of 1024 bytes, above the 65,535 the two count bytes can hold.
  ASSERT_TRUE(QFile::resize(file, 100LL << 20));
  TFormFirmware& d = open(file);
  EXPECT_EQ(d.Label2->text(), "fw.bin File too large: more than 65,535 blocks of 1024 bytes.");
  d.BVerCheck->click();
  EXPECT_FALSE(d.DataTransfer->isEnabled());
  EXPECT_EQ(refusedUpload(d), "\r\n" + file + " File too large: more than 65,535 blocks of 1024 bytes.\r\n");

  // 65,536 blocks of 512 bytes are 32,768 of 1024: sendable until the packet size changes.
  ASSERT_TRUE(QFile::resize(file, 65535LL * 512 + 1));
  TFormFirmware& e = open(file);
  EXPECT_EQ(e.Label2->text(), "OV3000 CONTROLLER V1.2.3\r\n2026-12-14");
  e.BVerCheck->click();
  ASSERT_TRUE(e.DataTransfer->isEnabled());
  // Changing PacketKind after the check makes the upload count again with 512-byte blocks and
  // refuse.
  form().Settings.Main.PacketKind = 0;
  EXPECT_EQ(refusedUpload(e), "\r\n" + file + " File too large: more than 65,535 blocks of 512 bytes.\r\n");
  // A dialog opened after the change states the limit for the current packet size.
  EXPECT_EQ(open(file).Label2->text(), "fw.bin File too large: more than 65,535 blocks of 512 bytes.");
}

TEST_F(FirmwareTest, AGroupIsAskedWholeAndOnlyFittingBoardsGetTheFile) {
  // G1 holds the first two boards, North and South; the third board is outside it and gets no
  // frame.
  useBoardList("G1");
  boards_[0]->setReply(CmdReadFirmwareInfo, InfoReply(17));
  boards_[1]->setReply(CmdReadFirmwareInfo, InfoReply(13));
  // 600 bytes at 512-byte blocks are two blocks.
  TFormFirmware& d = open(writeFirmware(Firmware(600, 17)));
  EXPECT_FALSE(d.CBDisplay->isHidden());
  EXPECT_EQ(d.CBDisplay->currentText(), "G1");
  d.BVerCheck->click();
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_TRUE(boards_[2]->frames().empty());
  // One fitting board in the group is enough to enable the upload.
  ASSERT_TRUE(d.DataTransfer->isEnabled());
  d.DataTransfer->click();
  EXPECT_EQ(blocks(*boards_[0]).size(), 2u);
  // The blocks go to North's own address, 5.
  EXPECT_EQ(blocks(*boards_[0])[0].address, 5);
  EXPECT_TRUE(blocks(*boards_[1]).empty());
  const QString t = path("fw.bin") + " Upload Data";
  // Each line starts with the board's name. North logs one OK per block; South, of type 13, logs
  // one FAIL line with the reason and gets no block.
  EXPECT_EQ(commandLines(), (QStringList{"North :  Upload Board Version. [Receive: [OK]",
                                         "South :  Upload Board Version. [Receive: [OK]", "North :  " + t + " [OK]",
                                         "North :  " + t + " [OK]",
                                         "South :  " + t + " [FAIL] This file is not the firmware for the QIRA."}));
}

TEST_F(FirmwareTest, ABadAddressOfTheChosenBoardStopsTheQuery) {
  // An address given as text makes the query stop with a box before any frame is sent.
  records_[0].BoardAddr = "QIRA";
  useBoardList("North");
  TFormFirmware& d = open(writeFirmware(Firmware(600, 17)));
  testenv::QueueAnswer(MessageYes);
  d.BVerCheck->click();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("Wrong signboard setup format."));
  // The query button is usable again after the error.
  EXPECT_TRUE(d.BVerCheck->isEnabled());
  EXPECT_TRUE(boards_[0]->frames().empty());
}

TEST_F(FirmwareTest, TheMenuItemAsksForTheFileFirst) {
  const QString file = writeFirmware(Firmware(600, 17));
  QString folderAsked;
  // The file chooser is a replaceable function. It is saved here and put back at the end so later
  // tests get the real one.
  const auto saved = ChooseFirmwareFile;
  ChooseFirmwareFile = [&](QWidget*, const QString& folder) {
    folderAsked = folder;
    return file;
  };
  TFormFirmware* seen = nullptr;
  // trigger() opens the dialog modally and returns only when it closes. The zero-delay timer
  // therefore runs inside the dialog's event loop and presses OK.
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenFirmwareDialog;
    if (seen) seen->BitBtnOk->click();
  });
  form().mmFirmwreUpdate->trigger();
  ASSERT_NE(seen, nullptr);
  // Closing the dialog clears the main window's pointer to it.
  EXPECT_EQ(form().OpenFirmwareDialog, nullptr);
  // The chooser is asked to start in the application folder, which Folders.AppDir holds with a
  // trailing slash.
  EXPECT_EQ(folderAsked + "/", form().Folders.AppDir);

  // A cancelled file dialog opens nothing.
  seen = nullptr;
  // An empty path stands for a cancelled chooser.
  ChooseFirmwareFile = [](QWidget*, const QString&) { return QString(); };
  form().mmFirmwreUpdate->trigger();
  EXPECT_EQ(seen, nullptr);
  ChooseFirmwareFile = saved;
}

TEST(FirmwareImage, BlocksCountsAndProgress) {
  // PacketKind 1 gives 1024-byte blocks and 0 gives 512.
  EXPECT_EQ(firmware::BlockSize(1), 1024);
  EXPECT_EQ(firmware::BlockSize(0), 512);
  // Each case is a file size, a block size and the expected count. 294 bytes or fewer have no
  // count, and 295 is the smallest countable file. 513 bytes round up to two blocks, and past
  // 65,535 blocks there is no count.
  const std::tuple<qsizetype, int, std::optional<int>> counts[] = {
      {294, 512, std::nullopt}, {295, 512, 1},     {512, 512, 1},      {513, 512, 2},
      {1025, 1024, 2},          {65535LL * 512, 512, 65535}, {65535LL * 512 + 1, 512, std::nullopt}};
  for (const auto& [size, block, count] : counts) EXPECT_EQ(firmware::BlockCount(size, block), count) << size;
  // Progress is (index + 1) * 100 / count, truncated: index 1 of 3 gives 200/3 = 66.
  const std::tuple<int, int, int> steps[] = {{0, 3, 33}, {1, 3, 66}, {2, 3, 100}, {0, 2, 50}, {0, 1, 100}};
  for (const auto& [i, n, p] : steps) EXPECT_EQ(firmware::Progress(i, n), p) << i << "/" << n;
  const QByteArray image = Firmware(300, 12);
  // A 300-byte image fits in one 512-byte block: the 4 header bytes 01 00 00 00 and then the whole
  // image unchanged.
  EXPECT_EQ(firmware::Block(image, 1, 0, 512), Hex("01 00 00 00") + image);
  EXPECT_EQ(firmware::TypeOf(image), 12);
  // A file cut to 294 bytes has type -1.
  EXPECT_EQ(firmware::TypeOf(image.left(294)), -1);
  EXPECT_EQ(firmware::InfoText(image), "OV3000 CONTROLLER V1.2.3\r\n2026-12-14");
  EXPECT_EQ(firmware::WithBlockCount(image, 0x1234).mid(256, 2), Hex("34 12"));
}

TEST(FirmwareImage, BoardTypesThatTakeAFile) {
  // Each of these types takes a file of its own type and refuses the next type up.
  for (int type : {11, 12, 14, 17, 22, 25, 26, 27}) {
    EXPECT_TRUE(firmware::BoardTakes(type, type)) << type;
    EXPECT_FALSE(firmware::BoardTakes(type, type + 1)) << type;
  }
  // These types refuse even a file of their own type.
  for (int type : {0, 13, 15, 239, 241}) EXPECT_FALSE(firmware::BoardTakes(type, type)) << type;
  // Type 240 takes any file type, 0 and 255 included.
  for (int file : {0, 13, 255}) EXPECT_TRUE(firmware::BoardTakes(240, file)) << file;
}

// Pictures of the dialog and its progress window in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(FirmwareTest, Screenshots) {
  const QString folder = setuptest::ShotFolder();
  // Without the variable the test is skipped, not failed.
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  useBoardList("G1");
  const QString file = writeFirmware(Firmware(600, 17));
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    TFormFirmware& d = open(file);
    // FirmwareInfoRead fills the board side as a query would, with no board involved.
    d.FirmwareInfoRead(17, "QIRA-MAIN V1.1\r\n2025-01-02");
    EXPECT_TRUE(setuptest::SaveShot(d, folder, QStringLiteral("firmware-") + setuptest::LangTag(set)));
    // The progress window as the upload shows it after the first of three blocks.
    TFormTransfer progress(&d);
    progress.ShowBoardName("North");
    progress.SetFileCount(1, 1);
    progress.SetItemName(file);
    progress.SetFilePercent(33);
    EXPECT_TRUE(setuptest::SaveShot(progress, folder, QStringLiteral("firmware-progress-") + setuptest::LangTag(set)));
  }
}

}  // namespace
