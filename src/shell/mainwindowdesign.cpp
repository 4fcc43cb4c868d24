// The main window's controls, built after its design: the toolbar of drop-down buttons with
// their menus, the schedule and preview side with its splitters, and the right column of
// board and data buttons. Object names are the design names.
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include "shell/tformmain.h"

using namespace MainDesign;

namespace {

// Creates a named frame as a child of parent. The default NoFrame gives a bare container; callers
// pass StyledPanel or Box where they want a border.
QFrame* makePanel(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(shape);
  return f;
}

// Autofill must be on, or the palette's Window colour is never painted behind the widget. Only the
// Window role of the widget's current palette is changed, so its other roles stay as they were.
void paintPanel(QWidget* w, const QColor& c) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

// A caption strip along the top of a group panel.
QLabel* makeCaption(QWidget* parent, const char* name, const QString& text = QString()) {
  // The fixed height of kCaptionHeight makes the caption strips of groups, board and schedule one
  // height. The raised panel frame draws the label as a strip.
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setFixedHeight(kCaptionHeight);
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Raised);
  return l;
}

// A group panel of the right column: caption strip on top, buttons placed below it.
QFrame* makeGroup(QWidget* parent, QBoxLayout* column, const char* name, const char* captionName, QLabel** caption,
                  int height) {
  // The panel's height is fixed, so the column layout cannot stretch it. The caption comes back
  // through the out-parameter, so the caller's member, such as Panel10, is set.
  QFrame* panel = makePanel(parent, name, QFrame::StyledPanel);
  panel->setFixedHeight(height);
  auto* l = new QVBoxLayout(panel);
  l->setContentsMargins(0, 0, 0, 0);
  *caption = makeCaption(panel, captionName);
  l->addWidget(*caption);
  // The stretch holds the caption at the top. Buttons are later placed on the panel by
  // setGeometry, outside this layout, so their y offsets (27 and more) are what keeps them below
  // the caption.
  l->addStretch(1);
  column->addWidget(panel);
  return panel;
}

// Works for any widget class with a parent constructor (push buttons, tool buttons and combo boxes
// here). The widget is placed absolutely, outside any layout, and place is in the parent's
// coordinates.
template <class Button>
Button* placeButton(QWidget* parent, const char* name, const QRect& place) {
  auto* b = new Button(parent);
  b->setObjectName(name);
  b->setGeometry(place);
  return b;
}

// Text-only, so the tool button shows its caption with no room kept for an icon.
QToolButton* placeSpeedButton(QWidget* parent, const char* name, const QRect& place) {
  auto* b = placeButton<QToolButton>(parent, name, place);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// Panes cannot be collapsed, so dragging a handle stops at a pane's minimum size instead of hiding
// the pane.
QSplitter* makeSplitter(Qt::Orientation o, QWidget* parent, const char* name) {
  auto* s = new QSplitter(o, parent);
  s->setObjectName(name);
  s->setHandleWidth(kSplitterWidth);
  s->setChildrenCollapsible(false);
  return s;
}

}  // namespace

