/*
 * Builds and runs the text message dialog. It has two tab pages (emergency and normal) of
 * fixed-position combos and edits, a preview button with a board panel below it, and hidden
 * service controls. FormCreate fills the controls from the EntInfo settings, using fixed values if
 * that throws, and sizes the window to the board. StorePage writes a page back to EntInfo, which
 * the preview and the send then read through MessageSourceOfPage and the textmsg builders. A combo
 * that cannot show its stored index keeps the index in a property, so a later store writes it back
 * unchanged.
 */
#include "messages/tformentset.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <exception>

#include "messages/formcontrols.h"
#include "messages/messagepreview.h"
#include "messages/messagesend.h"
#include "platform/ansitext.h"
#include "platform/texttrim.h"
#include "preview/boardview.h"
#include "shell/launchers.h"
#include "shell/tformmain.h"

namespace {

using formctl::MakeButton;
using formctl::MakeLabel;
using formctl::MakePanel;
using formctl::Numbers;

// Page rows: a label on the left, its control at its right.
constexpr int kRowTop = 10;
// Rows are 27 pixels apart and 22 high, leaving a 5-pixel gap; row r starts at 10 + 27r, so row 12
// starts at 334.
constexpr int kRowStep = 27;
constexpr int kRowHeight = 22;
constexpr int kLabelX = 10;
constexpr int kLabelWidth = 155;
constexpr int kControlX = 170;
constexpr int kControlWidth = 120;
constexpr int kSecondLabelX = 300;
constexpr int kSecondControlX = 410;
constexpr int kPageRows = 13;
constexpr int kTabsWidth = 540;
constexpr int kMargin = 8;
// The dialog is at least 556 pixels wide: the 540-pixel tabs plus an 8-pixel margin on each side.
constexpr int kDesignWidth = kTabsWidth + 2 * kMargin;

// The repeat list's unlimited item.
constexpr int kUnlimitedItem = 12;

// An index field whose value lies outside its list shows no item; the list keeps the value so
// that the next store writes it back, until the operator picks an item.
const char* const kHeldIndex = "heldIndex";

int rowY(int row) { return kRowTop + row * kRowStep; }

QLabel* rowLabel(QWidget* parent, const char* name, const QString& text, int row) {
  return MakeLabel(parent, name, text, QRect(kLabelX, rowY(row), kLabelWidth, kRowHeight));
}

QComboBox* makeCombo(QWidget* parent, const char* name, const QRect& place) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(place);
  // Editable with NoInsert: typed text never becomes a new item, but currentText returns what was
  // typed, and that text is what speed and delay are stored from.
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(16);
  // Any pick by the operator, even of the item already shown, drops the held value, so the chosen
  // index is stored next.
  QObject::connect(c, &QComboBox::activated, c, [c] { c->setProperty(kHeldIndex, QVariant()); });
  return c;
}

QComboBox* rowCombo(QWidget* parent, const char* name, int row) {
  return makeCombo(parent, name, QRect(kControlX, rowY(row), kControlWidth, kRowHeight));
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(place);
  return c;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& place) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setGeometry(place);
  return e;
}

void fill(QComboBox* c, const QStringList& items) {
  c->clear();
  c->addItems(items);
  // Filling resets the choice to item 0 (no item for an empty list) and forgets any held index.
  c->setCurrentIndex(items.isEmpty() ? -1 : 0);
  c->setProperty(kHeldIndex, QVariant());
}

void selectIndex(QComboBox* c, int index) {
  // Example: index 5 in a 3-item list shows nothing and holds 5; indexOf then returns 5, so the
  // store writes 5 back.
  if (index >= 0 && index < c->count()) {
    c->setCurrentIndex(index);
    c->setProperty(kHeldIndex, QVariant());
  } else {
    c->setCurrentIndex(-1);
    c->setProperty(kHeldIndex, index);
  }
}

// The stored index: the chosen item, or the value the list was given and could not show.
int indexOf(const QComboBox* c) {
  if (c->currentIndex() < 0) {
    const QVariant held = c->property(kHeldIndex);
    if (held.isValid()) return held.toInt();
  }
  return c->currentIndex();
}

void selectText(QComboBox* c, const QString& text) {
  // Without an exact, case-sensitive match no item is chosen; unlike selectIndex, nothing is held
  // back.
  c->setCurrentIndex(c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  c->setProperty(kHeldIndex, QVariant());
}

// Item 0 whenever the stored index shows nothing.
void selectIndexOrFirst(QComboBox* c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : 0); }

// The repeat, speed and delay lists are read back by text, not index, so these item strings are
// the values stored and sent.
const QStringList kRepeatItems = {"0", "1", "2", "3", "4", "5", "10", "15", "20", "30", "50", "100"};
const QStringList kSpeedItems = {"0",  "4",  "8",  "12", "15", "16", "20", "24", "28", "31", "32", "36", "40", "44",
                                 "47", "48", "52", "56", "60", "63", "64", "68", "72", "76", "79", "100", "150", "250"};
const QStringList kDelayItems = {"0", "1", "2", "4", "8", "10", "15", "20", "30", "40", "50", "60", "100", "120", "255"};
const QStringList kFontItems = {"32 Font", "16 Font"};

}  // namespace

TFormEntSet::TFormEntSet(TFormMain* owner) : QDialog(owner), main_(*owner) {
  setObjectName("FormEntSet");
  // A title bar without a system menu; BitBtnOk closes the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(main_.LangText("FormEntSetCaption"));
  BuildPages();
  BuildLowerControls();
  // The pages must exist before the lower controls, which are placed under the tab widget and
  // connect the page buttons. The fixed lists come last because they fill combos made by both.
  BuildFixedLists();
}

