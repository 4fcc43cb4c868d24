// What each reply does to the main window's state and to the windows that asked.
#include <gtest/gtest.h>

#include <QComboBox>

#include "link/linkstate.h"
#include "linkfixture.h"

namespace {

using linktest::Hex;

// Reply builds board replies with default options, that is, the DLE framing from address 0 with no
// CRC and no stuffing.
class ReplyActions : public linktest::LinkTest {
 protected:
  // A reply frame of the board in the DLE framing without options.
  QByteArray Reply(uint8_t cmd, const QByteArray& data) { return frame::Build(frame::Options{}, 0, cmd, data); }
};

TEST_F(ReplyActions, CompleteFrameSetsReplyReceivedAndAppendsTheDump) {
  // The existing dump stands for the sent frame. The receive dump is appended after a CRLF, 16
  // blanks, a tab and " Receive : ", with each byte followed by a blank.
  link().PacketLogText = " 10 02 00 00 03 41 01 01 10 03 ";
  parse(Hex("10 02 00 00 02 41 06 10 03"));
  EXPECT_EQ(link().ReplyReceived, 1);
  EXPECT_EQ(link().CrcFail, 0);
  EXPECT_EQ(link().PacketLogText,
            " 10 02 00 00 03 41 01 01 10 03 \r\n" + QString(16, ' ') + "\t Receive : 10 02 00 00 02 41 06 10 03 ");
  EXPECT_EQ(link().ReplyRecord.State, ReplyState::WaitStart);

  // Without the packet log the text is left alone.
  form().Settings.User.FlagPacketLogView = 0;
  link().PacketLogText = "x";
  parse(Hex("10 02 00 00 02 41 06 10 03"));
  EXPECT_EQ(link().PacketLogText, "x");
}

TEST_F(ReplyActions, CrcFailIsSetAtTheCheckAndClearedByFramesWithoutCrc) {
  form().Settings.User.FlagCrcPacket = 1;
  // Header byte 0x40 marks a CRC. The wrong CRC E4 54 still completes the frame (ReplyReceived 1)
  // but sets CrcFail; the correct E4 53 clears it again.
  parse(Hex("10 02 00 40 04 41 06 E4 54 10 03"));
  EXPECT_EQ(link().ReplyReceived, 1);
  EXPECT_EQ(link().CrcFail, 1);
  parse(Hex("10 02 00 40 04 41 06 E4 53 10 03"));
  EXPECT_EQ(link().CrcFail, 0);
  form().Settings.User.FlagCrcPacket = 0;
  // With CRC checking off, every completed frame resets CrcFail, even one left at 1.
  link().CrcFail = 1;
  parse(Hex("10 02 00 00 02 41 06 10 03"));
  EXPECT_EQ(link().CrcFail, 0);
}

TEST_F(ReplyActions, StatusReplyFillsBoardStatusAndDrivesTheBoardView) {
  bool viewOn = false;
  int shown = -1, ended = 0;
  bool differs = false;
  link().Hooks.BoardViewOn = [&] { return viewOn; };
  link().Hooks.StatusDiffersFromSchedule = [&](const std::array<uint8_t, 14>&) { return differs; };
  link().Hooks.EndBoardView = [&] {
    ++ended;
    viewOn = false;
  };
  link().Hooks.ShowBoardItem = [&](int row) { shown = row; };

  // Of the 14 payload bytes, the third (AA) is not stored and the sixth (E3) yields two entries;
  // the others are copied in order into the 14-entry BoardStatus.
  const QByteArray p = Hex("05 02 AA 11 22 E3 07 08 09 0A 0B 0C 0D 0E");
  parse(Reply(CmdStatusQuery, p));
  const std::array<uint8_t, 14> expected{0x05, 0x02, 0x11, 0x22, 0x01, 0x03, 0x07,
                                         0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
  EXPECT_EQ(link().BoardStatus, expected);
  // With the board view off, no row is shown, yet BoardStatusChecked is still set.
  EXPECT_EQ(shown, -1);  // board view off: no preview message
  EXPECT_EQ(link().BoardStatusChecked, 1);

  // Board view on: the playing row is shown; the comparison runs once per board view.
  viewOn = true;
  differs = true;
  // BoardStatusChecked is still 1, so the schedule comparison is skipped even though differs is
  // true. The view stays on and the playing row is shown.
  parse(Reply(ReplyStatus2, p));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(ended, 0);

  // Clearing the flag lets the comparison run again. A difference ends the board view once and
  // shows a box, answered in advance, and no row is shown.
  link().BoardStatusChecked = 0;
  shown = -1;
  testenv::QueueAnswer(MessageYes);
  parse(Reply(CmdStatusQuery, p));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);  // Message79: upload the play list
}

TEST_F(ReplyActions, ParamBlockReplyReplacesTheBlockOnlyFromAnIntactFrame) {
  QByteArray block(196, '\0');
  // The block bytes count up from 0, so a partial or shifted copy into ParamBlock would not equal
  // the original block.
  for (int i = 0; i < 196; ++i) block[i] = static_cast<char>(i);
  form().ParamBlock.fill(0xEE);
  const std::array<uint8_t, 196> untouched = form().ParamBlock;

  // Broken end byte: nothing changes.
  QByteArray broken = Reply(ReplyParamBlock, block);
  // Replacing the final 0x03 leaves the frame unfinished, so ReplyReceived stays 0.
  broken[broken.size() - 1] = 0x05;
  parse(broken);
  EXPECT_EQ(form().ParamBlock, untouched);
  EXPECT_EQ(link().ReplyReceived, 0);

  // Too short a block: nothing changes.
  parse(Reply(ReplyParamBlock, block.first(100)));
  EXPECT_EQ(form().ParamBlock, untouched);

  // Wrong CRC: the frame completes, the block stays.
  form().Settings.User.FlagCrcPacket = 1;
  frame::Options crc;
  crc.Crc = true;
  QByteArray bad = frame::Build(crc, 0, ReplyParamBlock, block);
  // The flipped bit lies in the CRC, just before the two end bytes. The frame completes with
  // CrcFail set, and ParamBlock is not written.
  bad[bad.size() - 3] = static_cast<char>(bad[bad.size() - 3] ^ 1);
  parse(bad);
  EXPECT_EQ(link().CrcFail, 1);
  EXPECT_EQ(form().ParamBlock, untouched);

  parse(frame::Build(crc, 0, ReplyParamBlock, block));
  EXPECT_EQ(link().CrcFail, 0);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(form().ParamBlock.data()), 196), block);
}

