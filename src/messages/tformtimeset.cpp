/*
 * Builds and drives the information-text layout dialog: three tab pages, each laying out up to two
 * lines of six token slots (token, colour, blank count) with position, font and clock settings,
 * plus a D-Day date. The constructor builds every control and then calls FormCreate, which fills
 * the lists from the board size and selects the stored TimeSet layouts and DDay date. ForEachList
 * pairs every list with its settings field for loading, Selections and StoreDialog. The preview
 * stores the dialog into the settings and plays it in the main window's first preview slot.
 * DataSendClick sends the layout and date to each target, then stores the dialog and the parameter
 * file.
 */
#include "messages/tformtimeset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "link/boardcommands.h"
#include "link/commands.h"
#include "messages/formcontrols.h"
#include "messages/infotext.h"
#include "messages/messagepreview.h"
#include "platform/localclock.h"
#include "preview/boardview.h"
#include "preview/previewmessages.h"
#include "preview/tformpreview.h"
#include "schedule/schedulerow.h"
#include "shell/datehelpers.h"
#include "shell/messageform.h"
#include "shell/launchers.h"
#include "shell/tformmain.h"

using boardcmd::ParseDecimalNumber;
using boardcmd::TrimRightBlanks;

namespace {

using formctl::MakePanel;
using formctl::Numbers;

// Geometry of the design.
constexpr int kSlotLeft = 92;
// Slot k sits at x = 92 + 84 * (k - 1); slot 6 starts at 512 and ends at 594, inside the 604-pixel
// line group.
constexpr int kSlotStep = 84;
constexpr int kSlotWidth = 82;
constexpr int kRowHeight = 24;
// The second line group starts at 34 + 156 + 4 = 194 and ends at 350, inside the 372-pixel page
// content.
constexpr int kLineGroupHeight = 156;
// The preview frame starts below the button row, which ends at 448 + 30 = 478.
constexpr int kBoardSideTop = 484;
constexpr int kDesignWidth = 630;
constexpr int kDesignHeight = 609;
// A board of more modules than this does not fit the LED frame buffers.
constexpr int kMostModules = 640;

QString Digit(int n) { return QString::number(n); }

QComboBox* MakeList(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setGeometry(geometry);
  return list;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setAlignment(alignment);
  return label;
}

void Fill(QComboBox* list, const QStringList& texts) {
  list->clear();
  list->addItems(texts);
}

// Selects a stored list position; a position the list does not offer selects nothing.
void SelectPosition(QComboBox* list, int32_t position) {
  // Selecting nothing (-1) means StorePosition later leaves that settings field unchanged.
  list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

// Selects the entry showing the number, else the first one.
void SelectNumber(QComboBox* list, int32_t value) {
  // Matches the exact text; e.g. 7 selects "7", while a value the list lacks selects the first
  // entry, and with an empty list this gives no selection.
  const int index = list->findText(QString::number(value), Qt::MatchExactly);
  list->setCurrentIndex(index >= 0 ? index : 0);
}

// A list's position into a settings field; a list without a selection leaves the field alone.
void StorePosition(const QComboBox* list, int32_t& field) {
  if (list->currentIndex() >= 0) field = list->currentIndex();
}

// Text that is not a decimal number yields fallback.
int32_t NumberOr(const QString& text, int32_t fallback) { return ParseDecimalNumber(text).value_or(fallback); }

// One slot of a preset: token list position, colour position, blank count.
struct PresetSlot {
  // A slot left at its defaults holds the None token, colour position 0 and no blanks.
  int32_t code = InfoTokenPos::None;
  int32_t color = 0;
  int32_t blanks = 0;
};
struct Preset {
  std::array<PresetSlot, 6> first;
  bool secondLine;
  int32_t secondY;
  std::array<PresetSlot, 6> second;
};
// Positions in the colour lists used by the presets.
constexpr int32_t kRed = 0, kGreen = 1, kYellow = 2;

// Presets for the hidden type list: indices 1 to 3 each have their own preset, and any other
// index, including 0 and -1, gets the default one.
Preset PresetOf(int index) {
  using namespace InfoTokenPos;
  switch (index) {
    case 1:
      return {{{{YYYY, kRed}, {Dash, kYellow}, {YYYY, kRed}, {Dash, kYellow}, {DD, kRed}, {}}},
              true,
              1,
              {{{AmPm, kRed, 1}, {H12HH, kGreen}, {ColonBlink, kYellow}, {NN, kGreen}, {}, {}}}};
    case 2:
      return {{{{H24HH, kGreen}, {ColonOn, kYellow}, {NN, kGreen}, {ColonBlink, kYellow}, {SS, kGreen}, {}}},
              false,
              0,
              {}};
    case 3:
      return {{{{AmPm, kRed, 1}, {H12HH, kGreen}, {ColonOn, kYellow}, {NN, kGreen}, {ColonBlink, kYellow},
                {SS, kGreen}}},
              false,
              0,
              {}};
    default:
      return {{{{YY, kRed}, {Dash, kYellow}, {MM, kRed}, {Dash, kYellow}, {DD, kRed}, {}}},
              true,
              1,
              {{{DD, kGreen}, {AmPm, kYellow}, {NN, kGreen}, {ColonBlink, kYellow}, {SS, kGreen}, {}}}};
  }
}

}  // namespace

// The content kind is offset by the layout type; e.g. timeType 2 gives FirstInformation + 2.
// SpareValue 1 becomes the preview repeat count in StartPreviewForm.
ScheduleRow InfoPreviewItem(int32_t timeType) {
  ScheduleRow row;
  row.ContentKind = static_cast<int8_t>(ContentKind::FirstInformation + timeType);
  row.Zones[0].Speed = 20;
  row.Zones[0].StayTime = 1;
  row.SpareValue = 1;
  return row;
}

// ---------------------------------------------------------------- construction

TFormTimeSet::TFormTimeSet(TFormMain& main, QWidget* owner) : QDialog(owner), main_(main) {
  setObjectName("FormTimeSet");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  setWindowTitle(main.LangText("FormTimeSetCaption"));

  pcInfor = new QTabWidget(this);
  pcInfor->setObjectName("pcInfor");
  pcInfor->setGeometry(5, 5, 620, 404);
  // The pages must exist before FormCreate, since they fill every per-page control array.
  for (int n = 1; n <= 3; ++n) BuildPage(n);

  // The D-Day date.
  const int dateTop = 418;
  TeLabel2 = MakeLabel(this, "TeLabel2", main.LangText("FormTimeSetLabel8"), QRect(10, dateTop, 110, kRowHeight));
  cbYear = MakeList(this, "cbYear", QRect(122, dateTop, 70, kRowHeight));
  laYear = MakeLabel(this, "laYear", main.LangText("FormDDaySetingLabel1"), QRect(196, dateTop, 46, kRowHeight));
  cbMonth = MakeList(this, "cbMonth", QRect(244, dateTop, 52, kRowHeight));
  laMonth = MakeLabel(this, "laMonth", main.LangText("FormDDaySetingLabel2"), QRect(300, dateTop, 46, kRowHeight));
  cbDay = MakeList(this, "cbDay", QRect(348, dateTop, 52, kRowHeight));
  laDay = MakeLabel(this, "laDay", main.LangText("FormDDaySetingLabel3"), QRect(404, dateTop, 46, kRowHeight));

  // Preview toggle, board choice, send and close.
  const int buttonTop = 448;
  SpeedButtonPreview = new QToolButton(this);
  SpeedButtonPreview->setObjectName("SpeedButtonPreview");
  SpeedButtonPreview->setText(main.LangText("BtnSpeedButtonPreview"));
  SpeedButtonPreview->setGeometry(10, buttonTop, 100, 30);
  SpeedButtonPreview->setCheckable(true);
  SpeedButtonPreview->setMouseTracking(true);
  // The filter watches release and move events on this button for the handlers below.
  SpeedButtonPreview->installEventFilter(this);
  Label25 = MakeLabel(this, "Label25", main.LangText("CBSignBoard"), QRect(116, buttonTop, 96, 30));
  CBDisplay = MakeList(this, "CBDisplay", QRect(214, buttonTop + 3, 190, kRowHeight));
  // Shown only in board-list mode by FormCreate.
  Label25->hide();
  CBDisplay->hide();
  DataSend = new QPushButton(main.LangText("FormServerDataTimeBtnSend"), this);
  DataSend->setObjectName("DataSend");
  DataSend->setGeometry(420, buttonTop, 96, 30);
  DataSend->setAutoDefault(false);
  BitBtnOk = new QPushButton(main.LangText("MessageButton10"), this);
  BitBtnOk->setObjectName("BitBtnOk");
  BitBtnOk->setGeometry(522, buttonTop, 96, 30);
  BitBtnOk->setAutoDefault(false);

  // The preview area: a blue frame around the black board panels.
  PBoardSide = MakePanel(this, "PBoardSide", QColor(0, 0, 255));
  PBoardSide->move(8, kBoardSideTop);
  PanelPreMain = MakePanel(PBoardSide, "PanelPreMain", Qt::black);
  PanelBoard = MakePanel(PanelPreMain, "PanelBoard", Qt::black);
  PanelMidBoard = MakePanel(PanelPreMain, "PanelMidBoard", Qt::black);
  PanelSmlBoard = MakePanel(PanelPreMain, "PanelSmlBoard", Qt::black);
  PanelMidBoard->hide();
  PanelSmlBoard->hide();

  // Always hidden: the preset and information-text selectors.
  TeLabel1 = MakeLabel(this, "TeLabel1", main.LangText("FormTimeSetLabel7"), QRect(10, 0, 120, kRowHeight));
  cbTimeType = MakeList(this, "cbTimeType", QRect(130, 0, 100, kRowHeight));
  cbTimeType->addItems({"Type-1", "Type-2", "Type-3", "Type-4"});
  TeLabel3 = MakeLabel(this, "TeLabel3", main.LangText("FormTimeSetLabel9"), QRect(240, 0, 120, kRowHeight));
  cbInforType = MakeList(this, "cbInforType", QRect(360, 0, 120, kRowHeight));
  for (QWidget* w : std::initializer_list<QWidget*>{TeLabel1, cbTimeType, TeLabel3, cbInforType}) w->hide();

  connect(DataSend, &QPushButton::clicked, this, &TFormTimeSet::DataSendClick);
  // OK stores only the page choice before accepting; accept ends any running preview through
  // done().
  connect(BitBtnOk, &QPushButton::clicked, this, [this] {
    BitBtnOkClick();
    accept();
  });
  connect(SpeedButtonPreview, &QToolButton::clicked, this, &TFormTimeSet::SpeedButtonPreviewClick);
  // Connected after addItems, so the first item's selection applies no preset; a later index
  // change applies a preset to page 1.
  connect(cbTimeType, &QComboBox::currentIndexChanged, this, &TFormTimeSet::cbTimeTypeChange);

  // The design size; FormCreate then fixes the final size to fit the preview area.
  resize(kDesignWidth, kDesignHeight);
  PreviewOn = 0;
  FormCreate();
}

TFormTimeSet::~TFormTimeSet() = default;

void TFormTimeSet::BuildPage(int n) {
  const QString N = Digit(n);
  const size_t i = static_cast<size_t>(n - 1);
  // The page has no parent until addTab reparents it into the tab widget.
  auto* page = new QWidget;
  page->setObjectName("tsInfor" + N);
  tsInfor[i] = page;
  pcInfor->addTab(page, main_.LangText("FormTimeSetTitle" + N));

  auto* content = new QFrame(page);
  content->setObjectName("TntGroupBox" + N);
  content->setGeometry(0, 0, 612, 372);
  TntGroupBox[i] = content;

  // Labels named FLabel n 14 and FLabel n 15 are found by LabelByName in cbFirstlineClick, so
  // their names must keep this pattern.
  MakeLabel(content, "FLabel" + N + "14", main_.LangText("FormTimeSetLabel10"), QRect(8, 6, 150, kRowHeight));
  cbAnalog[i] = MakeList(content, "cbAnalog" + N, QRect(160, 6, 100, kRowHeight));
  // The position of these two items is what is stored as Analog.
  cbAnalog[i]->addItems({main_.LangText("FormEtcSetingItem4"), main_.LangText("FormEtcSetingItem3")});
  MakeLabel(content, "FLabel" + N + "15", main_.LangText("FormTimeSetLabel11"), QRect(300, 6, 220, kRowHeight));
  cbAnalogXPos[i] = MakeList(content, "cbAnalogXPos" + N, QRect(522, 6, 76, kRowHeight));

  gbLine1[i] = new QGroupBox(QStringLiteral("첫번째줄"), content);
  gbLine1[i]->setObjectName("gbLine1" + N);
  gbLine1[i]->setGeometry(4, 34, 604, kLineGroupHeight);
  BuildLineGroup(n, 1, gbLine1[i]);
  gbLine2[i] = new QGroupBox(QStringLiteral("두번째줄"), content);
  gbLine2[i]->setObjectName("gbLine2" + N);
  gbLine2[i]->setGeometry(4, 34 + kLineGroupHeight + 4, 604, kLineGroupHeight);
  BuildLineGroup(n, 2, gbLine2[i]);
}

void TFormTimeSet::BuildLineGroup(int n, int line, QGroupBox* group) {
  const QString N = Digit(n);
  const size_t i = static_cast<size_t>(n - 1);
  const bool first = line == 1;
  // Label names are the stem, the page digit and a number; the line click handlers find labels 1
  // to 15 (first line) and 1 to 13 (second line) by these names.
  const QString labelStem = first ? "FLabel" + N : "SLabel" + N;
  const QString listStem = first ? QStringLiteral("First") : QStringLiteral("Second");

  // Row 1: X, Y and font of the line.
  MakeLabel(group, labelStem + "1", main_.LangText("FormTimeSetLabel1"), QRect(8, 22, 84, kRowHeight));
  // List names such as cbFirstXPos1 are what ListByName finds.
  auto* x = MakeList(group, "cb" + listStem + "XPos" + N, QRect(kSlotLeft, 22, 64, kRowHeight));
  MakeLabel(group, labelStem + "2", main_.LangText("FormTimeSetLabel2"), QRect(176, 22, 90, kRowHeight));
  auto* y = MakeList(group, "cb" + listStem + "YPos" + N, QRect(268, 22, 64, kRowHeight));
  MakeLabel(group, labelStem + "3", main_.LangText("FormTimeSetLabel3"), QRect(350, 22, 100, kRowHeight));
  auto* font = MakeList(group, "cb" + listStem + "Font" + N, QRect(452, 22, 140, kRowHeight));

  // Row 2: the column numbers.
  MakeLabel(group, labelStem + "4", QStringLiteral("Number."), QRect(8, 50, 84, 18));
  // The slot number labels take numbers 5 to 10.
  for (int k = 1; k <= 6; ++k)
    MakeLabel(group, labelStem + Digit(k + 4), Digit(k), QRect(kSlotLeft + kSlotStep * (k - 1), 50, kSlotWidth, 18),
              Qt::AlignCenter);

  // Rows 3 to 5: token, colour and blank count of each slot.
  const std::array<std::pair<QString, const char*>, 3> rows{{{"Code", "FormTimeSetLabel4"},
                                                             {"Color", "FormTimeSetLabel5"},
                                                             {"Count", "FormTimeSetLabel6"}}};
  // The member arrays are picked by line, so one loop fills the lists of either line.
  SlotLists* lists[3] = {first ? &cbFirstCode : &cbSecondCode, first ? &cbFirstColor : &cbSecondColor,
                         first ? &cbFirstCount : &cbSecondCount};
  for (int r = 0; r < 3; ++r) {
    // The token, colour and count rows sit at y = 70, 97 and 124.
    const int top = 70 + r * 27;
    // The row labels take numbers 11 to 13.
    MakeLabel(group, labelStem + Digit(11 + r), main_.LangText(rows[static_cast<size_t>(r)].second),
              QRect(8, top, 84, kRowHeight));
    for (int k = 1; k <= 6; ++k) {
      (*lists[r])[i][static_cast<size_t>(k - 1)] =
          MakeList(group, "cb" + listStem + rows[static_cast<size_t>(r)].first + N + Digit(k),
                   QRect(kSlotLeft + kSlotStep * (k - 1), top, kSlotWidth, kRowHeight));
    }
  }

  // The line's check box, never shown.
  auto* check = new QCheckBox(main_.LangText(first ? "FormTimeSetcbLine1" : "FormTimeSetcbLine2"), group);
  check->setObjectName("cb" + listStem + "line" + N);
  // Created so that the line state has a control; FormCreate checks both boxes.
  check->setGeometry(440, 0, 100, 18);
  check->hide();

  if (first) {
    cbFirstXPos[i] = x;
    cbFirstYPos[i] = y;
    cbFirstFont[i] = font;
    cbFirstline[i] = check;
  } else {
    cbSecondXPos[i] = x;
    cbSecondYPos[i] = y;
    cbSecondFont[i] = font;
    cbSecondline[i] = check;
  }
}

// A k of 0 omits the slot digit: ("cbFirstCode", 2, 3) finds cbFirstCode23, and ("cbFirstXPos", 1,
// 0) finds cbFirstXPos1. The result is null when no list has that name.
QComboBox* TFormTimeSet::ListByName(const QString& stem, int n, int k) const {
  return findChild<QComboBox*>(stem + Digit(n) + (k ? Digit(k) : QString()));
}

QLabel* TFormTimeSet::LabelByName(const QString& stem, int n, int m) const {
  return findChild<QLabel*>(stem + Digit(n) + Digit(m));
}

// ---------------------------------------------------------------- FormCreate

void TFormTimeSet::FormCreate() {
  MainSettings& s = main_.Settings;
  TimeSetSection& t = s.TimeSet;
  const int32_t width = s.Main.ModuleWidth;
  const int32_t height = s.Main.ModuleHeight;

  // 1. Token lists.
  tokenTexts_ = InfoTokenTexts(s.Main.Lang);
  for (size_t i = 0; i < 3; ++i)
    for (size_t k = 0; k < 6; ++k) {
      Fill(cbFirstCode[i][k], tokenTexts_);
      Fill(cbSecondCode[i][k], tokenTexts_);
      Fill(cbFirstColor[i][k], InfoColorTexts());
      Fill(cbSecondColor[i][k], InfoColorTexts());
      Fill(cbFirstCount[i][k], Numbers(0, 10));
      Fill(cbSecondCount[i][k], Numbers(0, 10));
    }

  // 2. Position lists from the board size.
  QStringList xTexts, clockTexts;
  // X offers 0 to min(2 * width, 128) - 1 and the clock offers at most 0 to 16; e.g. width 6 gives
  // 0 to 11 for both. A width of 0 leaves both lists empty.
  for (int p = 0; p < 2 * width && p < 128; ++p) {
    xTexts << QString::number(p);
    if (p <= 16) clockTexts << QString::number(p);
  }
  // Y offers 0 to height - 1; e.g. height 2 gives 0 and 1.
  const QStringList yTexts = Numbers(0, height - 1);
  for (size_t i = 0; i < 3; ++i) {
    Fill(cbFirstXPos[i], xTexts);
    Fill(cbSecondXPos[i], xTexts);
    Fill(cbAnalogXPos[i], clockTexts);
    Fill(cbFirstYPos[i], yTexts);
    Fill(cbSecondYPos[i], yTexts);
    Fill(cbFirstFont[i], InfoFontTexts());
    Fill(cbSecondFont[i], InfoFontTexts());
  }

  // 3-5. Stored selections; every line check box ends checked, every line enabled.
  for (int n = 1; n <= 3; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    // The order matters: a first-line click unchecks and disables a checked second line, so the
    // second line must be checked and enabled after it.
    cbFirstline[i]->setChecked(true);
    cbFirstlineClick(n);
    cbSecondline[i]->setChecked(true);
    cbSecondlineClick(n);
  }
  for (size_t i = 0; i < 3; ++i) {
    // Position lists load by position; the X and Y lists load by their number text, since their
    // contents follow the board size.
    ForEachList(i, t.Layout[i], [](QComboBox* list, int32_t& field, bool byNumber) {
      if (byNumber)
        SelectNumber(list, field);
      else
        SelectPosition(list, field);
    });
  }

  // 6. The page.
  pcInfor->setCurrentIndex(t.TimeType == 1 ? 1 : t.TimeType == 2 ? 2 : 0);

  // 7-9. The D-Day date; a date not set becomes today's.
  const QDate today = LocalClock::Now().date();
  int32_t& year = s.DDay.DDayYear;
  int32_t& month = s.DDay.DDayMonth;
  int32_t& day = s.DDay.DDayDay;
  // A zero year, month or day is replaced by today's value and written back into the settings.
  if (year == 0) year = today.year();
  // Years run from year - 10 to year + 9, so the stored year is always found.
  Fill(cbYear, Numbers(year - 10, year + 9));
  cbYear->setCurrentIndex(cbYear->findText(QString::number(year)));
  if (month == 0) month = today.month();
  Fill(cbMonth, Numbers(1, 12));
  SelectNumber(cbMonth, month);
  // The day list is sized to the stored month and year before the day is selected.
  Fill(cbDay, Numbers(1, DaysInMonth(month, year)));
  if (day == 0) day = today.day();
  SelectNumber(cbDay, day);
  // Connected after the lists are filled, so loading does not trigger cbMonthChange; FormCreate
  // runs only from the constructor, so these connections are made once.
  connect(cbYear, &QComboBox::currentIndexChanged, this, [this] { cbMonthChange(cbYear); });
  connect(cbMonth, &QComboBox::currentIndexChanged, this, [this] { cbMonthChange(cbMonth); });

  // 10. The information-text selector.
  Fill(cbInforType, {main_.LangText("FormTimeSetTitle1"), main_.LangText("FormTimeSetTitle2"),
                     main_.LangText("FormTimeSetTitle3")});
  SelectPosition(cbInforType, t.TimeType);

  // 11. Boards without the second and third information texts.
  if (s.Main.QIDRType < 1) {
    for (int page : {1, 2}) {
      pcInfor->setTabEnabled(page, false);
      TntGroupBox[static_cast<size_t>(page)]->hide();
    }
  }

  // 12. The board choice of the board list.
  if (s.User.FlagMultiComm == 1) {
    Label25->show();
    CBDisplay->show();
    for (int j = 0; j < main_.cbSign->count(); ++j) CBDisplay->addItem(main_.cbSign->itemText(j));
  }
  // Outside board-list mode CBDisplay is empty, so no board is selected there.
  CBDisplay->setCurrentIndex(main_.cbSign->currentIndex());

  // 13. The preview area: 16 pixels per module on boards above 32 modules, else 32.
  const int module = static_cast<qint64>(width) * height > 32 ? 16 : 32;
  const int boardW = std::max(0, width * module);
  const int boardH = std::max(0, height * module);
  PanelPreMain->setGeometry(0, 0, boardW, boardH);
  PanelBoard->setGeometry(0, 0, boardW, boardH);
  PanelMidBoard->setGeometry(0, 0, boardW, 0);
  PanelSmlBoard->setGeometry(0, boardH, boardW, 0);
  PanelMidBoard->hide();
  PanelSmlBoard->hide();
  // The blue frame is 5 pixels larger than the board, with the board panel inset at (2, 2).
  PBoardSide->resize(boardW + 5, boardH + 5);
  PanelPreMain->move(2, 2);

  // 14. The window follows the preview area and cannot be resized.
  const int windowH = PBoardSide->geometry().bottom() + 1 + 45;
  int windowW = this->width();
  if (PBoardSide->geometry().right() + 1 + 45 >= windowW) windowW = PBoardSide->geometry().right() + 1 + 45;
  setFixedSize(windowW, windowH);
}

// ---------------------------------------------------------------- line check boxes, presets, days

void TFormTimeSet::cbFirstlineClick(int n) {
  const size_t i = static_cast<size_t>(n - 1);
  const bool on = cbFirstline[i]->isChecked();
  // Labels 1 to 15 cover the first line's group and the page's clock labels 14 and 15.
  for (int m = 1; m <= 15; ++m)
    if (QLabel* label = LabelByName("FLabel", n, m)) label->setEnabled(on);
  for (QComboBox* list : {cbAnalog[i], cbAnalogXPos[i], cbFirstXPos[i], cbFirstYPos[i], cbFirstFont[i]})
    list->setEnabled(on);
  for (size_t k = 0; k < 6; ++k)
    for (QComboBox* list : {cbFirstCode[i][k], cbFirstColor[i][k], cbFirstCount[i][k]}) list->setEnabled(on);
  // Whenever this runs, whether the first line is on or off, a checked second line is unchecked
  // and its controls are disabled.
  if (cbSecondline[i]->isChecked()) {
    cbSecondline[i]->setChecked(false);
    cbSecondlineClick(n);
  }
}

void TFormTimeSet::cbSecondlineClick(int n) {
  const size_t i = static_cast<size_t>(n - 1);
  const bool on = cbSecondline[i]->isChecked();
  for (int m = 1; m <= 13; ++m)
    if (QLabel* label = LabelByName("SLabel", n, m)) label->setEnabled(on);
  for (QComboBox* list : {cbSecondXPos[i], cbSecondYPos[i], cbSecondFont[i]}) list->setEnabled(on);
  for (size_t k = 0; k < 6; ++k)
    for (QComboBox* list : {cbSecondCode[i][k], cbSecondColor[i][k], cbSecondCount[i][k]}) list->setEnabled(on);
}

void TFormTimeSet::cbTimeTypeChange() {
  // A preset changes only page 1's slots, second-line check and second-line Y position; the X
  // positions and fonts stay as they are.
  const Preset preset = PresetOf(cbTimeType->currentIndex());
  for (size_t k = 0; k < 6; ++k) {
    SelectPosition(cbFirstCode[0][k], preset.first[k].code);
    SelectPosition(cbFirstColor[0][k], preset.first[k].color);
    SelectPosition(cbFirstCount[0][k], preset.first[k].blanks);
    SelectPosition(cbSecondCode[0][k], preset.second[k].code);
    SelectPosition(cbSecondColor[0][k], preset.second[k].color);
    SelectPosition(cbSecondCount[0][k], preset.second[k].blanks);
  }
  cbSecondline[0]->setChecked(preset.secondLine);
  SelectPosition(cbSecondYPos[0], preset.secondY);
}

void TFormTimeSet::cbMonthChange(QObject* sender) {
  // The month comes from the list position; e.g. position 1 is February.
  const int month = cbMonth->currentIndex() + 1;
  // The year matters only for February.
  if (sender == cbYear && month != 2) return;
  // A year text that is not a number falls back to the stored DDayYear.
  const int32_t year = NumberOr(cbYear->currentText(), main_.Settings.DDay.DDayYear);
  const QString keep = cbDay->currentText();
  Fill(cbDay, Numbers(1, DaysInMonth(month, year)));
  const int index = cbDay->findText(keep, Qt::MatchExactly);
  // The chosen day is kept when the new list has it; e.g. 31 on a switch to April is not found, so
  // day 1 is selected.
  cbDay->setCurrentIndex(index > 0 ? index : 0);
}

// ---------------------------------------------------------------- storing

template <typename Fn>
void TFormTimeSet::ForEachList(size_t i, InfoLayoutSettings& l, Fn fn) const {
  // The flag is true only for the X and Y lists. Loading, Selections and StoreDialog all pair
  // lists and fields through this one function, so a new list needs only one line here.
  fn(cbAnalog[i], l.Analog, false);
  fn(cbAnalogXPos[i], l.AnalogXPos, false);
  fn(cbFirstFont[i], l.FirstFont, false);
  fn(cbFirstXPos[i], l.FirstXPos, true);
  fn(cbFirstYPos[i], l.FirstYPos, true);
  fn(cbSecondFont[i], l.SecondFont, false);
  fn(cbSecondXPos[i], l.SecondXPos, true);
  fn(cbSecondYPos[i], l.SecondYPos, true);
  for (size_t k = 0; k < 6; ++k) {
    fn(cbFirstCode[i][k], l.FirstCode[k], false);
    fn(cbFirstColor[i][k], l.FirstColor[k], false);
    fn(cbFirstCount[i][k], l.FirstCount[k], false);
    fn(cbSecondCode[i][k], l.SecondCode[k], false);
    fn(cbSecondColor[i][k], l.SecondColor[k], false);
    fn(cbSecondCount[i][k], l.SecondCount[k], false);
  }
}

std::array<InfoLayoutSettings, 3> TFormTimeSet::Selections() const {
  std::array<InfoLayoutSettings, 3> out{};
  for (size_t i = 0; i < 3; ++i) {
    out[i].FirstLine = cbFirstline[i]->isChecked() ? 1 : 0;
    out[i].SecondLine = cbSecondline[i]->isChecked() ? 1 : 0;
    // The raw positions, -1 included, are used for the layout and are not written to the settings.
    ForEachList(i, out[i], [](const QComboBox* list, int32_t& field, bool) { field = list->currentIndex(); });
  }
  return out;
}

void TFormTimeSet::StoreDialog(const QDate& fallback) {
  MainSettings& s = main_.Settings;
  // The current tab becomes the layout type.
  s.TimeSet.TimeType = pcInfor->currentIndex();
  for (size_t i = 0; i < 3; ++i) {
    InfoLayoutSettings& l = s.TimeSet.Layout[i];
    l.FirstLine = cbFirstline[i]->isChecked() ? 1 : 0;
    l.SecondLine = cbSecondline[i]->isChecked() ? 1 : 0;
    // A list without a selection leaves its stored field unchanged.
    ForEachList(i, l, [](const QComboBox* list, int32_t& field, bool) { StorePosition(list, field); });
  }
  // A date list text that is not a number takes its part from fallback.
  s.DDay.DDayYear = NumberOr(cbYear->currentText(), fallback.year());
  s.DDay.DDayMonth = NumberOr(cbMonth->currentText(), fallback.month());
  s.DDay.DDayDay = NumberOr(cbDay->currentText(), fallback.day());
}

void TFormTimeSet::BitBtnOkClick() { main_.Settings.TimeSet.TimeType = pcInfor->currentIndex(); }

// ---------------------------------------------------------------- live preview

void TFormTimeSet::ShowInfoPreview() {
  // The preview renders from the settings, so the dialog is stored first; the fixed fallback date
  // applies only when a date list text is not a number.
  StoreDialog(QDate(2010, 1, 1));
  SelectPosition(cbInforType, main_.Settings.TimeSet.TimeType);
  // The running preview ends first (a stop also ends the middle and small board previews);
  // the board panel is brought up alone.
  const bool start = SpeedButtonPreview->isChecked();
  StopPreviewForms(!start);
  ShowBoardPanelAlone(PanelBoard, PanelMidBoard, PanelSmlBoard);
  if (start) {
    // The repeat and row counters are reset so that the item plays from its start.
    main_.Run.PreviewRepeatIndex = 1;
    main_.Link.PreviewRowIndex = 0;
    StartPreviewForm(InfoPreviewItem(main_.Settings.TimeSet.TimeType));
  }
}

void TFormTimeSet::StartPreviewForm(const ScheduleRow& item) {
  // The preview window fills PanelBoard and takes the main window's first preview slot; kinds
  // 20 to 22 render the TimeSet fields stored just before. It plays the item once: the main
  // window does not start it again when it reports done.
  DisposePreview(main_.PreviewForms[0]);
  // Slot 0 is disposed and recreated inside PanelBoard each time a preview starts.
  main_.PreviewForms[0] = PlacePreview(main_, PanelBoard);
  main_.PreviewRepeatCount = item.SpareValue;
  main_.PreviewForms[0]->SetItemParams(0, item);
  // Slot 0 is checked again before ShowItem, so ShowItem is never called on a null slot.
  if (main_.PreviewForms[0]) main_.PreviewForms[0]->ShowItem(1, 0, 0);
}

void TFormTimeSet::StopPreviewForms(bool allThree) {
  // The slot is first given an empty row and shown with 0, then disposed or stopped together with
  // the other previews.
  if (TFormPreview* preview = main_.PreviewForms[0]) {
    preview->SetItemParams(0, ScheduleRow{});
    if (main_.PreviewForms[0]) main_.PreviewForms[0]->ShowItem(0, 0, 0);
  }
  if (allThree)
    StopMessagePreview(main_);
  else
    DisposePreview(main_.PreviewForms[0]);
}

void TFormTimeSet::TogglePreview() {
  MainSection& m = main_.Settings.Main;
  // The button's checked state follows PreviewOn, even when the toggle came from a mouse release.
  PreviewOn = PreviewOn ? 0 : 1;
  SpeedButtonPreview->setChecked(PreviewOn != 0);
  if (PreviewOn) {
    // The main size is saved before any change, so turning the preview off or closing restores it.
    SavedModuleWidth = m.ModuleWidth;
    SavedModuleHeight = m.ModuleHeight;
    if (main_.Settings.User.FlagMultiComm == 1) {
      // The preview takes the size of the chosen board, or of the group's first member.
      const int index = CBDisplay->currentIndex();
      // Board indices are bounded by both Run.BoardCount and the table size.
      const int count = std::clamp(main_.Run.BoardCount, 0, static_cast<int>(main_.BoardTable.size()));
      const BoardRecord* record = nullptr;
      // An index within the boards picks that board; a later index is a group entry whose first
      // member of that group name, ignoring trailing blanks, is used.
      if (index >= 0 && index < count) {
        record = &main_.BoardTable[static_cast<size_t>(index)];
      } else if (index >= 0) {
        const QString group = TrimRightBlanks(CBDisplay->currentText());
        for (int j = 0; j < count && !record; ++j)
          if (TrimRightBlanks(main_.BoardTable[static_cast<size_t>(j)].group()) == group)
            record = &main_.BoardTable[static_cast<size_t>(j)];
      }
      // With no board found, the preview runs at the current size; PreviewOn stays on and the
      // saved size is kept.
      if (!record) {
        ShowInfoPreview();
        return;
      }
      // A board without a width counts as 6 modules wide, and one without a height as 2 modules
      // high.
      const int w = record->width().value_or(6);
      const int h = record->height().value_or(2);
      // E.g. 40 by 16 = 640 modules is taken, while 41 by 16 = 656 is refused.
      if (w >= 1 && h >= 1 && w * h <= kMostModules) {
        m.ModuleWidth = w;
        m.ModuleHeight = h;
      } else {
        // A size the LED frames cannot hold: the preview keeps the current board's size.
        ShowNotice(main_.LangText("Message33"));
      }
    }
  } else {
    m.ModuleWidth = SavedModuleWidth;
    m.ModuleHeight = SavedModuleHeight;
  }
  ShowInfoPreview();
}

void TFormTimeSet::SpeedButtonPreviewClick() {
  TogglePreview();
  // Set after the click has toggled, so later releases no longer toggle.
  PreviewClickSeen = 1;
}

void TFormTimeSet::SpeedButtonPreviewMouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  // A release toggles only while no click has been seen and an earlier release has been; the first
  // release merely marks itself.
  if (PreviewClickSeen == 0 && PreviewMouseUpSeen == 1) TogglePreview();
  PreviewMouseUpSeen = 1;
}

