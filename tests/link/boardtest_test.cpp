// The board list's connection test, size command and connect by hand, against board emulators
// on loopback TCP and a socat pseudo-terminal pair.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>

#include "link/boardcommands.h"
#include "link/commands.h"
#include "link/tformuserset.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"
#include "support/testenv.h"

namespace {

using testenv::BoardEmulator;

QByteArray Record(const QString& name, uint8_t kind, const QString& port, const QString& baud, const char* addr,
                  const char* width = "08", const char* height = "02") {
  BoardRecord r;
  BoardRecord::setText(r.BoardName, name);
  BoardRecord::setText(r.GroupName, "Group1");
  BoardRecord::setText(r.ComOrIp, port);
  BoardRecord::setText(r.BaudOrPort, baud);
  BoardRecord::setText(r.ModuleWidthText, width);
  BoardRecord::setText(r.ModuleHeightText, height);
  BoardRecord::setText(r.BoardAddr, addr);
  r.LinkKind = kind;
  return r.serialize();
}

class BoardListCommandTest : public testenv::ProgramFolderTest {
 protected:
  void TearDown() override {
    if (form && HasFailure()) std::printf("%s\n", form->RichEditLog->toPlainText().toUtf8().constData());
    if (form) {
      form->Link.ClientSocket1.close();
      form->Link.ComPort1.close();
    }
    form.reset();
    emulators.clear();
    ProgramFolderTest::TearDown();
  }
  // Starts in board-list mode with English texts and short waits.
  void start(const QByteArray& list) {
    writeFile("Sys/default.ssf", list);
    writeFile("orvelkam.ini",
              "[USER]\r\nFlagMultiComm=1\r\nCommWaitingTime=400\r\nSvrCommOpenDly=3000\r\nFlagPacketLogView=1\r\n"
              "[Main]\r\nLang=english\r\nLogAutoSave=0\r\nDivisionHeight=261\r\n");
    form = std::make_unique<TFormMain>();
    form->FormCreate();
    form->Link.ComPort1.onNotice = [](const QString&) {};
    list_ = new TFormUserSet(form.get());
    list_->FormCreate();
    startLines_ = form->RichEditLog->document()->blockCount();
    for (auto& e : emulators) e->setOptions(form->Link.FrameOptions());
  }
  // A board on loopback TCP; start() gives it the program's frame options.
  BoardEmulator& tcpBoard(BoardEmulator::Mode mode = BoardEmulator::Mode::Answer) {
    emulators.push_back(std::make_unique<BoardEmulator>(frame::Options{}));
    EXPECT_TRUE(emulators.back()->listenTcp());
    emulators.back()->setMode(mode);
    return *emulators.back();
  }
  static QString port(const BoardEmulator& e) { return QString::number(e.tcpPort()); }
  // The log lines written since start() that carry a board's prefix, with their colours.
  std::vector<std::pair<QString, QColor>> boardLines() const {
    std::vector<std::pair<QString, QColor>> out;
    for (QTextBlock b = form->RichEditLog->document()->findBlockByNumber(startLines_); b.isValid(); b = b.next()) {
      const QString line = b.text().section('\t', 1);
      // A board's own lines start with its name; the link's open and close lines go apart.
      if (!line.startsWith(' ') && !line.contains("OPEN") && !line.contains("Open [") && !line.contains("CLOSE"))
        out.emplace_back(line, b.begin().fragment().charFormat().foreground().color());
    }
    return out;
  }
  QString text(const char* key) const { return form->LangText(key); }
  QString cell(int r, int column) const { return list_->UserGrid->item(r - 1, column)->text(); }