TEST_F(ReplyActions, IOStateReplyFillsTheSurveyedRowWithinTheTable) {
  QByteArray state(27, '\0');
  // The 27 state bytes go to entries 1 to 27 of the surveyed row. Entry 0 is the row's check flag
  // and keeps its value.
  for (int i = 0; i < 27; ++i) state[i] = static_cast<char>(0x40 + i);
  link().IOStateTable[5][0] = 1;
  int notified = -1;
  link().Hooks.IOStateRead = [&](int row) { notified = row; };

  link().PreviewRowIndex = 5;
  parse(Reply(CmdReadIOState, state));
  EXPECT_EQ(link().IOStateTable[5][0], 1);  // the check flag stays
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(link().IOStateTable[5].data()) + 1, 27), state);
  EXPECT_EQ(notified, 5);

  const auto before = link().IOStateTable;
  // Rows out of the table's range still complete the frame but leave the whole table and the hook
  // untouched.
  for (int row : {-1, 256, 300}) {
    link().PreviewRowIndex = row;
    parse(Reply(CmdReadIOState, state));
    EXPECT_EQ(link().ReplyReceived, 1);
  }
  EXPECT_EQ(link().IOStateTable, before);
}

TEST_F(ReplyActions, ReadBackRepliesReachTheirLabels) {
  QString clock, version, cds, cds2, temp, corr, on, off, crcMode, fw;
  uint8_t fwType = 0;
  int corrCalls = 0;
  auto& h = link().Hooks;
  h.ClockRead = [&](const QString& t) { clock = t; };
  h.VersionRead = [&](const QString& t) { version = t; };
  h.LightSensorRead = [&](const QString& a, const QString& b) { cds = a, cds2 = b; };
  h.TemperatureRead = [&](const QString& t) { temp = t; };
  h.TempCorrectionRead = [&](const QString& t) { corr = t, ++corrCalls; };
  h.TempAutoPowerRead = [&](const QString& a, const QString& b) { on = a, off = b; };
  h.CrcModeRead = [&](const QString& t) { crcMode = t; };
  h.FirmwareInfoRead = [&](uint8_t type, const QString& t) { fwType = type, fw = t; };

  parse(Reply(CmdReadClock, Hex("13 10 16 03 14 05 09")));
  // Each byte is printed as two hex digits: year-month-day, the weekday from the fourth byte, then
  // hours, minutes and seconds.
  EXPECT_EQ(clock, "13-10-16 () 14:05:09");  // weekday names come with the language texts
  // Trailing blanks are trimmed, and the text stops at the NUL, so "junk" is dropped.
  parse(Reply(CmdReadVersion, QByteArray("QIRA V2.1   \0junk", 17)));
  EXPECT_EQ(version, "QIRA V2.1");
  // The bytes 00 C8 read as 200. The third byte is shown as a share: 0x80 gives 50, and 0xFF gives
  // 100 in ReplyTexts.
  parse(Reply(CmdReadLightSensor, Hex("00 C8 80")));
  EXPECT_EQ(cds, "200");
  EXPECT_EQ(cds2, "50");
  // The first data byte is skipped, and " 'C" is appended to the text that follows.
  parse(Reply(CmdReadTemperature, QByteArray("\x01" "25.5 ", 6)));
  EXPECT_EQ(temp, "25.5  'C");
  parse(Reply(CmdTempCorrection, Hex("01")));
  EXPECT_EQ(corrCalls, 0);  // a single data byte leaves the label
  // The digits after the first byte get a point before the last digit: 123 becomes 12.3.
  parse(Reply(CmdTempCorrection, QByteArray("\x01" "123", 4)));
  EXPECT_EQ(corr, "12.3");
  // The four digits split into two values of two digits, the on and off temperatures.
  parse(Reply(CmdTempAutoPower, QByteArray("\x01" "3020", 5)));
  EXPECT_EQ(on, "30 'C");
  EXPECT_EQ(off, "20 'C");
  parse(Reply(CmdCrcMode, Hex("01")));
  EXPECT_EQ(crcMode, form().LangText("FormEtcSetingItem2"));
  // Firmware info is fixed fields padded with NULs: the type at 0, the name from 1, the version
  // from 18 and the date from 25. The text is name, blank, version, CRLF, then date.
  QByteArray info(37, '\0');
  info[0] = 7;
  info.replace(1, 5, "QIRA1");
  info.replace(18, 4, "V3.2");
  info.replace(25, 12, "2013-10-16AB");
  parse(Reply(CmdReadFirmwareInfo, info));
  EXPECT_EQ(fwType, 7);
  EXPECT_EQ(fw, "QIRA1 V3.2\r\n2013-10-16AB");

  // Without a hook (the dialog is not open) nothing but ReplyReceived changes.
  h = ReplyHooks{};
  link().ReplyReceived = 0;
  parse(Reply(CmdReadClock, Hex("13 10 16 03 14 05 09")));
  EXPECT_EQ(link().ReplyReceived, 1);
}

