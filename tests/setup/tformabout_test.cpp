// The about box: the board's version over the single link as it stands (TCP and a
// pseudo-terminal), the folder and memory pages, the web link and the menu item.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "setup/tformabout.h"
#include "setupfixture.h"
#include "shots.h"

namespace {

using testenv::BoardEmulator;

// Fixture for the about box. open() clears the main window's OpenAboutBox before box_ is replaced,
// because replacing box_ destroys the previous box, and the field would otherwise name a freed box
// until it is set again.
class AboutTest : public setuptest::SetupTest {
 protected:
  // The field is cleared before the box is destroyed so that nothing reached during the base
  // teardown finds a pointer to a freed box.
  void TearDown() override {
    form().OpenAboutBox = nullptr;
    box_.reset();
    setuptest::SetupTest::TearDown();
  }
  TFormAbout& open() {
    form().OpenAboutBox = nullptr;
    box_ = std::make_unique<TFormAbout>(form(), form_.get());
    form().OpenAboutBox = box_.get();
    return *box_;
  }
  std::unique_ptr<TFormAbout> box_;
};

// One version reply payload and the text Label5 should show after it is parsed.
struct VersionCase {
  QByteArray reply;
  QString shown;
};

// The link is opened here, before the box exists, so each click must reuse it. connectionCount()
// staying 1 at the end checks that no click opened or closed the link.
TEST_F(AboutTest, VersionRepliesOverTheOpenTcpLink) {
  useSingleTcp(0, 4);
  auto& m = form().Settings.Main;
  ASSERT_TRUE(form().OpenLink(true, QString(), 0, 0, 0, m.IPAddress, m.IPPort, false, QString()));
  TFormAbout& box = open();
  const QByteArray fifty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
  ASSERT_EQ(fifty.size(), 50);
  // The shown text is the reply cut to 41 characters, then cut at a NUL, then trimmed. For
  // example, the last case is 40 letters, three spaces and "x", 44 bytes in all. Its first 41
  // characters are the 40 letters and one space, which trim to the 40 letters. The 50-byte case
  // keeps 41 letters because it has no space to trim.
  const VersionCase cases[] = {
      {fifty, QString::fromLatin1(fifty.left(41))},
      {"OV-3000 V1.2      ", "OV-3000 V1.2"},
      {QByteArray("V2.0\0tail", 9), "V2.0"},
      {QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn   x"), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"},
  };
  // Each click sends one query and waits for its reply. The button must be enabled again before
  // the next case can click it.
  for (const VersionCase& c : cases) {
    boards_[0]->setReply(CmdReadVersion, c.reply);
    box.BVerCheck->click();
    EXPECT_EQ(box.Label5->text(), c.shown) << c.reply.toStdString();
    EXPECT_TRUE(box.BVerCheck->isEnabled());
  }
  // Four clicks give four frames, each at address 4 as set by useSingleTcp(0, 4).
  ASSERT_EQ(boards_[0]->frames().size(), 4u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 4);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdReadVersion);
  EXPECT_EQ(boards_[0]->connectionCount(), 1);  // nothing opened or closed the link again
  EXPECT_EQ(commandLines(), QStringList(4, " Upload Board Version. [Receive: OK]"));
}

TEST_F(AboutTest, VersionOverAPseudoTerminalAndItsFailure) {
  BoardEmulator& board = useSinglePty(2);
  board.setReply(CmdReadVersion, "QIRA-S 2.4");
  // The serial link as an earlier command left it open.
  ASSERT_TRUE(form().OpenLink(false, pty_.programEnd(), 2, 0, 0, QString(), 0, false, QString()));
  // The board list does not matter: the query goes to the single link's address.
  useBoardList("North");
  TFormAbout& box = open();
  box.BVerCheck->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 2);
  EXPECT_EQ(box.Label5->text(), "QIRA-S 2.4");
  for (const auto& b : boards_) EXPECT_TRUE(b->frames().empty());

  // No answer: the red FAIL line; the label keeps its text.
  form().Settings.User.CommWaitingTime = 300;
  board.setMode(BoardEmulator::Mode::Silent);
  testenv::QueueAnswer(MessageYes);  // the time-out box of the send
  box.BVerCheck->click();
  EXPECT_EQ(box.Label5->text(), "QIRA-S 2.4");
  const auto entries = setuptest::LogEntries(form());
  EXPECT_EQ(entries.back().text, " Upload Board Version. [Receive: FAIL]");
  EXPECT_EQ(entries.back().colour, QColor(Qt::red));
}

