// The board-list window, its entry dialog and group rename, over real files in a program folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <optional>

#include "link/boardlistfile.h"
#include "link/tformsigninput.h"
#include "link/tformuserset.h"
#include "link/twoboardsfixture.h"
#include "platform/tick.h"
#include "setup/tformgroupname.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

using testenv::cp949;

namespace {

// The default one-board list as the first start writes it.
QByteArray DefaultListBytes() {
  QByteArray b(218, '\0');
  b[0] = 1;
  b.replace(1, 6, "QIRA00");
  b.replace(21, 6, "Group1");
  b.replace(43, 4, "COM1");
  b.replace(73, 6, "115200");
  b.replace(84, 4, "0602");
  b.replace(88, 10, "QIRA Board");
  b.replace(198, 2, "01");
  return b;
}

QByteArray Record(const char* name, const char* group, const char* addr, uint8_t kind = 0,
                  const char* port = "COM2", const char* baud = "9600") {
  BoardRecord r;
  BoardRecord::setText(r.BoardName, QString::fromUtf8(name));
  BoardRecord::setText(r.GroupName, QString::fromUtf8(group));
  BoardRecord::setText(r.ComOrIp, port);
  BoardRecord::setText(r.BaudOrPort, baud);
  BoardRecord::setText(r.ModuleWidthText, "08");
  BoardRecord::setText(r.ModuleHeightText, "02");
  BoardRecord::setText(r.BoardAddr, addr);
  BoardRecord::setText(r.Description, "desc");
  r.LinkKind = kind;
  return r.serialize();
}

QColor LineColour(const QTextEdit* pane, int line) {
  return pane->document()->findBlockByNumber(line).begin().fragment().charFormat().foreground().color();
}

class BoardListWindowTest : public testenv::ProgramFolderTest {
 protected:
  void TearDown() override {
    form.reset();
    ProgramFolderTest::TearDown();
  }
  // Starts like the program: main window, then the board-list window. Korean texts.
  void start(int flagMultiComm = 0, const QByteArray& extraMain = QByteArray()) {
    writeFile("orvelkam.ini", "[USER]\r\nFlagMultiComm=" + QByteArray::number(flagMultiComm) +
                                  "\r\n[Main]\r\nLang=korea\r\nLogAutoSave=0\r\n" + extraMain);
    form = std::make_unique<TFormMain>();
    form->FormCreate();
    list = new TFormUserSet(form.get());
    list->FormCreate();
  }
  QString logText() const { return form->RichEditLog->toPlainText(); }
  int logLines() const { return form->RichEditLog->document()->blockCount(); }
  QString text(const char* key) const { return form->LangText(key); }

  std::unique_ptr<TFormMain> form;
  TFormUserSet* list = nullptr;
};

TEST_F(BoardListWindowTest, FirstStartWritesTheDefaultList) {
  start();
  EXPECT_EQ(readFile("Sys/default.ssf"), DefaultListBytes());
  EXPECT_EQ(form->Run.BoardCount, 1);
  EXPECT_EQ(form->Settings.Main.LastMultiFile, path("Sys/default.ssf"));
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("QIRA 통신 목록 창 - default.ssf"));
  EXPECT_EQ(list->objectName(), "FormUserSet");
  EXPECT_EQ(FormUserSet, list);
  ASSERT_EQ(list->UserGrid->rowCount(), 1);
  EXPECT_EQ(list->UserGrid->item(0, ColName)->text(), "QIRA00");
  EXPECT_EQ(list->UserGrid->item(0, ColSize)->text(), QString::fromUtf8("06열 02단"));
  EXPECT_EQ(list->UserGrid->horizontalHeaderItem(ColName)->text(), QString::fromUtf8("전광판이름"));
  EXPECT_EQ(list->UserGrid->columnWidth(ColDescription), 388);
  EXPECT_EQ(list->UserGrid->columnWidth(ColNumber), 28);
  EXPECT_EQ(list->btnAdd->text(), text("FormUserSetbtnAdd"));
  EXPECT_EQ(list->btnCancel->text(), text("MessageButton10"));
  // The main window's exit path in board-list mode writes the list back unchanged.
  form->Settings.User.FlagMultiComm = 1;
  EXPECT_TRUE(form->WriteBoardTable(path("Sys/default.ssf")));
  EXPECT_EQ(readFile("Sys/default.ssf"), DefaultListBytes());
  // Applying the language again drops the file name from the caption.
  form->ApplyLanguageTexts();
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("QIRA 통신 목록 창"));
}