TEST(ReplyTexts, LabelsFromTheirBytes) {
  // record() copies the bytes into a ReplyState, so the text helpers can be tested without a
  // frame. The data must fit the Payload array.
  auto record = [](const QByteArray& data) {
    ReplyState r;
    r.PayloadCount = static_cast<int32_t>(data.size());
    std::copy(data.begin(), data.end(), r.Payload.begin());
    return r;
  };
  const auto weekday = [](uint32_t n) { return n == 3 ? QString("수") : QString("?"); };
  EXPECT_EQ(replytext::Clock(record(Hex("13 10 16 03 14 05 09")), weekday), "13-10-16 (수) 14:05:09");
  for (const char* p : {"00", "02"}) EXPECT_EQ(replytext::CrcModeKey(record(Hex(p))), "FormEtcSetingItem1");
  EXPECT_EQ(replytext::CrcModeKey(record(Hex("01"))), "FormEtcSetingItem2");
  // Text(record, 2, 3) takes three bytes starting at offset 2: "abcdefgh" gives "cde".
  EXPECT_EQ(replytext::Text(record(QByteArray("abcdefgh", 8)), 2, 3), "cde");
  EXPECT_EQ(replytext::LightSensor(record(Hex("00 FF FF"))).second, "100");
}

TEST_F(ReplyActions, FirmwareRefusalStopsTheUpload) {
  // A code of 00 is not a refusal, so no box is shown and AbortFlag stays 0. Codes 01 and 02 each
  // show one box and set AbortFlag.
  parse(Reply(CmdFirmwareBlock, Hex("00")));
  EXPECT_EQ(form().Run.AbortFlag, 0);
  for (const char* code : {"01", "02"}) {
    form().Run.AbortFlag = 0;
    testenv::QueueAnswer(MessageYes);
    parse(Reply(CmdFirmwareBlock, Hex(code)));
    EXPECT_EQ(form().Run.AbortFlag, 1);
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  }
}

TEST_F(ReplyActions, BytesArrivingDuringANoticeAreParsedInOrder) {
  // The notice of a refusal runs a modal loop; a reply arriving meanwhile is parsed at once.
  int clocks = 0;
  link().Hooks.ClockRead = [&](const QString&) { ++clocks; };
  // The responder feeds a second frame while the refusal box is open. The nested frame must be
  // handled fully, and the parser must still end in WaitStart, without either frame corrupting the
  // other.
  SetMessageBoxResponder([&](const MessageBoxRequest&) {
    parse(Reply(CmdReadClock, Hex("13 10 16 03 14 05 09")));
    return static_cast<int>(MessageYes);
  });
  parse(Reply(CmdFirmwareBlock, Hex("01")));
  EXPECT_EQ(clocks, 1);
  EXPECT_EQ(link().ReplyRecord.State, ReplyState::WaitStart);
  // This restores the environment's usual box responder for the tests that follow.
  testenv::Environment().SetUp();  // the usual responder again
}

}  // namespace