void TFormEntSet::BuildPages() {
  pcMessage = new QTabWidget(this);
  pcMessage->setObjectName("pcMessage");
  tsEnv = new QWidget;
  tsEnv->setObjectName("tsEnv");
  tsNomarl = new QWidget;
  tsNomarl->setObjectName("tsNomarl");
  pcMessage->addTab(tsEnv, main_.LangText("FormEntSetcbEnt"));
  pcMessage->addTab(tsNomarl, main_.LangText("FormEntSetcbEnt2"));
  // The tab widget's height is the style's tab bar hint plus 13 rows and 6 pixels.
  const int tabBar = pcMessage->tabBar()->sizeHint().height();
  pcMessage->setGeometry(kMargin, kMargin, kTabsWidth, tabBar + rowY(kPageRows) + 6);
  BuildEmergencyPage();
  BuildNormalPage();
}

void TFormEntSet::BuildEmergencyPage() {
  QWidget* p = tsEnv;
  auto T = [this](const char* key) { return main_.LangText(key); };
  Label2 = rowLabel(p, "Label2", T("FormEntSetLabel2"), 0);
  cbYScreenPos = rowCombo(p, "cbYScreenPos", 0);
  Label3 = rowLabel(p, "Label3", T("FormEntSetLabel3"), 1);
  cbDispEffect = rowCombo(p, "cbDispEffect", 1);
  Label26 = MakeLabel(p, "Label26", T("FormEntSetLabel29"), QRect(kSecondLabelX, rowY(1), 105, kRowHeight));
  cbBGImage = makeCombo(p, "cbBGImage", QRect(kSecondControlX, rowY(1), kControlWidth, kRowHeight));
  Label4 = rowLabel(p, "Label4", T("FormEntSetLabel4"), 2);
  cbRepeatCnt = rowCombo(p, "cbRepeatCnt", 2);
  Label5 = rowLabel(p, "Label5", T("FormEntSetLabel5"), 3);
  // Label24 with cbFontSize2 and Label25 with cbFontSize3 share one place; the second pair is
  // hidden below.
  Label23 = MakeLabel(p, "Label23", T("FormEntSetLabel26"), QRect(kControlX, rowY(3), 80, kRowHeight));
  cbFontSize1 = makeCombo(p, "cbFontSize1", QRect(kControlX + 82, rowY(3), 90, kRowHeight));
  Label24 = MakeLabel(p, "Label24", T("FormEntSetLabel27"), QRect(kControlX + 180, rowY(3), 80, kRowHeight));
  cbFontSize2 = makeCombo(p, "cbFontSize2", QRect(kControlX + 262, rowY(3), 90, kRowHeight));
  Label25 = MakeLabel(p, "Label25", T("FormEntSetLabel28"), QRect(kControlX + 180, rowY(3), 80, kRowHeight));
  cbFontSize3 = makeCombo(p, "cbFontSize3", QRect(kControlX + 262, rowY(3), 90, kRowHeight));
  Label6 = rowLabel(p, "Label6", T("FormEntSetLabel6"), 4);
  cbDispKind = rowCombo(p, "cbDispKind", 4);
  Label7 = rowLabel(p, "Label7", T("FormEntSetLabel7"), 5);
  cbVriable = rowCombo(p, "cbVriable", 5);
  // Label8 and cbLModuleCnt share row 5 with Label7 and cbVriable, and are hidden with the split
  // controls below.
  Label8 = rowLabel(p, "Label8", T("FormEntSetLabel8"), 5);
  cbLModuleCnt = rowCombo(p, "cbLModuleCnt", 5);
  cbLeftDiv = makeCheck(p, "cbLeftDiv", T("FormEntSetLabel9"), QRect(kSecondLabelX, rowY(5), 105, kRowHeight));
  cbRightDiv = makeCheck(p, "cbRightDiv", T("FormEntSetLabel11"), QRect(kSecondControlX, rowY(5), 110, kRowHeight));
  Label10 = rowLabel(p, "Label10", T("FormEntSetLabel10"), 6);
  cbCodeKind = rowCombo(p, "cbCodeKind", 6);
  // The code kind is shown but cannot be changed here; its stored index still goes into the header
  // and chooses the Unicode form of the data.
  cbCodeKind->setEnabled(false);
  Label12 = rowLabel(p, "Label12", T("FormEntSetLabel12"), 6);
  cbLREffect = rowCombo(p, "cbLREffect", 6);
  Label13 = rowLabel(p, "Label13", T("FormEntSetLabel13"), 7);
  cbMainEffect = rowCombo(p, "cbMainEffect", 7);
  Label14 = rowLabel(p, "Label14", T("FormEntSetLabel14"), 8);
  cbSpeed = rowCombo(p, "cbSpeed", 8);
  Label15 = rowLabel(p, "Label15", T("FormEntSetLabel15"), 9);
  cbDelay = rowCombo(p, "cbDelay", 9);
  Label16 = rowLabel(p, "Label16", T("FormEntSetLabel16"), 10);
  cbModulePos = rowCombo(p, "cbModulePos", 10);
  cbBlockAdd = makeCheck(p, "cbBlockAdd", T("FormEntSetcbBlockAdd"), QRect(kSecondLabelX, rowY(10), 105, kRowHeight));
  EMButtonSymbol = MakeButton(p, "EMButtonSymbol", QString(), QRect(kSecondControlX, rowY(10), 30, kRowHeight));
  Label21 = MakeLabel(p, "Label21", T("TextSymbolHint"), QRect(kSecondControlX + 34, rowY(10), 80, kRowHeight));
  Label17 = rowLabel(p, "Label17", T("FormEntSetLabel17"), 11);
  eColor = makeEdit(p, "eColor", QRect(kControlX, rowY(11), kTabsWidth - kControlX - 14, kRowHeight));
  Label18 = rowLabel(p, "Label18", T("FormEntSetLabel18"), 12);
  eData = makeEdit(p, "eData", QRect(kControlX, rowY(12), kTabsWidth - kControlX - 14, kRowHeight));
  // The hidden controls are still filled and stored, so their settings travel through EntInfo
  // unchanged.
  for (QWidget* w : std::initializer_list<QWidget*>{Label25, cbFontSize3, Label8, cbLModuleCnt, cbLeftDiv, cbRightDiv,
                                                    Label12, cbLREffect, EMButtonSymbol, Label21})
    w->setVisible(false);
}

