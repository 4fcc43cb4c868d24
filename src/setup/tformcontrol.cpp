/*
 * Sets the board's brightness schedule and runs display tests. There are four time slots, each
 * with a start hour and a level from 0 to 100, a manual or automatic mode with light-sensor and
 * brightness ranges, a light-sensor read, and test patterns. The constructor builds the controls,
 * sets captions from the language table, then fills them from the main window's Bright settings.
 * The send buttons hand a BoardCommandRequest to DispatchBoardCommand, which runs the command for
 * the boards chosen in CBDisplay and switches the command buttons off and on through
 * SetCommandButtons. The light-sensor reading comes back through the link hook installed by
 * ConnectBoardControl, and it reaches ShowLightSensor only while OpenControlDialog is set.
 */
#include "setup/tformcontrol.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "link/boardcommands.h"
#include "setup/boarddispatch.h"
#include "setup/brightnessblock.h"
#include "setup/formparts.h"
#include "setup/setupdialogkit.h"
#include "shell/messageform.h"
#include "shell/launchers.h"
#include "shell/tformmain.h"

using boardcmd::ParseDecimalNumber;
using boardcmd::TrimRightBlanks;
using setupkit::Make;
using setupkit::MakeLabel;

namespace {

// A panel that shows a reading: a sunken frame with its text centred.
QLabel* MakePanel(QWidget* parent, const char* name, const QRect& geometry) {
  // A MakeLabel label that gets a sunken panel frame and centred text, used for the two
  // light-sensor readings.
  QLabel* p = MakeLabel(parent, name, geometry);
  p->setFrameShape(QFrame::Panel);
  p->setFrameShadow(QFrame::Sunken);
  p->setAlignment(Qt::AlignCenter);
  return p;
}

// Each name array is indexed by slot 0 to 3 and gives the object names of that slot's widgets.
constexpr const char* kSlotNames[4] = {"Label19", "Label20", "Label24", "Label28"};
constexpr const char* kTimeNames[4] = {"Label18", "Label22", "Label26", "Label30"};
constexpr const char* kBrightNames[4] = {"Label4", "Label37", "Label27", "Label43"};
constexpr const char* kScaleNames[4] = {"Label21", "Label25", "Label29", "Label44"};
constexpr const char* kTimeComboNames[4] = {"cbTime1", "cbTime2", "cbTime3", "cbTime4"};
constexpr const char* kBarNames[4] = {"TrackBarR1", "TrackBarR2", "TrackBarR3", "TrackBarR4"};
constexpr const char* kEditNames[4] = {"eBrightR1", "eBrightR2", "eBrightR3", "eBrightR4"};
constexpr const char* kGreenBarNames[4] = {"TrackBarG1", "TrackBarG2", "TrackBarG3", "TrackBarG4"};
constexpr const char* kGreenEditNames[4] = {"eBrightG1", "eBrightG2", "eBrightG3", "eBrightG4"};
constexpr const char* kGreenLabelNames[4] = {"Label33", "Label35", "Label39", "Label41"};
// The item each start-hour combo falls back to.
constexpr const char* kDesignHours[4] = {"6", "12", "18", "0"};
constexpr const char* kScaleText = "0   10   20  30  40  50  60  70  80   90  100";

// The parameters of the test commands by RGSC item: Clear, Red, Green, Yellow.
uint8_t TestPatternParameter(int item, bool redGreenReversed) {
  // Test item 0 (Clear) gives 0, and 3 (Yellow) gives 3. Red and Green swap when the colours are
  // reversed. Example: Red with reversal gives 2, Green with reversal gives 1.
  if (item == 1) return redGreenReversed ? 2 : 1;
  if (item == 2) return redGreenReversed ? 1 : 2;
  return static_cast<uint8_t>(item);
}

// Two upper-case hex digits: 10 gives "0A" and 255 gives "FF".
QString Hex2(uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

TFormControl::TFormControl(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormControl");
  // Closed with its own button only: no system menu, no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  BuildControls();
  ApplyCaptions();
  FormCreate();
}

QString TFormControl::Text(const char* key) const { return form_.LangText(QString::fromLatin1(key)); }

void TFormControl::BuildControls() {
  // ---- brightness schedule
  GroupBox1 = Make<QGroupBox>(this, "GroupBox1", QRect(10, 8, 620, 452));
  rbBMenual = Make<QRadioButton>(GroupBox1, "rbBMenual", QRect(16, 22, 150, 22));
  rbBAuto = Make<QRadioButton>(GroupBox1, "rbBAuto", QRect(180, 22, 150, 22));
  for (size_t i = 0; i < 4; ++i) {
    // The slot rows lie 54 pixels apart, at y = 52, 106, 160 and 214. Each row leaves 25 pixels
    // under its bar for the scale.
    const int y = 52 + static_cast<int>(i) * 54;
    SlotNameLabels[i] = MakeLabel(GroupBox1, kSlotNames[i], QRect(16, y, 70, 24));
    TimeLabels[i] = MakeLabel(GroupBox1, kTimeNames[i], QRect(90, y, 50, 24));
    cbTime[i] = Make<QComboBox>(GroupBox1, kTimeComboNames[i], QRect(140, y, 64, 24));
    cbTime[i]->setEditable(true);
    cbTime[i]->setInsertPolicy(QComboBox::NoInsert);
    // The items are "0" to "23", so an item's index equals its hour.
    for (int h = 0; h <= 23; ++h) cbTime[i]->addItem(QString::number(h));
    // The design hour is also the starting choice, before FormCreate puts in the stored hour.
    cbTime[i]->setCurrentIndex(cbTime[i]->findText(QString::fromLatin1(kDesignHours[i])));
    BrightLabels[i] = MakeLabel(GroupBox1, kBrightNames[i], QRect(220, y, 50, 24));
    TrackBarR[i] = Make<QSlider>(GroupBox1, kBarNames[i], QRect(272, y, 270, 24));
    TrackBarR[i]->setOrientation(Qt::Horizontal);
    // The red bar holds 0 to 100, and setValue keeps every value within that range.
    TrackBarR[i]->setRange(0, 100);
    TrackBarR[i]->setTickPosition(QSlider::TicksBelow);
    TrackBarR[i]->setTickInterval(10);
    eBrightR[i] = Make<QLineEdit>(GroupBox1, kEditNames[i], QRect(552, y, 50, 24));
    ScaleLabels[i] = MakeLabel(GroupBox1, kScaleNames[i], QRect(276, y + 25, 270, 16), QString::fromLatin1(kScaleText));
    // A fixed pitch, so that the scale's blanks put its numbers under the bar's ticks.
    QFont scale(QStringLiteral("Monospace"));
    scale.setStyleHint(QFont::TypeWriter);
    scale.setPixelSize(10);
    ScaleLabels[i]->setFont(scale);
    // The hidden green row of the slot.
    TrackBarG[i] = Make<QSlider>(GroupBox1, kGreenBarNames[i], QRect(272, y, 270, 24));
    TrackBarG[i]->setOrientation(Qt::Horizontal);
    TrackBarG[i]->setRange(0, 255);
    TrackBarG[i]->hide();
    eBrightG[i] = Make<QLineEdit>(GroupBox1, kGreenEditNames[i], QRect(552, y, 50, 24));
    eBrightG[i]->hide();
    QLabel* greenLabel = MakeLabel(GroupBox1, kGreenLabelNames[i], QRect(220, y, 50, 24));
    greenLabel->hide();
    // Every label added to manualLabels_ is enabled only in manual mode, by rbBAutoClick.
    manualLabels_.insert(manualLabels_.end(), {SlotNameLabels[i], TimeLabels[i], BrightLabels[i], ScaleLabels[i],
                                               greenLabel});

    // The slot is captured by value, so each lambda keeps its own index after the loop.
    connect(TrackBarR[i], &QSlider::valueChanged, this, [this, i] { TrackBarRChange(static_cast<int>(i)); });
    connect(TrackBarG[i], &QSlider::valueChanged, this, [this, i] { TrackBarGChange(static_cast<int>(i)); });
    // The filter catches key releases and sends them to eBrightKeyUp, which moves the bar.
    eBrightR[i]->installEventFilter(this);
    eBrightG[i]->installEventFilter(this);
    connect(cbTime[i], &QComboBox::activated, this, [this, i] { cbTimeClick(static_cast<int>(i)); });
    // A typed hour is checked when editing ends, as well as when an item is chosen from the list.
    connect(cbTime[i]->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { cbTimeClick(static_cast<int>(i)); });
  }
  // Hidden rate combos, effect speed and the labels of the hidden rows.
  laRrate = MakeLabel(GroupBox1, "laRrate", QRect(16, 270, 80, 22));
  cbRrate = Make<QComboBox>(GroupBox1, "cbRrate", QRect(100, 270, 64, 22));
  laGrate = MakeLabel(GroupBox1, "laGrate", QRect(180, 270, 80, 22));
  cbGrate = Make<QComboBox>(GroupBox1, "cbGrate", QRect(264, 270, 64, 22));
  for (QComboBox* rate : {cbRrate, cbGrate}) {
    rate->setEditable(true);
    rate->setInsertPolicy(QComboBox::NoInsert);
    // The rates go 0, 5, 10 up to 100, which is 21 items.
    for (int p = 0; p <= 100; p += 5) rate->addItem(QString::number(p));
    rate->setCurrentIndex(rate->findText("100"));
    // The rate combos' click runs the night combo's handler.
    connect(rate, &QComboBox::activated, this, [this] { cbTimeClick(3); });
  }
  Label17 = MakeLabel(GroupBox1, "Label17", QRect(340, 270, 90, 22));
  eEffectSpeed = Make<QLineEdit>(GroupBox1, "eEffectSpeed", QRect(430, 270, 40, 22));
  Label3 = MakeLabel(GroupBox1, "Label3", QRect(480, 270, 40, 22));
  TeLabel3 = MakeLabel(GroupBox1, "TeLabel3", QRect(520, 270, 40, 22));
  TeLabel4 = MakeLabel(GroupBox1, "TeLabel4", QRect(560, 270, 40, 22));
  for (QWidget* w : std::initializer_list<QWidget*>{laRrate, cbRrate, laGrate, cbGrate, Label17, eEffectSpeed, Label3,
                                                    TeLabel3, TeLabel4})
    w->hide();
  // The hidden rate controls also follow the manual mode.
  manualLabels_.insert(manualLabels_.end(), {Label3, TeLabel3, TeLabel4, cbGrate, cbRrate, laGrate, laRrate});

  // Automatic-mode ranges and the light-sensor read.
  TeGroupBox2 = Make<QGroupBox>(GroupBox1, "TeGroupBox2", QRect(8, 272, 604, 132));
  gbCDSRange = Make<QGroupBox>(TeGroupBox2, "gbCDSRange", QRect(8, 10, 180, 112));
  Label7 = MakeLabel(gbCDSRange, "Label7", QRect(12, 30, 60, 24));
  udCDSRangeMin = Make<QSpinBox>(gbCDSRange, "udCDSRangeMin", QRect(80, 30, 80, 26));
  Label8 = MakeLabel(gbCDSRange, "Label8", QRect(12, 70, 60, 24));
  udCDSRangeMax = Make<QSpinBox>(gbCDSRange, "udCDSRangeMax", QRect(80, 70, 80, 26));
  gbBrightRange = Make<QGroupBox>(TeGroupBox2, "gbBrightRange", QRect(196, 10, 180, 112));
  Label9 = MakeLabel(gbBrightRange, "Label9", QRect(12, 30, 60, 24));
  udBrightRangeLow = Make<QSpinBox>(gbBrightRange, "udBrightRangeLow", QRect(80, 30, 80, 26));
  Label10 = MakeLabel(gbBrightRange, "Label10", QRect(12, 70, 60, 24));
  udBrightRangeHigh = Make<QSpinBox>(gbBrightRange, "udBrightRangeHigh", QRect(80, 70, 80, 26));
  // The light-sensor range runs from 0 to 255, the brightness range from 0 to 100.
  for (QSpinBox* s : {udCDSRangeMin, udCDSRangeMax}) s->setRange(0, 255);
  for (QSpinBox* s : {udBrightRangeLow, udBrightRangeHigh}) s->setRange(0, 100);
  gbBrightness = Make<QGroupBox>(TeGroupBox2, "gbBrightness", QRect(384, 10, 212, 112));
  btnCDSRead = Make<QPushButton>(gbBrightness, "btnCDSRead", QRect(10, 14, 192, 28));
  btnCDSRead->setAutoDefault(false);
  Label2 = MakeLabel(gbBrightness, "Label2", QRect(10, 48, 130, 24));
  PanelCDSRead = MakePanel(gbBrightness, "PanelCDSRead", QRect(146, 48, 56, 24));
  Label1 = MakeLabel(gbBrightness, "Label1", QRect(10, 78, 130, 24));
  PanelCDS2Read = MakePanel(gbBrightness, "PanelCDS2Read", QRect(146, 78, 56, 24));
  rbBrightAuto = Make<QRadioButton>(gbBrightness, "rbBrightAuto", QRect(10, 48, 90, 22));
  rbBrightMenual = Make<QRadioButton>(gbBrightness, "rbBrightMenual", QRect(100, 48, 90, 22));
  rbBrightAuto->hide();
  rbBrightMenual->hide();
  BBrghjtCon = Make<QPushButton>(GroupBox1, "BBrghjtCon", QRect(500, 412, 110, 30));
  BBrghjtCon->setAutoDefault(false);

  // ---- display test
  RGSC = Make<QGroupBox>(this, "RGSC", QRect(10, 466, 500, 56));
  // The group only links the test buttons. The buttons belong to RGSC, so FormCreate deletes the
  // old ones itself.
  RGSCButtons = new QButtonGroup(this);
  RGSCButtons->setObjectName("RGSCButtons");
  BClearCon = Make<QPushButton>(this, "BClearCon", QRect(520, 482, 110, 30));
  BClearCon->setAutoDefault(false);

  // ---- board chooser of board-list mode, close button
  Label14 = MakeLabel(this, "Label14", QRect(10, 534, 120, 26));
  CBDisplay = Make<QComboBox>(this, "CBDisplay", QRect(134, 534, 200, 26));
  Label14->hide();
  CBDisplay->hide();
  BSave = Make<QPushButton>(this, "BSave", QRect(520, 532, 110, 30));
  BSave->setDefault(true);

  // ---- hidden controls
  cbReverse = Make<QCheckBox>(this, "cbReverse", QRect(350, 534, 150, 24));
  Label15 = MakeLabel(this, "Label15", QRect(10, 570, 110, 22), "Current Address :");
  Edit1 = Make<QLineEdit>(this, "Edit1", QRect(120, 570, 30, 22));
  Label16 = MakeLabel(this, "Label16", QRect(160, 570, 110, 22), "Change Address :");
  Edit2 = Make<QLineEdit>(this, "Edit2", QRect(270, 570, 30, 22));
  // Two characters hold one hex byte, from 00 to FF.
  for (QLineEdit* e : {Edit1, Edit2}) e->setMaxLength(2);
  btnChangeAddress = Make<QPushButton>(this, "btnChangeAddress", QRect(310, 568, 80, 26));
  btnChangeAddress->setText(QStringLiteral("적용(&P)"));
  btnChangeAddress->setAutoDefault(false);
  ComboBox1 = Make<QComboBox>(this, "ComboBox1", QRect(400, 570, 100, 22));
  Label32 = MakeLabel(this, "Label32", QRect(400, 600, 100, 22));
  RGLineTest = Make<QGroupBox>(this, "RGLineTest", QRect(10, 600, 120, 40));
  // These radio buttons are owned by RGLineTest and are kept in no field.
  for (const char* item : {"Up", "Left"}) new QRadioButton(QString::fromLatin1(item), RGLineTest);
  CBLineTest = Make<QComboBox>(this, "CBLineTest", QRect(140, 600, 80, 22));
  BLineTest = Make<QPushButton>(this, "BLineTest", QRect(230, 600, 80, 26));
  BitBtn1 = Make<QPushButton>(this, "BitBtn1", QRect(320, 600, 80, 26));
  BitBtn1->setText("TestMode");
  for (QWidget* w : std::initializer_list<QWidget*>{cbReverse, Label15, Edit1, Label16, Edit2, btnChangeAddress,
                                                    ComboBox1, Label32, RGLineTest, CBLineTest, BLineTest, BitBtn1})
    w->hide();

  // clicked comes only from the user, so FormCreate calls rbBAutoClick directly after checking a
  // mode.
  connect(rbBMenual, &QRadioButton::clicked, this, &TFormControl::rbBAutoClick);
  connect(rbBAuto, &QRadioButton::clicked, this, &TFormControl::rbBAutoClick);
  connect(BBrghjtCon, &QPushButton::clicked, this, &TFormControl::BBrghjtConClick);
  connect(BClearCon, &QPushButton::clicked, this, &TFormControl::BClearConClick);
  connect(btnCDSRead, &QPushButton::clicked, this, &TFormControl::btnCDSReadClick);
  connect(btnChangeAddress, &QPushButton::clicked, this, &TFormControl::btnChangeAddressClick);
  connect(BSave, &QPushButton::clicked, this, &TFormControl::BSaveClick);
  // The hidden controls lie below the 572-pixel height, out of view.
  resize(640, 572);
}

void TFormControl::ApplyCaptions() {
  setWindowTitle(Text("FormControlCaption"));
  GroupBox1->setTitle(Text("FormControlrgBright"));
  RGSC->setTitle(Text("FormControlrgScreen"));
  for (size_t i = 0; i < 4; ++i) {
    // The slot captions come from the keys FormControlrgbLanbel1 to FormControlrgbLanbel4, built
    // from i + 1.
    SlotNameLabels[i]->setText(form_.LangText("FormControlrgbLanbel" + QString::number(i + 1)));
    TimeLabels[i]->setText(Text("FormControlrgbLanbel5"));
    BrightLabels[i]->setText(Text("FormControlrgbLanbel6"));
  }
  gbCDSRange->setTitle(Text("FormControlrgCDSR"));
  Label7->setText(Text("FormControlrgCDSRLanbel1"));
  Label8->setText(Text("FormControlrgCDSRLanbel2"));
  gbBrightRange->setTitle(Text("FormControlrgBrightR"));
  Label9->setText(Text("FormControlrgBrightRLanbel1"));
  Label10->setText(Text("FormControlrgBrightRLanbel2"));
  gbBrightness->setTitle(QString());
  rbBrightAuto->setText(Text("FormControlrbAuto"));
  rbBAuto->setText(Text("FormControlrbAuto"));
  rbBrightMenual->setText(Text("FormControlrbMenual"));
  rbBMenual->setText(Text("FormControlrbMenual"));
  Label2->setText(Text("FormControlrgBrightnessLanbel1"));
  Label1->setText(Text("FormControlrgBrightnessLanbel2"));
  Label17->setText(Text("FormControlESpeed"));
  cbReverse->setText(Text("FormControlReverse"));
  Label14->setText(Text("CBSignBoard"));
  Label32->setText(Text("CBSignBoard"));
  for (QPushButton* b : {BBrghjtCon, BClearCon, BLineTest}) b->setText(Text("FormServerDataTimeBtnSend"));
  BSave->setText(Text("MessageButton10"));
  laRrate->setText(Text("FormControllaRrate"));
  laGrate->setText(Text("FormControllaGrate"));
  btnCDSRead->setText(QStringLiteral("CDSRead"));
}

void TFormControl::FormCreate() {
  const BrightSection& b = form_.Settings.Bright;
  // 1. Bars and their edits (the hidden green bars take the same values), rates, start hours.
  const std::array<int32_t, 4> levels{b.Bright1, b.Bright2, b.Bright3, b.Bright4};
  for (size_t i = 0; i < 4; ++i) {
    // The change handler is called directly because setValue emits valueChanged only when the
    // value changes. A stored 0 on a new bar would otherwise leave the edit empty.
    TrackBarR[i]->setValue(levels[i]);
    TrackBarRChange(static_cast<int>(i));
    TrackBarG[i]->setValue(levels[i]);
    TrackBarGChange(static_cast<int>(i));
  }
  for (const auto& [rate, value] : {std::pair{cbRrate, b.BrightR}, std::pair{cbGrate, b.BrightG}}) {
    // A stored rate that is not a multiple of 5 in the list shows as "100". Example: 37 is not
    // found, the index is -1, so the text becomes "100".
    rate->setCurrentIndex(rate->findText(QString::number(value)));
    if (rate->currentIndex() < 0) rate->setEditText("100");
  }
  const std::array<QString, 4> hours{b.btTime1, b.btTime2, b.btTime3, b.btTime4};
  // The stored hours go in as text without a check. Only cbTimeClick, run on a user action, forces
  // a listed hour.
  for (size_t i = 0; i < 4; ++i) cbTime[i]->setEditText(hours[i]);
  // 2. The display test's choices.
  const QList<QAbstractButton*> old = RGSCButtons->buttons();
  for (QAbstractButton* button : old) {
    RGSCButtons->removeButton(button);
    delete button;
  }
  // Five items with ids 0 to 4. Only the last one, the restart item, takes its text from the
  // language table.
  const QStringList items{"Clear", "Red", "Green", "Yellow", Text("PanelName6")};
  for (int i = 0; i < items.size(); ++i) {
    auto* item = new QRadioButton(items[i], RGSC);
    item->setObjectName(QStringLiteral("RGSCItem%1").arg(i));
    // The last item's text is the longest.
    item->setGeometry(10 + i * 84, 24, i < 4 ? 82 : 144, 24);
    RGSCButtons->addButton(item, i);
  }
  // Clear is chosen at the start.
  SetRGSCItemIndex(0);
  // 3. Mode.
  (b.BrightnessAuto ? rbBAuto : rbBMenual)->setChecked(true);
  rbBAutoClick();
  // 4. Ranges and the effect speed.
  udCDSRangeMin->setValue(b.CDSMin);
  udCDSRangeMax->setValue(b.CDSMax);
  udBrightRangeLow->setValue(b.BrightLow);
  udBrightRangeHigh->setValue(b.BrightHigh);
  eEffectSpeed->setText(QString::number(b.EffectSpeed));
  // 5. Colour reverse.
  cbReverse->setChecked(form_.Settings.User.FlagRedGrnReverse != 0);
  // 6. The automatic-mode ranges and the light-sensor read need a board model that has them.
  if (form_.Settings.Main.QIDRType <= 0) TeGroupBox2->hide();
  // 7-8. The board chooser follows the main window's.
  if (form_.Settings.User.FlagMultiComm == 1) {
    Label14->show();
    CBDisplay->show();
    CBDisplay->clear();
    ComboBox1->clear();
    if (form_.cbSign) {
      for (int i = 0; i < form_.cbSign->count(); ++i) {
        CBDisplay->addItem(form_.cbSign->itemText(i));
        ComboBox1->addItem(form_.cbSign->itemText(i));
      }
    }
    CBDisplay->setCurrentIndex(0);
    ComboBox1->setCurrentIndex(0);
  }
  // This line runs in every mode, so the dialog's chooser starts at the main window's current
  // board.
  if (form_.cbSign) CBDisplay->setCurrentIndex(form_.cbSign->currentIndex());
  // 9. A fixed size.
  setFixedSize(size());
}

// ---------------------------------------------------------------- brightness controls

namespace {

// The edit shows the bar's position. A text that already reads so is left alone: rewriting it
// would take the user's selection and caret away between two keys (a value selected by Tab or
// Ctrl+A could then not be typed over).
void ShowBarValue(QLineEdit* edit, const QSlider* bar) {
  const QString shown = QString::number(bar->value());
  if (edit->text() != shown) edit->setText(shown);
}

}  // namespace

void TFormControl::TrackBarRChange(int slot) { ShowBarValue(eBrightR[slot], TrackBarR[slot]); }

void TFormControl::TrackBarGChange(int slot) { ShowBarValue(eBrightG[slot], TrackBarG[slot]); }

// Finds the slot and colour of the edit. Other edits are ignored. An empty text is left alone so a
// new value can be typed. A text that is not a number gives 0. Example: "150" in a red edit puts
// the bar at 100 and rewrites the edit to "100"; "300" in a green edit gives 255.
void TFormControl::eBrightKeyUp(QLineEdit* sender) {
  for (size_t i = 0; i < 4; ++i) {
    const bool red = sender == eBrightR[i];
    if (!red && sender != eBrightG[i]) continue;
    if (sender->text().isEmpty()) return;
    const int value = ParseDecimalNumber(TrimRightBlanks(sender->text())).value_or(0);
    QSlider* bar = red ? TrackBarR[i] : TrackBarG[i];
    bar->setValue(value);  // kept within the bar's range
    // The edit shows the kept value, also when the bar did not move.
    red ? TrackBarRChange(static_cast<int>(i)) : TrackBarGChange(static_cast<int>(i));
    return;
  }
}

// Only key releases are handled. Every event still passes on to the base filter.
bool TFormControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease)
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) eBrightKeyUp(edit);
  return QDialog::eventFilter(watched, event);
}