// Creates every design control and stores it in its member. The order matters: the toolbar loop
// reads the QMenu pointers that the menu loop fills, and mmPreview must exist before it is
// disabled further down. Ends by sizing and centring the window and wiring resizes and splitter
// moves to their handlers.
void TFormMain::BuildDesignControls() {
  // ---- menus, each dropped down by one toolbar button; items in their designed order
  struct Item {
    QAction** slot;  // null: a separator
    const char* name;
    // A hidden item is still created and stored in its member, so other code can reach it even
    // though the menu never shows it.
    bool shown = true;
  };
  struct Menu {
    QMenu** slot;
    const char* name;
    std::vector<Item> items;
  };
  // The loop below fills each slot, so this table must be processed before the toolbar table reads
  // MenuFile and the other menus.
  const Menu menus[] = {
      {&MenuFile,
       "MenuFile",
       {{&mmNew, "mmNew"},
        {&mmOpen, "mmOpen"},
        {&mmSave, "mmSave"},
        {&mmSaveAs, "mmSaveAs"},
        {&mmUSBDrive, "mmUSBDrive"},
        {nullptr, "", false},
        {&mmExit, "mmExit"}}},
      {&MenuEdit,
       "MenuEdit",
       {{&mmAdd, "mmAdd"},
        {&mmDelete, "mmDelete"},
        {&mmModify, "mmModify"},
        {&mmCopy, "mmCopy"},
        {&mmUp, "mmUp"},
        {&mmDown, "mmDown"}}},
      {&MenuSetup,
       "MenuSetup",
       {{&NPort, "NPort"},
        {&NSignMulti, "NSignMulti"},
        {&NDDay, "NDDay", false},
        {&NFormSet, "NFormSet", false},
        {&NProgramSeting, "NProgramSeting"},
        {&NWeatherSet, "NWeatherSet", false},
        {&NControl, "NControl"},
        {&NPowerOnOff, "NPowerOnOff"},
        {&NPLCSet, "NPLCSet", false},
        {&NEtcSeting, "NEtcSeting"},
        {&NTempSetup, "NTempSetup"}}},
      {&MenuFormat,
       "MenuFormat",
       {{&mmText, "mmText"},
        {&mmQualityText, "mmQualityText"},
        {&mmGraphic, "mmGraphic"},
        {&NBoardTime, "NBoardTime"},
        {&NMeasure, "NMeasure"},
        {&mmConverter, "mmConverter", false},
        {&mmBaseball, "mmBaseball"}}},
      {&MenuShow, "MenuShow", {{&mmPreview, "mmPreview"}, {&NLogFile, "NLogFile"}, {&mmIOState, "mmIOState"}}},
      {&MenuOption,
       "MenuOption",
       {{&NGolfData, "NGolfData", false},
        {&NEnv, "NEnv", false},
        {&NGolfColor, "NGolfColor", false},
        {&NDBSetup, "NDBSetup", false},
        {&NSchShow, "NSchShow", false}}},
      {&MenuOnline,
       "MenuOnline",
       {{&mmTransfer, "mmTransfer"},
        {&mmQIRAShow, "mmQIRAShow"},
        {&mmPowerOn, "mmPowerOn"},
        {&mmPowerOff, "mmPowerOff"},
        {&mmTimeSync, "mmTimeSync"},
        {&mmQIRADownLoad, "mmQIRADownLoad", false}}},
      {&MenuQuality,
       "MenuQuality",
       {{&NReceiveTime, "NReceiveTime"},
        {&mmQIRAImage, "mmQIRAImage"},
        {&mmFont, "mmFont"},
        {&NEnt, "NEnt"},
        {&mmFirmwreUpdate, "mmFirmwreUpdate"}}},
      {&MenuHelp, "MenuHelp", {{&NAbout, "NAbout"}}},
  };
  for (const Menu& m : menus) {
    auto* menu = new QMenu(this);
    menu->setObjectName(m.name);
    *m.slot = menu;
    for (const Item& i : m.items) {
      // addSeparator also returns a QAction, so the visibility step covers separators too. The one
      // separator, in MenuFile, is marked not shown, so no divider appears above mmExit.
      QAction* a = i.slot ? menu->addAction(QString()) : menu->addSeparator();
      if (i.slot) {
        a->setObjectName(i.name);
        *i.slot = a;
      }
      a->setVisible(i.shown);
    }
  }
  // Captions of the design that no language text replaces.
  NPLCSet->setText(QStringLiteral("PLC 설정"));
  mmBaseball->setText(QStringLiteral("야구경기"));

  // ---- toolbar: nine drop-down buttons side by side (the option layout closes up the gaps)
  ToolbarMain = new QToolBar(this);
  ToolbarMain->setObjectName("ToolbarMain");
  // Fixed in place: the toolbar cannot be dragged to another edge or torn off into a window of its
  // own.
  ToolbarMain->setMovable(false);
  ToolbarMain->setFloatable(false);
  ToolbarMain->setFixedHeight(kToolbarHeight);
  // Right-clicking the toolbar offers no menu, so the user cannot hide it that way.
  ToolbarMain->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, ToolbarMain);
  // Pairs each toolbar button member with its menu. NOption drops down MenuSetup and NSchedule
  // drops down MenuOption, so button names do not match menu names. toolNames must keep the same
  // order as this table.
  const std::pair<QToolButton**, QMenu*> toolButtons[] = {
      {&NFile, MenuFile},     {&NEdit, MenuEdit},     {&NOption, MenuSetup},   {&NFormat, MenuFormat},
      {&NShow, MenuShow},     {&NSchedule, MenuOption}, {&NOnline, MenuOnline}, {&NQuality, MenuQuality},
      {&NHelp, MenuHelp}};
  const char* toolNames[] = {"NFile", "NEdit", "NOption", "NFormat", "NShow", "NSchedule", "NOnline", "NQuality", "NHelp"};
  int left = 0;
  // Nine is the length of both arrays. Each button is an absolutely placed child that starts
  // kToolButtonWidth to the right of the one before (i = 3 starts at 3 × kToolButtonWidth) and is
  // centred vertically in kToolbarHeight.
  for (int i = 0; i < 9; ++i) {
    QToolButton* b = placeSpeedButton(ToolbarMain, toolNames[i],
                                      QRect(left, (kToolbarHeight - kToolButtonHeight) / 2, kToolButtonWidth,
                                            kToolButtonHeight));
    b->setMenu(toolButtons[i].second);
    // A press anywhere on the button opens its menu; there is no separate arrow part.
    b->setPopupMode(QToolButton::InstantPopup);
    b->setAutoRaise(true);
    *toolButtons[i].first = b;
    left += kToolButtonWidth;
  }
  // Every item of MenuOption, the menu of this button, is also created hidden.
  NSchedule->hide();

  // ---- client: schedule and preview side | Splitter1 | right column
  auto* central = new QWidget(this);
  central->setObjectName("ClientArea");
  setCentralWidget(central);
  auto* outer = new QHBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  Splitter1 = makeSplitter(Qt::Horizontal, central, "Splitter1");
  outer->addWidget(Splitter1);
  PanelSG = makePanel(Splitter1, "PanelSG");
  PanelBitBtn = makePanel(Splitter1, "PanelBitBtn");
  PanelBitBtn->setMinimumWidth(kRightColumnMin);
  // Only the schedule and preview side grows when the window widens; the right column keeps its
  // width.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  // The starting split gives the right column its minimum width and gives the left side the rest
  // of kWindowWidth less one handle.
  Splitter1->setSizes({kWindowWidth - kRightColumnMin - kSplitterWidth, kRightColumnMin});

  // PanelSG: preview, Splitter2, schedule, play-control row, Splitter4, log.
  auto* sgLayout = new QVBoxLayout(PanelSG);
  sgLayout->setContentsMargins(0, 0, 0, 0);
  // Splitter4 divides the upper part (preview, schedule, play row) from the log below it.
  Splitter4 = makeSplitter(Qt::Vertical, PanelSG, "Splitter4");
  sgLayout->addWidget(Splitter4);
  auto* upper = new QWidget(Splitter4);
  upper->setObjectName("PanelSGUpper");
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->setSpacing(0);
  // Splitter2 sits inside upper rather than being a pane of Splitter4. The play-control row can
  // then be laid out beneath it without becoming a splitter pane.
  Splitter2 = makeSplitter(Qt::Vertical, upper, "Splitter2");
  upperLayout->addWidget(Splitter2, 1);
  PanelPreView = makePanel(Splitter2, "PanelPreView", QFrame::NoFrame);
  PanelSchedule = makePanel(Splitter2, "PanelSchedule");
  paintPanel(PanelSchedule, Qt::white);
  // Extra height goes to the schedule; the preview keeps its size.
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);
  PanelPreviewButton = makePanel(upper, "PanelPreviewButton");
  PanelPreviewButton->hide();
  upperLayout->addWidget(PanelPreviewButton);
  PanelLog = makePanel(Splitter4, "PanelLog");
  Splitter4->setStretchFactor(0, 1);
  Splitter4->setStretchFactor(1, 0);
  // The log starts at kLogPanelHeight. The upper part gets the rest of the window height below the
  // toolbar, less one handle.
  Splitter4->setSizes({kWindowHeight - kToolbarHeight - kLogPanelHeight - kSplitterWidth, kLogPanelHeight});

  // Preview area: the board frame, and the board information at its right edge (Splitter3).
  auto* pvLayout = new QHBoxLayout(PanelPreView);
  pvLayout->setContentsMargins(0, 0, 0, 0);
  Splitter3 = makeSplitter(Qt::Horizontal, PanelPreView, "Splitter3");
  pvLayout->addWidget(Splitter3);
  PanelBoardMain = makePanel(Splitter3, "PanelBoardMain");
  TePanel1 = makePanel(Splitter3, "TePanel1", QFrame::StyledPanel);
  // The information panel keeps a fixed width, and Splitter3 gives any spare width to the board
  // frame.
  TePanel1->setFixedWidth(160);
  Splitter3->setStretchFactor(0, 1);
  Splitter3->setStretchFactor(1, 0);
  auto* boardLayout = new QVBoxLayout(PanelBoardMain);
  boardLayout->setContentsMargins(0, 0, 0, 0);
  boardLayout->setSpacing(0);
  PanelShowName = makeCaption(PanelBoardMain, "PanelShowName");
  boardLayout->addWidget(PanelShowName);
  PanelBoardScroll = new QScrollArea(PanelBoardMain);
  PanelBoardScroll->setObjectName("PanelBoardScroll");
  PanelBoardScroll->setFrameShape(QFrame::NoFrame);
  // Not resizable, so the holder keeps the size it is given, and a board larger than the view can
  // be scrolled.
  PanelBoardScroll->setWidgetResizable(false);
  // Created without a parent; setWidget below makes it a child of the scroll area.
  PanelBoardHolder = new QWidget;
  PanelBoardHolder->setObjectName("PanelBoardHolder");
  PanelBoardScroll->setWidget(PanelBoardHolder);
  boardLayout->addWidget(PanelBoardScroll, 1);
  PBoardSide = makePanel(PanelBoardHolder, "PBoardSide", QFrame::Box);  // placed by FormResize
  PanelPreMain = makePanel(PBoardSide, "PanelPreMain");
  // Three board panels share PanelPreMain, each with a black background. Only PanelBoard starts
  // visible; the medium and small ones are hidden.
  PanelBoard = makePanel(PanelPreMain, "PanelBoard");
  paintPanel(PanelBoard, Qt::black);
  PanelMidBoard = makePanel(PanelPreMain, "PanelMidBoard");
  paintPanel(PanelMidBoard, Qt::black);
  PanelMidBoard->hide();
  PanelSmlBoard = makePanel(PanelPreMain, "PanelSmlBoard");
  paintPanel(PanelSmlBoard, Qt::black);
  PanelSmlBoard->hide();
  auto* infoLayout = new QVBoxLayout(TePanel1);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  pQIRAInfor = makeCaption(TePanel1, "pQIRAInfor", QStringLiteral("데이터 정보"));
  // paintPanel sets the caption's background first. The block below then changes the same
  // palette's WindowText, so the background colour is kept.
  paintPanel(pQIRAInfor, QColor(0x33, 0x55, 0x88));
  {
    QPalette p = pQIRAInfor->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    pQIRAInfor->setPalette(p);
    QFont f = pQIRAInfor->font();
    f.setBold(true);
    pQIRAInfor->setFont(f);
  }
  infoLayout->addWidget(pQIRAInfor);
  laQIRAInfor = new QLabel(TePanel1);
  laQIRAInfor->setObjectName("laQIRAInfor");
  // The label's size is fixed and it is centred in the fixed-width panel, so text longer than 144
  // × 122 is cut off rather than widening the panel.
  laQIRAInfor->setFixedSize(144, 122);
  laQIRAInfor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  infoLayout->addWidget(laQIRAInfor, 0, Qt::AlignHCenter);
  infoLayout->addStretch(1);

  // Play-control row of the preview (stays hidden; the start-up and FormResize place it).
  auto playButton = [&](auto* button, const char* name) {
    button->setParent(PanelPreviewButton);
    button->setObjectName(name);
    button->setFixedSize(32, 24);
    return button;
  };
  SpeedButtonPlay = playButton(new QToolButton, "SpeedButtonPlay");
  BitBtnFirst = playButton(new QPushButton, "BitBtnFirst");
  BitBtnPrev = playButton(new QPushButton, "BitBtnPrev");
  BitBtnNext = playButton(new QPushButton, "BitBtnNext");
  BitBtnLast = playButton(new QPushButton, "BitBtnLast");
  SpeedButtonSlide = playButton(new QToolButton, "SpeedButtonSlide");

  // Schedule: caption strip, column header strip, grid, button panel.
  auto* schLayout = new QVBoxLayout(PanelSchedule);
  schLayout->setContentsMargins(0, 0, 0, 0);
  schLayout->setSpacing(0);
  PanelSchName = makeCaption(PanelSchedule, "PanelSchName");
  schLayout->addWidget(PanelSchName);
  pnKindName = makePanel(PanelSchedule, "pnKindName");
  pnKindName->setFixedHeight(kCaptionHeight);
  pnKindName->hide();
  schLayout->addWidget(pnKindName);
  // The four column captions are children of pnKindName outside any layout. Like their hidden
  // strip, they start at its top-left corner.
  pnNo = makeCaption(pnKindName, "pnNo");
  pnFileKind = makeCaption(pnKindName, "pnFileKind");
  pnLarge = makeCaption(pnKindName, "pnLarge");
  pnSmall = makeCaption(pnKindName, "pnSmall");
  // Starts with one row and nine columns. Row numbers are hidden, and the grid itself starts
  // hidden.
  StringGrid = new QTableWidget(1, 9, PanelSchedule);
  StringGrid->setObjectName("StringGrid");
  StringGrid->verticalHeader()->hide();
  StringGrid->hide();
  schLayout->addWidget(StringGrid, 1);
  PanelSchButton = makePanel(PanelSchedule, "PanelSchButton");
  PanelSchButton->setFixedHeight(kSchButtonPanelHeight);
  schLayout->addWidget(PanelSchButton);
  // Only the row is set here. Every schedule button starts at x = 0, on kSchButtonRow1 or
  // kSchButtonRow2.
  auto schButton = [&](const char* name, int row) {
    return placeButton<QPushButton>(PanelSchButton, name,
                                    QRect(0, row, kSchButtonWidth, kSchButtonHeight));
  };
  BNew = schButton("BNew", kSchButtonRow1);
  BOpen = schButton("BOpen", kSchButtonRow1);
  BUp = schButton("BUp", kSchButtonRow1);
  BAdd = schButton("BAdd", kSchButtonRow1);
  BDelete = schButton("BDelete", kSchButtonRow1);
  BClose = schButton("BClose", kSchButtonRow1);
  BClose->hide();
  BSave = schButton("BSave", kSchButtonRow2);
  BSaveAs = schButton("BSaveAs", kSchButtonRow2);
  BDown = schButton("BDown", kSchButtonRow2);
  BModify = schButton("BModify", kSchButtonRow2);
  BDupe = schButton("BDupe", kSchButtonRow2);
  SendForm = schButton("SendForm", kSchButtonRow2);
  SendForm->hide();
  // Two rows high; its caption may wrap.
  BLogClear = placeButton<QPushButton>(PanelSchButton, "BLogClear", QRect(0, kSchButtonRow1, 83, 77));

  // Communication log.
  auto* logLayout = new QHBoxLayout(PanelLog);
  logLayout->setContentsMargins(0, 0, 0, 0);
  RichEditLog = new QTextEdit(PanelLog);
  RichEditLog->setObjectName("RichEditLog");
  // Read-only with no wrapping, so long log lines scroll sideways instead of breaking.
  RichEditLog->setReadOnly(true);
  RichEditLog->setLineWrapMode(QTextEdit::NoWrap);
  logLayout->addWidget(RichEditLog);

  // Right column: exit, board operations, data editing, logo.
  auto* column = new QVBoxLayout(PanelBitBtn);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Centres a kColumnButtonWidth control in the column's minimum width. A difference of 20 between
  // the two, for example, gives x = 10.
  const int x = (kRightColumnMin - kColumnButtonWidth) / 2;
  PanelEdit = makeGroup(PanelBitBtn, column, "PanelEdit", "Panel10", &Panel10, 90);
  BitBtnPClose = placeButton<QPushButton>(PanelEdit, "BitBtnPClose", QRect(x, 27, kColumnButtonWidth, 58));
  // A caption-less strip along the bottom of the panel; its clicks show and hide NEnt (launchers).
  Label2 = new QLabel(PanelEdit);
  Label2->setObjectName("Label2");
  Label2->setFixedHeight(4);
  // Added after the group's stretch, so the thin strip sits on the panel's bottom edge.
  PanelEdit->layout()->addWidget(Label2);
  PanelControl = makeGroup(PanelBitBtn, column, "PanelControl", "Panel14", &Panel14, 316);
  // Several controls share one rectangle: the two combo boxes, the two transfer buttons,
  // BitBtnQIRASetup and BReset, and BtnFrame and BitBtnCDMA. In each button pair the second one
  // starts hidden.
  cbSign = placeButton<QComboBox>(PanelControl, "cbSign", QRect(x, 30, kColumnButtonWidth, 24));
  cbQIDRAddress = placeButton<QComboBox>(PanelControl, "cbQIDRAddress", QRect(x, 30, kColumnButtonWidth, 24));
  SpeedButtonSchTransfer = placeSpeedButton(PanelControl, "SpeedButtonSchTransfer", QRect(x, 60, kColumnButtonWidth, 60));
  SpeedButtonFileTransfer = placeSpeedButton(PanelControl, "SpeedButtonFileTransfer", QRect(x, 60, kColumnButtonWidth, 60));
  SpeedButtonFileTransfer->hide();
  SpeedButtonLEDScreen = placeSpeedButton(PanelControl, "SpeedButtonLEDScreen", QRect(x, 122, kColumnButtonWidth, 62));
  SpeedButtonLEDScreen->setCheckable(true);
  // The preview toggle starts unchecked and disabled, and so does mmPreview in the Show menu.
  // Preview cannot be started from either place until something enables them.
  SpeedButtonPreview = placeSpeedButton(PanelControl, "SpeedButtonPreview", QRect(x, 187, kColumnButtonWidth, 60));
  SpeedButtonPreview->setCheckable(true);
  SpeedButtonPreview->setChecked(false);
  SpeedButtonPreview->setEnabled(false);
  mmPreview->setEnabled(false);
  BitBtnQIRASetup = placeButton<QPushButton>(PanelControl, "BitBtnQIRASetup", QRect(x, 249, kColumnButtonWidth, 62));
  BReset = placeButton<QPushButton>(PanelControl, "BReset", QRect(x, 249, kColumnButtonWidth, 62));
  BReset->hide();
  Panel3 = makeGroup(PanelBitBtn, column, "Panel3", "Panel4", &Panel4, 343);
  BitBtnText = placeButton<QPushButton>(Panel3, "BitBtnText", QRect(x, 27, kColumnButtonWidth, 60));
  BitBtnQualityText = placeButton<QPushButton>(Panel3, "BitBtnQualityText", QRect(x, 90, kColumnButtonWidth, 60));
  BtnGrapic = placeButton<QPushButton>(Panel3, "BtnGrapic", QRect(x, 152, kColumnButtonWidth, 60));
  BtnInfor = placeButton<QPushButton>(Panel3, "BtnInfor", QRect(x, 215, kColumnButtonWidth, 60));
  BtnFrame = placeButton<QPushButton>(Panel3, "BtnFrame", QRect(x, 277, kColumnButtonWidth, 60));
  BitBtnCDMA = placeButton<QPushButton>(Panel3, "BitBtnCDMA", QRect(x, 277, kColumnButtonWidth, 60));
  BitBtnCDMA->hide();
  Panel1 = makeGroup(PanelBitBtn, column, "Panel1", "Panel6", &Panel6, 90);
  // A layout skips hidden widgets, so the stretch below takes the space of this group.
  Panel1->hide();
  column->addStretch(1);

  // The window: client area at its design size, centred on the screen, never narrower than
  // the right column and the schedule buttons need.
  setMinimumWidth(kWindowMinWidth);
  resize(kWindowWidth, kWindowHeight);
  // With no primary screen the window is left where Qt puts it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(kWindowWidth / 2, kWindowHeight / 2));
  // Includes PanelPreviewButton, which stays hidden.
  RunOnResize(this, {PanelSchButton, PanelBoardMain, PanelBitBtn, StringGrid, PanelPreviewButton},
              [this] { FormResize(); });
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
  connect(Splitter2, &QSplitter::splitterMoved, this, [this] { Splitter2Moved(); });
  // Splitter3 has no handler of its own and reruns FormResize, while Splitter4 shares Splitter2's
  // handler.
  connect(Splitter3, &QSplitter::splitterMoved, this, [this] { FormResize(); });
  connect(Splitter4, &QSplitter::splitterMoved, this, [this] { Splitter2Moved(); });
}