TEST_F(BoardListWindowTest, TheProgramWritesTheDefaultListAtItsFirstStart) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORVELKAM_HOME", home());
  env.insert("ORVELKAM_RUNTIME_DIR", home() + "run");
  env.insert("ORVELKAM_NOTICE_FILE", home() + "notices.txt");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(ORVELKAM_BINARY, {});
  ASSERT_TRUE(program.waitForStarted(5000));
  const qint64 deadline = Tick::Now() + 15000;
  while (readFile("Sys/default.ssf").size() < 218 && Tick::Now() < deadline) QThread::msleep(20);
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(15000));
  EXPECT_EQ(readFile("Sys/default.ssf"), DefaultListBytes());
}

TEST_F(BoardListWindowTest, BoardListModeFillsTheBoardCombo) {
  writeFile("Sys/default.ssf", Record("East A", "East", "01") + Record("West", "West ", "02") +
                                   Record("East B", "East", "03") + Record("Solo", "West", "04"));
  start(1, "LastSignBoardName=West\r\n");
  EXPECT_EQ(form->Run.BoardCount, 4);
  QStringList items;
  for (int i = 0; i < form->cbSign->count(); ++i) items << form->cbSign->itemText(i);
  // Board names, then each distinct group once (trailing blanks do not make a new group).
  EXPECT_EQ(items, (QStringList{"East A", "West", "East B", "Solo", "East"}));
  // LastSignBoardName is the board "West".
  EXPECT_EQ(form->cbSign->currentIndex(), 1);
  EXPECT_EQ(form->GetSelectedBoardIndex(), 1);
  form->cbSign->setCurrentIndex(4);
  EXPECT_EQ(form->GetSelectedBoardIndex(), 0);  // group "East": its first board

  // The drop-down refill keeps the chosen item by its text.
  form->cbSignDropDown();
  EXPECT_EQ(form->cbSign->currentIndex(), 4);
  // Opening from the menu with a group chosen makes row 1 current; with a board, its row.
  list->PrepareFromMenu();
  EXPECT_EQ(list->Grid.current, 1);
  form->cbSign->setCurrentIndex(2);
  list->PrepareFromMenu();
  EXPECT_EQ(list->Grid.current, 3);
  EXPECT_EQ(list->UserGrid->currentRow(), 2);
}

TEST_F(BoardListWindowTest, RefusedSaveKeepsFileCountAndCaption) {
  start();
  list->btnAddClick();
  list->Grid.row(2)[ColAddr] = " ";
  testenv::QueueAnswer(MessageYes);
  EXPECT_EQ(list->SaveBoardTable(), 0);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\n" + text("Message55") + "\r\n");
  EXPECT_EQ(boxes[0].buttonCount, 1);
  EXPECT_EQ(readFile("Sys/default.ssf"), DefaultListBytes());
  EXPECT_EQ(form->Run.BoardCount, 1);

  list->Grid.row(2)[ColAddr] = "07";
  list->Grid.row(2)[ColDescription] = "";
  EXPECT_EQ(list->SaveBoardTable(), 1);
  EXPECT_EQ(form->Run.BoardCount, 2);
  EXPECT_EQ(readFile("Sys/default.ssf").size(), 436);
}

