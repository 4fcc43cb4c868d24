// Editing the schedule grid in the main window: the in-place lists opened by Enter, their
// commits through WM_COMMAND and their keys, and the display-window dialog.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "schedule/effectrules.h"
#include "schedule/gridcelleditor.h"
#include "schedule/schedulegrid.h"
#include "schedule/schedulesave.h"
#include "schedule/tformscheduletime.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "schedulefixtures.h"
#include "support/testenv.h"
#include "platform/localclock.h"
#include "textimage/textimagelayout.h"
#include "textimage/updown.h"

namespace {

using D = EffectDirection;
using E = EffectKind;

// Fixture that drives the main window the way keys and combo-box notifications would, on top of
// schedtest::MainWindowTest, which supplies form, grid(), path(), readFile() and writeFile(); the
// helpers hide the key-code and message plumbing so each test reads as edits and checks.
class GridEditingTest : public schedtest::MainWindowTest {
 protected:
  // Vocabulary handed to EffectCell and DirectionCell so cells built here carry the same names the
  // main window shows.
  ScheduleVocabulary words() { return MainScheduleVocabulary(); }
  // The settings are written before BNewClick so the fresh grid is built with them; the tests pair
  // width 1, 2 and 3 with the speed and stay columns 4 and 5, 6 and 7, and 8 and 9.
  void newSchedule(int formWidth, bool displayTime = true) {
    form->Settings.Main.FormWidth = formWidth;
    form->Settings.User.FlagViewSchTime = displayTime ? 1 : 0;
    form->Run.SkipSavePrompt = 1;
    form->BNewClick();
  }
  QString cell(int row, int column) { return GridCellAt(grid(), row, column).Text; }
  void setCell(int row, int column, const GridCell& c) { SetGridCell(grid(), row, column, c); }
  // qobject_cast yields null both when no editor is stored and when the stored widget is not a
  // GridCellEditor, so callers only need one null check.
  GridCellEditor* editor() { return qobject_cast<GridCellEditor*>(form->Schedule.CellEditor.data()); }

