#pragma once
// A main window with the link settings of a test, and a clock tests can drive.
#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <optional>

#include "link/boardcommands.h"
#include "link/boardrecord.h"
#include "platform/tick.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"
#include "support/testenv.h"

namespace linktest {

inline QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Puts the records into the main window's board table as the board list holds them.
inline void RegisterBoards(TFormMain& form, const std::vector<BoardLinkRecord>& records) {
  form.Run.BoardCount = static_cast<int>(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const BoardLinkRecord& r = records[i];
    BoardRecord& b = form.BoardTable[i];
    ASSERT_TRUE(BoardRecord::setText(b.BoardName, r.BoardName) && BoardRecord::setText(b.GroupName, r.GroupName) &&
                BoardRecord::setText(b.ComOrIp, r.ComOrIp) && BoardRecord::setText(b.BaudOrPort, r.BaudOrPort) &&
                BoardRecord::setText(b.BoardAddr, r.BoardAddr));
    b.LinkKind = r.LinkKind;
    b.UseDdns = r.UseDdns ? 1 : 0;
  }
}

// A board of one module of 16 x 16 LEDs in a form two modules wide, sent 1024-byte packets:
// the smallest board data files an upload test can send.
inline void UseOneModuleBoard(TFormMain& form) {
  auto& m = form.Settings.Main;
  m.PacketKind = 1;
  m.ModuleWidth = 1;
  m.ModuleHeight = 1;
  m.DivisionHeight = 1;
  m.FormWidth = 2;
}

// The record of a LAN board on this machine (one module, described "gate") as the board list
// file holds it; nothing when a text does not fit its field.
inline std::optional<BoardRecord> LocalLanBoard(const QString& name, const QString& group, const QString& port,
                                                const QString& address) {
  BoardRecord r;
  if (!(BoardRecord::setText(r.BoardName, name) && BoardRecord::setText(r.GroupName, group) &&
        BoardRecord::setText(r.ComOrIp, "127.0.0.1") && BoardRecord::setText(r.BaudOrPort, port) &&
        BoardRecord::setText(r.BoardAddr, address) && BoardRecord::setText(r.ModuleWidthText, "01") &&
        BoardRecord::setText(r.ModuleHeightText, "01") && BoardRecord::setText(r.Description, "gate")))
    return std::nullopt;
  r.LinkKind = BoardRecord::LinkLan;
  return r;
}

class LinkTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    testenv::ProgramFolderTest::SetUp();
    form_ = std::make_unique<TFormMain>();
    auto& u = form_->Settings.User;
    u.CommWaitingTime = 3000;
    u.CommDelayTime = 300;
    u.SvrCommOpenDly = 3000;
    u.SvrMsgChkTime = 20;
    u.FlagPacketLogView = 1;
    form_->Settings.Main.PacketKind = 0;
    form_->Link.ComPort1.setPort("/nonexistent/orvelkam-port");
    form_->Link.ComPort1.onNotice = [](const QString&) {};
  }
  void TearDown() override {
    Tick::SetSource({});
    form_.reset();
    testenv::ProgramFolderTest::TearDown();
  }
  LinkState& link() { return form_->Link; }
  TFormMain& form() { return *form_; }
  void parse(const QByteArray& bytes) {
    link().ParseReceivedBytes(static_cast<int32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
  }
  frame::Options options() const { return form_->Link.FrameOptions(); }

  // Starts the pseudo-terminal pair, puts the board on one end and the single serial link on
  // the other (a baudIndex of -1 keeps the setting's rate). Wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void serveSerialBoard(testenv::PtyPair& pty, testenv::BoardEmulator& board, int baudIndex = -1) {
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    ASSERT_TRUE(board.openSerial(pty.boardEnd()));
    auto& m = form_->Settings.Main;
    m.ComKind = 0;
    m.PortUse1 = pty.programEnd();
    if (baudIndex >= 0) m.BaudRate1 = baudIndex;
  }

  // A clock that moves on by step milliseconds every time it is read.
  void driveClock(qint64 step) {
    fakeNow_ = 1'000'000;
    Tick::SetSource([this, step] { return fakeNow_ += step; });
  }
  qint64 fakeNow() const { return fakeNow_; }

  std::unique_ptr<TFormMain> form_;
  qint64 fakeNow_ = 0;
};

}  // namespace linktest