void TFormEntSet::BuildNormalPage() {
  QWidget* p = tsNomarl;
  auto T = [this](const char* key) { return main_.LangText(key); };
  TeLabel1 = rowLabel(p, "TeLabel1", T("FormEntSetLabel20"), 0);
  cbYScreenPos2 = rowCombo(p, "cbYScreenPos2", 0);
  TeLabel2 = rowLabel(p, "TeLabel2", T("FormEntSetLabel21"), 1);
  cbBGImage2 = rowCombo(p, "cbBGImage2", 1);
  TeLabel3 = rowLabel(p, "TeLabel3", T("FormEntSetLabel22"), 2);
  cbFlahSave2 = rowCombo(p, "cbFlahSave2", 2);
  // The store choice is shown only; its index is stored in FlahSave2 and becomes the normal
  // header's third byte.
  cbFlahSave2->setEnabled(false);
  TeLabel4 = rowLabel(p, "TeLabel4", T("FormEntSetLabel5"), 3);
  TeLabel18 = MakeLabel(p, "TeLabel18", T("FormEntSetLabel26"), QRect(kControlX, rowY(3), 80, kRowHeight));
  cbFontSize21 = makeCombo(p, "cbFontSize21", QRect(kControlX + 82, rowY(3), 90, kRowHeight));
  TeLabel19 = MakeLabel(p, "TeLabel19", T("FormEntSetLabel27"), QRect(kControlX + 180, rowY(3), 80, kRowHeight));
  cbFontSize22 = makeCombo(p, "cbFontSize22", QRect(kControlX + 262, rowY(3), 90, kRowHeight));
  TeLabel20 = MakeLabel(p, "TeLabel20", T("FormEntSetLabel28"), QRect(kControlX + 180, rowY(3), 80, kRowHeight));
  cbFontSize23 = makeCombo(p, "cbFontSize23", QRect(kControlX + 262, rowY(3), 90, kRowHeight));
  TeLabel5 = rowLabel(p, "TeLabel5", T("FormEntSetLabel6"), 4);
  cbDispKind2 = rowCombo(p, "cbDispKind2", 4);
  TeLabel6 = rowLabel(p, "TeLabel6", T("FormEntSetLabel7"), 5);
  cbVriable2 = rowCombo(p, "cbVriable2", 5);
  TeLabel7 = rowLabel(p, "TeLabel7", T("FormEntSetLabel8"), 5);
  cbLModuleCnt2 = rowCombo(p, "cbLModuleCnt2", 5);
  cbLeftDiv2 = makeCheck(p, "cbLeftDiv2", T("FormEntSetLabel9"), QRect(kSecondLabelX, rowY(5), 105, kRowHeight));
  cbRightDiv2 = makeCheck(p, "cbRightDiv2", T("FormEntSetLabel11"), QRect(kSecondControlX, rowY(5), 110, kRowHeight));
  TeLabel9 = rowLabel(p, "TeLabel9", T("FormEntSetLabel23"), 6);
  cbCodeKind2 = rowCombo(p, "cbCodeKind2", 6);
  cbCodeKind2->setEnabled(false);
  TeLabel11 = rowLabel(p, "TeLabel11", T("FormEntSetLabel24"), 6);
  cbDEffect2 = rowCombo(p, "cbDEffect2", 6);
  TeLabel12 = rowLabel(p, "TeLabel12", T("FormEntSetLabel13"), 7);
  cbMainEffect2 = rowCombo(p, "cbMainEffect2", 7);
  TeLabel13 = rowLabel(p, "TeLabel13", T("FormEntSetLabel14"), 8);
  cbSpeed2 = rowCombo(p, "cbSpeed2", 8);
  TeLabel14 = rowLabel(p, "TeLabel14", T("FormEntSetLabel15"), 9);
  cbDelay2 = rowCombo(p, "cbDelay2", 9);
  TeLabel15 = rowLabel(p, "TeLabel15", T("FormEntSetLabel16"), 10);
  cbModulePos2 = rowCombo(p, "cbModulePos2", 10);
  cbBlockAdd2 = makeCheck(p, "cbBlockAdd2", T("FormEntSetcbBlockAdd"), QRect(kSecondLabelX, rowY(10), 105, kRowHeight));
  NMButtonSymbol = MakeButton(p, "NMButtonSymbol", QString(), QRect(kSecondControlX, rowY(10), 30, kRowHeight));
  Label22 = MakeLabel(p, "Label22", T("TextSymbolHint"), QRect(kSecondControlX + 34, rowY(10), 80, kRowHeight));
  TeLabel16 = rowLabel(p, "TeLabel16", T("FormEntSetLabel17"), 11);
  eColor2 = makeEdit(p, "eColor2", QRect(kControlX, rowY(11), kTabsWidth - kControlX - 14, kRowHeight));
  TeLabel17 = rowLabel(p, "TeLabel17", T("FormEntSetLabel18"), 12);
  eData2 = makeEdit(p, "eData2", QRect(kControlX, rowY(12), kTabsWidth - kControlX - 14, kRowHeight));

  // The store control of the normal message, right of rows 8 to 10.
  RGSaveControl = new QGroupBox(main_.LangText("Message14"), p);
  RGSaveControl->setObjectName("RGSaveControl");
  RGSaveControl->setGeometry(kSecondLabelX, rowY(7) - 4, kTabsWidth - kSecondLabelX - 14, 3 * kRowStep + 2);
  rbChange = new QRadioButton(QStringLiteral("RAM ---> ROM"), RGSaveControl);
  rbChange->setObjectName("rbChange");
  rbChange->setGeometry(10, 20, 130, 22);
  rbClear = new QRadioButton(QStringLiteral("RAM Data Clear"), RGSaveControl);
  rbClear->setObjectName("rbClear");
  rbClear->setGeometry(10, 46, 130, 22);
  // RAM Data Clear is the default choice each time the dialog is built.
  rbClear->setChecked(true);
  // The send button is placed from the group box's width, so it is made after the box is sized.
  SendSaveControl = MakeButton(RGSaveControl, "SendSaveControl", main_.LangText("FormServerDataTimeBtnSend"),
                               QRect(RGSaveControl->width() - 84, 32, 74, 28));

  for (QWidget* w : std::initializer_list<QWidget*>{TeLabel19, cbFontSize22, TeLabel20, cbFontSize23, TeLabel7,
                                                    cbLModuleCnt2, cbLeftDiv2, cbRightDiv2, TeLabel11, cbDEffect2,
                                                    NMButtonSymbol, Label22})
    w->setVisible(false);
}

