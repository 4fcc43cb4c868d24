// The frame-list editor: its file, the list commands, the timed preview and the picture editor.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "platform/bitmapfile.h"
#include "platform/tick.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/framelistfile.h"
#include "textimage/tformframe.h"
#include "textimage/tformtextimage.h"

#include "editorfixture.h"

namespace {

class FrameEditorTest : public texttest::EditorWindowTest<TFormFrame> {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    QDir().mkpath(path("Data/Image"));
    QDir().mkpath(path("Data/Video"));
    editor = std::make_unique<TFormFrame>(form.get());
    editor->AskPictures = [this](const QString&) { return std::exchange(nextPictures, {}); };
    editor->AskSaveList = [this](const QString&) { return std::exchange(nextSave, {}); };
    editor->AskOpenList = [this](const QString&) { return std::exchange(nextOpen, {}); };
    testenv::ClearBoxes();
  }

  // A picture in the image folder, filled with `colour`.
  QString picture(const QString& name, QSize size = QSize(96, 32), QColor colour = Qt::red) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = path("Data/Image/" + name);
    EXPECT_TRUE(BitmapFile::save(file, image));
    return file;
  }
  QStringList frames() const {
    QStringList texts;
    for (int k = 1; k < editor->NodeCount(); ++k) texts << editor->NodeText(k);
    return texts;
  }

  QStringList nextPictures;
  QString nextSave, nextOpen;
};

TEST_F(FrameEditorTest, ListOfTwoPicturesIsSavedLineByLine) {
  const QString p1 = picture("one.bmp"), p2 = picture("two pictures.bmp");
  nextPictures = {p1, p2};
  editor->sbNewSubFrameClick();  // with the root selected: the new frames come first
  EXPECT_EQ(frames(), (QStringList{p1, p2}));
  EXPECT_FALSE(editor->ListSaved);
  nextSave = path("Data/Video/L.ffd");
  ASSERT_TRUE(editor->sbSaveFrameClick());
  EXPECT_EQ(readFile("Data/Video/L.ffd"), "L.ffd\r\n\t" + p1.toUtf8() + "\r\n\t" + p2.toUtf8() + "\r\n");
  EXPECT_TRUE(editor->ListSaved);
  EXPECT_EQ(editor->NodeText(0), QStringLiteral("L.ffd"));
  // The next Save writes the same file without a dialog.
  editor->SelectNode(2);
  editor->sbFrameUpClick();
  EXPECT_EQ(frames(), (QStringList{p2, p1}));
  EXPECT_EQ(editor->SelectedIndex(), 1);
  ASSERT_TRUE(editor->sbSaveFrameClick());
  EXPECT_EQ(readFile("Data/Video/L.ffd"), "L.ffd\r\n\t" + p2.toUtf8() + "\r\n\t" + p1.toUtf8() + "\r\n");

  // A fresh editor loads it back.
  TFormFrame other(form.get());
  ASSERT_TRUE(other.LoadFrameList(path("Data/Video/L.ffd")));
  EXPECT_EQ(other.NodeCount(), 3);
  EXPECT_EQ(other.NodeText(1), p2);
  EXPECT_TRUE(other.ListSaved);
  EXPECT_EQ(other.CurrentListFile, path("Data/Video/L.ffd"));
}

TEST_F(FrameEditorTest, PictureOfAnotherSizeIsRefusedAndLeavesNoNode) {
  nextPictures = {picture("wide.bmp", QSize(100, 32))};
  testenv::QueueAnswer(MessageYes);
  editor->sbNewSubFrameClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("\r\n이미지 사이즈가 다릅니다.\r\n"));
  EXPECT_EQ(editor->NodeCount(), 1);
  // Cancel in the picture dialog leaves the list as it was too.
  editor->sbNewSubFrameClick();
  EXPECT_EQ(editor->NodeCount(), 1);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(FrameEditorTest, AnimationFileIsNoFrameList) {
  QByteArray animation("OVL\x01\x00\x10", 6);
  for (int k = 0; k < 300; ++k) animation += static_cast<char>(k * 37);
  writeFile("Data/Video/anim.ovl", animation);
  const QString p1 = picture("a.bmp");
  nextPictures = {p1};
  editor->sbNewSubFrameClick();
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(editor->LoadFrameList(path("Data/Video/anim.ovl")));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("anim.ovl")));
  EXPECT_TRUE(boxes[0].text.contains(form->LangText("Message31")));
  EXPECT_EQ(readFile("Data/Video/anim.ovl"), animation);
  EXPECT_EQ(frames(), QStringList{p1});  // the editor's list is untouched
}