  // Enter on a cell; the new editor, or null when none opened.
  GridCellEditor* enter(int row, int column) {
    // The editor is noted before the key so a stale editor left by an earlier call is not reported
    // as newly opened.
    QWidget* before = form->Schedule.CellEditor;
    grid().setCurrentCell(row, column);
    // Key 13 is Enter; the key handlers take the code by reference and set it to 0 when they
    // consume it, as the EditorKeys test checks.
    uint16_t key = 13;
    form->StringGridKeyDown(key, Qt::NoModifier);
    GridCellEditor* now = editor();
    return now && now != before ? now : nullptr;
  }
  // The notification code goes into the high 16 bits, where WM_COMMAND carries it; the low bits
  // stay zero.
  static void notify(uint16_t code) { SendMainMessage(WM_COMMAND, static_cast<intptr_t>(code) << 16); }
  // Opens the cell's editor and picks the item of the value with the mouse.
  bool pick(int row, int column, int value) {
    // Finding the item by its data value rather than its text keeps the pick the same in every
    // language, which EditsSaveTheSameBytesInEveryLanguage relies on.
    GridCellEditor* e = enter(row, column);
    if (!e) return false;
    const int index = e->findData(value);
    if (index < 0) return false;
    e->choose(index);
    // SELENDOK commits the chosen item to the cell; CLOSEUP then hides the list, mirroring a mouse
    // pick.
    notify(CBN_SELENDOK);
    notify(CBN_CLOSEUP);
    return true;
  }
  // A pick from an editor that offers the given items, whatever the cell's own list would be.
  void pickFrom(int row, int column, const std::vector<EditorItem>& items, int value) {
    // The hand-built editor replaces CellEditor, so the commit code sees items the cell would
    // never list; this tests that commits check the value against the cell's rules, not just the
    // list.
    grid().setCurrentCell(row, column);
    auto* e = new GridCellEditor(form.get(), items);
    form->Schedule.CellEditor = e;
    e->choose(e->findData(value));
    // No CLOSEUP follows, so the editor stays in CellEditor; the next pickFrom replaces it.
    notify(CBN_SELENDOK);
  }
  static QStringList texts(const QComboBox* e) {
    QStringList out;
    for (int i = 0; i < e->count(); ++i) out << e->itemText(i);
    return out;
  }
  // Each item pairs the current language's name with the enum value as data, so findData matches
  // by value.
  std::vector<EditorItem> directionItems(std::initializer_list<D> dirs) {
    std::vector<EditorItem> out;
    for (D d : dirs) out.push_back({form->Lang.DirectionNames[static_cast<int>(d)], static_cast<int>(d)});
    return out;
  }
  // Offers every effect kind, 0 to kEffectKindCount - 1, whatever the row's content would allow.
  std::vector<EditorItem> effectItems() {
    std::vector<EditorItem> out;
    for (int e = 0; e < kEffectKindCount; ++e) out.push_back({form->Lang.EffectNames[e], e});
    return out;
  }
  // Runs the display-window dialog that Enter opens: inspect sees it, then it ends with result.
  void withTimeDialog(int row, int column, const std::function<void(TFormScheduleTime&)>& inspect, int result) {
    bool seen = false;
    // The timer is queued before the key because the key handler does not return until the dialog
    // ends; the zero-delay callback runs from the dialog's own event loop. An ASSERT failure
    // inside only leaves the lambda, so seen stays false and the check below fails.
    QTimer::singleShot(0, [&] {
      TFormScheduleTime* d = form->OpenScheduleTimeDialog;
      ASSERT_NE(d, nullptr);
      seen = true;
      inspect(*d);
      d->done(result);
    });
    grid().setCurrentCell(row, column);
    uint16_t key = 13;
    form->StringGridKeyDown(key, Qt::NoModifier);
    EXPECT_TRUE(seen);
    EXPECT_EQ(form->OpenScheduleTimeDialog, nullptr);
  }
  // Grid rows count from 1 and ScheduleTable from 0, hence row - 1; the 9 bytes from kOffDaysAt
  // hold the row's display window.
  QByteArray windowBytes(int row) { return form->Schedule.ScheduleTable[row - 1].toBytes().mid(ScheduleRow::kOffDaysAt, 9); }

};

TEST_F(GridEditingTest, ContentKindListOfTheDefaultSettings) {
  newSchedule(2);
  GridCellEditor* e = enter(1, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(texts(e), (QStringList{"Text Image", "Graphic Image", "Video Image", "Info.01", "Info.02", "Info.03",
                                   "Message01"}));
  // "Info.01-" matches no item, so no index is chosen and the cell's text is kept in the edit
  // field.
  EXPECT_EQ(e->currentIndex(), -1);  // a name is shown as it is
  EXPECT_EQ(e->currentText(), "Info.01-");
  EXPECT_EQ(e->parentWidget(), form.get());
  // Seven visible items fit the whole default list without scrolling.
  EXPECT_EQ(e->maxVisibleItems(), 7);
  // Opening an editor already marks the schedule as unsaved.
  EXPECT_EQ(form->Run.ScheduleSaved, 0);

  // With SendInforImage set, the list drops the Info and Message names and keeps the three image
  // kinds.
  form->Settings.Main.SendInforImage = 1;
  setCell(1, 1, {" ", {}});
  e = enter(1, 1);
  EXPECT_EQ(texts(e), (QStringList{"Text Image", "Graphic Image", "Video Image"}));
  EXPECT_EQ(e->currentIndex(), 0);  // a blank name chooses the first kind
}

// Width 3 gives three zones whose effect columns are 2, 4 and 6, each with its direction in the
// next column.
TEST_F(GridEditingTest, EffectPicksWriteTheDefaultDirectionByTheEffectsValue) {
  newSchedule(3);
  setCell(1, 1, {"a.jpg", {}});
  struct Case {
    int column;
    E effect;
    bool limitHori;
    QString direction;
  };
  const Case cases[] = {
      {2, E::Test, false, "Left"},       {4, E::Test, false, "Left"},     {6, E::Test, false, "Left"},
      {2, E::NoEffect, false, "None"},   {2, E::Curtain, false, "Hori. Center"},
      {4, E::Blink, false, "NoDir"},     {2, E::Random, false, "NoDir"}, {6, E::Equalizer, false, "NoDir"},
      {4, E::Shift, true, "ClearUp"},    {4, E::Shift, false, "ClearLeft"},
  };
  // Each case first resets the direction cell to 7, so the direction written by the pick is seen
  // fresh rather than left from the case before.
  for (const Case& c : cases) {
    // The flag changes only Shift's default here: ClearUp when set, ClearLeft when clear.
    form->Settings.User.FlagLimitHoriEffect = c.limitHori ? 1 : 0;
    setCell(1, c.column + 1, DirectionCell(words(), 7));
    pickFrom(1, c.column, effectItems(), static_cast<int>(c.effect));
    EXPECT_EQ(cell(1, c.column), form->Lang.EffectNames[static_cast<int>(c.effect)]) << c.column;
    EXPECT_EQ(cell(1, c.column + 1), c.direction) << static_cast<int>(c.effect);
  }
  // Zone 2's pick leaves zone 1 alone.
  setCell(1, 2, EffectCell(words(), 3));
  setCell(1, 3, DirectionCell(words(), 1));
  pickFrom(1, 4, effectItems(), static_cast<int>(E::Shift));
  EXPECT_EQ(cell(1, 2), "Wipe");
  EXPECT_EQ(cell(1, 3), "Up");
}

TEST_F(GridEditingTest, DirectionPicksAreCheckedAgainstTheirOwnZone) {
  newSchedule(2);
  setCell(1, 1, {"a.jpg", {}});
  setCell(1, 2, EffectCell(words(), static_cast<int>(E::Curtain)));
  setCell(1, 3, DirectionCell(words(), static_cast<int>(D::HoriCenter)));
  setCell(1, 4, EffectCell(words(), static_cast<int>(E::Test)));
  setCell(1, 5, DirectionCell(words(), static_cast<int>(D::Up)));
  // Offers directions that fit neither effect as well as ones that do; the cells below decide what
  // is written.
  const auto all = directionItems({D::NoDir, D::Up, D::Left, D::ClearLeft, D::In, D::Out, D::None});
  struct Case {
    int column;
    D picked;
    QString after;
  };
  // The cases run in order: the first writes Left into zone 2, and the refused picks after it
  // leave that Left in place.
  const Case cases[] = {
      {5, D::Left, "Left"}, {3, D::Left, "Hori. Center"}, {5, D::ClearLeft, "Left"}, {5, D::In, "Left"},
      {3, D::Out, "Hori. Center"},
  };
  for (const Case& c : cases) {
    pickFrom(1, c.column, all, static_cast<int>(c.picked));
    EXPECT_EQ(cell(1, c.column), c.after) << c.column << " " << static_cast<int>(c.picked);
  }
  // No effect name in the zone: nothing is written.
  for (const GridCell& effect : {EffectCell(words(), -1), GridCell{"XXXX", 12}, GridCell{}}) {
    setCell(1, 4, effect);
    pickFrom(1, 5, all, static_cast<int>(D::Up));
    EXPECT_EQ(cell(1, 5), "Left");
  }
}

TEST_F(GridEditingTest, SpeedAndStayPicksWriteTheListedText) {
  struct Case {
    int formWidth, speedColumn, stayColumn;
  };
  // The same values are picked at every width to show the speed and stay columns move with the
  // zone count.
  for (const Case& c : {Case{1, 4, 5}, Case{2, 6, 7}, Case{3, 8, 9}}) {
    newSchedule(c.formWidth);
    EXPECT_TRUE(pick(1, c.speedColumn, 0));
    // Speed 0 and 250 are the ends of the list and show as Max and Min.
    EXPECT_EQ(cell(1, c.speedColumn), "Max(0)");
    EXPECT_TRUE(pick(1, c.speedColumn, 250));
    EXPECT_EQ(cell(1, c.speedColumn), "Min(250)");
    EXPECT_TRUE(pick(1, c.stayColumn, 120));
    EXPECT_EQ(cell(1, c.stayColumn), "120(2Min)");
    // Enter commits as a pick does.
    GridCellEditor* e = enter(1, c.stayColumn);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->currentIndex(), -1);  // the cell's text is shown, no item chosen
    EXPECT_EQ(e->currentText(), "120(2Min)");
    // Key 40 (Down) from no chosen item moves to the first item, and 13 (Enter) writes that item's
    // text, "0", then destroys the editor.
    uint16_t key = 40;
    form->CBDirKeyDown(key, Qt::NoModifier);
    key = 13;
    form->CBDirKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(cell(1, c.stayColumn), "0");
    EXPECT_EQ(form->Schedule.CellEditor, nullptr);
  }
}

TEST_F(GridEditingTest, NotificationsHideTheEditorOnlyForTheirCodes) {
  newSchedule(2);
  // With no editor, a close-up notification must be ignored without crashing.
  notify(CBN_CLOSEUP);  // no editor: nothing happens
  GridCellEditor* e = enter(1, 6);
  ASSERT_NE(e, nullptr);
  // The popup is closed first so each notify below starts from a shown editor with no open list.
  e->hidePopup();
  // Raw codes 0, 1, 2 and 5 are not hide codes, so the editor must stay shown after each.
  for (uint16_t code : {0, 1, 2, 5}) {
    e->show();
    notify(code);
    EXPECT_FALSE(e->isHidden()) << code;
  }
  for (uint16_t code : {CBN_KILLFOCUS, CBN_CLOSEUP, CBN_SELENDCANCEL}) {
    e->show();
    notify(code);
    EXPECT_TRUE(e->isHidden()) << code;
    EXPECT_EQ(form->Schedule.CellEditor, e);  // hidden, not destroyed
  }
}

TEST_F(GridEditingTest, EditorKeys) {
  // With the display time off the time column is left out, so column 7 is the last column here,
  // where other tests reach column 8.
  newSchedule(2, false);
  setCell(1, 1, {"a.jpg", {}});
  GridCellEditor* e = enter(1, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->currentIndex(), -1);
  EXPECT_EQ(e->currentText(), "NoEffect");
  // Returns the code after the handler so each check sees whether the key was consumed (0).
  auto key = [&](uint16_t k) {
    form->CBEffectKeyDown(k, Qt::NoModifier);
    return k;
  };
  EXPECT_EQ(key(38), 0);  // Up with no chosen item stays
  EXPECT_EQ(e->currentIndex(), -1);
  EXPECT_EQ(key(40), 0);
  EXPECT_EQ(e->currentIndex(), 0);
  EXPECT_EQ(key(38), 0);
  EXPECT_EQ(e->currentIndex(), 0);
  // Twenty Down presses exceed the list length, showing that Down stops at the last item instead
  // of wrapping.
  for (int i = 0; i < 20; ++i) key(40);
  EXPECT_EQ(e->currentIndex(), e->count() - 1);
  // A letter is consumed and changes nothing, so typing cannot pick items.
  EXPECT_EQ(key('A'), 0);
  EXPECT_EQ(e->currentIndex(), e->count() - 1);
  EXPECT_EQ(form->Schedule.CellEditor, e);

  // Key 27 is Esc; the editor is destroyed, not just hidden.
  key(27);  // Esc writes nothing
  EXPECT_EQ(form->Schedule.CellEditor, nullptr);
  EXPECT_EQ(cell(1, 2), "NoEffect");
  EXPECT_EQ(cell(1, 3), "None");

  e = enter(1, 1);
  // Key 37 is Left; at column 1 the cursor stays, but the editor is still closed.
  key(37);  // Left in column 1 stays
  EXPECT_EQ(grid().currentColumn(), 1);
  EXPECT_EQ(form->Schedule.CellEditor, nullptr);
  enter(1, 7);
  // Key 39 is Right; at the last column the cursor stays.
  key(39);  // Right in the last column stays
  EXPECT_EQ(grid().currentColumn(), 7);
  enter(1, 3);
  uint16_t left = 37;
  // From the direction editor, Left moves the grid cursor one column back.
  form->CBDirKeyDown(left, Qt::NoModifier);
  EXPECT_EQ(grid().currentColumn(), 2);

  // Enter on Test writes Left into the zone's direction, wherever Test stands in the list.
  form->Settings.User.FlagLimitHoriEffect = 1;
  e = enter(1, 2);
  e->choose(e->findData(static_cast<int>(E::Test)));
  key(13);
  EXPECT_EQ(cell(1, 2), "Test");
  EXPECT_EQ(cell(1, 3), "Left");
  EXPECT_EQ(form->Schedule.CellEditor, nullptr);
  // Enter with no chosen item writes nothing.
  enter(1, 3);
  key(13);
  EXPECT_EQ(cell(1, 3), "Left");
}

TEST_F(GridEditingTest, KeysInTheOpenListGoToTheEditorsHandler) {
  newSchedule(2);
  setCell(1, 1, {"a.jpg", {}});
  GridCellEditor* e = enter(1, 6);
  ASSERT_NE(e, nullptr);
  // Real key events go through Qt's dispatch, so this checks that keys in the open list and its
  // line edit reach the form's key handler.
  auto press = [](QObject* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  };
  // Column 6 is the speed column at width 2; two Downs choose the item whose text is "2".
  press(e->view(), Qt::Key_Down);
  press(e->view(), Qt::Key_Down);
  press(e->lineEdit(), Qt::Key_X);  // typing changes nothing
  EXPECT_EQ(e->currentText(), "2");
  press(e->view(), Qt::Key_Return);
  EXPECT_EQ(cell(1, 6), "2");
  EXPECT_EQ(form->Schedule.CellEditor, nullptr);
}

TEST_F(GridEditingTest, ZoneOneDirectionOfANewRowOpensInEveryLanguage) {
  // Each language is loaded before newSchedule so the fresh row is built with that language's
  // names.
  for (const char* language : {"english", "korea"}) {
    form->LoadLanguage(language);
    newSchedule(2);
    GridCellEditor* e = enter(1, 3);
    ASSERT_NE(e, nullptr) << language;
    // A new row's zone 1 direction offers exactly the two directions at indexes 23 and 24 of the
    // language's names.
    EXPECT_EQ(texts(e), (QStringList{form->Lang.DirectionNames[23], form->Lang.DirectionNames[24]})) << language;
    // The zone 2 cells show a zone not in use: no editor.
    setCell(1, 1, {"a.jpg", {}});
    // Once the row has content, width 2's zone 2 columns 4 and 5 are not in use, so Enter opens
    // nothing.
    EXPECT_EQ(enter(1, 4), nullptr) << language;
    EXPECT_EQ(enter(1, 5), nullptr) << language;
  }
}

TEST_F(GridEditingTest, EnterOnTheNumberColumnOrARefusedCell) {
  newSchedule(2);
  form->Run.ScheduleSaved = 1;
  // Moves the current index to column 0 without touching the selection.
  grid().selectionModel()->setCurrentIndex(grid().model()->index(1, 0), QItemSelectionModel::NoUpdate);
  ASSERT_EQ(grid().currentColumn(), 0);
  uint16_t key = 13;
  form->StringGridKeyDown(key, Qt::NoModifier);
  // Enter on the number column still marks the schedule unsaved while opening no editor.
  EXPECT_EQ(form->Run.ScheduleSaved, 0);
  EXPECT_EQ(form->Schedule.CellEditor, nullptr);

  form->Run.ScheduleSaved = 1;
  setCell(1, 1, {"", {}});
  // With empty content, refused cells neither open an editor nor clear ScheduleSaved.
  EXPECT_EQ(enter(1, 2), nullptr);  // no content: no effect editor
  EXPECT_EQ(enter(1, 6), nullptr);
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
}

TEST_F(GridEditingTest, ScreenKindFromTheRowsTextImageNarrowsTheLists) {
  // Only ScreenKind is set; the layout file is written before the row names it so the grid can
  // read it when the editor opens.
  TextImageLayout layout;
  layout.ScreenKind = 4;
  writeFile("Data/Text/split.rbc", layout.toBytes());
  newSchedule(3);
  setCell(1, 1, {"Info.01-split.bzp", {}});
  setCell(1, 4, EffectCell(words(), 3));
  setCell(1, 5, DirectionCell(words(), 5));
  GridCellEditor* e = enter(1, 2);
  ASSERT_NE(e, nullptr);
  // The effect list narrows to four effects, in zone 1 and in zone 2 alike.
  EXPECT_EQ(texts(e), (QStringList{"NoEffect", "Shift", "Wipe", "Blink"}));
  e = enter(1, 4);
  EXPECT_EQ(texts(e), (QStringList{"NoEffect", "Shift", "Wipe", "Blink"}));
  // Another content name on split keeps the split screen in force for zone 2's direction list.
  setCell(1, 1, {"split.lag", {}});
  e = enter(1, 5);
  EXPECT_EQ(e->count(), 8);  // directions 1 to 8 in zone 2 of a split screen
}

TEST_F(GridEditingTest, DisplayWindowDialogReadsAndWritesTheRow) {
  newSchedule(2);
  // Column 8 is the display-window column at width 2 with the time shown.
  setCell(1, 8, {"03/01-13:05 ~ 03/31-00:30_096", {}});
  withTimeDialog(1, 8, [](TFormScheduleTime& d) {
    // The first five day boxes are checked and the last two are not for this cell's text.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.CheckBoxes[i]->isChecked()) << i;
    EXPECT_FALSE(d.CheckBoxes[5]->isChecked());
    EXPECT_FALSE(d.CheckBoxes[6]->isChecked());
    const QStringList start = {d.MaskEditOnMonth->text(), d.MaskEditOnDate->text(), d.ComboBoxOnAmPm->currentText(),
                               d.MaskEditOnHour->text(), d.MaskEditOnMinute->text()};
    // 13:05 is shown as 01:05 PM, and 00:30 below as 12:30 AM.
    EXPECT_EQ(start, (QStringList{"03", "01", "PM", "01", "05"}));
    const QStringList end = {d.MaskEditOffMonth->text(), d.MaskEditOffDate->text(), d.ComboBoxOffAmPm->currentText(),
                             d.MaskEditOffHour->text(), d.MaskEditOffMinute->text()};
    EXPECT_EQ(end, (QStringList{"03", "31", "AM", "12", "30"}));
  }, 1);
  // Applying without changes keeps the cell text and the row's bytes, and clears ScheduleSaved.
  EXPECT_EQ(windowBytes(1), QByteArray::fromHex("6003010D05031F001E"));
  EXPECT_EQ(cell(1, 8), "03/01-13:05 ~ 03/31-00:30_096");
  EXPECT_EQ(form->Run.ScheduleSaved, 0);

  withTimeDialog(1, 8, [](TFormScheduleTime& d) {
    for (QCheckBox* b : d.CheckBoxes) b->setChecked(true);
    d.CheckBoxes[6]->setChecked(false);
    d.MaskEditOnMonth->setText("03");
    d.MaskEditOnDate->setText("05");
    // AM/PM index 1 is PM, so hour 03 becomes 15:00 in the cell; index 0 with hour 12 becomes
    // 00:00.
    d.ComboBoxOnAmPm->setCurrentIndex(1);
    d.MaskEditOnHour->setText("03");
    d.MaskEditOnMinute->setText("00");
    d.MaskEditOffMonth->setText("03");
    d.MaskEditOffDate->setText("06");
    d.ComboBoxOffAmPm->setCurrentIndex(0);
    d.MaskEditOffHour->setText("12");
    d.MaskEditOffMinute->setText("00");
  }, 1);
  EXPECT_EQ(cell(1, 8), "03/05-15:00 ~ 03/06-00:00_064");
  EXPECT_EQ(windowBytes(1), QByteArray::fromHex("4003050F0003060000"));

  // Cancel keeps the cell; the row's bytes followed the cell before the dialog opened.
  setCell(1, 8, {"abc", {}});
  // OffDays is set to 5 so the check below shows the bytes come from the cell's text, not from the
  // earlier table value.
  form->Schedule.ScheduleTable[0].Window.OffDays = 5;
  withTimeDialog(1, 8, [](TFormScheduleTime& d) { d.MaskEditOnMonth->setText("07"); }, 2);
  EXPECT_EQ(cell(1, 8), "abc");
  // Text that does not parse as a window leaves all 9 window bytes zero.
  EXPECT_EQ(windowBytes(1), QByteArray(9, '\0'));
}

// Apply refuses a month, day, hour or minute outside its up-down's range, or no number: the
// notice names the field and its range, the field takes the focus, the dialog stays open and
// nothing reaches the cell or the row.
TEST_F(GridEditingTest, DisplayWindowDialogRefusesTimesOutsideTheirRanges) {
  newSchedule(2);
  const QString before = "03/01-13:05 ~ 03/31-00:30_096";
  const QByteArray beforeBytes = QByteArray::fromHex("6003010D05031F001E");
  setCell(1, 8, {before, {}});
  using Edit = QLineEdit* TFormScheduleTime::*;
  struct Case {
    Edit edit;
    const char *typed, *message;
  };
  const char* onMonth = "On Time: enter the month as a number from 1 to 12.";
  const char* onDay = "On Time: enter the day as a number from 1 to 31.";
  const char* onHour = "On Time: enter the hour as a number from 1 to 12.";
  const char* onMinute = "On Time: enter the minute as a number from 0 to 59.";
  const Case cases[] = {
      {&TFormScheduleTime::MaskEditOnMonth, "99", onMonth},
      {&TFormScheduleTime::MaskEditOnMonth, "13", onMonth},
      {&TFormScheduleTime::MaskEditOnMonth, "00", onMonth},
      {&TFormScheduleTime::MaskEditOnMonth, "", onMonth},
      {&TFormScheduleTime::MaskEditOnDate, "32", onDay},
      {&TFormScheduleTime::MaskEditOnDate, "0", onDay},
      {&TFormScheduleTime::MaskEditOnHour, "13", onHour},
      {&TFormScheduleTime::MaskEditOnHour, "00", onHour},
      {&TFormScheduleTime::MaskEditOnMinute, "60", onMinute},
      {&TFormScheduleTime::MaskEditOnMinute, "", onMinute},
      {&TFormScheduleTime::MaskEditOffMonth, "14", "Off Time: enter the month as a number from 1 to 12."},
      {&TFormScheduleTime::MaskEditOffDate, "", "Off Time: enter the day as a number from 1 to 31."},
      {&TFormScheduleTime::MaskEditOffHour, "0", "Off Time: enter the hour as a number from 1 to 12."},
      {&TFormScheduleTime::MaskEditOffMinute, "99", "Off Time: enter the minute as a number from 0 to 59."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " typed '" << c.typed << "'");
    // The shown-box record is cleared each case so the count below covers only this case.
    testenv::ClearBoxes();
    withTimeDialog(1, 8, [&](TFormScheduleTime& d) {
      QLineEdit* edit = d.*c.edit;
      edit->setText(QString::fromLatin1(c.typed));
      // The notice box is answered ahead of time so the click returns instead of waiting on the
      // box.
      testenv::QueueAnswer(MessageYes);
      d.BitBtnOk->click();
      const auto boxes = testenv::TakeShownBoxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text.trimmed(), QString::fromLatin1(c.message));
      EXPECT_TRUE(d.isVisible()) << "the dialog closed";
      EXPECT_EQ(d.focusWidget(), edit);
    }, 2);
    EXPECT_EQ(cell(1, 8), before);
    EXPECT_EQ(windowBytes(1), beforeBytes);
  }