void TFormEntSet::BuildLowerControls() {
  // The controls below start one margin under the tab widget's bottom edge.
  const int top = pcMessage->geometry().bottom() + 1 + kMargin;
  SpeedButtonPreview = new QToolButton(this);
  SpeedButtonPreview->setObjectName("SpeedButtonPreview");
  SpeedButtonPreview->setText(main_.LangText("BtnSpeedButtonPreview"));
  SpeedButtonPreview->setCheckable(true);
  SpeedButtonPreview->setGeometry(kMargin, top, 100, 28);
  // Mouse tracking lets the event filter see moves without a pressed button, and those moves hand
  // focus to BitBtnOk.
  SpeedButtonPreview->setMouseTracking(true);
  SpeedButtonPreview->installEventFilter(this);
  Label20 = MakeLabel(this, "Label20", main_.LangText("CBSignBoard"), QRect(118, top + 3, 95, kRowHeight));
  Label20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  CBDisplay = new QComboBox(this);
  CBDisplay->setObjectName("CBDisplay");
  CBDisplay->setGeometry(218, top + 2, 130, 24);
  // The board combo appears only in board-list mode, when FillFromSettings shows it.
  Label20->setVisible(false);
  CBDisplay->setVisible(false);
  DataSend = MakeButton(this, "DataSend", main_.LangText("FormServerDataTimeBtnSend"), QRect(362, top, 88, 28));
  BitBtnOk = MakeButton(this, "BitBtnOk", main_.LangText("MessageButton10"), QRect(456, top, 88, 28));

  // The preview area: the blue frame, the black board panel in it.
  PBoardSide = MakePanel(this, "PBoardSide", QColor(0, 0, 255));
  // The blue frame sits one button row and a margin below the buttons; LayOutPreviewArea sets its
  // size later.
  PBoardSide->move(kMargin, top + 28 + kMargin);
  PanelPreMain = MakePanel(PBoardSide, "PanelPreMain", Qt::black);
  PanelBoard = MakePanel(PanelPreMain, "PanelBoard", Qt::black);
  PanelMidBoard = MakePanel(PanelPreMain, "PanelMidBoard", Qt::black);
  PanelSmlBoard = MakePanel(PanelPreMain, "PanelSmlBoard", Qt::black);
  PanelMidBoard->hide();
  PanelSmlBoard->hide();

  // Service controls, created invisible.
  const int y = PBoardSide->y();
  // The service controls start at the preview frame's top and stay hidden over it.
  Label1 = MakeLabel(this, "Label1", main_.LangText("FormEntSetLabel1"), QRect(kMargin, y, 50, kRowHeight));
  eState = makeEdit(this, "eState", QRect(60, y, 60, kRowHeight));
  Label19 = MakeLabel(this, "Label19", main_.LangText("FormEntSetLabel19"), QRect(125, y, 90, kRowHeight));
  eUserFont = makeEdit(this, "eUserFont", QRect(215, y, 120, kRowHeight));
  Label130 = MakeLabel(this, "Label130", QStringLiteral("통신체크시간"), QRect(kMargin, y + 26, 90, kRowHeight));
  eTimeCheck = makeEdit(this, "eTimeCheck", QRect(100, y + 26, 30, kRowHeight));
  eTimeCheck->setMaxLength(2);
  eTimeCheck->setText(QStringLiteral("10"));
  bTimeCheck = MakeButton(this, "bTimeCheck", QStringLiteral("전송"), QRect(135, y + 26, 50, kRowHeight));
  Label31 = MakeLabel(this, "Label31", QStringLiteral("FND데이터"), QRect(195, y + 26, 70, kRowHeight));
  eFNDData = makeEdit(this, "eFNDData", QRect(265, y + 26, 50, kRowHeight));
  eFNDData->setMaxLength(4);
  eFNDData->setText(QStringLiteral("1234"));
  bFNDSend = MakeButton(this, "bFNDSend", QStringLiteral("전송"), QRect(320, y + 26, 50, kRowHeight));
  FormSend = MakeButton(this, "FormSend", main_.LangText("FormEntSetFormSend"), QRect(380, y + 26, 80, kRowHeight));
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, eState, Label19, eUserFont, Label130, eTimeCheck, bTimeCheck,
                                                    Label31, eFNDData, bFNDSend, FormSend})
    w->setVisible(false);

  // The symbol menu is filled later by BuildSymbolMenu, called from FillFromSettings.
  PopupMenuSymbol = new QMenu(this);
  PopupMenuSymbol->setObjectName("PopupMenuSymbol");

  connect(SpeedButtonPreview, &QToolButton::clicked, this, &TFormEntSet::SpeedButtonPreviewClick);
  connect(DataSend, &QPushButton::clicked, this, &TFormEntSet::DataSendClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormEntSet::BitBtnOkClick);
  connect(SendSaveControl, &QPushButton::clicked, this, &TFormEntSet::TeButton1Click);
  connect(bTimeCheck, &QPushButton::clicked, this, &TFormEntSet::bTimeCheckClick);
  connect(bFNDSend, &QPushButton::clicked, this, &TFormEntSet::bFNDSendClick);
  connect(FormSend, &QPushButton::clicked, this, &TFormEntSet::FormSendClick);
  // Both symbol buttons share one slot; the button passed in tells which page's data edit gets the
  // symbol.
  connect(EMButtonSymbol, &QPushButton::clicked, this, [this] { ButtonSymbolClick(EMButtonSymbol); });
  connect(NMButtonSymbol, &QPushButton::clicked, this, [this] { ButtonSymbolClick(NMButtonSymbol); });
}