// Only an exact match is kept; anything else falls back to the slot's design hour. Example: typing
// "07" or "25" in the second slot gives "12".
void TFormControl::cbTimeClick(int slot) {
  QComboBox* combo = cbTime[static_cast<size_t>(slot)];
  int index = combo->findText(combo->currentText(), Qt::MatchExactly);
  if (index < 0) index = combo->findText(QString::fromLatin1(kDesignHours[slot]));
  combo->setCurrentIndex(index);
  combo->setEditText(combo->itemText(index));
}

void TFormControl::rbBAutoClick() {
  // In manual mode the slot controls are enabled. In automatic mode the range and light-sensor
  // groups are enabled instead.
  const bool manual = rbBMenual->isChecked();
  for (size_t i = 0; i < 4; ++i)
    for (QWidget* w : std::initializer_list<QWidget*>{cbTime[i], eBrightR[i], TrackBarR[i], eBrightG[i], TrackBarG[i]})
      w->setEnabled(manual);
  for (QWidget* w : manualLabels_) w->setEnabled(manual);
  for (QWidget* w : std::initializer_list<QWidget*>{gbCDSRange, gbBrightRange, gbBrightness}) w->setEnabled(!manual);
}

void TFormControl::BBrghjtConClick() {
  // Clears AbortFlag before sending to the boards.
  form_.Run.AbortFlag = 0;
  // The settings take the controls' values; the block is made from them.
  BrightSection& b = form_.Settings.Bright;
  b.Bright1 = TrackBarR[0]->value();
  b.Bright2 = TrackBarR[1]->value();
  b.Bright3 = TrackBarR[2]->value();
  b.Bright4 = TrackBarR[3]->value();
  // A rate text that is not a number becomes 100.
  b.BrightR = ParseDecimalNumber(cbRrate->currentText()).value_or(100);
  b.BrightG = ParseDecimalNumber(cbGrate->currentText()).value_or(100);
  // A speed that is not a number keeps the old one.
  b.EffectSpeed = ParseDecimalNumber(TrimRightBlanks(eEffectSpeed->text())).value_or(b.EffectSpeed);
  b.btTime1 = TrimRightBlanks(cbTime[0]->currentText());
  b.btTime2 = TrimRightBlanks(cbTime[1]->currentText());
  b.btTime3 = TrimRightBlanks(cbTime[2]->currentText());
  b.btTime4 = TrimRightBlanks(cbTime[3]->currentText());
  b.BrightnessAuto = rbBAuto->isChecked() ? 1 : 0;
  b.CDSMin = udCDSRangeMin->value();
  b.CDSMax = udCDSRangeMax->value();
  b.BrightLow = udBrightRangeLow->value();
  b.BrightHigh = udBrightRangeHigh->value();
  // MakeBrightnessBlock builds the bytes from the settings just written, and the payload copies
  // them.
  const BrightnessBlock block = MakeBrightnessBlock(b);
  // Manual mode logs under LogMessage20, automatic mode under LogMessage21, each followed by
  // LogMessage45.
  const QString logText = Text(rbBMenual->isChecked() ? "LogMessage20" : "LogMessage21") + Text("LogMessage45");

  BoardCommandRequest r;
  r.command = CmdBrightness;
  r.frame = FrameKind::Data;
  r.payload = QByteArray(reinterpret_cast<const char*>(block.data()), block.size());
  r.okText = logText + "OK]";
  r.failText = logText + "FAIL]";
  r.showErrorGroup = true;
  r.buttonSet = [this](bool enabled) { SetCommandButtons(enabled); };
  r.chooser = CBDisplay;
  // The parameter file holds the same schedule, whatever the boards answered.
  r.afterTargets = [this] { setupkit::RebuildParamFile(form_); };
  DispatchBoardCommand(form_, r);
}