  // The ends of every range are taken.
  withTimeDialog(1, 8, [](TFormScheduleTime& d) {
    d.MaskEditOnMonth->setText("12");
    d.MaskEditOnDate->setText("31");
    d.MaskEditOnHour->setText("12");
    d.ComboBoxOnAmPm->setCurrentIndex(1);
    d.MaskEditOnMinute->setText("59");
    // A single digit is accepted and written back as two, as the cell below shows.
    d.MaskEditOffMonth->setText("1");
    d.MaskEditOffDate->setText("01");
    d.MaskEditOffHour->setText("01");
    d.ComboBoxOffAmPm->setCurrentIndex(0);
    d.MaskEditOffMinute->setText("00");
    d.BitBtnOk->click();
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }, 1);
  // 12 PM stays 12:59, 01 AM becomes 01:00, and the day suffix is kept from the cell.
  EXPECT_EQ(cell(1, 8), "12/31-12:59 ~ 01/01-01:00_096");

  // Zero in every field takes the window off the row (hours 00 or 12 AM); a zero beside a real
  // time is refused as above.
  for (const char* hour : {"00", "12"}) {
    setCell(1, 8, {before, {}});
    withTimeDialog(1, 8, [&](TFormScheduleTime& d) {
      // The hour is left out of this list because it is set from the loop.
      for (QLineEdit* e : {d.MaskEditOnMonth, d.MaskEditOnDate, d.MaskEditOnMinute, d.MaskEditOffMonth,
                           d.MaskEditOffDate, d.MaskEditOffMinute})
        e->setText("00");
      d.MaskEditOnHour->setText(hour);
      d.MaskEditOffHour->setText(hour);
      d.ComboBoxOnAmPm->setCurrentIndex(0);
      d.ComboBoxOffAmPm->setCurrentIndex(0);
      d.BitBtnOk->click();
      EXPECT_TRUE(testenv::TakeShownBoxes().empty());
    }, 1);
    // The day suffix from the earlier cell survives while the times are zeroed.
    EXPECT_EQ(cell(1, 8), "00/00-00:00 ~ 00/00-00:00_096");
    EXPECT_EQ(windowBytes(1), QByteArray::fromHex("600000000000000000"));
  }
  setCell(1, 8, {before, {}});
  withTimeDialog(1, 8, [](TFormScheduleTime& d) {
    for (QLineEdit* e : {d.MaskEditOnMonth, d.MaskEditOnDate, d.MaskEditOnMinute, d.MaskEditOffMonth,
                         d.MaskEditOffDate, d.MaskEditOffMinute})
      e->setText("00");
    d.MaskEditOnHour->setText("12");
    d.MaskEditOffHour->setText("12");
    // All other fields are zero, so this time is refused and the cell keeps its text.
    d.ComboBoxOffAmPm->setCurrentIndex(1);  // 12 PM is noon, not midnight
    testenv::QueueAnswer(MessageYes);
    d.BitBtnOk->click();
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  }, 2);
  EXPECT_EQ(cell(1, 8), before);