// Moving over the button hands keyboard focus to OK.
void TFormTimeSet::SpeedButtonPreviewMouseMove() { BitBtnOk->setFocus(); }

bool TFormTimeSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SpeedButtonPreview) {
    if (event->type() == QEvent::MouseButtonRelease) {
      // Only a release over the button, the one that clicks it, counts.
      auto* e = static_cast<QMouseEvent*>(event);
      if (SpeedButtonPreview->rect().contains(e->position().toPoint())) SpeedButtonPreviewMouseUp(e->button());
    } else if (event->type() == QEvent::MouseMove) {
      SpeedButtonPreviewMouseMove();
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TFormTimeSet::FormCloseQuery() {
  // Closing with the preview on turns it off and restores the saved size; ShowInfoPreview then
  // stops the preview, since the button is unchecked.
  if (PreviewOn) {
    PreviewOn = 0;
    SpeedButtonPreview->setChecked(false);
    // A board-list preview gave the main window the previewed board's size: put it back, so
    // that the opener's save keeps the board's own size.
    main_.Settings.Main.ModuleWidth = SavedModuleWidth;
    main_.Settings.Main.ModuleHeight = SavedModuleHeight;
    ShowInfoPreview();
  }
  return true;
}

void TFormTimeSet::done(int result) {
  // accept and reject both end in done, so every way of closing runs FormCloseQuery first.
  FormCloseQuery();
  QDialog::done(result);
}

// ---------------------------------------------------------------- send

void TFormTimeSet::SendLayoutTo(bool isTcp, uint8_t address, const QString& prefix, const QString& logText,
                                const QByteArray& layout, const QByteArray& dday) {
  LinkState& link = main_.Link;
  // The layout goes first; the date follows 30 ms later, and only after the layout was taken.
  const bool ok = link.SendDataWait(isTcp, address, true, CmdDisplayForm, 0, layout);
  main_.AddCommLog(prefix, logText + " " + main_.LangText("LogMessage45") + (ok ? "OK]" : "FAIL]") + link.PacketLogText,
                   ok ? Qt::black : Qt::red);
  if (!ok) return;  // a board that did not take the layout gets no date
  link.DelayMs(30);
  const bool dateOk = link.SendDataWait(isTcp, address, true, CmdDDayDate, 0, dday);
  main_.AddCommLog(prefix, main_.LangText(dateOk ? "LogMessage41" : "LogMessage40") + link.PacketLogText,
                   dateOk ? Qt::black : Qt::red);
}

void TFormTimeSet::UpdateParamFile(const QByteArray& layout) {
  // The parameter file lives in the SD memory folder under the application folder.
  const QString path = main_.Folders.AppDir + main_.Folders.SdMemoryDir + "/PARAM000.OVL";
  // A failure of any step is put into the communication log by AccessParamFile.
  main_.AccessParamFile(path, QFile::exists(path) ? 0 : 1);
  // The layout bytes overwrite ParamBlock from kParamBlockAt; the layout must fit in ParamBlock
  // from that offset.
  std::copy(layout.begin(), layout.end(), main_.ParamBlock.begin() + InfoTextLayout::kParamBlockAt);
  main_.AccessParamFile(path, 2);
}

void TFormTimeSet::DataSendClick() {
  // The raw list positions feed both the log names and the layout.
  const std::array<InfoLayoutSettings, 3> positions = Selections();
  const QString logText = main_.LangText("LogMessage36") + InfoTokenNames(positions, tokenTexts_);
  const QByteArray layout = BuildInfoTextLayout(positions, main_.Settings.User.FlagRedGrnReverse != 0).toBytes();
  const QByteArray dday = DDayDate::FromTexts(cbYear->currentText(), cbMonth->currentText(), cbDay->currentText())
                              .toBytes();

  const int choice = CBDisplay->currentIndex();
  const TargetPlan plan = ResolveTargets(main_.Settings, choice, CBDisplay->currentText(), RegisteredBoardLinks(main_));
  // A single board with an invalid address gets a notice; nothing is sent and nothing is stored.
  if (plan.kind == TargetKind::OneBoard && !plan.targets.front().addressValid) {
    ShowNotice(main_.LangText("Message33"));
    return;
  }

  // self becomes null if the dialog is destroyed during the blocking sends, which the check after
  // the loop relies on.
  QPointer<TFormTimeSet> self(this);
  setEnabled(false);
  DataSend->setEnabled(false);
  main_.Run.AbortFlag = 0;
  // The link layer tells a group by the main window's board choice; the main window takes the
  // chosen board, or nothing is sent.
  if (main_.Settings.User.FlagMultiComm == 1 && choice >= 0) {
    // The main window's choice before the switch, used to tell whether the board changed.
    const int before = main_.cbSign->currentIndex();
    // When the main window cannot take the board, the dialog is enabled again and nothing is sent
    // or stored.
    if (!ChooseSignBoard(main_, choice)) {
      setEnabled(true);
      DataSend->setEnabled(true);
      return;
    }
    // A running preview shows the chosen board already; its end now keeps that board's size.
    if (PreviewOn && main_.cbSign->currentIndex() != before) {
      // The new board's size becomes the size that ending the preview restores.
      SavedModuleWidth = main_.Settings.Main.ModuleWidth;
      SavedModuleHeight = main_.Settings.Main.ModuleHeight;
    }
  }

  for (const CommandTarget& t : plan.targets) {
    const LinkArguments& a = t.link;
    const QString prefix = t.fromList ? a.logPrefix : QString();
    // A list member with an invalid address or port is logged and skipped; a single board's
    // address was checked before the loop.
    if (t.fromList && (!t.addressValid || !t.portValid)) {
      // A member whose address, baud rate or port is not a number is not served.
      main_.AddCommLog(prefix, main_.LangText("Message33") + " [FAIL]", Qt::red);
      continue;
    }
    // A link that fails to open is logged only for list members, and that target is skipped.
    if (!main_.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns,
                        a.logPrefix)) {
      if (t.fromList) main_.AddCommLog(prefix, main_.LangText("LogMessage06"), Qt::red);
      continue;
    }
    SendLayoutTo(a.isTcp, t.address, prefix, logText, layout, dday);
    // Each target's link is closed before the next one is opened.
    main_.CloseLink(a.isTcp);
  }
  // After the dialog's destruction, no member is touched.
  if (!self) return;

  // Stored with today as the date fallback, and the parameter file is updated once all targets are
  // served, whatever their results.
  StoreDialog(LocalClock::Now().date());
  UpdateParamFile(layout);
  setEnabled(true);
  DataSend->setEnabled(true);
}

// ---------------------------------------------------------------- the opener

void TFormMain::BtnInforClick() {
  // Whatever way the dialog closed, its fields go to the settings files.
  LaunchDialog(*this, OpenInfoTextDialog, new TFormTimeSet(*this, this), AfterDialog::SaveSettings);
}