  std::unique_ptr<TFormMain> form;
  TFormUserSet* list_ = nullptr;
  int startLines_ = 0;
  std::vector<std::unique_ptr<BoardEmulator>> emulators;
};

TEST_F(BoardListCommandTest, NoTickedBoardSendsNothing) {
  start(Record("A", 1, "127.0.0.1", "1", "01"));
  list_->cbSelect->setChecked(false);
  list_->cbSelectClick();
  list_->Grid.row(1)[ColDescription] = "saved first";
  list_->btnConnectClick();
  EXPECT_FALSE(list_->WaitBox);
  EXPECT_TRUE(list_->isEnabled());
  EXPECT_TRUE(readFile("Sys/default.ssf").contains("saved first"));
  EXPECT_TRUE(boardLines().empty());

  // The size command asks first; "no" neither saves nor sends.
  list_->Grid.row(1)[ColDescription] = "not saved";
  testenv::QueueAnswer(MessageNo);
  list_->btnQIRSSetClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nInitialize QIRA Setup?\r\n");
  EXPECT_EQ(boxes[0].buttonCount, 2);
  EXPECT_FALSE(readFile("Sys/default.ssf").contains("not saved"));
  testenv::QueueAnswer(MessageYes);
  list_->btnQIRSSetClick();
  EXPECT_TRUE(readFile("Sys/default.ssf").contains("not saved"));
  EXPECT_TRUE(boardLines().empty());
  EXPECT_TRUE(list_->btnQIRSSet->isEnabled());
}

TEST_F(BoardListCommandTest, ABoardThatCannotBeReachedIsMarkedDisconnected) {
  // A port that does not exist, and a TCP port text that is no number.
  start(Record("Gone", 0, "/nonexistent/orvelkam-port", "9600", "01") +
        Record("Typo", 1, "127.0.0.1", "50a0", "02"));
  list_->Grid.row(1)[ColConnected] = "Connect";
  list_->btnConnectClick();
  EXPECT_EQ(cell(1, ColConnected), "DisConnect");
  EXPECT_EQ(cell(2, ColConnected), "DisConnect");
  EXPECT_EQ(form->BoardTable[0].Connected, 0);
  const auto lines = boardLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, "Gone :  Failed connect Board");
  EXPECT_EQ(lines[0].second, QColor(Qt::red));
  EXPECT_EQ(lines[1].first, "Typo :  Failed connect Board");
}

TEST_F(BoardListCommandTest, ConnectionTestMarksTheAnsweringBoard) {
  BoardEmulator& live = tcpBoard();
  BoardEmulator& mute = tcpBoard(BoardEmulator::Mode::Silent);
  start(Record("Live", 1, "127.0.0.1", port(live), "01") + Record("Mute", 2, "127.0.0.1", port(mute), "QIRA 02"));

  list_->btnConnectClick();
  EXPECT_EQ(cell(1, ColConnected), "Connect");
  EXPECT_EQ(cell(2, ColConnected), "DisConnect");
  EXPECT_EQ(form->BoardTable[0].Connected, 1);
  EXPECT_EQ(form->BoardTable[1].Connected, 0);
  ASSERT_EQ(live.frames().size(), 1u);
  EXPECT_EQ(live.frames()[0].address, 1);
  EXPECT_EQ(live.frames()[0].command, CmdConnectTest);
  EXPECT_EQ(live.frames()[0].payload, "0123456789");
  ASSERT_EQ(mute.frames().size(), 1u);
  EXPECT_EQ(mute.frames()[0].address, 2);
  auto lines = boardLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].first.startsWith("Live :  Transfer & Receive Test [OK]")) << lines[0].first.toStdString();
  EXPECT_EQ(lines[0].second, QColor(Qt::blue));
  EXPECT_TRUE(lines[1].first.startsWith("Mute :  Transfer & Receive Test [FAIL]")) << lines[1].first.toStdString();
  EXPECT_EQ(lines[1].second, QColor(Qt::red));
  // The link of the last board that opened stays open; the connection states reach the file
  // with the next save.
  EXPECT_TRUE(form->Link.ClientSocket1.isConnected());
  EXPECT_EQ(static_cast<uint8_t>(readFile("Sys/default.ssf").at(42)), 0);
  ASSERT_EQ(list_->SaveBoardTable(), 1);
  EXPECT_EQ(static_cast<uint8_t>(readFile("Sys/default.ssf").at(42)), 1);

  // A later test that gets no answer turns the board to DisConnect with a red line.
  live.setMode(BoardEmulator::Mode::Silent);
  list_->btnConnectClick();
  EXPECT_EQ(cell(1, ColConnected), "DisConnect");
  EXPECT_EQ(form->BoardTable[0].Connected, 0);
  lines = boardLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[2].first.startsWith("Live :  Transfer & Receive Test [FAIL]"));
  EXPECT_EQ(lines[2].second, QColor(Qt::red));
}