TEST_F(FrameEditorTest, ListsFromAnotherMachineFindTheirPicturesInTheImageFolder) {
  const QString here = picture("logo.bmp");
  writeFile("Data/Video/win.ffd", "win.ffd\r\n\tC:\\Orvel\\Data\\Image\\logo.bmp\r\n");
  ASSERT_TRUE(editor->LoadFrameList(path("Data/Video/win.ffd")));
  EXPECT_EQ(frames(), QStringList{here});
  // A frame that is nowhere: its box, and the list stays.
  writeFile("Data/Video/gone.ffd", "gone.ffd\r\n\t/nowhere/missing.bmp\r\n");
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(editor->LoadFrameList(path("Data/Video/gone.ffd")));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("\r\nmissing.bmp 파일이 없습니다.\r\n"));
  EXPECT_EQ(frames(), QStringList{here});
}

TEST_F(FrameEditorTest, SeveralPicturesReplaceTheSelectedFrameAndFollowIt) {
  const QString a = picture("a.bmp"), b = picture("b.bmp");
  nextPictures = {a, b};
  editor->sbNewSubFrameClick();
  const QString x = picture("x.bmp"), y = picture("y.bmp"), z = picture("z.bmp");
  editor->SelectNode(1);
  nextPictures = {x, y, z};
  editor->sbImageOpenClick();
  EXPECT_EQ(frames(), (QStringList{x, y, z, b}));
  EXPECT_EQ(editor->SelectedIndex(), 3);
  // Delete never takes the root; a deleted frame's place goes to the one before it.
  editor->SelectNode(0);
  editor->sbFrameDeleteClick();
  EXPECT_EQ(editor->NodeCount(), 5);
  editor->SelectNode(2);
  editor->sbFrameDeleteClick();
  EXPECT_EQ(frames(), (QStringList{x, z, b}));
  EXPECT_EQ(editor->SelectedIndex(), 1);
}

