#pragma once
// The message dialogs' tests: a main window with the default settings and the English texts,
// no packet log view and no error boxes from the link, a board emulator serving the single link
// over loopback TCP, and the log lines of the sends.
#include <gtest/gtest.h>

#include "link/linkfixture.h"
#include "link/logreader.h"
#include "support/boardemulator.h"

namespace messagetest {

class MessageLinkTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    form().LoadSettings();
    linktest::UseEnglishTexts(form());
    auto& u = form().Settings.User;
    u.FlagPacketLogView = 0;
    u.SvrCommErrMsg = 0;
  }

  // The single link over loopback TCP to board at address.
  void singleTcp(const testenv::BoardEmulator& board, int address) {
    auto& m = form().Settings.Main;
    m.ComKind = 1;
    m.IPAddress = "127.0.0.1";
    m.IPPort = board.tcpPort();
    m.QiraAddress = address;
  }

  // The divided display over TCP: its first port leads to board, the single link's own address
  // leads nowhere.
  void dividedTcp(const testenv::BoardEmulator& board, int address) {
    singleTcp(board, address);
    form().Settings.User.FlagMultiComm = 2;
    auto& m = form().Settings.Main;
    m.DivPort1[0] = "127.0.0.1";
    m.IPAddress = "10.255.255.1";
  }

  // The log lines of the sends, without the link's open and close lines.
  QStringList sendLines() const {
    QStringList out;
    for (const QString& line : linktest::LogTexts(*form_))
      if (!line.contains(" Open [") && !line.contains("CLOSE : [") && !line.contains(" - OPEN [")) out << line;
    return out;
  }
};

}  // namespace messagetest
