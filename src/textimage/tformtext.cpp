// The text-image editor's window: its controls and captions, the two modes, the layout of the
// panes, the screen kinds, the page and side spins and the tracking of the active pane.
#include "textimage/tformtext.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/appdir.h"
#include "platform/fontmap.h"
#include "platform/richtextfile.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/texteditorrules.h"
#include "textimage/tformtextimage.h"
#include "textimage/updown.h"

using TextEditorRules::SetupOf;

namespace {

// Side of one module in pixels; widths and heights elsewhere are module counts times this, e.g. a
// board 6 modules wide is 96 pixels, and Label6 shows the same factor as " X 16".
constexpr int kModule = 16;
// Line width of Panel1's frame and the inset of pane 1 inside it; ArrangeEditor also counts it
// four times in the panels' height.
constexpr int kPanelBorder = 2;
// Floor for the panes' client width in ArrangeEditor, so a narrow board still gets a usable
// window.
constexpr int kMinimumPanesWidth = 474;
// The four board colours; black is each pane's starting background and yellow the starting text
// colour.
const QColor kLedRed(255, 0, 0);
const QColor kLedGreen(0, 255, 0);
const QColor kLedYellow(255, 255, 0);
const QColor kLedBlack(0, 0, 0);

// Caption lookup through the main window's language table; without a main window every caption and
// hint comes out empty.
QString text(const char* key) { return FormMain ? FormMain->LangText(QLatin1String(key)) : QString(); }

// A styled bar whose row takes the bar's controls left to right; finishBar must come after the
// last control so the stretch pushes them all to the left.
QFrame* makeBar(QWidget* parent, const char* name) {
  auto* bar = new QFrame(parent);
  bar->setObjectName(QLatin1String(name));
  bar->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(3, 2, 3, 2);
  row->setSpacing(3);
  return bar;
}

// The cast holds only for bars made by makeBar, whose layout is a QHBoxLayout.
void finishBar(QFrame* bar) { static_cast<QHBoxLayout*>(bar->layout())->addStretch(1); }

// Adds the widget to the bar's row and hands it back, so creation and assignment stay on one line.
template <typename T>
T* add(QFrame* bar, T* widget) {
  bar->layout()->addWidget(widget);
  return widget;
}

// SP_CustomBase marks "no icon": with it the caption is the button's text, otherwise the style's
// standard icon is shown and the caption is ignored. NoFocus keeps keyboard focus in the pane
// being edited when a button is clicked.
QToolButton* toolButton(QFrame* bar, const char* name, const QString& caption, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QLatin1String(name));
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  if (icon != QStyle::SP_CustomBase) {
    b->setIcon(bar->style()->standardIcon(icon));
  } else {
    b->setText(caption);
  }
  b->setMinimumSize(24, 24);
  bar->layout()->addWidget(b);
  return b;
}

QLabel* label(QFrame* bar, const char* name) {
  auto* l = new QLabel(bar);
  l->setObjectName(QLatin1String(name));
  bar->layout()->addWidget(l);
  return l;
}

QLineEdit* edit(QFrame* bar, const char* name, int width) {
  auto* e = new QLineEdit(bar);
  e->setObjectName(QLatin1String(name));
  e->setFixedWidth(width);
  bar->layout()->addWidget(e);
  return e;
}

// The spin's first position is set with its signals blocked, so building the controls raises no
// changed or clicked handler before the editor is ready.
TUpDown* upDown(QFrame* bar, QLineEdit* associate, const char* name, int minimum, int maximum, int position) {
  auto* u = new TUpDown(associate, bar);
  u->setObjectName(QLatin1String(name));
  u->setRange(minimum, maximum);
  {
    const QSignalBlocker quiet(u);
    u->setPosition(position);
  }
  bar->layout()->addWidget(u);
  return u;
}

// Scroll bars are off and the document margin is zero, so the text is laid out over exactly the
// pane's rectangle, which ArrangeEditor sizes in whole modules.
QTextEdit* makePane(QWidget* parent, const char* name) {
  auto* pane = new QTextEdit(parent);
  pane->setObjectName(QLatin1String(name));
  pane->setFrameShape(QFrame::NoFrame);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->document()->setDocumentMargin(0);
  pane->setAcceptRichText(true);
  QFont font(QStringLiteral("굴림체"));
  font.setPixelSize(12);
  pane->setFont(font);
  return pane;
}

}  // namespace

// A clickable colour swatch: the background is the colour, and the caption text is white only on
// black so it stays readable on every swatch.
TColourLabel::TColourLabel(const QColor& colour, QWidget* parent) : QLabel(parent), Colour(colour) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::WindowText, colour == QColor(0, 0, 0) ? Qt::white : Qt::black);
  setPalette(p);
  setFixedSize(20, 20);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::Box);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

// A press calls onClick when one is set; BuildControls sets it for each of the eight swatches.
void TColourLabel::mousePressEvent(QMouseEvent*) {
  if (onClick) onClick();
}

// Order matters: the board settings are read first because BuildControls sizes UpDownSize from
// ModuleWidth, captions need the built widgets, and FormCreate runs last on the finished window.
TFormText::TFormText(QWidget* owner) : QDialog(owner) {
  FontMap::install();
  setObjectName(QStringLiteral("FormText"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  if (FormMain) {
    EditorMode = FormMain->Run.TextEditorMode;
    // Module counts are clamped to at least 1, so spin ranges and pane sizes never become zero or
    // negative.
    ModuleWidth = std::max(1, FormMain->Settings.Main.ModuleWidth);
    ModuleHeight = std::max(1, FormMain->Settings.Main.ModuleHeight);
    DivisionHeight = FormMain->Settings.Main.DivisionHeight;
    AppDir = FormMain->Folders.AppDir;
    TextDir = FormMain->Folders.TextDir;
    ImageDir = FormMain->Folders.ImageDir;
    SysDir = FormMain->Folders.SysDir;
    // The window takes the main window's font.
    setFont(FormMain->font());
  }
  // Without a main window, or with an empty folder from it, the program's own folder is used.
  if (AppDir.isEmpty()) AppDir = ProgramFolder::AppDir();

  // Returns the chosen path and the 1-based number of the chosen filter; on cancel the path stays
  // empty. Choosing the D-Day filter gives indexOf 1, so filterIndex 2; a filter not in the list
  // gives -1 + 1 = 0.
  AskOpenFile = [this](const QString& folder, const QString& current) {
    QFileDialog dialog(this, QStringLiteral("Select Text Data"), folder);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = {QStringLiteral("Text File (*.lag)"), QStringLiteral("D-Day File (DDay.lag2)"),
                                 QStringLiteral("All files (*.lag)")};
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("lag"));
    // Only the file name of the current file is proposed; the folder comes from the dialog's start
    // folder.
    dialog.selectFile(QFileInfo(current).fileName());
    OpenChoice choice;
    if (dialog.exec() == QDialog::Accepted) {
      choice.path = dialog.selectedFiles().value(0);
      choice.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    }
    return choice;
  };
  // Returns the chosen path, or an empty string when the dialog is cancelled.
  AskSaveFile = [this](const QString& folder, const QString& proposed) {
    QFileDialog dialog(this, QStringLiteral("Text Data File Save"), folder);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Text File (*.lag)"), QStringLiteral("All files (*.lag)")});
    dialog.setDefaultSuffix(QStringLiteral("lag"));
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  // Offers BMP and JPG in either letter case; an empty string means cancelled.
  AskPictureFile = [this](const QString& folder) {
    QFileDialog dialog(this, QStringLiteral("Select Image File"), folder);
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("All files (*.bmp *.jpg *.BMP *.JPG)"), QStringLiteral("BMP File (*.bmp *.BMP)"),
                           QStringLiteral("JPG File (*.jpg *.JPG)")});
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };

  BuildControls();
  ApplyCaptions();

  // Untitled, all panes black with yellow text, pane 1's font remembered as the default font.
  SetCurrentFileName(kUntitledName);
  // The title shows the untitled name, but no file counts as opened yet.
  OpenedFileName.clear();
  // Every one of the three panes starts black with the typing colour, including the two hidden
  // ones, so showing them later needs no extra setup.
  for (int k = 0; k < 3; ++k) {
    SetPaneBackground(k, kLedBlack);
    PrepareTypingFormat(Pane(k));
  }
  // The default family is whatever makePane gave pane 1; size 9 points matches the 12-pixel pane
  // font at 96 dots per inch.
  DefaultFontName = RichEdit->font().family();
  DefaultFontSize = 9;
  DefaultFontColour = kLedYellow;
  ActivePane = 0;
  // The X offset controls stay hidden, though UpDownX still writes Layout.XOffset when it changes.
  Label1->hide();
  Edit3->hide();
  UpDownX->hide();
  FormCreate();
}

