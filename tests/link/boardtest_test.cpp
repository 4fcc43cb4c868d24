// The board list's connection test, size command and connect by hand, against board emulators
// on loopback TCP and a socat pseudo-terminal pair.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>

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

class BoardCommandTest : public testenv::ProgramFolderTest {
 protected:
  void TearDown() override {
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
  }
  BoardEmulator& emulator(BoardEmulator::Mode mode = BoardEmulator::Mode::Answer) {
    emulators.push_back(std::make_unique<BoardEmulator>(form ? form->Link.FrameOptions() : frame::Options{}));
    EXPECT_TRUE(emulators.back()->listenTcp());
    emulators.back()->setMode(mode);
    return *emulators.back();
  }
  QString tcpPort(const BoardEmulator& e) const { return QString::number(e.tcpPort()); }
  // The log lines written since start() that carry a board's prefix (not the link's own
  // open and close lines), with their colours.
  std::vector<std::pair<QString, QColor>> boardLines() const {
    std::vector<std::pair<QString, QColor>> out;
    for (QTextBlock b = form->RichEditLog->document()->findBlockByNumber(startLines_); b.isValid(); b = b.next()) {
      const QString line = b.text().section('\t', 1);
      if (line.contains(" : ") && !line.contains("OPEN") && !line.contains("Open") && !line.contains("CLOSE"))
        out.emplace_back(line, b.begin().fragment().charFormat().foreground().color());
    }
    return out;
  }
  QString cell(int r, int column) const { return list_->UserGrid->item(r - 1, column)->text(); }

  std::unique_ptr<TFormMain> form;
  TFormUserSet* list_ = nullptr;
  int startLines_ = 0;
  std::vector<std::unique_ptr<BoardEmulator>> emulators;
};

TEST_F(BoardCommandTest, NoTickedBoardSendsNothing) {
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

TEST_F(BoardCommandTest, ABoardThatCannotBeReachedIsMarkedDisconnected) {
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

}  // namespace
