#pragma once
// A main window with English texts, a board emulator on loopback TCP (or a pseudo-terminal)
// and helpers that lay out schedules and board data files.
#include <gtest/gtest.h>

#include <QFile>

#include <memory>

#include "boardfiles/boardschedulebuild.h"
#include "link/linkfixture.h"
#include "shell/tformtransfer.h"
#include "link/logreader.h"
#include "support/boardemulator.h"
#include "textimage/textimagelayout.h"

namespace uploadtest {

using linktest::Hex;
using linktest::LogEntries;
using linktest::LogTexts;
using testenv::BoardEmulator;
using testenv::BoardFrame;

inline int Be16(const QByteArray& b, int at) { return uint8_t(b[at]) << 8 | uint8_t(b[at + 1]); }

// A file block as the board got it.
struct Block {
  uint8_t command;
  int running;
  int index;
  int selector;
  QByteArray data;
};
inline Block BlockOf(const BoardFrame& f) {
  return {f.command, Be16(f.payload, 0), Be16(f.payload, 2), uint8_t(f.payload[4]), f.payload.mid(5)};
}

class UploadTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    linktest::UseEnglishTexts(form());
    ASSERT_NO_FATAL_FAILURE(linkToEmulator());
    form().Settings.Main.LastSchName = path("Data/Sch/Test.sch");
  }
  // Short waits, a board of one module at address 1, and the single link over loopback TCP to
  // a board emulator.
  void linkToEmulator() {
    auto& u = form().Settings.User;
    u.CommWaitingTime = 300;
    u.CommDelayTime = 10;
    u.SvrCommOpenDly = 1000;
    u.FlagPacketLogView = 0;
    u.FlagViewSchTime = 0;
    u.FlagMultiComm = 0;
    linktest::UseOneModuleBoard(form());
    auto& m = form().Settings.Main;
    m.QiraAddress = 1;
    board_ = std::make_unique<BoardEmulator>(options());
    ASSERT_TRUE(board_->listenTcp());
    m.ComKind = 1;
    m.IPAddress = "127.0.0.1";
    m.IPPort = board_->tcpPort();
  }
  void TearDown() override {
    CloseTransferForm();
    board_.reset();
    linktest::LinkTest::TearDown();
  }

  ScheduleRow& addRow(int kind, const QByteArray& name = QByteArray(), int pages = 1) {
    ScheduleRow& row = form().Schedule.ScheduleTable[size_t(form().Schedule.ScheduleRowCount++)];
    row = ScheduleRow{};
    row.ContentKind = int8_t(kind);
    row.SendFlag = 1;
    row.setContentNameBytes(name);
    row.Zones[0] = {3, 5, pages, 20, 4};
    row.Zones[1] = {-1, -1, 0, 0, 0};
    return row;
  }
  // An animation file: its first word is the frame count.
  QByteArray addAnimation(const QString& file, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 2; i < size; ++i) bytes[i] = char(i * 7 + file.size());
    bytes[0] = 3;
    writeFile("Data/Video/" + file, bytes);
    return bytes;
  }
  void addLayout(const QString& file, int screenKind, int lowerHeight) {
    TextImageLayout layout;
    layout.ScreenKind = uint8_t(screenKind);
    layout.SideWidth = uint8_t(lowerHeight);
    layout.Pages = 1;
    ASSERT_TRUE(WriteTextImageLayout(path("Data/Text/" + file), layout));
  }
  // A board data file of SD_Memory with recognisable bytes.
  QByteArray writeSd(const QString& name, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char(i % 251 + 1);
    writeFile("SD_Memory/" + name, bytes);
    return bytes;
  }
  void buildTables() { BuildScheduleTable(form()); }
  // Writes the rows in the table as the schedule file LastSchName (saved).
  void saveScheduleFile() {
    QByteArray bytes;
    for (int i = 0; i < form().Schedule.ScheduleRowCount; ++i) bytes += form().Schedule.ScheduleTable[size_t(i)].toBytes();
    writeFile("Data/Sch/Test.sch", bytes);
    form().Run.ScheduleSaved = 1;
  }
  bool openTcp() {
    return form().OpenLink(true, QString(), 6, 0, 0, "127.0.0.1", board_->tcpPort(), false, QString());
  }
  std::vector<BoardFrame> framesOf(uint8_t command) const {
    std::vector<BoardFrame> out;
    for (const BoardFrame& f : board_->frames())
      if (f.command == command) out.push_back(f);
    return out;
  }
  std::vector<Block> blocksOf(uint8_t command) const {
    std::vector<Block> out;
    for (const BoardFrame& f : framesOf(command)) out.push_back(BlockOf(f));
    return out;
  }
  // The log lines without the link's open and close lines.
  QStringList uploadLines() const {
    QStringList out;
    for (const QString& line : LogTexts(*form_))
      if (!line.contains(" Open [") && !line.contains("CLOSE : [") && !line.contains("OPEN [")) out << line;
    return out;
  }
  linktest::LogEntry lastLine() const { return LogEntries(*form_).back(); }

  std::unique_ptr<BoardEmulator> board_;
};

}  // namespace uploadtest