TEST_F(BoardListWindowTest, SaveAsOpenAndTheMenuItemFollowTheListName) {
  start();
  QDir().mkpath(path("elsewhere"));
  list->btnAddClick();
  QStringList asked;
  list->AskSaveFile = [&](const QString& title, const QString& proposed) {
    asked << title << proposed;
    return path("elsewhere/site.ssf");
  };
  list->btnSaveClick(list->btnSaveAs);
  EXPECT_EQ(asked, (QStringList{"Save As", path("Sys/default.ssf")}));
  EXPECT_EQ(readFile("elsewhere/site.ssf").size(), 436);
  EXPECT_EQ(form->Settings.Main.LastMultiFile, path("elsewhere/site.ssf"));
  EXPECT_EQ(form->Run.BoardCount, 2);
  EXPECT_TRUE(list->windowTitle().endsWith(" - site.ssf"));

  // Save writes to that file; the menu item looks for its name in Sys and, missing there,
  // builds the default list (8 modules wide) and saves it there.
  list->btnDupeClick();
  list->btnSaveClick(list->btnSave);
  EXPECT_EQ(readFile("elsewhere/site.ssf").size(), 654);
  list->PrepareFromMenu();
  EXPECT_EQ(form->Settings.Main.LastMultiFile, path("Sys/site.ssf"));
  QByteArray menuDefault = DefaultListBytes();
  menuDefault.replace(84, 2, "08");
  EXPECT_EQ(readFile("Sys/site.ssf"), menuDefault);
  EXPECT_EQ(list->UserGrid->columnWidth(ColSize), 68);

  // A name of more than 100 characters is refused.
  list->AskSaveFile = [&](const QString&, const QString&) { return path("Sys/" + QString(101, 'n')); };
  testenv::QueueAnswer(MessageYes);
  list->btnSaveClick(list->btnSaveAs);
  ASSERT_EQ(testenv::TakeShownBoxes().at(0).text,
            "\r\n" + text("Message52") + "\r\n\r\n" + text("Message53") + "\r\n");
  EXPECT_EQ(form->Settings.Main.LastMultiFile, path("Sys/site.ssf"));

  // Opening an empty file changes nothing; opening a list loads it.
  writeFile("Sys/empty.ssf", QByteArray());
  writeFile("Sys/three.ssf", Record("A", "G", "01") + Record("B", "G", "02") + Record("C", "G", "03"));
  list->AskOpenFile = [&](const QString&, const QString&) { return path("Sys/empty.ssf"); };
  list->btnOpenClick();
  EXPECT_EQ(list->Grid.boardRows(), 1);
  EXPECT_EQ(form->Settings.Main.LastMultiFile, path("Sys/site.ssf"));
  list->AskOpenFile = [&](const QString&, const QString&) { return path("Sys/three.ssf"); };
  list->btnOpenClick();
  EXPECT_EQ(list->Grid.boardRows(), 3);
  EXPECT_EQ(form->Run.BoardCount, 3);
  EXPECT_EQ(form->Settings.Main.LastMultiFile, path("Sys/three.ssf"));
  EXPECT_TRUE(list->windowTitle().endsWith(" - three.ssf"));
  list->AskOpenFile = [&](const QString&, const QString&) { return QString(); };  // cancel
  list->btnOpenClick();
  EXPECT_EQ(form->Settings.Main.LastMultiFile, path("Sys/three.ssf"));
}

TEST_F(BoardListWindowTest, ListsLongerThan100BoardsAreCutAndSaySo) {
  QByteArray bytes;
  for (int i = 0; i < 102; ++i) bytes += Record(QByteArray::number(i).constData(), "G", "01");
  writeFile("Sys/default.ssf", bytes);
  start();
  EXPECT_EQ(form->Run.BoardCount, 100);
  EXPECT_TRUE(logText().contains(QString::fromUtf8("전광판 102개 중 앞의 100개만 읽었습니다")));
  EXPECT_EQ(LineColour(form->RichEditLog, logLines() - 1), QColor(Qt::red));
  // A loaded list of 100 boards takes no more rows.
  list->btnAddClick();
  list->btnDupeClick();
  EXPECT_EQ(list->Grid.boardRows(), 100);
  // Opening such a list by hand also shows a notice.
  list->AskOpenFile = [&](const QString&, const QString&) { return path("Sys/default.ssf"); };
  testenv::QueueAnswer(MessageYes);
  list->btnOpenClick();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
}