TFormText::~TFormText() = default;

void TFormText::BuildControls() {
  // One column holds the bars from top to bottom and the scrolling image area last, which alone
  // takes the extra height.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // CoolBarMain: the file and edit menus.
  CoolBarMain = new QFrame(this);
  CoolBarMain->setObjectName(QStringLiteral("CoolBarMain"));
  auto* coolRow = new QHBoxLayout(CoolBarMain);
  coolRow->setContentsMargins(0, 0, 0, 0);
  ToolBarMain = makeBar(CoolBarMain, "ToolBarMain");
  ToolBarMain->setFrameShape(QFrame::NoFrame);
  coolRow->addWidget(ToolBarMain);
  // InstantPopup opens the menu on a press; tbParagraph gets no menu and is hidden below.
  auto menuButton = [this](const char* name, QMenu* menu) {
    auto* b = new QToolButton(ToolBarMain);
    b->setObjectName(QLatin1String(name));
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    ToolBarMain->layout()->addWidget(b);
    return b;
  };
  // Actions belong to the dialog, and each is added to its menu in the order created.
  auto action = [this](QMenu* menu, const char* name) {
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    menu->addAction(a);
    return a;
  };
  pmFile = new QMenu(this);
  pmFile->setObjectName(QStringLiteral("pmFile"));
  NNew = action(pmFile, "NNew");
  NOpen = action(pmFile, "NOpen");
  NSave = action(pmFile, "NSave");
  NSaveAs = action(pmFile, "NSaveAs");
  pmFile->addSeparator();
  NExit = action(pmFile, "NExit");
  pmEdit = new QMenu(this);
  pmEdit->setObjectName(QStringLiteral("pmEdit"));
  NUndo = action(pmEdit, "NUndo");
  pmEdit->addSeparator();
  NCut = action(pmEdit, "NCut");
  NCopy = action(pmEdit, "NCopy");
  NPaste = action(pmEdit, "NPaste");
  pmOption = new QMenu(this);
  pmOption->setObjectName(QStringLiteral("pmOption"));
  NDDay = action(pmOption, "NDDay");
  // Checkable but hidden; its checked state is what DDayMode reports.
  NDDay->setCheckable(true);
  NDDay->setVisible(false);
  tbFile = menuButton("tbFile", pmFile);
  tbEdit = menuButton("tbEdit", pmEdit);
  tbParagraph = menuButton("tbParagraph", nullptr);
  tbOption = menuButton("tbOption", pmOption);
  tbParagraph->hide();
  tbOption->hide();
  finishBar(ToolBarMain);
  column->addWidget(CoolBarMain);

  // ToolBar: file, clipboard, undo, style and alignment buttons.
  ToolBar = makeBar(this, "ToolBar");
  ToolButtonNew = toolButton(ToolBar, "ToolButtonNew", QString(), QStyle::SP_FileIcon);
  ToolButtonOpen = toolButton(ToolBar, "ToolButtonOpen", QString(), QStyle::SP_DialogOpenButton);
  ToolButtonSave = toolButton(ToolBar, "ToolButtonSave", QString(), QStyle::SP_DialogSaveButton);
  ToolButtonSaveAs = toolButton(ToolBar, "ToolButtonSaveAs", QStringLiteral("…"));
  ToolButtonUndo = toolButton(ToolBar, "ToolButtonUndo", QStringLiteral("↶"));
  ToolButtonRedo = toolButton(ToolBar, "ToolButtonRedo", QStringLiteral("↷"));
  ToolButtonCut = toolButton(ToolBar, "ToolButtonCut", QStringLiteral("✂"));
  ToolButtonCopy = toolButton(ToolBar, "ToolButtonCopy", QStringLiteral("❐"));
  ToolButtonPaste = toolButton(ToolBar, "ToolButtonPaste", QStringLiteral("📋"));
  ToolButtonPaste->setText(QStringLiteral("⇲"));
  ToolButtonBold = toolButton(ToolBar, "ToolButtonBold", QStringLiteral("B"));
  ToolButtonItalic = toolButton(ToolBar, "ToolButtonItalic", QStringLiteral("I"));
  ToolButtonUnderline = toolButton(ToolBar, "ToolButtonUnderline", QStringLiteral("U"));
  ToolButtonAlignLeft = toolButton(ToolBar, "ToolButtonAlignLeft", QStringLiteral("⫷"));
  ToolButtonAlignCenter = toolButton(ToolBar, "ToolButtonAlignCenter", QStringLiteral("≡"));
  ToolButtonAlignRight = toolButton(ToolBar, "ToolButtonAlignRight", QStringLiteral("⫸"));
  ToolButtonAlignLeft->setText(QStringLiteral("⇤"));
  ToolButtonAlignRight->setText(QStringLiteral("⇥"));
  {
    QFont f = ToolButtonBold->font();
    f.setBold(true);
    ToolButtonBold->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    ToolButtonItalic->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    ToolButtonUnderline->setFont(f);
  }
  // Checkable so that PaneSelectionChange can show the style and alignment at the cursor.
  for (QToolButton* b : {ToolButtonBold, ToolButtonItalic, ToolButtonUnderline, ToolButtonAlignLeft,
                         ToolButtonAlignCenter, ToolButtonAlignRight})
    b->setCheckable(true);
  finishBar(ToolBar);
  column->addWidget(ToolBar);

  // ToolBar1: font, size and the four text and background colours.
  ToolBar1 = makeBar(this, "ToolBar1");
  // Editable so a family can be typed, but NoInsert keeps typed names out of the list; the choice
  // is applied through the activated signal.
  FontName = add(ToolBar1, new QComboBox(ToolBar1));
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setEditable(true);
  FontName->setInsertPolicy(QComboBox::NoInsert);
  FontName->setFixedWidth(140);
  FontSize = edit(ToolBar1, "FontSize", 44);
  // Font size spin; its first position 9 matches DefaultFontSize.
  UpDown = upDown(ToolBar1, FontSize, "UpDown", TextEditorRules::kMinFontSize, TextEditorRules::kMaxFontSize, 9);
  ToolBar1->layout()->addItem(new QSpacerItem(10, 1));
  Label9 = label(ToolBar1, "Label9");
  auto colourLabel = [this](const char* name, const QColor& colour) {
    auto* l = new TColourLabel(colour, ToolBar1);
    l->setObjectName(QLatin1String(name));
    ToolBar1->layout()->addWidget(l);
    return l;
  };
  laFRed = colourLabel("laFRed", kLedRed);
  laFGreen = colourLabel("laFGreen", kLedGreen);
  laFYellow = colourLabel("laFYellow", kLedYellow);
  laFBlack = colourLabel("laFBlack", kLedBlack);
  ToolBar1->layout()->addItem(new QSpacerItem(10, 1));
  Label10 = label(ToolBar1, "Label10");
  laBRed = colourLabel("laBRed", kLedRed);
  laBGreen = colourLabel("laBGreen", kLedGreen);
  laBYellow = colourLabel("laBYellow", kLedYellow);
  laBBlack = colourLabel("laBBlack", kLedBlack);
  finishBar(ToolBar1);
  column->addWidget(ToolBar1);

  // ToolBar2: offsets, symbol, preview, exit, and the simple mode's page count.
  ToolBar2 = makeBar(this, "ToolBar2");
  Label1 = label(ToolBar2, "Label1");
  Edit3 = edit(ToolBar2, "Edit3", 40);
  // Offsets may go negative; the spins' changed signals store them straight into Layout.
  UpDownX = upDown(ToolBar2, Edit3, "UpDownX", -999, 999, 0);
  Label2 = label(ToolBar2, "Label2");
  Edit4 = edit(ToolBar2, "Edit4", 40);
  UpDownY = upDown(ToolBar2, Edit4, "UpDownY", -999, 999, 0);
  Label8 = label(ToolBar2, "Label8");
  ToolButtonSymbol = toolButton(ToolBar2, "ToolButtonSymbol", QString());
  SBPreview = toolButton(ToolBar2, "SBPreview", QString());
  SBCheck = toolButton(ToolBar2, "SBCheck", QString());
  SBCheck->hide();
  SBExit = toolButton(ToolBar2, "SBExit", QString());
  for (QToolButton* b : {SBPreview, SBCheck, SBExit}) {
    b->setFixedWidth(80);
    b->setAutoRaise(false);
  }
  Label11 = label(ToolBar2, "Label11");
  Edit6 = edit(ToolBar2, "Edit6", 30);
  // The simple mode's page spin; UpDownCnt in ToolBar3 is the advanced mode's one, and PageSpin
  // picks between them by EditorMode.
  UpDownCnt2 = upDown(ToolBar2, Edit6, "UpDownCnt2", 1, 9, 1);
  finishBar(ToolBar2);
  column->addWidget(ToolBar2);

  // ToolBar3 (advanced): pages and side width.
  ToolBar3 = makeBar(this, "ToolBar3");
  Label4 = label(ToolBar3, "Label4");
  Edit1 = edit(ToolBar3, "Edit1", 30);
  UpDownCnt = upDown(ToolBar3, Edit1, "UpDownCnt", 1, 9, 1);
  ToolBar3->layout()->addItem(new QSpacerItem(16, 1));
  Label5 = label(ToolBar3, "Label5");
  Edit2 = edit(ToolBar3, "Edit2", 30);
  // Side width in modules, from 1 to the board's width and starting at the full width;
  // ApplyKindControls narrows the range per kind.
  UpDownSize = upDown(ToolBar3, Edit2, "UpDownSize", 1, ModuleWidth, ModuleWidth);
  Label6 = label(ToolBar3, "Label6");
  Label6->setText(QStringLiteral(" X 16"));
  finishBar(ToolBar3);
  column->addWidget(ToolBar3);

  // ToolBar5 (advanced): the screen kinds, three columns, each item carrying its kind.
  ToolBar5 = makeBar(this, "ToolBar5");
  rgFormKind = add(ToolBar5, new QGroupBox(ToolBar5));
  rgFormKind->setObjectName(QStringLiteral("rgFormKind"));
  auto* grid = new QGridLayout(rgFormKind);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(0);
  // Exclusive group whose button ids are the screen kinds themselves; ApplyCaptions adds the
  // items.
  FormKindButtons = new QButtonGroup(this);
  FormKindButtons->setExclusive(true);
  finishBar(ToolBar5);
  column->addWidget(ToolBar5);

  // ToolBar4 (advanced): the picture of the picture kinds.
  ToolBar4 = makeBar(this, "ToolBar4");
  Label7 = label(ToolBar4, "Label7");
  Edit5 = edit(ToolBar4, "Edit5", 220);
  SpeedButtonPath = toolButton(ToolBar4, "SpeedButtonPath", QStringLiteral("..."));
  SpeedButtonPath->setAutoRaise(false);
  finishBar(ToolBar4);
  column->addWidget(ToolBar4);

  // Panel2 (in a scroll area for images wider than the screen): Panel1 with the panes and the
  // preview below it.
  ScrollPanel2 = new QScrollArea(this);
  // widgetResizable is false so Panel2 keeps the size ArrangeEditor gives it, and the area scrolls
  // when that is larger than the window.
  ScrollPanel2->setObjectName(QStringLiteral("ScrollPanel2"));
  ScrollPanel2->setFrameShape(QFrame::NoFrame);
  ScrollPanel2->setWidgetResizable(false);
  Panel2 = new QFrame;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  ScrollPanel2->setWidget(Panel2);
  column->addWidget(ScrollPanel2, 1);
  // The preview sits in Panel2, below Panel1; ArrangeEditor places it.
  ImagePreview = new TextImagePictureView(Panel2);
  ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
  Panel1 = new QFrame(Panel2);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // A yellow frame of 2 pixels on black (drawn by the frame itself: a style sheet would take
  // the panes' own background colours back whenever their focus changes).
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel1->setLineWidth(kPanelBorder);
  Panel1->setAutoFillBackground(true);
  {
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, kLedBlack);
    p.setColor(QPalette::WindowText, kLedYellow);
    Panel1->setPalette(p);
  }
  // The picture pane of the picture kinds, hidden until ArrangeEditor shows it at pane 1's place.
  DDayImage = new TextImagePictureView(Panel1);
  DDayImage->setObjectName(QStringLiteral("DDayImage"));
  DDayImage->hide();
  Imagetemp = new TextImagePictureView(Panel1);
  Imagetemp->setObjectName(QStringLiteral("Imagetemp"));
  Imagetemp->hide();
  RichEdit = makePane(Panel1, "RichEdit");
  RichEdit2 = makePane(Panel1, "RichEdit2");
  RichEdit3 = makePane(Panel1, "RichEdit3");
  // Panes 2 and 3 stay hidden until the layout's pane count needs them.
  RichEdit2->hide();
  RichEdit3->hide();
  // Starting geometry only; the first ArrangeEditor replaces both sizes and the place.
  Panel1->setGeometry(0, 0, 100, 40);
  Panel2->resize(600, 120);
  Panel1->move(std::max(0, (Panel2->width() - Panel1->width()) / 2) + 1, (Panel2->height() - Panel1->height()) / 2);

  // Popup of the symbol button.
  PopupMenuSymbol = new QMenu(this);
  PopupMenuSymbol->setObjectName(QStringLiteral("PopupMenuSymbol"));

  // --- wiring ---
  connect(NNew, &QAction::triggered, this, &TFormText::NNewClick);
  // Each command is reached from its menu action and from its tool button through the same
  // handler.
  connect(ToolButtonNew, &QToolButton::clicked, this, &TFormText::NNewClick);
  connect(NOpen, &QAction::triggered, this, &TFormText::NOpenClick);
  connect(ToolButtonOpen, &QToolButton::clicked, this, &TFormText::NOpenClick);
  connect(NSave, &QAction::triggered, this, [this] { NSaveClick(); });
  connect(ToolButtonSave, &QToolButton::clicked, this, [this] { NSaveClick(); });
  connect(NSaveAs, &QAction::triggered, this, [this] { NSaveAsClick(); });
  connect(ToolButtonSaveAs, &QToolButton::clicked, this, [this] { NSaveAsClick(); });
  connect(NExit, &QAction::triggered, this, &TFormText::SBExitClick);
  connect(SBExit, &QToolButton::clicked, this, &TFormText::SBExitClick);
  connect(NUndo, &QAction::triggered, this, &TFormText::NUndoClick);
  connect(ToolButtonUndo, &QToolButton::clicked, this, &TFormText::NUndoClick);
  connect(ToolButtonRedo, &QToolButton::clicked, this, &TFormText::ToolButtonRedoClick);
  connect(NCut, &QAction::triggered, this, &TFormText::NCutClick);
  connect(ToolButtonCut, &QToolButton::clicked, this, &TFormText::NCutClick);
  connect(NCopy, &QAction::triggered, this, &TFormText::NCopyClick);
  connect(ToolButtonCopy, &QToolButton::clicked, this, &TFormText::NCopyClick);
  connect(NPaste, &QAction::triggered, this, &TFormText::NPasteClick);
  connect(ToolButtonPaste, &QToolButton::clicked, this, &TFormText::NPasteClick);
  connect(ToolButtonBold, &QToolButton::clicked, this, &TFormText::ToolButtonBoldClick);
  connect(ToolButtonItalic, &QToolButton::clicked, this, &TFormText::ToolButtonItalicClick);
  connect(ToolButtonUnderline, &QToolButton::clicked, this, &TFormText::ToolButtonUnderlineClick);
  for (QToolButton* b : {ToolButtonAlignLeft, ToolButtonAlignCenter, ToolButtonAlignRight})
    connect(b, &QToolButton::clicked, this, [this, b] { AlignClick(b); });
  connect(FontName, &QComboBox::activated, this, &TFormText::ApplyFontName);
  // Typing a size and clicking the spin both go to FontSizeChange.
  connect(FontSize, &QLineEdit::textChanged, this, &TFormText::FontSizeChange);
  connect(UpDown, &TUpDown::clicked, this, &TFormText::FontSizeChange);
  // The swatches are labels, not buttons, so their clicks go through onClick instead of a signal.
  for (TColourLabel* l : {laFRed, laFGreen, laFYellow, laFBlack}) l->onClick = [this, l] { laFontClick(l); };
  for (TColourLabel* l : {laBRed, laBGreen, laBYellow, laBBlack}) l->onClick = [this, l] { laBackClick(l); };
  connect(ToolButtonSymbol, &QToolButton::clicked, this, &TFormText::ToolButtonSymbolClick);
  connect(SBPreview, &QToolButton::clicked, this, &TFormText::SBPreviewClick);
  // A click on the Y spin also redraws the preview.
  connect(UpDownY, &TUpDown::clicked, this, &TFormText::SBPreviewClick);
  connect(UpDownX, &TUpDown::changed, this, [this](int x) { Layout.XOffset = x; });
  connect(UpDownY, &TUpDown::changed, this, [this](int y) { Layout.YOffset = y; });
  // Both page spins go to one handler, which ignores the one that does not belong to the current
  // mode.
  connect(UpDownCnt, &TUpDown::changed, this, &TFormText::UpDownCntChanging);
  connect(UpDownCnt2, &TUpDown::changed, this, &TFormText::UpDownCntChanging);
  connect(UpDownSize, &TUpDown::changed, this, &TFormText::UpDownSizeChanging);
  connect(SpeedButtonPath, &QToolButton::clicked, this, &TFormText::SpeedButtonPathClick);
  connect(FormKindButtons, &QButtonGroup::idClicked, this, &TFormText::rgFormKindClick);

  // Each pane has its own handler, which passes the pane's index to PaneSelectionChange; cursor
  // moves, selection changes and format changes all refresh the tools and mark that pane as
  // active.
  const std::array<void (TFormText::*)(), 3> handlers = {&TFormText::RichEditSelectionChange,
                                                         &TFormText::RichEdit2SelectionChange,
                                                         &TFormText::RichEdit3SelectionChange};
  for (int k = 0; k < 3; ++k) {
    QTextEdit* pane = Pane(k);
    const auto handler = handlers[k];
    connect(pane, &QTextEdit::cursorPositionChanged, this, handler);
    connect(pane, &QTextEdit::selectionChanged, this, handler);
    connect(pane, &QTextEdit::currentCharFormatChanged, this, handler);
  }
}