  // In Korean the notice is Korean and names the row as the dialog shows it.
  form->Settings.Main.Lang = "korea";
  form->LoadLanguage("korea");
  newSchedule(2);
  withTimeDialog(1, 8, [](TFormScheduleTime& d) {
    d.MaskEditOffMonth->setText("99");
    testenv::QueueAnswer(MessageYes);
    d.BitBtnOk->click();
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.trimmed(), QString::fromUtf8("꺼지는 시간: 월은 1 ~ 12 사이의 숫자로 입력하십시오."));
  }, 2);
  // After the cancel, the fresh row's cell shows the empty window with a zero day suffix.
  EXPECT_EQ(cell(1, 8), "00/00-00:00 ~ 00/00-00:00_000");
}

TEST_F(GridEditingTest, DisplayWindowDialogClockAndUpDowns) {
  // A fixed clock makes the times the dialog fills in for an empty window predictable.
  LocalClock::SetSource([] { return QDateTime(QDate(2026, 7, 9), QTime(15, 42)); });
  newSchedule(1);
  // At width 1 the display-window column is 6.
  withTimeDialog(1, 6, [](TFormScheduleTime& d) {
    for (QCheckBox* b : d.CheckBoxes) EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(d.MaskEditOnMonth->text(), "07");
    EXPECT_EQ(d.MaskEditOffDate->text(), "09");
    EXPECT_EQ(d.ComboBoxOffAmPm->currentIndex(), 0);
    EXPECT_EQ(d.MaskEditOnHour->text(), "12");
    EXPECT_EQ(d.MaskEditOffMinute->text(), "42");
    // The up-downs stop at their ends and write two digits.
    d.MaskEditOnMonth->setText("12");
    d.UpDownOnMonth->stepBy(1);
    EXPECT_EQ(d.MaskEditOnMonth->text(), "12");
    d.UpDownOnMonth->stepBy(-1);
    d.UpDownOnMonth->stepBy(-1);
    EXPECT_EQ(d.MaskEditOnMonth->text(), "10");
    d.UpDownOnMonth->stepBy(-1);
    EXPECT_EQ(d.MaskEditOnMonth->text(), "09");
    d.MaskEditOffMinute->setText("00");
    // The up-down's position is reset to match the typed 00 so the step below starts from the
    // edit's value.
    d.UpDownOffMinute->setPosition(0);
    d.UpDownOffMinute->stepBy(-1);
    EXPECT_EQ(d.MaskEditOffMinute->text(), "00");
    // Unchecking every box and setting 11:59 PM shows that the cell takes 23:59 and a new day
    // suffix.
    for (QCheckBox* b : d.CheckBoxes) b->setChecked(false);
    d.ComboBoxOffAmPm->setCurrentIndex(1);
    d.MaskEditOffHour->setText("11");
    d.MaskEditOffMinute->setText("59");
  }, 1);
  EXPECT_EQ(cell(1, 6), "09/09-00:42 ~ 07/09-23:59_127");
  // The fixed clock is removed so later tests read the normal clock.
  LocalClock::SetSource({});
}

