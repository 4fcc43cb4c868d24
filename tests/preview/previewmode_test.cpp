// The preview mode of the main window: the grid's rows play one after the other, over and over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QTextEdit>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

#include "link/logreader.h"
#include "preview/previewmessages.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/tformmain.h"
#include "previewfixture.h"

namespace {

class PreviewModeTest : public previewtest::PreviewFolderTest {
 protected:
  void SetUp() override {
    PreviewFolderTest::SetUp();
    main_->FormCreate();
    smallBoard();
    main_->Settings.Main.FormWidth = 1;
    makeFolders({main_->Folders.ImageDir});
  }
  void gridRows(const QStringList& contents) {
    QTableWidget& grid = *main_->StringGrid;
    grid.setRowCount(int(contents.size()) + 1);
    for (int r = 0; r < contents.size(); ++r) {
      grid.setItem(r + 1, 1, new QTableWidgetItem(contents[r]));
      grid.setItem(r + 1, 4, new QTableWidgetItem("0"));
      grid.setItem(r + 1, 5, new QTableWidgetItem("0"));
      if (contents[r].isEmpty()) continue;
      QImage image(96, 32, QImage::Format_RGB32);
      image.fill(r == 0 ? Qt::red : r == 1 ? Qt::green : Qt::yellow);
      image.save(main_->Folders.AppDir + main_->Folders.ImageDir + "/" + contents[r], "BMP");
    }
    grid.setCurrentCell(1, 1);
  }
  void previewOn() {
    main_->SpeedButtonPreview->setEnabled(true);
    main_->SpeedButtonPreview->setChecked(true);
    main_->SpeedButtonPreviewClick(main_->SpeedButtonPreview);
  }
  // The rows started, in order, over the given time.
  QStringList played(int ms) {
    QStringList names;
    TFormPreview* p = main_->PreviewForms[0];
    for (int t = 0; t < ms && p; t += 5) {
      const QString name = p->ContentFile + ":" + QString::number(main_->Link.PreviewRowIndex);
      if (names.isEmpty() || names.last() != name) names << name;
      clock_->Advance(5);
    }
    return names;
  }

};

TEST_F(PreviewModeTest, ThreeRowsPlayInTurnAndWrap) {
  gridRows({"a.bmp", "b.bmp", "c.bmp"});
  previewOn();
  ASSERT_TRUE(main_->PreviewForms[0]);
  const QStringList names = played(6000);
  ASSERT_GE(names.size(), 4) << names.join(' ').toStdString();
  EXPECT_EQ(names.mid(0, 4), QStringList({"a.bmp:0", "b.bmp:1", "c.bmp:2", "a.bmp:0"}));
  EXPECT_EQ(main_->PreviewForms[0]->PaintBox->size(), QSize(192, 64));
  EXPECT_FALSE(main_->StringGrid->isEnabled());
  // With ORVELKAM_SHOTS naming a folder: pictures of the main window in preview mode, in Korean
  // and English, for a person to look at.
  if (const QString folder = qEnvironmentVariable("ORVELKAM_SHOTS"); !folder.isEmpty()) {
    main_->resize(1100, 760);
    main_->show();
    main_->FormResize();
    for (const QString language : {"Korea", "English"}) {
      main_->LoadLanguage(language);
      main_->ApplyLanguageTexts();
      played(40);
      QCoreApplication::processEvents();
      main_->grab().save(folder + "/previewmode_" + language + ".png");
    }
  }

  main_->SpeedButtonPreview->setChecked(false);
  main_->SpeedButtonPreviewClick(main_->SpeedButtonPreview);
  EXPECT_FALSE(main_->PreviewForms[0]);
  EXPECT_TRUE(main_->StringGrid->isEnabled());
}

TEST_F(PreviewModeTest, AnEmptyContentCellStopsTheAdvance) {
  gridRows({"a.bmp", "", "c.bmp"});
  previewOn();
  const QStringList names = played(6000);
  EXPECT_EQ(names.last(), QString("dummy:1"));
}

TEST_F(PreviewModeTest, SwitchingTheModeOffInsideTheDoneHandlerRunsClean) {
  gridRows({"a.bmp", "b.bmp"});
  previewOn();
  // The mode goes off while the preview's hold timer is reporting.
  main_->SpeedButtonPreview->setChecked(false);
  TFormPreview* p = main_->PreviewForms[0];
  p->SendToMain = [this](uint32_t, intptr_t, intptr_t) {
    main_->SpeedButtonPreviewClick(main_->SpeedButtonPreview);
  };
  clock_->Advance(200);
  EXPECT_FALSE(main_->PreviewForms[0]);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PreviewModeTest, AnAnimationThatCannotBePlayedEndsAndIsNamedInTheLog) {
  makeFolders({main_->Folders.VideoDir});
  QByteArray noWholeFrame(40, '\0');  // a header of 4 frames of 6 x 2 modules, then 10 bytes
  noWholeFrame[0] = 4;
  noWholeFrame[2] = 6;
  noWholeFrame[4] = 2;
  QByteArray noModules(30 + 10 * 770, '\0');  // 10 frames of 0 x 2 modules
  noModules[0] = 10;
  noModules[4] = 2;
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The first is ten whole frames of the 6 x 2 board by its size, as the import takes it.
  for (const Case& c : {Case{"7,680 bytes of zeros", QByteArray(7680, '\0')}, Case{"no whole frame", noWholeFrame},
                        Case{"no modules", noModules}}) {
    SCOPED_TRACE(c.what);
    main_->RichEditLog->clear();
    writeFile("Data/Video/bad.ovl", c.bytes);
    gridRows({"bad.ovl", "b.bmp"});
    previewOn();
    const QStringList names = played(5000);
    // The loop goes on past the damaged row, and again after the picture.
    EXPECT_EQ(names.mid(0, 3), QStringList({"bad.ovl:0", "b.bmp:1", "bad.ovl:0"})) << names.join(' ').toStdString();
    // One red line names the file, however often the row comes round.
    std::vector<linktest::LogEntry> named;
    for (const linktest::LogEntry& e : linktest::LogEntries(*main_))
      if (e.text.contains("bad.ovl")) named.push_back(e);
    EXPECT_EQ(named.size(), 1u);
    for (const linktest::LogEntry& e : named) {
      EXPECT_TRUE(e.text.endsWith("bad.ovl " + main_->LangText("Message31"))) << e.text.toStdString();
      EXPECT_EQ(e.colour, QColor(Qt::red));
    }
    main_->SpeedButtonPreview->setChecked(false);
    main_->SpeedButtonPreviewClick(main_->SpeedButtonPreview);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(PreviewModeTest, GridRowParse) {
  gridRows({"pic.JPG", "", "anim.orvel"});
  main_->StringGrid->setItem(1, 4, new QTableWidgetItem("XXXX"));
  main_->StringGrid->setItem(1, 5, new QTableWidgetItem("3 (s)"));
  const ScheduleRow first = PreviewRowOfGrid(*main_, 1);
  EXPECT_EQ(first.ContentKind, 3);
  EXPECT_EQ(first.Zones[0].Speed, 0);  // no number: plays as 0
  EXPECT_EQ(first.Zones[0].StayTime, 3);
  EXPECT_EQ(first.SpareValue, 1);
  EXPECT_EQ(PreviewRowOfGrid(*main_, 2).contentNameText(), QString("dummy"));
  EXPECT_EQ(PreviewRowOfGrid(*main_, 3).ContentKind, 4);
}

}  // namespace
