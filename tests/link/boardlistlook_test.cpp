// The board-list window and its entry dialog as they look: captions that fit their buttons,
// the entry dialog over the main window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <memory>

#include "link/tformsigninput.h"
#include "link/tformuserset.h"
#include "platform/tick.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace {

class BoardListLookTest : public testenv::ProgramFolderTest {
 protected:
  // The main window is destroyed here, before the base fixture's own teardown runs, and only in
  // this order.
  void TearDown() override {
    form.reset();
    ProgramFolderTest::TearDown();
  }
  // Writes the settings file with CRLF line ends, setting FlagMultiComm under [USER] and Lang to
  // the given language under [Main]. The main window and the board list are then built, and each
  // gets FormCreate before the main window is shown and the events settle.
  void start(const char* language) {
    writeFile("orvelkam.ini", QByteArray("[USER]\r\nFlagMultiComm=1\r\n[Main]\r\nLogAutoSave=0\r\nLang=") + language +
                                  "\r\n");
    form = std::make_unique<TFormMain>();
    form->FormCreate();
    list = new TFormUserSet(form.get());
    list->FormCreate();
    form->show();
    settle();
  }
  // Ten passes of the message pump let show, move and layout events take effect before any
  // geometry is read.
  static void settle() {
    for (int i = 0; i < 10; ++i) ProcessMessages();
  }
  // Under a display server (Xvfb) the screen's pixels, offscreen the window's own rendering.
  static void screenshot(QWidget* w, const QString& name) {
    const QByteArray dir = qgetenv("ORVELKAM_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QPixmap shot = display ? w->screen()->grabWindow(0) : w->grab();
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
  }
  std::unique_ptr<TFormMain> form;
  TFormUserSet* list = nullptr;
};

TEST_F(BoardListLookTest, CaptionsFitAndTheEntryDialogStandsOverTheMainWindow) {
  // Each language builds a fresh main window through start; the form.reset() at the end of the
  // loop clears it for the next pass.
  for (const char* language : {"korea", "english"}) {
    SCOPED_TRACE(language);
    start(language);
    // The board list stands away from the middle of the main window.
    list->PrepareFromMenu();
    list->move(form->frameGeometry().topLeft());
    list->show();
    settle();
    for (QPushButton* b : list->findChildren<QPushButton*>()) {
      // Hidden buttons and buttons with no caption have nothing to measure.
      if (!b->isVisible() || b->text().isEmpty()) continue;
      // A size hint wider than the button means its caption is clipped.
      EXPECT_LE(b->sizeHint().width(), b->width()) << b->objectName().toStdString() << " " << b->text().toStdString();
    }
    screenshot(list, QString("boardlist-") + language);

    // The entry dialog is given the list as its parent, so the check below shows it centres on the
    // main window and not on the list that was moved to the corner.
    auto entry = std::make_unique<TFormSignInput>(list);
    entry->show();
    settle();
    const QPoint centre = entry->frameGeometry().center();
    const QPoint main = form->frameGeometry().center();
    // Forty pixels of Manhattan distance allows small frame offsets: a centre 25 right and 15 down
    // passes, and one 30 right and 15 down fails.
    EXPECT_LE((centre - main).manhattanLength(), 40) << centre.x() << "," << centre.y() << " vs " << main.x() << ","
                                                     << main.y();
    screenshot(entry.get(), QString("boardentry-") + language);
    entry.reset();
    list->hide();
    form.reset();
  }
}

}  // namespace