void TFormEntSet::BuildFixedLists() {
  auto T = [this](const char* key) { return main_.LangText(key); };
  // The lists that depend on the board size are built here from the main window's module width and
  // height; FillFromSettings refills the vertical position list.
  const int width = main_.Settings.Main.ModuleWidth;
  const int height = main_.Settings.Main.ModuleHeight;
  QStringList effects;
  for (int i = 1; i <= textmsg::kEffectCount; ++i) effects << main_.LangText(QStringLiteral("FormEntEffect%1").arg(i));
  const QString unused = T("FormEntEffect15");

  fill(cbYScreenPos, Numbers(0, height - 1));
  fill(cbDispEffect, {"Normal", "Clear"});
  // Item 0 of the image lists is the "none" text, so the stored index equals the image number.
  fill(cbBGImage, QStringList{unused} + Numbers(1, 15));
  fill(cbRepeatCnt, kRepeatItems + QStringList{T("FormEntSetLabel30")});
  for (QComboBox* c : {cbFontSize1, cbFontSize2, cbFontSize3, cbFontSize21, cbFontSize22, cbFontSize23})
    fill(c, kFontItems);
  fill(cbDispKind, {"Off", "On"});
  fill(cbDispKind2, {T("FormEntEffect16"), T("FormEntEffect17"), T("FormEntEffect18")});
  for (QComboBox* c : {cbVriable, cbVriable2}) fill(c, {T("FormEntEffect21"), T("FormEntEffect23")});
  for (QComboBox* c : {cbCodeKind, cbCodeKind2}) fill(c, {T("FormEntEffect19"), T("FormEntEffect20")});
  for (QComboBox* c : {cbLREffect, cbMainEffect, cbDEffect2, cbMainEffect2}) fill(c, effects);
  // The split position: none, then 1 up to one module less than the board is wide.
  for (QComboBox* c : {cbLModuleCnt, cbLModuleCnt2}) fill(c, QStringList{unused} + Numbers(1, width - 1));
  fill(cbBGImage2, QStringList{unused} + Numbers(1, 62));
  fill(cbFlahSave2, {"Flash ROM", "RAM"});
  for (QComboBox* c : {cbSpeed, cbSpeed2}) fill(c, kSpeedItems);
  for (QComboBox* c : {cbDelay, cbDelay2}) fill(c, kDelayItems);
  for (QComboBox* c : {cbModulePos, cbModulePos2}) fill(c, Numbers(0, height - 1));
  // The normal block list holds just "0" until FillFromSettings sizes it from the message count.
  fill(cbYScreenPos2, {"0"});
}

void TFormEntSet::FormCreate() {
  // A std::exception from the settings fill switches to fixed values for the emergency page; the
  // preview area is laid out either way.
  try {
    FillFromSettings();
  } catch (const std::exception&) {
    ApplyFallbackValues();
  }
  LayOutPreviewArea();
}