void TFormText::ApplyCaptions() {
  // Four trailing blanks are added to the Save As and Paste captions.
  const QString blanks4(4, QLatin1Char(' '));
  tbFile->setText(text("FormTextMenuFile"));
  tbEdit->setText(text("FormTextMenuEdit"));
  NNew->setText(text("FormTextMenuNew"));
  NOpen->setText(text("FormTextMenuOpen"));
  NSave->setText(text("FormTextMenuSave"));
  NSaveAs->setText(text("FormTextMenuSaveAs") + blanks4);
  NExit->setText(text("FormTextMenuExit"));
  SBExit->setText(text("FormTextMenuExit"));
  NUndo->setText(text("FormTextMenuUndo"));
  NCut->setText(text("FormTextMenuCut"));
  NCopy->setText(text("FormTextMenuCopy"));
  NPaste->setText(text("FormTextMenuPaste") + blanks4);
  Label9->setText(text("FormTextLabel1"));
  Label10->setText(text("FormTextLabel2"));
  Label1->setText(text("FormTextLabel3"));
  Label2->setText(text("FormTextLabel4"));
  rgFormKind->setTitle(text("FormTextLabel5"));
  Label4->setText(text("FormTextLabel6"));
  // Both page-count labels, simple and advanced, share one caption.
  Label11->setText(text("FormTextLabel6"));
  Label5->setText(text("FormTextLabel7"));
  Label7->setText(text("FormTextLabel8"));
  Label8->setText(text("TextSymbolHint"));
  SBPreview->setText(text("FormTextBtnSBPreview"));
  SBCheck->setText(text("BtnApply"));

  // The screen kinds: every kind has its item, each carrying its kind as its id; the items
  // the options do not offer stay hidden.
  auto* grid = static_cast<QGridLayout*>(rgFormKind->layout());
  // Without a main window only the one-pane kind is offered.
  const std::vector<int> offered =
      FormMain ? TextEditorRules::OfferedScreenKinds(FormMain->Settings.Main.ShowImageText != 0,
                                                     FormMain->Settings.Main.FormWidth, FormMain->Settings.Main.QIDRType,
                                                     ModuleWidth, ModuleHeight)
               : std::vector<int>{ScreenOnePane};
  // Items fill a grid three wide in order of placing: offered kinds first, then all others as
  // hidden items, so every kind has an item and SelectKindItem can show one read from a file. With
  // two offered kinds they take cells (0,0) and (0,1), and the next kind placed goes to (0,2).
  int position = 0;
  auto place = [&](int kind) {
    // A kind already placed is skipped, so a kind listed twice still gets a single item.
    if (FormKindItems[kind]) return;
    auto* item = new QRadioButton(text(ScreenKindCaptionKey(kind).toLatin1().constData()), rgFormKind);
    item->setObjectName(QStringLiteral("rgFormKindItem%1").arg(kind));
    FormKindButtons->addButton(item, kind);
    FormKindItems[kind] = item;
    grid->addWidget(item, position / 3, position % 3);
    ++position;
  };
  for (int kind : offered) place(kind);
  for (int kind = 0; kind < kScreenKindCount; ++kind) {
    if (FormKindItems[kind]) continue;
    place(kind);
    FormKindItems[kind]->hide();
  }

  // The symbol menu belongs to the Korean user interface.
  if (!FormMain || FormMain->Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) != 0) {
    // Only a main window whose language setting equals "korea", in any letter case, keeps the
    // symbol label and button.
    Label8->hide();
    ToolButtonSymbol->hide();
  }

  // Hints.
  const std::initializer_list<std::pair<QWidget*, const char*>> hints = {
      {ToolButtonNew, "TextBNewHint"},       {ToolButtonOpen, "TextBOpenHint"},
      {ToolButtonSave, "TextBSaveHint"},     {ToolButtonSaveAs, "TextBSaveAsHint"},
      {ToolButtonUndo, "TextBUndoHint"},     {ToolButtonRedo, "TextBRedoHint"},
      {ToolButtonCut, "TextBCutHint"},       {ToolButtonCopy, "TextBCopyHint"},
      {ToolButtonPaste, "TextBPasteHint"},   {ToolButtonBold, "TextBBoldHint"},
      {ToolButtonItalic, "TextBItalicHint"}, {ToolButtonUnderline, "TextBUnderLineHint"},
      {ToolButtonAlignLeft, "TextBAlignLeftHint"}, {ToolButtonAlignCenter, "TextBAlignCenterHint"},
      {ToolButtonAlignRight, "TextBAlignRightHint"}, {FontName, "TextFontNameHint"},
      {FontSize, "TextFontSizeHint"},        {UpDown, "TextFontSizeHint"},
      {Label9, "TextFontColorHint"},         {laFRed, "TextFontColorHint"},
      {laFGreen, "TextFontColorHint"},       {laFYellow, "TextFontColorHint"},
      {laFBlack, "TextFontColorHint"},       {Label10, "TextFontBGHint"},
      {laBRed, "TextFontBGHint"},            {laBGreen, "TextFontBGHint"},
      {laBYellow, "TextFontBGHint"},         {laBBlack, "TextFontBGHint"},
      {Edit3, "TextPositionHint"},           {Edit4, "TextPositionHint"},
      {UpDownY, "TextPositionHint"},         {SBPreview, "TextBPreviewHint"},
      {SBCheck, "TextBApplyHint"},           {SBExit, "TextBExitHint"},
      {ToolButtonSymbol, "TextSymbolHint"},  {rgFormKind, "TextFormKindHint"},
      {Edit1, "TextFormCountHint"},          {Edit6, "TextFormCountHint"},
      {UpDownCnt, "TextFormCountHint"},      {UpDownCnt2, "TextFormCountHint"},
      {Edit2, "TextFormSizeHint"},           {UpDownSize, "TextFormSizeHint"},
      {Edit5, "TextBImageHint"},             {SpeedButtonPath, "TextBImageHint"},
      {ImagePreview, "TextPreviewHint"}};
  // Every listed control gets its hint from the language table.
  for (const auto& [widget, key] : hints) widget->setToolTip(text(key));
}