TEST_F(BoardListWindowTest, TicksMenuReloadAndClosing) {
  writeFile("Sys/default.ssf", Record("A", "G", "01") + Record("B", "G", "02"));
  start(1);
  list->UserGridSelectCell(2, ColSelect);
  EXPECT_EQ(form->BoardTable[1].Selected, 0);
  list->UserGridSelectCell(2, ColSelect);  // selecting it again flips it again
  EXPECT_EQ(form->BoardTable[1].Selected, 1);
  list->UserGridSelectCell(2, ColName);
  EXPECT_EQ(form->BoardTable[1].Selected, 1);
  // Keyboard or mouse moves into column 1 tick the row.
  list->UserGrid->setCurrentCell(0, ColSelect);
  EXPECT_EQ(form->BoardTable[0].Selected, 0);
  list->cbSelect->setChecked(true);
  list->cbSelectClick();
  EXPECT_EQ(form->BoardTable[0].Selected + form->BoardTable[1].Selected, 2);
  list->cbSelect->setChecked(false);
  list->cbSelectClick();
  EXPECT_EQ(form->BoardTable[0].Selected + form->BoardTable[1].Selected, 0);

  // Unsaved edits are gone when the menu item reloads the list.
  list->btnAddClick();
  list->Grid.row(1)[ColName] = "changed";
  list->PrepareFromMenu();
  EXPECT_EQ(list->Grid.boardRows(), 2);
  EXPECT_EQ(list->Grid.cell(1, ColName), "A");

  // Closing refills cbSign and chooses item 0 when nothing is chosen.
  form->cbSign->clear();
  list->BitBtnOkClick();
  EXPECT_EQ(form->cbSign->count(), 3);
  EXPECT_EQ(form->cbSign->currentIndex(), 0);
}