void TFormEntSet::FillFromSettings() {
  const EntInfoSection& e = main_.Settings.EntInfo;
  const int height = main_.Settings.Main.ModuleHeight;

  // 1. The page shown at opening.
  pcMessage->setCurrentIndex(e.TabKind != 0 ? 1 : 0);

  // 2-4. The emergency page.
  fill(cbYScreenPos, Numbers(0, height - 1));
  // The vertical position list is refilled first so that it follows the current module height.
  selectIndex(cbYScreenPos, e.YScreen);
  selectIndex(cbDispEffect, e.DisEffect);
  selectIndex(cbBGImage, e.BGImage);
  fill(cbRepeatCnt, kRepeatItems + QStringList{main_.LangText("FormEntSetLabel30")});
  // A stored "240" is the unlimited code and is shown as item 12, the item after the 12 numbers of
  // kRepeatItems. Any other count is matched by its text, so "10" picks item 6.
  if (TrimRightBlanks(e.DisplayCnt) == QLatin1String("240"))
    cbRepeatCnt->setCurrentIndex(kUnlimitedItem);
  else
    selectText(cbRepeatCnt, e.DisplayCnt);
  selectIndex(cbFontSize1, e.FontSize1);
  selectIndex(cbFontSize2, e.FontSize2);
  selectIndex(cbFontSize3, e.FontSize3);
  selectIndex(cbDispKind, e.DispKind);
  selectIndex(cbVriable, e.Vriable);
  // The split position falls back to item 0, none, instead of holding an index the list cannot
  // show.
  selectIndexOrFirst(cbLModuleCnt, e.LModuleCnt);
  cbLeftDiv->setChecked(e.LImageData != 0);
  cbRightDiv->setChecked(e.RImageData != 0);
  selectIndex(cbCodeKind, e.CodeIndex);
  selectIndex(cbLREffect, e.FrameLREffect);
  selectIndex(cbMainEffect, e.FrameMEffect);
  selectText(cbSpeed, e.FrameSpeed);
  selectText(cbDelay, e.FrameDelay);
  // A module position past the list's end shows item 0, so it is stored as 0 later; a negative one
  // is held by selectIndex.
  if (e.YStartNum >= cbModulePos->count())
    cbModulePos->setCurrentIndex(0);
  else
    selectIndex(cbModulePos, e.YStartNum);
  eData->setText(TrimRightBlanks(e.EntData));
  eColor->setText(TrimRightBlanks(e.EntColor));

  // 5. The normal page.
  const int blocks = main_.Settings.User.FileTypeCount[2];  // MessageCount
  // With no message blocks the list holds just "0".
  fill(cbYScreenPos2, blocks > 0 ? Numbers(0, blocks - 1) : QStringList{"0"});
  selectIndex(cbYScreenPos2, e.YScreen2);
  selectIndex(cbBGImage2, e.BGImage2);
  selectIndex(cbFlahSave2, e.FlahSave2);
  selectIndex(cbFontSize21, e.FontSize21);
  selectIndex(cbFontSize22, e.FontSize22);
  selectIndex(cbFontSize23, e.FontSize23);
  selectIndex(cbDispKind2, e.DispKind2);
  selectIndex(cbVriable2, e.Vriable2);
  selectIndexOrFirst(cbLModuleCnt2, e.LModuleCnt2);
  // The normal page's split checks live in UserFontPos2 and UserFontColor2; StorePage writes them
  // back to the same fields.
  cbLeftDiv2->setChecked(e.UserFontPos2 != 0);
  cbRightDiv2->setChecked(e.UserFontColor2 != 0);
  selectIndex(cbCodeKind2, e.CodeIndex2);
  selectIndex(cbDEffect2, e.FrameDEffect2);
  selectIndex(cbMainEffect2, e.FrameMEffect2);
  selectText(cbSpeed2, e.FrameSpeed2);
  selectText(cbDelay2, e.FrameDelay2);
  if (e.YStartNum2 >= cbModulePos2->count())
    cbModulePos2->setCurrentIndex(0);
  else
    selectIndex(cbModulePos2, e.YStartNum2);
  eData2->setText(TrimRightBlanks(e.EntData2));
  eColor2->setText(TrimRightBlanks(e.EntColor2));
  eUserFont->setText(TrimRightBlanks(e.EntUserFont));

  // 6. Block flags and the store control.
  cbBlockAdd->setChecked(e.Block != 0);
  cbBlockAdd2->setChecked(e.Block2 != 0);
  RGSaveControl->setVisible(e.SaveControl != 0);

  // 7. Symbols.
  BuildSymbolMenu();

  // 8. The board choice of board-list mode: the main window's items and choice.
  if (main_.Settings.User.FlagMultiComm == 1 && main_.cbSign) {
    Label20->setVisible(true);
    CBDisplay->setVisible(true);
    CBDisplay->clear();
    // The combo copies the main window's sign list and its current index, so index i here is item
    // i there; DataSendClick relies on this when it hands the index back.
    for (int i = 0; i < main_.cbSign->count(); ++i) CBDisplay->addItem(main_.cbSign->itemText(i));
    CBDisplay->setCurrentIndex(main_.cbSign->currentIndex());
  }
}

void TFormEntSet::ApplyFallbackValues() {
  // Only the emergency page's combos and texts are reset; the normal page keeps whatever the fill
  // had set before the exception.
  for (QComboBox* c : {cbYScreenPos, cbDispEffect, cbBGImage, cbRepeatCnt, cbFontSize1, cbFontSize2, cbFontSize3,
                       cbDispKind, cbVriable, cbLModuleCnt, cbLREffect, cbMainEffect, cbSpeed, cbDelay})
    selectIndex(c, 0);
  cbLeftDiv->setChecked(false);
  cbRightDiv->setChecked(false);
  eData->setText(QStringLiteral("123456789012345678901234"));
  eColor->setText(QStringLiteral("333333333333333333333333"));
  eUserFont->setText(QStringLiteral("e000e001e002e003"));
}

void TFormEntSet::LayOutPreviewArea() {
  // Negative sizes count as 0, so the panels then get an empty rectangle.
  const int width = std::max(0, main_.Settings.Main.ModuleWidth);
  const int height = std::max(0, main_.Settings.Main.ModuleHeight);
  // Boards of at most 32 modules get 32 pixels a module and larger ones 16. For example, 8 by 4
  // modules (32) draws 256 by 128 pixels, and 10 by 4 draws 160 by 64.
  ModulePixels = static_cast<int64_t>(width) * height <= 32 ? 32 : 16;
  const QSize board(width * ModulePixels, height * ModulePixels);
  PanelPreMain->setGeometry(QRect(QPoint(2, 2), board));
  PanelBoard->setGeometry(QRect(QPoint(0, 0), board));
  PanelMidBoard->hide();
  PanelSmlBoard->hide();
  // The frame is 5 pixels larger than the board, which sits 2 pixels in from its corner.
  PBoardSide->resize(board.width() + 5, board.height() + 5);

  int clientHeight = PBoardSide->geometry().bottom() + 1 + kMargin;
  const int buttonBottom = SpeedButtonPreview->geometry().bottom() + 1 + kMargin;
  // The window ends a margin below the frame or below the button row, whichever is lower. Its
  // width is the design width, or 10 pixels past the frame's right edge when that is wider.
  if (buttonBottom >= clientHeight) clientHeight = buttonBottom;
  int clientWidth = kDesignWidth;
  const int boardRight = PBoardSide->geometry().right() + 1 + 10;
  if (boardRight > clientWidth) clientWidth = boardRight;
  setFixedSize(clientWidth, clientHeight);
}