void TFormText::FormCreate() {
  // Fills the font list and symbol menu, syncs the tools to pane 1, then clears the modified flags
  // so a fresh editor counts as unsaved-free.
  FillFontList();
  BuildSymbolMenu();
  RichEditSelectionChange();
  for (int k = 0; k < 3; ++k) Pane(k)->document()->setModified(false);

  // An empty one-pane image of one page.
  ResetLayoutToBasic();
  // Starts as the one-pane kind with its controls enabled to match.
  SelectKindItem(ScreenOnePane);
  ApplyKindControls(ScreenOnePane);
  {
    // Signals are blocked so setting both spins does not arrange the editor twice; the single
    // ApplyPageAndSideSize(2) below reads both spins and arranges once.
    const QSignalBlocker quietPages(PageSpin());
    const QSignalBlocker quietSide(UpDownSize);
    PageSpin()->setPosition(1);
    UpDownSize->setRange(1, ModuleWidth);
    UpDownSize->setPosition(ModuleWidth);
  }
  ApplyPageAndSideSize(2);
  // Marks yellow text on black background as the current colours.
  MarkFontLabel(kLedYellow);
  MarkBackLabel(kLedBlack);
}

void TFormText::ResetLayoutToBasic() {
  // Starts from a default layout, then sets one pane, one page and the full board width as the
  // side.
  Layout = TextImageLayout{};
  Layout.ScreenKind = ScreenOnePane;
  Layout.PaneCount = 1;
  Layout.Pages = 1;
  // SideWidth holds one byte, so only the low 8 bits of ModuleWidth are kept: 300 modules would be
  // stored as 44.
  Layout.SideWidth = static_cast<uint8_t>(ModuleWidth & 0xFF);
  Layout.EditorMode = static_cast<uint8_t>(EditorMode);
  // shownKind_ is the kind to return to when a kind change is refused in rgFormKindClick.
  shownKind_ = ScreenOnePane;
}

