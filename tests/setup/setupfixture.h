#pragma once
// The setup dialogs' tests: a main window with the default settings, the English texts, and
// board emulators on loopback TCP registered in the board list or serving the single link.
#include <gtest/gtest.h>

#include <QComboBox>

#include <array>
#include <memory>
#include <vector>

#include "link/linkfixture.h"
#include "link/logreader.h"
#include "support/boardemulator.h"

namespace setuptest {

using linktest::Hex;
using linktest::LogEntries;
using linktest::LogTexts;
using testenv::BoardEmulator;

class SetupTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    form().LoadSettings();  // the defaults: no settings file yet
    form().Settings.Main.PacketKind = 0;
    linktest::UseEnglishTexts(form());
    auto& u = form().Settings.User;
    u.CommWaitingTime = 3000;
    u.CommDelayTime = 50;
    u.SvrCommOpenDly = 3000;
    u.FlagPacketLogView = 0;
    u.SvrCommErrMsg = 1;
    for (auto& b : boards_) {
      b = std::make_unique<BoardEmulator>(options());
      ASSERT_TRUE(b->listenTcp());
    }
    // Two boards in G1, one in G2.
    records_ = {
        {"North", "G1", 1, "127.0.0.1", port(0), false, "QIRA 05"},
        {"South", "G1  ", 1, "127.0.0.1", port(1), false, "7"},
        {"West", "G2", 1, "127.0.0.1", port(2), false, "12"},
    };
  }

  QString port(int i) const { return QString::number(boards_[static_cast<size_t>(i)]->tcpPort()); }

  // Board-list mode with the records in the board table, each of the main window's module size;
  // the main window's chooser holds the board names, then the groups, with item chosen.
  void useBoardList(const QString& item) {
    form().Settings.User.FlagMultiComm = 1;
    linktest::RegisterBoards(form(), records_);
    const MainSection& m = form().Settings.Main;
    for (size_t i = 0; i < records_.size(); ++i) {
      BoardRecord& r = form().BoardTable[i];
      ASSERT_TRUE(BoardRecord::setText(r.ModuleWidthText, QString::asprintf("%02d", m.ModuleWidth)) &&
                  BoardRecord::setText(r.ModuleHeightText, QString::asprintf("%02d", m.ModuleHeight)));
    }
    QStringList items;
    for (const BoardLinkRecord& r : records_) items << r.BoardName;
    form().cbSign->clear();
    form().cbSign->addItems(items + QStringList{"G1", "G2"});
    form().cbSign->setCurrentIndex(form().cbSign->findText(item));
  }

  // The single link over loopback TCP to board i at address.
  void useSingleTcp(int i, int address) {
    auto& m = form().Settings.Main;
    form().Settings.User.FlagMultiComm = 0;
    m.ComKind = 1;
    m.IPAddress = "127.0.0.1";
    m.IPPort = boards_[static_cast<size_t>(i)]->tcpPort();
    m.QiraAddress = address;
  }

  // The single link over a pseudo-terminal pair to a board at address; the board's end is
  // served by the returned emulator.
  BoardEmulator& useSinglePty(int address) {
    QString error;
    EXPECT_TRUE(pty_.start(&error)) << error.toStdString();
    serialBoard_ = std::make_unique<BoardEmulator>(options());
    EXPECT_TRUE(serialBoard_->openSerial(pty_.boardEnd()));
    auto& m = form().Settings.Main;
    form().Settings.User.FlagMultiComm = 0;
    m.ComKind = 0;
    m.PortUse1 = pty_.programEnd();
    m.BaudRate1 = 2;
    m.QiraAddress = address;
    return *serialBoard_;
  }

  // The log lines without the link's open and close lines.
  QStringList commandLines() const {
    QStringList out;
    for (const QString& line : LogTexts(*form_))
      if (!line.contains(" Open [") && !line.contains("OPEN [") && !line.contains("CLOSE : ["))
        out << line;
    return out;
  }
  std::vector<QColor> commandColours() const {
    std::vector<QColor> out;
    for (const linktest::LogEntry& e : LogEntries(*form_))
      if (!e.text.contains(" Open [") && !e.text.contains("OPEN [") && !e.text.contains("CLOSE : ["))
        out.push_back(e.colour);
    return out;
  }

  testenv::PtyPair pty_;
  std::unique_ptr<BoardEmulator> serialBoard_;
  std::array<std::unique_ptr<BoardEmulator>, 3> boards_;
  std::vector<BoardLinkRecord> records_;
};

// A setup test with one dialog D, opened (again) by open() with the main window's pointer
// field set as its opener sets it.
template <typename D, D* TFormMain::*OpenField>
class DialogTest : public SetupTest {
 protected:
  void TearDown() override {
    form().*OpenField = nullptr;
    dialog_.reset();
    SetupTest::TearDown();
  }
  D& open() {
    dialog_ = std::make_unique<D>(form(), form_.get());
    form().*OpenField = dialog_.get();
    return *dialog_;
  }
  std::unique_ptr<D> dialog_;
};

}  // namespace setuptest