bool TFormEntSet::EmergencyShowing() const { return pcMessage->currentWidget() == tsEnv; }

void TFormEntSet::StorePage(bool emergency) {
  EntInfoSection& e = main_.Settings.EntInfo;
  if (emergency) {
    // indexOf writes back any held index the list could not show, so settings out of a list's
    // range come back out unchanged.
    e.YScreen = indexOf(cbYScreenPos);
    e.DisEffect = indexOf(cbDispEffect);
    e.BGImage = indexOf(cbBGImage);
    // Item 12 is stored as "240", which FillFromSettings shows as unlimited and whose low byte is
    // the unlimited repeat code; other items store their text.
    e.DisplayCnt = cbRepeatCnt->currentIndex() == kUnlimitedItem ? QStringLiteral("240") : cbRepeatCnt->currentText();
    e.FontSize1 = indexOf(cbFontSize1);
    e.FontSize2 = indexOf(cbFontSize2);
    e.FontSize3 = indexOf(cbFontSize3);
    e.DispKind = indexOf(cbDispKind);
    e.Vriable = indexOf(cbVriable);
    e.LModuleCnt = indexOf(cbLModuleCnt);
    e.LImageData = cbLeftDiv->isChecked() ? 1 : 0;
    e.RImageData = cbRightDiv->isChecked() ? 1 : 0;
    e.CodeIndex = indexOf(cbCodeKind);
    e.FrameLREffect = indexOf(cbLREffect);
    e.FrameMEffect = indexOf(cbMainEffect);
    e.FrameSpeed = cbSpeed->currentText();
    e.FrameDelay = cbDelay->currentText();
    e.YStartNum = indexOf(cbModulePos);
    e.EntData = TrimRightBlanks(eData->text());
    e.EntColor = TrimRightBlanks(eColor->text());
    e.Block = cbBlockAdd->isChecked() ? 1 : 0;
  } else {
    e.YScreen2 = indexOf(cbYScreenPos2);
    e.BGImage2 = indexOf(cbBGImage2);
    e.FlahSave2 = indexOf(cbFlahSave2);
    e.FontSize21 = indexOf(cbFontSize21);
    e.FontSize22 = indexOf(cbFontSize22);
    e.FontSize23 = indexOf(cbFontSize23);
    e.DispKind2 = indexOf(cbDispKind2);
    e.Vriable2 = indexOf(cbVriable2);
    e.LModuleCnt2 = indexOf(cbLModuleCnt2);
    e.UserFontPos2 = cbLeftDiv2->isChecked() ? 1 : 0;
    e.UserFontColor2 = cbRightDiv2->isChecked() ? 1 : 0;
    e.CodeIndex2 = indexOf(cbCodeKind2);
    e.FrameDEffect2 = indexOf(cbDEffect2);
    e.FrameMEffect2 = indexOf(cbMainEffect2);
    e.FrameSpeed2 = cbSpeed2->currentText();
    e.FrameDelay2 = cbDelay2->currentText();
    e.YStartNum2 = indexOf(cbModulePos2);
    e.EntData2 = TrimRightBlanks(eData2->text());
    e.EntColor2 = TrimRightBlanks(eColor2->text());
    e.Block2 = cbBlockAdd2->isChecked() ? 1 : 0;
  }
}

void TFormEntSet::StoreVisiblePage() { StorePage(EmergencyShowing()); }

// The header's block and module position come from the combos' texts, not the stored indexes. The
// settings are copied from EntInfo, so the page must be stored first, as the callers do through
// StoreVisiblePage.
textmsg::MessageSource TFormEntSet::MessageSourceOfPage(bool emergency) const {
  textmsg::MessageSource s;
  s.emergency = emergency;
  s.settings = main_.Settings.EntInfo;
  s.blockText = (emergency ? cbYScreenPos : cbYScreenPos2)->currentText();
  s.modulePosText = (emergency ? cbModulePos : cbModulePos2)->currentText();
  s.unlimitedText = main_.LangText("FormEntSetLabel30");
  // The main window's module width serves the single link and the divided display; boards of the
  // list get their own width in SendTextMessage.
  s.moduleWidth = main_.Settings.Main.ModuleWidth;
  s.redGreenReverse = main_.Settings.User.FlagRedGrnReverse != 0;
  return s;
}

void TFormEntSet::ShowMessagePreview() {
  // The showing page is stored first, since the preview item is built from EntInfo, not from the
  // controls.
  StoreVisiblePage();
  const bool emergency = EmergencyShowing();
  // Switching off ends the running preview first; either way the board panel is brought up alone.
  const bool start = SpeedButtonPreview->isChecked();
  if (!start) StopMessagePreview(main_);
  ShowBoardPanelAlone(PanelBoard, PanelMidBoard, PanelSmlBoard);
  if (start) {
    // The repeat index is reset before the item is built and again inside StartMessagePreview.
    main_.Run.PreviewRepeatIndex = 1;
    const EntInfoSection& e = main_.Settings.EntInfo;
    const ScheduleRow item = textmsg::BuildMessagePreviewItem(e, emergency, main_.LangText("FormEntSetLabel30"));
    StartMessagePreview(main_, this, PanelBoard, item, textmsg::PreviewMainEffectCode(e, emergency));
  }
}