TEST_F(BoardListCommandTest, SizeCommandSendsSizeThenReset) {
  BoardEmulator& board = tcpBoard();
  BoardEmulator& mute = tcpBoard(BoardEmulator::Mode::Silent);
  start(Record("Big", 1, "127.0.0.1", port(board), "03") + Record("Odd", 1, "127.0.0.1", port(board), "04", "ab", "cd") +
        Record("Mute", 1, "127.0.0.1", port(mute), "05"));

  testenv::QueueAnswer(MessageYes);
  list_->btnQIRSSetClick();
  ASSERT_EQ(board.frames().size(), 4u);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(board.frames()[0].command, CmdBoardSize);
  EXPECT_EQ(board.frames()[0].payload, QByteArray::fromHex("020805"));  // height, width, 261 & 0xFF
  EXPECT_EQ(board.frames()[1].command, CmdReset);
  EXPECT_EQ(board.frames()[1].payload, QByteArray(2, '\0'));  // the parameter twice
  EXPECT_EQ(board.frames()[2].address, 4);
  EXPECT_EQ(board.frames()[2].payload, QByteArray::fromHex("020805"));  // size texts that are no numbers
  EXPECT_EQ(board.frames()[3].command, CmdReset);
  ASSERT_EQ(mute.frames().size(), 1u);  // no reset after a size that got no answer

  const QString size = text("LogMessage26");
  const auto lines = boardLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].first.startsWith("Big :  " + size + "(2 X 8) " + size + "[OK]"))
      << lines[0].first.toStdString();
  EXPECT_EQ(lines[0].second, QColor(Qt::black));
  EXPECT_TRUE(lines[1].first.startsWith("Big :  " + text("LogMessage27") + " "));
  EXPECT_TRUE(lines[4].first.startsWith("Mute :  " + size + "(2 X 8) [FAIL]")) << lines[4].first.toStdString();
  EXPECT_EQ(lines[4].second, QColor(Qt::red));
  EXPECT_TRUE(list_->btnQIRSSet->isEnabled());
  EXPECT_TRUE(list_->isEnabled());
  EXPECT_FALSE(form->Link.ClientSocket1.isConnected());  // each board's link is closed
}

TEST_F(BoardListCommandTest, SerialBoardAndConnectByHand) {
  testenv::PtyPair pty;
  QString error;
  ASSERT_TRUE(pty.start(&error)) << error.toStdString();
  emulators.push_back(std::make_unique<BoardEmulator>(frame::Options{}));
  BoardEmulator& serial = *emulators.back();
  ASSERT_TRUE(serial.openSerial(pty.boardEnd()));
  BoardEmulator& lan = tcpBoard();
  // The port field holds 30 bytes: the device itself stands in for the pair's longer link name.
  const QString device = QFileInfo(pty.programEnd()).symLinkTarget();
  ASSERT_LE(device.size(), 30);
  start(Record("Pty", 0, device, "9600", "07") + Record("Lan", 1, "127.0.0.1", port(lan), "08"));

  list_->btnConnectClick();
  EXPECT_EQ(cell(1, ColConnected), "Connect");
  ASSERT_EQ(serial.frames().size(), 1u);
  EXPECT_EQ(serial.frames()[0].address, 7);
  EXPECT_EQ(form->Link.ComPort1.baudRate(), 9600);

  // Connect by hand opens the current row's link and leaves it open.
  list_->Grid.current = 2;
  list_->BConnectClick();
  EXPECT_EQ(list_->ConnectedLinkKind, 1);
  EXPECT_TRUE(form->Link.ClientSocket1.isConnected());
  list_->BDisconnectClick();
  EXPECT_FALSE(form->Link.ClientSocket1.isConnected());
  // A port text that is no number opens nothing and says so.
  list_->Grid.row(2)[ColBaudOrPort] = "port";
  ASSERT_EQ(list_->SaveBoardTable(), 1);
  list_->BConnectClick();
  EXPECT_FALSE(form->Link.ClientSocket1.isConnected());
  const auto lines = boardLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().first, "Lan :  " + text("LogMessage06"));
}

TEST_F(BoardListCommandTest, TheMainWindowsCommandsReachTheListedBoards) {
  BoardEmulator& first = tcpBoard();
  BoardEmulator& second = tcpBoard();
  start(Record("One", 1, "127.0.0.1", port(first), "11") + Record("Two", 1, "127.0.0.1", port(second), "12"));
  // cbSign: the two boards, then their group.
  ASSERT_EQ(form->cbSign->count(), 3);
  form->cbSign->setCurrentIndex(2);
  form->mmPowerOnClick();
  ASSERT_EQ(first.frames().size(), 1u);
  ASSERT_EQ(second.frames().size(), 1u);
  EXPECT_EQ(first.frames()[0].command, CmdPower);
  EXPECT_EQ(first.frames()[0].address, 11);
  EXPECT_EQ(second.frames()[0].address, 12);
  // A board added but not saved is not seen by the rest of the program.
  list_->btnAddClick();
  EXPECT_EQ(RegisteredBoardLinks(*form).size(), 2u);
  ASSERT_EQ(list_->SaveBoardTable(), 1);
  const std::vector<BoardLinkRecord> boards = RegisteredBoardLinks(*form);
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards[2].BoardName, "QIRA02");
  EXPECT_EQ(boards[1].BaudOrPort, port(second));
}

}  // namespace