// The board the list window chooses in cbSign, at the start and when it closes after the chosen
// board left the list, is the board the main window then holds: its size and its schedule.
TEST_F(BoardListWindowTest, TheBoardItChoosesIsTheBoardTheMainWindowHolds) {
  const auto sized = [](const char* name, const char* addr, const char* width, const char* schedule) {
    std::optional<BoardRecord> r = BoardRecord::parse(Record(name, "G", addr));
    EXPECT_TRUE(r && BoardRecord::setText(r->ModuleWidthText, width) && BoardRecord::setText(r->ScheduleName, schedule));
    return r ? r->serialize() : QByteArray();
  };
  writeFile("Data/Sch/a.sch", linktest::MessageRows(1));
  writeFile("Data/Sch/b.sch", linktest::MessageRows(2));
  writeFile("Sys/default.ssf", sized("A", "01", "06", "a.sch") + sized("B", "02", "10", "b.sch"));
  const auto holds = [this](const QString& name, int width, const QString& schedule, int rows) {
    EXPECT_EQ(form->cbSign->currentText().toStdString(), name.toStdString());
    EXPECT_EQ(form->Settings.Main.ModuleWidth, width);
    EXPECT_EQ(form->Settings.Main.ModuleHeight, 2);
    EXPECT_EQ(form->Schedule.CurrentScheduleFile.toStdString(), path("Data/Sch/" + schedule).toStdString());
    EXPECT_EQ(form->Schedule.ScheduleRowCount, rows);
  };
  // Settings of 6 x 2 modules; the last board chosen was B.
  start(1, "ModuleWidth=6\r\nModuleHeight=2\r\nLastSignBoardName=B\r\n");
  {
    SCOPED_TRACE("start");
    holds("B", 10, "b.sch", 2);
  }

  // B is renamed and the list saved: closing the window chooses A.
  list->Grid.row(2)[ColName] = "C";
  ASSERT_EQ(list->SaveBoardTable(), 1);
  list->BitBtnOkClick();
  {
    SCOPED_TRACE("closed");
    holds("A", 6, "a.sch", 1);
  }
  EXPECT_EQ(form->Settings.Main.LastSignBoardName, "A");
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // Closed again with A still in the list: nothing changes, nothing is asked.
  form->Run.ScheduleSaved = 0;
  list->BitBtnOkClick();
  holds("A", 6, "a.sch", 1);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(BoardListWindowTest, MenuItemShowsTheListModally) {
  writeFile("Sys/default.ssf", Record("A", "G", "01") + Record("B", "G", "02"));
  start(1);
  list->btnDeleteClick();  // not saved: the menu item reloads the file
  bool shownModal = false;
  int rows = 0;
  QTimer::singleShot(0, [&] {
    shownModal = list->isVisible() && list->isModal();
    rows = list->UserGrid->rowCount();
    list->btnCancel->click();
  });
  form->NSignMulti->trigger();
  EXPECT_TRUE(shownModal);
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(list->isVisible());
}

TEST_F(BoardListWindowTest, GroupRenameChangesTheNamesNotTheBoards) {
  start();
  TFormGroupName dialog(*form, list);
  ASSERT_EQ(dialog.cbGroupName->count(), 10);
  EXPECT_EQ(dialog.cbGroupName->itemText(9), "Group10");
  dialog.cbGroupName->setCurrentIndex(0);
  dialog.eModify->setText(" ");
  testenv::QueueAnswer(MessageYes);
  dialog.BNameModifyClick();
  EXPECT_EQ(testenv::TakeShownBoxes().at(0).text, "\r\n" + text("Message63") + "\r\n");
  EXPECT_EQ(dialog.GroupNames().at(0), "Group1");
  dialog.eModify->setText(QString::fromUtf8("동관"));
  dialog.BNameModifyClick();
  EXPECT_EQ(dialog.GroupNames().at(0), QString::fromUtf8("동관"));
  EXPECT_EQ(dialog.cbGroupName->currentText(), QString::fromUtf8("동관"));
  EXPECT_TRUE(readFile("Sys/group.ini").isEmpty());  // the dialog itself writes nothing
}

TEST_F(BoardListWindowTest, GroupRenameFromTheListSavesTheNames) {
  start();
  // The dialog is modal: rename group 1 and close it as soon as it shows.
  QTimer::singleShot(0, [this] {
    ASSERT_TRUE(list->GroupNameDialog);
    list->GroupNameDialog->eModify->setText(QString::fromUtf8("동관"));
    list->GroupNameDialog->BNameModifyClick();
    list->GroupNameDialog->reject();
  });
  list->BGroupModifyClick();
  EXPECT_FALSE(list->GroupNameDialog);
  EXPECT_EQ(form->Lang.GroupNames[1], QString::fromUtf8("동관"));
  EXPECT_EQ(form->Lang.GroupNameItems[1], QString::fromUtf8("동관"));
  EXPECT_TRUE(readFile("Sys/group.ini").contains(cp949("GroupName1=동관\r\n")));
  // The existing board keeps its group; a new row takes the new first name.
  EXPECT_EQ(list->Grid.cell(1, ColGroup), "Group1");
  list->btnAddClick();
  EXPECT_EQ(list->Grid.cell(2, ColGroup), QString::fromUtf8("동관"));
}

// ---------------------------------------------------------------- entry dialog

class SignInputTest : public BoardListWindowTest {
 protected:
  void SetUp() override {
    BoardListWindowTest::SetUp();
    writeFile("Sys/default.ssf", Record("Serial", "Group2", "05") + Record("Lan", "Group3", "12", 1, "10.0.0.7", "5001") +
                                     Record("Cdma", "Other", "QIRA 09", 2, "COM4", "9600"));
    start();
    form->CdmaPortName = "COM7";
    form->CdmaBaudIndex = 4;
  }
  std::unique_ptr<TFormSignInput> open(int row) {
    list->Grid.current = row;
    return std::make_unique<TFormSignInput>(list);
  }
  static QString edit(const QSpinBox* box) { return box->findChild<QLineEdit*>()->text(); }
};

TEST_F(SignInputTest, ShowsASerialRowAndAppliesIt) {
  auto d = open(1);
  EXPECT_EQ(d->Label7->text(), text("FormSignInputLabel1") + " 1");
  EXPECT_TRUE(d->rbSerial->isChecked());
  EXPECT_TRUE(d->ComBox1->isEnabled());
  EXPECT_FALSE(d->Edit2->isEnabled());
  EXPECT_EQ(d->UpDownSignNo->value(), 5);
  EXPECT_EQ(d->findChild<QLineEdit*>("Edit7")->text(), "05");
  EXPECT_EQ(d->ComBox1->currentText(), "COM2");
  EXPECT_EQ(d->BaudBox1->currentText(), "9600");
  EXPECT_EQ(d->cbGroupName->currentText(), "Group2");
  EXPECT_EQ(d->UpDownWidth->value(), 8);
  EXPECT_EQ(d->UpDownHeight->value(), 2);
  EXPECT_FALSE(d->BFirst->isEnabled());
  EXPECT_FALSE(d->BRev->isEnabled());
  EXPECT_TRUE(d->BNext->isEnabled());
  EXPECT_TRUE(d->BLast->isEnabled());

  d->UpDownWidth->setValue(8);
  d->UpDownHeight->setValue(2);
  d->Edit10->setText(QString::fromUtf8("정문  "));
  d->UpDownSignNo->setValue(99);
  d->BApplyClick();
  const BoardCells& c = list->Grid.row(1);
  EXPECT_EQ(c[ColName], QString::fromUtf8("정문"));
  EXPECT_EQ(c[ColAddr], "99");
  EXPECT_EQ(c[ColSize], QString::fromUtf8("08열 02단"));
  EXPECT_EQ(c[ColConnected], "DisConnect");  // never touched
  EXPECT_EQ(list->UserGrid->item(0, ColName)->text(), QString::fromUtf8("정문"));
  EXPECT_EQ(d->UpDownSignNo->maximum(), 99);
  EXPECT_EQ(d->UpDownSignNo->minimum(), 0);
}

TEST_F(SignInputTest, LanAndCdmaRows) {
  auto d = open(2);
  EXPECT_TRUE(d->rbLAN->isChecked());
  EXPECT_EQ(d->Edit2->text(), "10.0.0.7");
  EXPECT_EQ(d->Edit3->text(), "5001");
  EXPECT_EQ(d->BaudBox1->currentText(), "115200");
  EXPECT_EQ(d->ComBox1->currentIndex(), 0);
  EXPECT_TRUE(d->BFirst->isEnabled() && d->BRev->isEnabled() && d->BNext->isEnabled() && d->BLast->isEnabled());
  // Switching the LAN row to serial writes link kind 0 and the port and baud texts.
  d->cbDDNS->setChecked(true);
  d->rbSerial->setChecked(true);
  d->rbSerialClick();
  EXPECT_FALSE(d->cbDDNS->isEnabled());
  d->ComBox1->setEditText("/dev/ttyUSB0");
  d->BaudBox1->setCurrentText("38400");
  d->BApplyClick();
  EXPECT_EQ(form->BoardTable[1].LinkKind, 0);
  EXPECT_EQ(list->Grid.cell(2, ColComOrIp), "/dev/ttyUSB0");
  EXPECT_EQ(list->Grid.cell(2, ColBaudOrPort), "38400");
  EXPECT_EQ(list->Grid.cell(2, ColDdns), "TRUE");

  // A CDMA row keeps its name and address and takes the CDMA link's port and baud.
  d->BLastClick();
  EXPECT_EQ(list->Grid.current, 3);
  EXPECT_FALSE(d->rbSerial->isChecked() || d->rbLAN->isChecked());
  EXPECT_EQ(d->cbGroupName->currentIndex(), -1);  // "Other" is not a group name
  EXPECT_FALSE(d->BNext->isEnabled());
  d->BApplyClick();
  const BoardCells& c = list->Grid.row(3);
  EXPECT_EQ(c[ColName], "Cdma");
  EXPECT_EQ(c[ColAddr], "QIRA 09");
  EXPECT_EQ(c[ColComOrIp], "COM7");
  EXPECT_EQ(c[ColBaudOrPort], "38400");
  EXPECT_EQ(c[ColGroup], "");
  EXPECT_EQ(form->BoardTable[2].LinkKind, 2);
}

TEST_F(SignInputTest, NavigationDropsWhatWasNotApplied) {
  auto d = open(1);
  d->Edit10->setText("not applied");
  d->BNextClick();
  EXPECT_EQ(list->Grid.current, 2);
  EXPECT_EQ(list->Grid.cell(1, ColName), "Serial");
  EXPECT_EQ(d->Edit10->text(), "Lan");
  d->BRevClick();
  EXPECT_EQ(list->Grid.current, 1);
  EXPECT_FALSE(d->BRev->isEnabled());
  d->BFirstClick();
  EXPECT_EQ(d->Edit10->text(), "Serial");

  // A serial row with an empty port shows COM1 and 115200; an odd baud text shows 115200.
  list->Grid.row(1)[ColComOrIp] = " ";
  d->BFirstClick();
  EXPECT_EQ(d->ComBox1->currentText(), "COM1");
  EXPECT_EQ(d->BaudBox1->currentText(), "115200");
  list->Grid.row(1)[ColComOrIp] = "COM3";
  list->Grid.row(1)[ColBaudOrPort] = "1200";
  list->Grid.row(1)[ColAddr] = "xx";
  list->Grid.row(1)[ColSize] = "ab 03H";
  d->UpDownWidth->setValue(4);
  d->UpDownHeight->setValue(4);
  d->BFirstClick();
  EXPECT_EQ(d->BaudBox1->currentText(), "115200");
  EXPECT_EQ(d->UpDownSignNo->value(), 1);
  EXPECT_EQ(d->UpDownWidth->value(), 4);  // a size that does not parse keeps both
  EXPECT_EQ(d->UpDownHeight->value(), 4);
}

TEST_F(SignInputTest, OneBoardDisablesTheNavigation) {
  list->Grid.current = 3;
  list->btnDeleteClick();
  list->btnDeleteClick();
  ASSERT_EQ(list->Grid.boardRows(), 1);
  auto d = open(1);
  EXPECT_FALSE(d->BFirst->isEnabled() || d->BRev->isEnabled() || d->BNext->isEnabled() || d->BLast->isEnabled());
  // The port list has entries, sorted as text.
  ASSERT_GT(d->ComBox1->count(), 0);
  QStringList ports;
  for (int i = 0; i < d->ComBox1->count(); ++i) ports << d->ComBox1->itemText(i);
  QStringList sorted = ports;
  sorted.sort();
  EXPECT_EQ(ports, sorted);
  EXPECT_EQ(d->ComBox1->currentText(), "COM2");  // the refill keeps the text
}

// A port the system does not list (a pseudo-terminal, an unplugged adapter) stays the row's port;
// a row of another link kind does not take it over.
TEST_F(SignInputTest, APortThatIsNotListedIsKept) {
  list->Grid.row(1)[ColComOrIp] = "/dev/orvelkam-pts-7";
  auto d = open(1);
  EXPECT_EQ(d->ComBox1->currentText(), "/dev/orvelkam-pts-7");
  d->ComBox1DropDown();
  EXPECT_EQ(d->ComBox1->currentText(), "/dev/orvelkam-pts-7");
  d->BApplyClick();
  EXPECT_EQ(list->Grid.cell(1, ColComOrIp), "/dev/orvelkam-pts-7");

  // The LAN row shows the list's first port; switched to serial, that is what it takes.
  d->BNextClick();
  ASSERT_GT(d->ComBox1->count(), 0);
  EXPECT_EQ(d->ComBox1->currentText(), d->ComBox1->itemText(0));
  d->rbSerial->setChecked(true);
  d->rbSerialClick();
  d->BApplyClick();
  EXPECT_EQ(list->Grid.cell(2, ColComOrIp), d->ComBox1->itemText(0));
  d->BFirstClick();
  EXPECT_EQ(d->ComBox1->currentText(), "/dev/orvelkam-pts-7");
}

}  // namespace