QTextEdit* TFormText::Pane(int index) const {
  // Any index other than 1 or 2, negative ones included, gives pane 1.
  switch (index) {
    case 1: return RichEdit2;
    case 2: return RichEdit3;
    default: return RichEdit;
  }
}

int TFormText::CurrentKind() const {
  // checkedId is -1 when no item is checked; that counts as the one-pane kind.
  const int id = FormKindButtons->checkedId();
  return id >= 0 ? id : ScreenOnePane;
}

// Mode 1 is the simple editor, whose page spin sits in ToolBar2; every other mode uses ToolBar3's.
TUpDown* TFormText::PageSpin() const { return EditorMode == 1 ? UpDownCnt2 : UpDownCnt; }

bool TFormText::DDayMode() const { return NDDay->isChecked(); }

bool TFormText::PaneShown(int index) const {
  const int kind = Layout.ScreenKind;
  // In D-Day mode only the second pane counts as shown, whatever the kind.
  if (DDayMode()) return index == 1;
  switch (index) {
    // The picture kinds replace pane 1 with DDayImage, so pane 1 is shown for every other kind.
    case 0: return kind != ScreenPictureText && kind != ScreenVertPictureText;
    case 1: return Layout.PaneCount >= 2;
    case 2: return Layout.PaneCount >= 3;
    default: return false;
  }
}