// The same edits made by value in the current language.
void makeEdits(GridEditingTest& t, TFormMain& f, QTableWidget& grid, const std::function<bool(int, int, int)>& pick) {
  SetGridCell(grid, 1, 1, {"img.jpg", {}});
  EXPECT_TRUE(pick(1, 2, static_cast<int>(E::Curtain)));
  EXPECT_TRUE(pick(1, 3, static_cast<int>(D::VertSide)));
  EXPECT_TRUE(pick(1, 6, 50));
  EXPECT_TRUE(pick(1, 7, 120));
  // The second row must exist before its cells are set; ASSERT stops the helper if it cannot be
  // added.
  ASSERT_TRUE(f.AddScheduleRow());
  SetGridCell(grid, 2, 1, {"pic.bmp", {}});
  EXPECT_TRUE(pick(2, 3, static_cast<int>(D::ClearNone)));
  EXPECT_TRUE(pick(2, 6, 0));
  EXPECT_TRUE(pick(2, 7, 32400));
  Q_UNUSED(t);
}

TEST_F(GridEditingTest, EditsSaveTheSameBytesInEveryLanguage) {
  // The lambda lets makeEdits reach the fixture's protected pick.
  auto picker = [this](int r, int c, int v) { return pick(r, c, v); };
  newSchedule(2);
  makeEdits(*this, *form, grid(), picker);
  QString error;
  ASSERT_TRUE(SaveScheduleFile(path("Data/Sch/english.sch"), &error)) << error.toStdString();

  form->LoadLanguage("korea");
  newSchedule(2);
  makeEdits(*this, *form, grid(), picker);
  ASSERT_TRUE(SaveScheduleFile(path("Data/Sch/korean.sch"), &error)) << error.toStdString();

  const QByteArray english = readFile("Data/Sch/english.sch");
  // Two rows were edited, so the file holds exactly two fixed-size rows.
  ASSERT_EQ(english.size(), 2 * ScheduleRow::kSize);
  EXPECT_EQ(english, readFile("Data/Sch/korean.sch"));
  // The second row starts kSize bytes into the file.
  const ScheduleRow second = ScheduleRow::fromBytes(reinterpret_cast<const uint8_t*>(english.constData()) + ScheduleRow::kSize);
  EXPECT_EQ(second.Zones[0].Direction, static_cast<int>(D::ClearNone));
  EXPECT_EQ(second.Zones[0].StayTime, 32400);
  const ScheduleRow first = ScheduleRow::fromBytes(reinterpret_cast<const uint8_t*>(english.constData()));
  EXPECT_EQ(first.Zones[0].Effect, static_cast<int>(E::Curtain));
  EXPECT_EQ(first.Zones[0].Direction, static_cast<int>(D::VertSide));
  EXPECT_EQ(first.Zones[0].Speed, 50);

  // The English file opened in Korean saves back unchanged.
  writeFile("Data/Image/img.jpg", "picture");
  writeFile("Data/Image/pic.bmp", "picture");
  ASSERT_TRUE(form->LoadScheduleFile(path("Data/Sch/english.sch")));
  ASSERT_TRUE(SaveScheduleFile(path("Data/Sch/again.sch"), &error));
  EXPECT_EQ(readFile("Data/Sch/again.sch"), english);
}