// ---------------------------------------------------------------- commands

int TFormControl::RGSCItemIndex() const { return RGSCButtons->checkedId(); }

// An id with no button changes nothing.
void TFormControl::SetRGSCItemIndex(int index) {
  if (QAbstractButton* b = RGSCButtons->button(index)) b->setChecked(true);
}

// Called by the link's light-sensor hook with the raw reading and its percentage.
void TFormControl::ShowLightSensor(const QString& value, const QString& percent) {
  PanelCDSRead->setText(value);
  PanelCDS2Read->setText(percent);
}

void TFormControl::SetCommandButtons(bool enabled) {
  // The whole dialog is disabled during a command, and not only the three send buttons.
  setEnabled(enabled);
  for (QPushButton* b : {BBrghjtCon, BClearCon, btnCDSRead}) b->setEnabled(enabled);
}

// For each board, the display is first stopped with CmdDisplayRun 2, and a failed stop skips that
// board's test. After the wait, item 4 restarts the display with CmdDisplayRun 1, and items 0 to 3
// send the test pattern. When no item is checked the id is -1, so only the stop is sent. Example:
// Green with reversed colours sends pattern 1.
void TFormControl::BClearConClick() {
  const int item = RGSCItemIndex();
  BoardCommandRequest r;
  r.buttonSet = [this](bool enabled) { SetCommandButtons(enabled); };
  r.chooser = CBDisplay;
  // The main window switches to the board or group chosen here, or nothing is sent.
  r.beforeTargets = [this] { return setupkit::MoveMainChooser(form_, CBDisplay); };
  r.serveTarget = [this, item](const DispatchTarget& t) {
    LinkState& link = form_.Link;
    const QString stop = Text("LogMessage47") + " " + Text("LogMessage45");
    if (!SendBoardCommand(form_, t, CmdDisplayRun, FrameKind::Short, 2)) {
      form_.AddCommLog(t.prefix, stop + "FAIL]" + link.PacketLogText, Qt::red);
      return;
    }
    form_.AddCommLog(t.prefix, stop + "OK]" + link.PacketLogText, Qt::black);
    link.WaitReply(30);
    if (item < 0 || item > 4) return;
    const bool start = item == 4;
    const bool ok = start ? SendBoardCommand(form_, t, CmdDisplayRun, FrameKind::Short, 1)
                          : SendBoardCommand(form_, t, CmdTestPattern, FrameKind::Short,
                                             TestPatternParameter(item, form_.Settings.User.FlagRedGrnReverse != 0));
    const QString text = start ? Text("LogMessage46") + " " + Text("LogMessage45") + (ok ? "OK]" : "FAIL]")
                               : Text(ok ? "LogMessage19" : "LogMessage18");
    form_.AddCommLog(t.prefix, text + link.PacketLogText, ok ? Qt::black : Qt::red);
  };
  DispatchBoardCommand(form_, r);
}