// An ActivePane outside 1 and 2 falls back to pane 1, so there is always a pane to act on.
QTextEdit* TFormText::ActivePaneEdit() const { return Pane(ActivePane == 1 || ActivePane == 2 ? ActivePane : 0); }

QTextCharFormat TFormText::ActiveSelAttributes() const { return ActivePaneEdit()->currentCharFormat(); }

void TFormText::SetCurrentFileName(const QString& path) {
  // The caption is the mode's title, " - " and the file's name part.
  const QString title = text(EditorMode == 1 ? "FormTextCaption" : "FormAdvTextCaption");
  setWindowTitle(title + QStringLiteral(" - ") + FileNames::NamePart(path));
  CurrentFileName = path;
}

void TFormText::ApplyModeControls() {
  // The advanced mode shows the page, picture and kind bars; the simple mode instead shows its
  // page count in ToolBar2.
  const bool advanced = EditorMode != 1;
  ToolBar3->setVisible(advanced);
  ToolBar4->setVisible(advanced);
  ToolBar5->setVisible(advanced);
  Label11->setVisible(!advanced);
  Edit6->setVisible(!advanced);
  UpDownCnt2->setVisible(!advanced);
}

void TFormText::SelectKindItem(int kind) {
  // A kind out of range is taken as the one-pane kind.
  if (kind < 0 || kind >= kScreenKindCount) kind = ScreenOnePane;
  QRadioButton* item = FormKindItems[kind];
  // setChecked on the exclusive group unchecks the previous item and emits no idClicked, so this
  // never re-enters rgFormKindClick.
  item->show();  // a kind read from a file is shown even when the options do not offer it
  item->setChecked(true);
}

void TFormText::ApplyKindControls(int kind) {
  // The kind's setup decides which page, side and picture controls are enabled.
  const TextEditorRules::KindSetup setup = SetupOf(kind, ModuleWidth, DivisionHeight);
  for (QWidget* w : std::initializer_list<QWidget*>{Label4, Edit1, UpDownCnt}) w->setEnabled(setup.pageControls);
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, Edit2, UpDownSize, Label6}) w->setEnabled(setup.sideControls);
  for (QWidget* w : std::initializer_list<QWidget*>{ToolBar4, Label7, Edit5, SpeedButtonPath})
    w->setEnabled(setup.pictureControls);
  const QSignalBlocker quiet(UpDownSize);
  // The one-pane kind may not go below the full board width; the others may narrow the side to 1
  // module, up to the setup's maximum.
  UpDownSize->setRange(kind == ScreenOnePane ? ModuleWidth : 1, setup.sideMaximum);
}

void TFormText::ClearPanes() {
  // Each pane loses its text, its background, its undo history and its modified flag.
  for (int k = 0; k < 3; ++k) {
    QTextEdit* pane = Pane(k);
    pane->clear();
    SetPaneBackground(k, kLedBlack);
    PrepareTypingFormat(pane);
    pane->document()->clearUndoRedoStacks();
    pane->document()->setModified(false);
  }
  // Layout goes back to its defaults; callers set kind, pane count and pages again afterwards.
  Layout = TextImageLayout{};
}

void TFormText::PrepareTypingFormat(QTextEdit* pane) {
  // Only the foreground is changed; the rest of the pane's current format stays.
  QTextCharFormat format = pane->currentCharFormat();
  format.setForeground(TypingColour);
  pane->setCurrentCharFormat(format);
}

void TFormText::EnsureTypingColour(QTextEdit* pane) {
  // Text without a colour would be drawn black on the board: typing always carries one.
  if (pane->textCursor().hasSelection()) return;
  // A colour is added only when the current format has no foreground or an empty brush, and only
  // at a bare cursor, so a selection's own colours are left alone.
  const QTextCharFormat format = pane->currentCharFormat();
  if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) return;
  QTextCharFormat coloured = format;
  coloured.setForeground(TypingColour);
  // The modified flag is put back as it was, so adding the colour alone does not count as an edit.
  const bool modified = pane->document()->isModified();
  pane->setCurrentCharFormat(coloured);
  pane->document()->setModified(modified);
}

void TFormText::SetPaneBackground(int index, const QColor& colour) {
  // The colour is recorded in PaneBackground as well as in the palette's Base role, which paints
  // the pane's background.
  PaneBackground[index] = colour;
  QTextEdit* pane = Pane(index);
  QPalette p = pane->palette();
  p.setColor(QPalette::Base, colour);
  p.setColor(QPalette::Text, DefaultFontColour);
  pane->setPalette(p);
}

// Showing the window puts keyboard focus in the active pane.
void TFormText::FormActivate() { ActivePaneEdit()->setFocus(); }

void TFormText::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TFormText::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Every resize sets the panes' layout rectangles again.
  FitPaneRects();
}

void TFormText::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the editor; Enter does not press a default button.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Escape, Return and Enter are consumed here; closing goes through the close command or the
    // window's close button.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Touches pane 1 always and pane k only when PaneCount exceeds k: with 2 panes, panes 1 and 2 but
// not 3.
void TFormText::FitPaneRects() {
  // The formatting rectangle of a pane is its client area (no document margin).
  for (int k = 0; k < 3; ++k)
    if (k == 0 || Layout.PaneCount > k) Pane(k)->document()->setDocumentMargin(0);
}

void TFormText::FillFontList() {
  FontName->clear();
  // Families are deduplicated and sorted, and each item carries CharsetOfFamily of its family as
  // data.
  QStringList families = QFontDatabase::families();
  families.removeDuplicates();
  std::sort(families.begin(), families.end());
  for (const QString& family : families) FontName->addItem(family, TextEditorRules::CharsetOfFamily(family));
  // No item is chosen; PaneSelectionChange writes the cursor's family into the edit text.
  FontName->setCurrentIndex(-1);
}

void TFormText::RichEditSelectionChange() { PaneSelectionChange(0); }
void TFormText::RichEdit2SelectionChange() { PaneSelectionChange(1); }
void TFormText::RichEdit3SelectionChange() { PaneSelectionChange(2); }

void TFormText::PaneSelectionChange(int index) {
  // ToolsUpdating is set while the tools are filled from the pane, so a signal from those tools
  // that leads back here returns at once instead of recursing.
  if (ToolsUpdating) return;
  ToolsUpdating = true;
  QTextEdit* pane = Pane(index);
  EnsureTypingColour(pane);
  const QTextCharFormat format = pane->currentCharFormat();
  // Bold counts from DemiBold weight up, so semibold text also checks the Bold button.
  ToolButtonBold->setChecked(format.fontWeight() >= QFont::DemiBold);
  ToolButtonItalic->setChecked(format.fontItalic());
  ToolButtonUnderline->setChecked(format.fontUnderline());
  // A format without a point size falls back to the document font: its point size when set,
  // otherwise pixels × 72 / 96, so the 12-pixel pane font gives 9 points.
  qreal points = format.fontPointSize();
  if (points <= 0) {
    const QFont paneFont = pane->document()->defaultFont();
    points = paneFont.pointSizeF() > 0 ? paneFont.pointSizeF() : paneFont.pixelSize() * 72.0 / 96.0;
  }
  const int size = std::max(1, qRound(points));
  FontSize->setText(QString::number(size));
  UpDown->setPosition(size);
  // The family is taken from the format's family list, then its single family property, then the
  // document's default font.
  QString face = format.fontFamilies().toStringList().value(0);
  if (face.isEmpty()) face = format.property(QTextFormat::FontFamily).toString();
  if (face.isEmpty()) face = pane->document()->defaultFont().family();
  FontName->setEditText(face);
  const Qt::Alignment align = pane->alignment();
  // Left is checked when neither centre nor right is set, so justified or default alignment shows
  // as left.
  ToolButtonAlignLeft->setChecked(!(align & (Qt::AlignHCenter | Qt::AlignRight)));
  ToolButtonAlignCenter->setChecked(align & Qt::AlignHCenter);
  ToolButtonAlignRight->setChecked(align & Qt::AlignRight);
  // The pane whose cursor moved becomes the one that commands act on.
  ActivePane = index;
  ToolsUpdating = false;
}