TEST_F(FrameEditorTest, PreviewPlaysOnceAtItsSpeed) {
  const QString a = picture("a.bmp", QSize(96, 32), Qt::red), b = picture("b.bmp", QSize(96, 32), Qt::green);
  nextPictures = {a, b};
  editor->sbNewSubFrameClick();
  // The timer is driven here tick by tick: each tick is one elapse of its interval.
  auto press = [&] {
    editor->sbFramePreview->setChecked(true);
    editor->sbFramePreviewClick();
  };
  press();
  EXPECT_TRUE(editor->PreviewTimer->isActive());
  EXPECT_EQ(editor->PreviewTimer->interval(), 10);  // the first frame comes at once
  editor->PreviewTimerTimer();
  EXPECT_EQ(editor->PreviewTimer->interval(), 40);
  EXPECT_EQ(editor->Image1->Picture.pixel(0, 0), qRgb(255, 0, 0));
  editor->PreviewTimerTimer();
  EXPECT_EQ(editor->Image1->Picture.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_FALSE(editor->PreviewTimer->isActive());  // stops on the last frame
  EXPECT_FALSE(editor->sbFramePreview->isChecked());

  // After New the speed step is 5: 70 ms a frame.
  editor->ListSaved = true;
  editor->sbNewFrameClick();
  nextPictures = {a};
  editor->sbNewSubFrameClick();
  press();
  editor->PreviewTimerTimer();
  EXPECT_EQ(editor->PreviewTimer->interval(), 70);
  EXPECT_EQ(TFormFrame::PreviewInterval(15), 10);  // never below 10 ms

  // The real timer runs it too.
  press();
  const qint64 deadline = Tick::Now() + 5000;
  while (editor->PreviewTimer->isActive() && Tick::Now() < deadline) ProcessMessages();
  EXPECT_FALSE(editor->sbFramePreview->isChecked());

  // Fewer than two nodes: the button does not stay down.
  TFormFrame empty(form.get());
  empty.sbFramePreview->setChecked(true);
  empty.sbFramePreviewClick();
  EXPECT_FALSE(empty.sbFramePreview->isChecked());
  EXPECT_FALSE(empty.PreviewTimer->isActive());
}

TEST_F(FrameEditorTest, CloseAsksForAnUnsavedListAndCancelNever) {
  nextPictures = {picture("a.bmp")};
  editor->sbNewSubFrameClick();
  // Yes whose save dialog is cancelled: the window stays.
  testenv::QueueAnswer(MessageYes);
  editor->show();
  editor->BitBtnOkClick();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(testenv::TakeShownBoxes().at(0).text, QStringLiteral("\r\n프레임 파일을 저장하시겠습니까?\r\n"));
  editor->btnCancelClick();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(FrameEditorTest, PictureEditorGetsThePictureAsItsOneArgument) {
  // A fake picture editor that records its arguments, one a line, and its working folder.
  const QString record = path("args.txt");
  writeFile("fake editor.sh", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd; } > \"" +
                                  record.toUtf8() + ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" +
                                  record.toUtf8() + "\"\n");
  QFile::setPermissions(path("fake editor.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  editor->PictureEditor = path("fake editor.sh");
  const QString frame = picture("my frame; \"one\".bmp");
  nextPictures = {frame};
  editor->sbNewSubFrameClick();
  editor->sbGraphicClick();
  const qint64 deadline = Tick::Now() + 5000;
  while (!QFile::exists(record) && Tick::Now() < deadline) ProcessMessages();
  const QStringList lines = QString::fromUtf8(readFile("args.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("1"));
  EXPECT_EQ(lines[1], frame);
  EXPECT_EQ(QDir(lines[2]).canonicalPath(), QDir(path("Data/Image")).canonicalPath());
  const QImage templ = BitmapFile::load(path("Sys/Template.bmp")).value_or(QImage());
  EXPECT_EQ(templ.size(), QSize(96, 32));

  // With no frame selected the untitled picture is edited; an existing one is never replaced.
  QFile::remove(record);
  picture("제목없음.bmp", QSize(96, 32), Qt::blue);
  editor->SelectNode(0);
  editor->sbGraphicClick();
  const qint64 deadline2 = Tick::Now() + 5000;
  while (!QFile::exists(record) && Tick::Now() < deadline2) ProcessMessages();
  const QStringList second = QString::fromUtf8(readFile("args.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(second.size(), 3);
  EXPECT_EQ(second[1], path("Data/Image/제목없음 (2).bmp"));
  EXPECT_EQ(BitmapFile::load(path("Data/Image/제목없음.bmp"))->pixel(0, 0), qRgb(0, 0, 255));

  // A program that does not exist: the message names the setting.
  editor->PictureEditor = path("no such editor");
  testenv::QueueAnswer(MessageYes);
  editor->sbGraphicClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("PictureEditor")));
}

TEST(FrameListFileTest, DecodeRefusesWhatIsNoList) {
  const std::optional<FrameList> list = FrameListFile::Decode("L.ffd\r\n\ta.bmp\r\n b.bmp\n");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Name, QStringLiteral("L.ffd"));
  EXPECT_EQ(list->Frames, (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}));
  for (const QByteArray& bad : {QByteArray(), QByteArray("\tno name\r\n"), QByteArray("L\r\n\r\n\ta.bmp\r\n"),
                                QByteArray("L\r\n\t\ttoo deep\r\n"), QByteArray("L\r\n\ta\0b\r\n", 9),
                                QByteArray("L\r\n\t\xff\xff\r\n")})
    EXPECT_FALSE(FrameListFile::Decode(bad)) << bad.toHex().toStdString();
}

}  // namespace