// The reply reaches a box only through the main window's OpenAboutBox. The same frame leaves the
// label empty while the field is null and sets "V9" once the field names the box.
TEST_F(AboutTest, AVersionReplyWithoutABoxChangesNoLabel) {
  TFormAbout& box = open();
  form().OpenAboutBox = nullptr;
  parse(frame::Build(options(), 0, CmdReadVersion, "V9"));
  EXPECT_EQ(box.Label5->text(), "");
  form().OpenAboutBox = &box;
  parse(frame::Build(options(), 0, CmdReadVersion, "V9"));
  EXPECT_EQ(box.Label5->text(), "V9");
}

TEST_F(AboutTest, PagesCaptionsAndTheWebLink) {
  // ShowBoardInfo fills the main window's laQIRAInfor, which the box copies when it opens.
  form().ShowBoardInfo();
  TFormAbout& box = open();
  EXPECT_EQ(box.windowTitle(), "OrvelKam Info.");
  EXPECT_EQ(box.pcInfor->tabText(0), "Product Info.");
  EXPECT_EQ(box.pcInfor->tabText(1), "Folder Info.");
  EXPECT_EQ(box.pcInfor->tabText(2), "QIRA Memory Info.");
  EXPECT_EQ(box.BVerCheck->text(), "Ver. Read");
  EXPECT_EQ(box.BSave->text(), "Confirm");
  EXPECT_EQ(box.laQIRAInfor->text(), form().laQIRAInfor->text());
  EXPECT_FALSE(box.laQIRAInfor->text().isEmpty());
  const QStringList lines = box.reFolder->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(lines[0], "Schedule Folder     :    ../Data/Sch");
  EXPECT_EQ(lines[5], "SDMemory Folder     :    ../SD_Memory");
  EXPECT_EQ(lines[6], "Font Folder         :    ../Sys/Font");
  // Equal minimum and maximum sizes mean the box cannot be resized.
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  // Without ShowHomePage neither the web link nor the logo shows; the e-mail label does.
  EXPECT_TRUE(box.Label4->isHidden());
  EXPECT_TRUE(box.ImageLogo->isHidden());
  EXPECT_FALSE(box.Label6->isHidden());

  // A second box is opened so that the ShowHomePage value is read again by the new box.
  form().Settings.Main.ShowHomePage = 1;
  TFormAbout& home = open();
  EXPECT_FALSE(home.Label4->isHidden());
  EXPECT_FALSE(home.ImageLogo->isHidden());
  EXPECT_EQ(home.Label4->text(), form().Settings.Main.HomePage.trimmed());
  // Pressing the link makes it italic and releasing undoes that, while the underline stays set
  // throughout.
  home.Label4MouseDown();
  EXPECT_TRUE(home.Label4->font().italic());
  home.Label4MouseUp();
  EXPECT_FALSE(home.Label4->font().italic());
  EXPECT_TRUE(home.Label4->font().underline());
}

// Only http and https open, whatever the letter case of the scheme. A bare host, another scheme,
// an empty string and a scheme with no host are all refused.
TEST(WebAddress, OnlyHttpAndHttpsOpen) {
  const std::pair<const char*, bool> cases[] = {
      {"https://www.orvelkam.example/", true}, {"http://example.org/a?b=1", true}, {"HTTP://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},           {"mailto:a@b.c", false},            {"javascript:alert(1)", false},
      {"www.example.org", false},              {"", false},                        {"https://", false},
  };
  for (const auto& [address, opens] : cases) EXPECT_EQ(IsWebAddress(QString::fromLatin1(address)), opens) << address;
}

// The menu item runs the box in its own event loop. The zero-time timer fires inside that loop,
// records the open box and clicks BSave. After trigger() returns, the field must be null again.
TEST_F(AboutTest, TheMenuItemOpensIt) {
  TFormAbout* seen = nullptr;
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenAboutBox;
    if (seen) seen->BSave->click();
  });
  form().NAbout->trigger();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(form().OpenAboutBox, nullptr);
}

// Pictures of the box in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(AboutTest, Screenshots) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  form().Settings.Main.ShowHomePage = 1;
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    // A version number is appended to the label text so the pictures show a filled line.
    form().Lang.LangTable[LangSlot::FormAboutLabel3] += " 3.43";
    form().ShowBoardInfo();
    for (int page = 0; page < 3; ++page) {
      TFormAbout& box = open();
      // ShowBoardVersion fills the version label directly, without a board answering.
      box.ShowBoardVersion("QIRA-S 2.4");
      box.pcInfor->setCurrentIndex(page);
      EXPECT_TRUE(setuptest::SaveShot(box, folder, QStringLiteral("about-%1-%2").arg(setuptest::LangTag(set)).arg(page)));
    }
  }
}

}  // namespace