void TFormText::ArrangeEditor(int width, int height) {
  // W is the board's width in modules, d the side spin's position, s the side width stored in the
  // layout, p the page count, and E adds 5 pixels only when the board is exactly one module high.
  const int W = ModuleWidth;
  const int d = UpDownSize->position();
  const int s = Layout.SideWidth;
  const int p = std::max(1, static_cast<int>(Layout.Pages));
  const int kind = Layout.ScreenKind;
  const bool vertical = IsVerticalScreenKind(kind);
  const bool pictureKind = kind == ScreenPictureText || kind == ScreenVertPictureText;
  const int E = height == kModule ? 5 : 0;

  // The mode's bars are shown or hidden first, because both the client width and the bars' height
  // count only visible bars. The width is the larger of the panes' width and 474, plus 15, e.g.
  // 192 gives 489, then widened to the widest visible bar's minimum.
  ApplyModeControls();
  // 1, 2: client size and minimums.
  int clientWidth = std::max(width, kMinimumPanesWidth) + 15;
  // Never narrower than the tool bars need, so that no control is cut off.
  for (QWidget* bar : std::initializer_list<QWidget*>{CoolBarMain, ToolBar, ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5})
    if (!bar->isHidden()) clientWidth = std::max(clientWidth, bar->minimumSizeHint().width());
  int barsHeight = 0;
  for (QWidget* bar : std::initializer_list<QWidget*>{CoolBarMain, ToolBar, ToolBar1, ToolBar2, ToolBar3, ToolBar4, ToolBar5})
    if (!bar->isHidden()) barsHeight += bar->sizeHint().height();
  // Room for the panes and the preview below them: 2 × height + 8 border pixels + 10 + E, e.g. 32
  // pixels high gives 82.
  const int panelsHeight = 2 * height + 4 * kPanelBorder + 10 + E;
  const int clientHeight = barsHeight + panelsHeight;
  MinimumClientWidth = clientWidth;
  MinimumClientHeight = clientHeight;

  // 3, 4: pane 1 and Panel1.
  int panelHeight = vertical ? height + 6 : height + E + 5;
  // Pane 1's width: one page gives the whole board for vertical kinds or the side width otherwise;
  // several pages of the picture-text and text-text kinds give the side spin's width; other kinds
  // take the whole board when vertical or the full requested width. One page with s = 2 is 32
  // pixels.
  int pane1Width;
  if (p == 1)
    pane1Width = vertical ? W * kModule : s * kModule;
  else if (kind == ScreenPictureText || kind == ScreenTextText)
    pane1Width = d * kModule;
  else
    pane1Width = vertical ? W * kModule : width;
  // Vertical kinds give the side spin's modules to pane 2 below, so pane 1 keeps only the rest of
  // the height.
  const int pane1Height = vertical ? height - d * kModule : height + E;
  // Four pixels more than pane 1 for Panel1's two borders.
  int panelWidth = pane1Width + 4;
  RichEdit->setGeometry(kPanelBorder, kPanelBorder, std::max(0, pane1Width), std::max(0, pane1Height));
  // The picture pane always sits where pane 1 is.
  DDayImage->move(RichEdit->pos());

  // 5: offsets.
  {
    // Signals are blocked so writing the layout's offsets into the spins does not fire their
    // changed handlers.
    const QSignalBlocker quietX(UpDownX);
    const QSignalBlocker quietY(UpDownY);
    UpDownX->setPosition(Layout.XOffset);
    UpDownY->setPosition(Layout.YOffset);
  }

  // 6: the picture pane of the picture kinds.
  if (pictureKind) {
    // The picture kinds show the picture pane in place of pane 1.
    DDayImage->show();
    // The D-Day picture is fixed: the picture chooser is off in D-Day mode.
    for (QWidget* w : std::initializer_list<QWidget*>{ToolBar4, Label7, Edit5, SpeedButtonPath})
      w->setEnabled(!DDayMode());
    RichEdit->hide();
    if (DDayMode()) {
      // In D-Day mode the picture is fixed; otherwise a kind with no picture name gets a black
      // one.
      DDayImage->setPicture(DDayPicture());
    } else if (Edit5->text().trimmed().isEmpty()) {
      // The black picture takes pane 1's size for the vertical picture kind, otherwise the side
      // width by the board's height, e.g. d = 2 and 2 modules high gives 32 × 32; expandedTo keeps
      // it at least 1 × 1.
      const QSize size = kind == ScreenVertPictureText ? RichEdit->size() : QSize(d * kModule, ModuleHeight * kModule);
      QImage black(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
      black.fill(Qt::black);
      DDayImage->setPicture(black);
    }
    // The picture pane takes its picture's size, also when an existing picture was kept.
    DDayImage->resize(DDayImage->Picture.size());
  } else {
    DDayImage->hide();
    // Non-picture kinds disable the picture chooser and show pane 1 again.
    for (QWidget* w : std::initializer_list<QWidget*>{ToolBar4, Label7, Edit5, SpeedButtonPath}) w->setEnabled(false);
    RichEdit->show();
  }

  // 7, 8: panes 2 and 3.
  const int count = Layout.PaneCount;
  // Three panes: pane 3 matches pane 1's width and pane 2 takes the rest of the board, e.g. W = 6
  // with pane 1 at 32 gives 96 − 64 = 32; Panel1 spans the board plus 8.
  if (count < 3) {
    RichEdit3->hide();
  } else {
    RichEdit3->show();
    RichEdit3->resize(pane1Width, height + E);
    RichEdit2->resize(std::max(0, W * kModule - 2 * pane1Width), height + E);
    panelWidth = W * kModule + 8;
  }
  if (count < 2) {
    RichEdit2->hide();
  } else {
    RichEdit2->show();
    const int pane2Height = vertical ? d * kModule : height + E;
    // Two panes: vertically pane 2 spans every page's full width; side by side it spans the rest
    // of each page, e.g. W = 6, d = 2, p = 2 gives 128 pixels and Panel1 64 + 96 + 6 = 166.
    if (count < 3) {
      if (vertical) {
        RichEdit2->resize(W * kModule * p, pane2Height);
        panelWidth = W * kModule * (p - 1) + W * kModule + 4;
      } else {
        RichEdit2->resize(std::max(0, (W - d) * kModule * p), pane2Height);
        panelWidth = (W - d) * kModule * (p - 1) + W * kModule + 6;
      }
    } else {
      // With three panes pane 2 keeps the width set above and takes only the new height.
      RichEdit2->resize(RichEdit2->width(), pane2Height);
    }
  }

  // 9: places.
  if (vertical)
    RichEdit2->move(RichEdit->x(), RichEdit->y() + RichEdit->height() + 2);
  else
    RichEdit2->move(RichEdit->x() + RichEdit->width() + 2, kPanelBorder);
  // Pane 2 goes 2 pixels below pane 1 for vertical kinds, otherwise 2 pixels to its right; pane 3
  // always follows pane 2 on the right.
  RichEdit3->move(RichEdit2->x() + RichEdit2->width() + 2, RichEdit2->y());

  // 10: Panel1 centred at the top of Panel2; the preview below it.
  Panel1->resize(std::max(panelWidth, 4), panelHeight);
  // Panel1 is centred across at least the client width, 2 pixels from the top, and Panel2 grows to
  // hold the preview below it.
  const int panel2Width = std::max(clientWidth, Panel1->width() + 4);
  Panel1->move(std::max(0, (panel2Width - Panel1->width()) / 2), 2);
  ImagePreview->move(Panel1->x() + 2, Panel1->y() + Panel1->height() + 5);
  Panel2->resize(panel2Width, std::max(panelsHeight, ImagePreview->y() + ImagePreview->height() + 4));
  // D-Day mode fits its panes again after the panels are placed.
  if (DDayMode()) FitDDayPanes();

  // 11: the preview.
  RefreshPreview();

  // The window takes the client size, within the screen; Panel2 scrolls when it is larger.
  const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  // The window's screen is used, or the primary one before the window is on a screen; the size is
  // capped to it, e.g. a client 1200 wide on a 1024-wide screen becomes 1008, never below 320 ×
  // 240, and Panel2 scrolls for the rest.
  const int frameExtra = 40;
  const int fitWidth = std::min(clientWidth, std::max(320, screen.width() - 16));
  const int fitHeight = std::min(clientHeight, std::max(240, screen.height() - frameExtra));
  setMinimumSize(fitWidth, fitHeight);
  resize(fitWidth, fitHeight);
  FitPaneRects();
}

void TFormText::rgFormKindClick(int kind) {
  // An id out of range is taken as the one-pane kind.
  if (kind < 0 || kind >= kScreenKindCount) kind = ScreenOnePane;
  if (!ConfirmSaveText()) {
    // When the save question stops the change, the previous kind's item is checked again and
    // nothing else changes.
    SelectKindItem(shownKind_);
    return;
  }
  // A kind change always starts an untitled, empty image.
  SetCurrentFileName(kUntitledName);
  ClearPanes();
  if (DDayMode()) {
    // D-Day mode rebuilds through its own command; otherwise the basic layout is arranged for the
    // board.
    NDDayClick();
  } else {
    ResetLayoutToBasic();
    ArrangeEditor(ModuleWidth * kModule * Layout.Pages, ModuleHeight * kModule);
  }
  const TextEditorRules::KindSetup setup = SetupOf(kind, ModuleWidth, DivisionHeight);
  SelectKindItem(kind);
  ApplyKindControls(kind);
  // The kind, its pane count and, where the setup asks, a side taken from the division are written
  // after the panes are cleared, since ClearPanes resets Layout.
  Layout.ScreenKind = static_cast<uint8_t>(kind);
  Layout.PaneCount = static_cast<uint8_t>(setup.paneCount);
  if (setup.sideFromDivision) Layout.SideWidth = static_cast<uint8_t>(setup.sideMaximum);
  if (setup.clearsPicture) {
    // Kinds whose setup clears the picture lose both the stored name and the shown path.
    Layout.PictureName.fill(0);
    Edit5->clear();
  }
  shownKind_ = kind;
  {
    // The spins are set quietly to the new pages and the setup's side, then one step-2 call reads
    // both and arranges.
    const QSignalBlocker quietPages(PageSpin());
    const QSignalBlocker quietSide(UpDownSize);
    PageSpin()->setPosition(Layout.Pages);
    UpDownSize->setPosition(setup.sidePosition);
  }
  ApplyPageAndSideSize(2);
}

void TFormText::ApplyPageAndSideSize(int step) {
  // Step 0 reads only the pages, 1 only the side, 2 both; the one-pane kind pulls a side below the
  // board width back up to the full width first.
  if (step == 1 || step == 2) {
    if (CurrentKind() == ScreenOnePane && UpDownSize->position() < ModuleWidth) {
      const QSignalBlocker quiet(UpDownSize);
      UpDownSize->setRange(ModuleWidth, std::max(ModuleWidth, UpDownSize->maximum()));
      UpDownSize->setPosition(ModuleWidth);
    }
    // The stored side keeps only the low 8 bits of the spin's position.
    Layout.SideWidth = static_cast<uint8_t>(UpDownSize->position() & 0xFF);
  }
  if (step == 0 || step == 2) Layout.Pages = static_cast<uint8_t>(PageSpin()->position() & 0xFF);
  const int W = ModuleWidth, s = Layout.SideWidth, p = std::max(1, static_cast<int>(Layout.Pages));
  const int kind = Layout.ScreenKind;
  // The picture-text and text-text kinds share the side across pages: W = 6, s = 2, p = 3 gives
  // ((6 − 2) × 2 + 6) × 16 = 224 pixels; other kinds give each page the full board, 6 × 16 × 3 =
  // 288.
  const int width = kind == ScreenPictureText || kind == ScreenTextText ? ((W - s) * (p - 1) + W) * kModule
                                                                        : W * kModule * p;
  ArrangeEditor(width, ModuleHeight * kModule);
}

void TFormText::UpDownCntChanging() {
  // Only the page spin of the mode counts.
  if (sender() && sender() != PageSpin()) return;
  // A call with no sender, or from the mode's own page spin, takes the new page count and
  // arranges.
  ApplyPageAndSideSize(0);
}

// Side width changes take only the side and arrange.
void TFormText::UpDownSizeChanging() { ApplyPageAndSideSize(1); }

void TFormText::reject() {
  // QDialog routes the window's close button to reject, so closing asks FormCloseQuery first;
  // false keeps the editor open.
  if (FormCloseQuery()) QDialog::reject();
}

// The main window's launcher: the simple editor (BitBtnText, mmText: mode 1) or the advanced
// editor (BitBtnQualityText, mmQualityText: mode 0).
void TFormMain::BitBtnTextClick(int editorMode) {
  // The mode is stored before the editor is built, because the constructor reads it.
  // OpenTextEditor points at the editor only while it runs, and is cleared once it is deleted.
  Run.TextEditorMode = editorMode;
  auto* editor = new TFormText(this);
  OpenTextEditor = editor;
  editor->exec();
  delete editor;
  OpenTextEditor = nullptr;
}

void ConnectTextEditor(TFormMain& form) {
  // The lambdas hold the main window by reference; using it as the context object ends the
  // connections when it is destroyed.
  QObject::connect(form.BitBtnText, &QPushButton::clicked, &form, [&form] { form.BitBtnTextClick(1); });
  QObject::connect(form.mmText, &QAction::triggered, &form, [&form] { form.BitBtnTextClick(1); });
  QObject::connect(form.BitBtnQualityText, &QPushButton::clicked, &form, [&form] { form.BitBtnTextClick(0); });
  QObject::connect(form.mmQualityText, &QAction::triggered, &form, [&form] { form.BitBtnTextClick(0); });
}