// Pictures of an open effect list and of the display-window dialog, in both languages, when
// ORVELKAM_SHOTS names a folder.
TEST_F(GridEditingTest, Screenshots) {
  const QString folder = qEnvironmentVariable("ORVELKAM_SHOTS");
  // The test is skipped unless the variable names a folder, so normal runs write no images.
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS not set";
  QDir().mkpath(folder);
  for (const char* language : {"english", "korea"}) {
    form->LoadLanguage(language);
    form->resize(1200, 800);
    form->show();
    newSchedule(2);
    setCell(1, 1, {"img.jpg", {}});
    QApplication::processEvents();
    GridCellEditor* e = enter(1, 2);
    ASSERT_NE(e, nullptr);
    // Several event passes let the popup list open and paint before grabbing.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    QPixmap shot = form->grab();
    // The open list sits in its own popup window, which the form's grab does not include, so it is
    // painted onto the shot at its position mapped into form coordinates.
    QWidget* popup = e->view()->window();
    if (popup && popup->isVisible()) {
      QPainter p(&shot);
      p.drawPixmap(form->mapFromGlobal(popup->pos()), popup->grab());
    }
    shot.save(folder + "/effectlist-" + language + ".png");
    // The whole-screen grab is best effort: no screen or an empty grab just skips that file.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QPixmap whole = screen->grabWindow(0);
      if (!whole.isNull()) whole.save(folder + "/effectlist-screen-" + language + ".png");
    }
    // Esc closes the effect editor before the dialog is opened.
    uint16_t esc = 27;
    form->CBEffectKeyDown(esc, Qt::NoModifier);
    setCell(1, 8, {"03/01-13:05 ~ 03/31-00:30_096", {}});
    withTimeDialog(1, 8, [&](TFormScheduleTime& d) {
      for (int i = 0; i < 10; ++i) QApplication::processEvents();
      // Result 2 closes the dialog after the shot without writing the cell.
      d.grab().save(folder + "/displaywindow-" + language + ".png");
    }, 2);
  }
}

}  // namespace