// The reading arrives through the link hook and fills the panels; okText and failText are the log
// lines.
void TFormControl::btnCDSReadClick() {
  BoardCommandRequest r;
  r.command = CmdReadLightSensor;
  r.okText = Text("LogMessage29");
  r.failText = Text("LogMessage28");
  r.dividedAddress = static_cast<uint8_t>(form_.Settings.Main.QiraAddress & 0xFF);  // the read needs a reply
  r.buttonSet = [this](bool enabled) { SetCommandButtons(enabled); };
  r.chooser = CBDisplay;
  DispatchBoardCommand(form_, r);
}

// Both fields must be filled and valid hex. The command goes to the current address, with the new
// address as its parameter. The log reads, for example, "... 0A -> 1F [OK]".
void TFormControl::btnChangeAddressClick() {
  if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) return;
  const std::optional<uint8_t> current = setupkit::ParseHexAddress(Edit1->text());
  const std::optional<uint8_t> next = setupkit::ParseHexAddress(Edit2->text());
  if (!current || !next) {
    setupkit::ShowLocalNotice(form_, QStringLiteral("주소는 16진수 한두 자리(00 ~ FF)로 입력하십시오."),
                              QStringLiteral("Enter each address as one or two hexadecimal digits (00 to FF)."));
    return;
  }
  // Over the single link in whatever state it is: nothing is opened or closed.
  const bool isTcp = form_.Settings.Main.ComKind != 0;
  const bool ok = SendBoardCommand(form_, {QString(), isTcp, *current, true}, CmdDisplayType, FrameKind::Short, *next);
  form_.AddCommLog(QString(),
                   Text("Message73") + " " + Hex2(*current) + " -> " + Hex2(*next) + (ok ? " [OK]" : " [FAIL]") +
                       form_.Link.PacketLogText,
                   ok ? Qt::black : Qt::red);
  // The address changes only when the board took the new one.
  if (ok) form_.Settings.Main.QiraAddress = *next;
}

void TFormControl::BSaveClick() {
  // Only the colour reversal is stored here. The brightness values are stored when they are sent.
  form_.Settings.User.FlagRedGrnReverse = cbReverse->isChecked() ? 1 : 0;
  accept();
}

// ---------------------------------------------------------------- opener

void RunControlDialog(TFormMain& form, QWidget* owner) {
  // The settings and group names are saved however the dialog closed.
  LaunchDialog(form, form.OpenControlDialog, new TFormControl(form, owner), AfterDialog::SaveSettings);
}

// Opens the dialog with the main window as its owner.
void TFormMain::NControlClick() { RunControlDialog(*this, this); }

void ConnectBoardControl(TFormMain& form) {
  QObject::connect(form.NControl, &QAction::triggered, &form, &TFormMain::NControlClick);
  // The hook captures the main window by reference. A reading that arrives while the dialog is
  // closed is dropped.
  form.Link.Hooks.LightSensorRead = [&form](const QString& value, const QString& percent) {
    if (form.OpenControlDialog) form.OpenControlDialog->ShowLightSensor(value, percent);
  };
}