void TFormEntSet::SpeedButtonPreviewClick() {
  // PreviewOn, not the button's own toggle, holds the state; the button is set to match it before
  // ShowMessagePreview reads isChecked.
  PreviewOn = PreviewOn ? 0 : 1;
  SpeedButtonPreview->setChecked(PreviewOn != 0);
  ShowMessagePreview();
  PreviewClickSeen = 1;
}

void TFormEntSet::SpeedButtonPreviewMouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  PreviewMouseUpSeen = 1;
}

void TFormEntSet::SpeedButtonPreviewMouseMove() {
  // Moving over the preview button hands focus to BitBtnOk.
  if (BitBtnOk) BitBtnOk->setFocus(Qt::MouseFocusReason);
}

bool TFormEntSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SpeedButtonPreview) {
    if (event->type() == QEvent::MouseButtonRelease)
      SpeedButtonPreviewMouseUp(static_cast<QMouseEvent*>(event)->button());
    else if (event->type() == QEvent::MouseMove)
      SpeedButtonPreviewMouseMove();
  }
  // Mouse events on the button are only watched here; the base filter decides whether they go on.
  return QDialog::eventFilter(watched, event);
}

void TFormEntSet::BuildSymbolMenu() {
  PopupMenuSymbol->clear();
  for (const auto& symbol : textmsg::MessageSymbols) {
    // Each symbol is two code page 949 bytes decoded to one character, and each menu item gets its
    // own slot carrying its action.
    const QString text = AnsiText::decode(reinterpret_cast<const char*>(symbol.data()), 2);
    QAction* item = PopupMenuSymbol->addAction(text);
    connect(item, &QAction::triggered, this, [this, item] { SymbolItemClick(item); });
  }
  // Both symbol buttons start on the default symbol, item 8 of the table.
  const auto& phone = textmsg::MessageSymbols[textmsg::kDefaultSymbol];
  const QString phoneText = AnsiText::decode(reinterpret_cast<const char*>(phone.data()), 2);
  EMButtonSymbol->setText(phoneText);
  NMButtonSymbol->setText(phoneText);
}

void TFormEntSet::ButtonSymbolClick(QObject* sender) {
  // SymbolTarget remembers which page opened the menu until an item is chosen.
  SymbolTarget = sender == NMButtonSymbol ? 1 : 0;
  const QPushButton* button = SymbolTarget == 1 ? NMButtonSymbol : EMButtonSymbol;
  PopupMenuSymbol->popup(QPoint(x() + button->x(), y() + button->y() + 500));
}

void TFormEntSet::SymbolItemClick(QObject* sender) {
  const auto* item = qobject_cast<QAction*>(sender);
  if (!item) return;
  (SymbolTarget == 1 ? NMButtonSymbol : EMButtonSymbol)->setText(item->text());
  // PasteSymbol reads the button's face, which has just been set to the chosen item, so a repeated
  // paste uses the last choice.
  PasteSymbol(SymbolTarget);
}

void TFormEntSet::PasteSymbol(int target) {
  // insert puts the symbol at the edit's cursor and replaces any selected text.
  const QString symbol = (target == 1 ? NMButtonSymbol : EMButtonSymbol)->text();
  (target == 1 ? eData2 : eData)->insert(symbol);
}

void TFormEntSet::BitBtnOkClick() {
  EntInfoSection& e = main_.Settings.EntInfo;
  // Only the block flags and the open page are stored on OK; the other controls reach EntInfo
  // through the page stores of the preview and the send.
  e.Block = cbBlockAdd->isChecked() ? 1 : 0;
  e.Block2 = cbBlockAdd2->isChecked() ? 1 : 0;
  e.TabKind = pcMessage->currentIndex();
  accept();
}

void TFormEntSet::FormCloseQuery() {
  // Closing with the preview running switches it off, which stops and disposes the preview windows
  // before their panel goes.
  if (!PreviewOn) return;
  PreviewOn = 0;
  SpeedButtonPreview->setChecked(false);
  ShowMessagePreview();
}

void TFormEntSet::done(int result) {
  // accept and reject both end in done, so these ways out stop a running preview.
  FormCloseQuery();
  QDialog::done(result);
}

void TFormEntSet::DataSendClick() {
  // Both send buttons stay disabled for the whole send and are enabled again when it returns.
  DataSend->setEnabled(false);
  SendSaveControl->setEnabled(false);
  main_.Run.AbortFlag = 0;
  // The user font text is stored here because StorePage does not touch it.
  main_.Settings.EntInfo.EntUserFont = TrimRightBlanks(eUserFont->text());
  StoreVisiblePage();
  const bool emergency = EmergencyShowing();
  // Once the message is made for its boards, the main window serves the same choice (a group
  // send shows no time-out box there) and takes that board. Without a choice in the dialog the
  // main window keeps its own; a cancelled save question sends nothing.
  const int choice = CBDisplay->currentIndex();
  // The callback returns true outside board-list mode or when no board is chosen, so the send goes
  // on. Otherwise ChooseSignBoard decides, and false ends the send before any link opens.
  SendTextMessage(main_, MessageSourceOfPage(emergency), {choice, CBDisplay->currentText()}, [this, choice] {
    return main_.Settings.User.FlagMultiComm != 1 || choice < 0 || ChooseSignBoard(main_, choice);
  });
  DataSend->setEnabled(true);
  SendSaveControl->setEnabled(true);
}

// The menu item of the main window that opens the dialog.
void TFormMain::NEntClick() {
  auto* dialog = new TFormEntSet(this);
  // FormCreate must run before the launch, because the constructor only builds the controls and
  // the fixed lists.
  dialog->FormCreate();
  LaunchDialog(*this, OpenTextMessageDialog, dialog, AfterDialog::SaveSettings);
}

void ConnectMessageDialog(TFormMain& form) {
  QObject::connect(form.NEnt, &QAction::triggered, &form, &TFormMain::NEntClick);
}