namespace {

TEST_F(BoardListWindowTest, ShutdownWithAnUnwritableListLogsInsteadOfWaitingAtABox) {
  writeFile("Sys/default.ssf", Record("A", "G", "01"));
  start(1);
  list->Grid.row(1)[ColAddr] = " ";
  form->CloseWithoutAsking();  // a shutdown signal: nobody is there to click a box
  EXPECT_TRUE(form->Run.ClosingDone);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_TRUE(logText().contains(text("Message55")));
  EXPECT_EQ(readFile("Sys/default.ssf"), Record("A", "G", "01"));
}

}  // namespace

namespace {

// A list file that did not load whole keeps its bytes beside it before it is first overwritten.
TEST_F(BoardListWindowTest, AListThatDidNotLoadWholeIsKeptBeforeItIsOverwritten) {
  const QByteArray two = Record("A", "G", "01") + Record("B", "G", "02");
  QByteArray many;
  for (int i = 0; i < 101; ++i) many += Record(QByteArray::number(i).constData(), "G", "01");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"100 bytes", QByteArray(100, 'x')},
      {"a short trailing record", two + QByteArray(46, 'y')},
      {"101 records", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("Sys/default.ssf", c.bytes);
    QFile::remove(path("Sys/default.ssf.bak"));
    start(1);
    form->CloseWithoutAsking();
    EXPECT_EQ(readFile("Sys/default.ssf.bak"), c.bytes);
    EXPECT_NE(readFile("Sys/default.ssf"), c.bytes);
    EXPECT_TRUE(logText().contains(QString::fromUtf8("default.ssf: 온전히 읽히지 않은 목록 파일을 덮어쓰기 전에 "
                                                     "default.ssf.bak 파일로 보관했습니다.")))
        << logText().toStdString();
    form.reset();
  }
  // A list that loaded whole is written without a copy; the copy is made once per load.
  QFile::remove(path("Sys/default.ssf.bak"));
  writeFile("Sys/default.ssf", two);
  start(1);
  EXPECT_TRUE(form->WriteBoardTable(path("Sys/default.ssf")));
  EXPECT_FALSE(QFileInfo::exists(path("Sys/default.ssf.bak")));
  writeFile("Sys/short.ssf", two + "z");
  list->AskOpenFile = [&](const QString&, const QString&) { return path("Sys/short.ssf"); };
  list->btnOpenClick();
  EXPECT_TRUE(list->SaveBoardTable());
  EXPECT_EQ(readFile("Sys/short.ssf.bak"), two + "z");
  EXPECT_EQ(readFile("Sys/short.ssf").size(), two.size());
  writeFile("Sys/short.ssf.bak", "older copy");
  EXPECT_TRUE(list->SaveBoardTable());
  EXPECT_EQ(readFile("Sys/short.ssf.bak"), "older copy");
}

}  // namespace
