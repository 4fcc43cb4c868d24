// The four-row colour text editor and its colour chooser.
#include "textimage/tformcdmatext.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ansitext.h"
#include "platform/appdir.h"
#include "platform/fontmap.h"
#include "platform/richtextfile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/cdmacolormap.h"
#include "textimage/filenames.h"
#include "textimage/tformtext.h"

namespace {

// The language text for a key from the main window, or an empty string when there is no main
// window.
QString text(const char* key) { return FormMain ? FormMain->LangText(QLatin1String(key)) : QString(); }

const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);
// The margin in pixels between Panel1's edge and the rows; SetRowSize places the rows and sizes
// Panel1 with it.
constexpr int kPanelBorder = 2;

// Row k past the first is stored beside the chosen file with extension k; row 0 uses the chosen
// path as it is (see RowFile).
const std::array<QString, 4> kRowExtensions = {QStringLiteral(".cdm"), QStringLiteral(".cdm2"),
                                               QStringLiteral(".cdm3"), QStringLiteral(".cdm4")};

// A modal file dialog; in open mode the file must exist. Returns the first chosen path, or an
// empty string when cancelled, which callers take as "do nothing".
QString chooseFile(QWidget* parent, const QString& title, const QString& folder, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, title, folder);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("CDMA 파일 (*.cdm)"), QStringLiteral("All files (*.cdm)")});
  dialog.setDefaultSuffix(QStringLiteral("cdm"));
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace

// --- colour swatches and the chooser ---

TColourShape::TColourShape(QWidget* parent) : QFrame(parent) {
  // A fixed 28 x 20 boxed swatch painted with its palette's Window colour, starting black.
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setFixedSize(28, 20);
  setColour(Qt::black);
}

// The colour is kept for colour() and shown through the palette, which the auto-filled background
// paints.
void TColourShape::setColour(const QColor& colour) {
  colour_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  setPalette(p);
  update();
}

// Press and release hand the mouse button to the optional callbacks; without a callback the click
// does nothing.
void TColourShape::mousePressEvent(QMouseEvent* event) {
  if (onPress) onPress(event->button());
}

void TColourShape::mouseReleaseEvent(QMouseEvent* event) {
  if (onRelease) onRelease(event->button());
}

// The colour chooser: pressing any of the four fixed swatches with any button copies its colour
// into ShapeS, which is what GetSelectedColor reads after exec; OK accepts and Cancel rejects.
TForm3Color::TForm3Color(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form3Color"));
  setWindowTitle(QStringLiteral("색상 설정 창"));
  if (FormMain) setFont(FormMain->font());
  auto* column = new QVBoxLayout(this);
  auto* swatches = new QHBoxLayout;
  auto swatch = [this, swatches](const char* name, const QColor& colour) {
    auto* s = new TColourShape(this);
    s->setObjectName(QLatin1String(name));
    s->setColour(colour);
    s->onPress = [this, s](Qt::MouseButton) { ShapeS->setColour(s->colour()); };
    swatches->addWidget(s);
    return s;
  };
  ShapeR = swatch("ShapeR", kRed);
  ShapeG = swatch("ShapeG", kLime);
  ShapeA = swatch("ShapeA", kYellow);
  ShapeB = swatch("ShapeB", kBlack);
  column->addLayout(swatches);
  auto* chosen = new QHBoxLayout;
  LabelS = new QLabel(QStringLiteral("선택된 색: "), this);
  LabelS->setObjectName(QStringLiteral("LabelS"));
  ShapeS = new TColourShape(this);
  ShapeS->setObjectName(QStringLiteral("ShapeS"));
  chosen->addWidget(LabelS);
  chosen->addWidget(ShapeS);
  chosen->addStretch(1);
  column->addLayout(chosen);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("확인(&O)"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("취소(&C)"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  column->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // Beside the open colour-text editor, or the open text-image editor.
  QWidget* beside = nullptr;
  // The colour-text editor is preferred when both are open; the chooser is placed 30 pixels right
  // of and 100 above that window.
  if (FormMain) beside = FormMain->OpenCdmaEditor ? static_cast<QWidget*>(FormMain->OpenCdmaEditor)
                                                   : static_cast<QWidget*>(FormMain->OpenTextEditor);
  if (beside) move(beside->pos() + QPoint(30, -100));
}

void TForm3Color::SetSelectedColor(const QColor& colour) { ShapeS->setColour(colour); }

QColor TForm3Color::GetSelectedColor() const { return ShapeS->colour(); }

// --- the editor ---

TFormCDMAText::TFormCDMAText(QWidget* owner) : QDialog(owner) {
  FontMap::install();
  setObjectName(QStringLiteral("FormCDMAText"));
  if (FormMain) {
    setFont(FormMain->font());
    // The board's width in modules, at least 1; RowKeyUp and the colour map use it.
    ModuleWidth = std::max(1, FormMain->Settings.Main.ModuleWidth);
    AppDir = FormMain->Folders.AppDir;
  }
  if (AppDir.isEmpty()) AppDir = ProgramFolder::AppDir();
  CurrentCdmaFile = kDefaultCdmaName;
  // The file and colour questions go through these replaceable callbacks; each caller treats a
  // missing callback as a cancelled question.
  AskOpenFile = [this](const QString& folder) {
    return chooseFile(this, QStringLiteral("CDMA 데이터 선택"), folder, QFileDialog::AcceptOpen);
  };
  AskSaveFile = [this](const QString& folder) {
    return chooseFile(this, QStringLiteral("CDMA 데이터 저장"), folder, QFileDialog::AcceptSave);
  };
  // Gives nothing when the chooser is cancelled, which NFColorClick takes as no change.
  AskColour = [this](const QColor& initial) -> std::optional<QColor> {
    TForm3Color chooser(this);
    chooser.SetSelectedColor(initial);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return chooser.GetSelectedColor();
  };
  BuildControls();
  resize(348, 200);
  // The text-colour swatch starts with the window's text colour; only NFColorClick changes it
  // after that.
  ShapeF->setColour(palette().color(QPalette::WindowText));
  CurrentRow = 0;
  setWindowTitle(text("FormTextCaption"));
}

TFormCDMAText::~TFormCDMAText() = default;

// Row must lie in 0 to 3, the size of kRowExtensions.
QString TFormCDMAText::RowFile(const QString& path, int row) {
  return row == 0 ? path : FileNames::ChangeExtension(path, kRowExtensions[size_t(row)]);
}

// Builds three bands top to bottom: the menu buttons, the tool bar and Panel2. The rows sit in
// Panel1 inside Panel2 without a layout, so SetRowSize must place them before they are useful.
void TFormCDMAText::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  CoolBar = new QFrame(this);
  CoolBar->setObjectName(QStringLiteral("CoolBar"));
  auto* coolRow = new QHBoxLayout(CoolBar);
  coolRow->setContentsMargins(2, 0, 2, 0);
  ToolBarMain = new QFrame(CoolBar);
  ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
  auto* menuRow = new QHBoxLayout(ToolBarMain);
  menuRow->setContentsMargins(0, 0, 0, 0);
  coolRow->addWidget(ToolBarMain);
  coolRow->addStretch(1);
  // Each action is also added to the window, so its shortcut can fire while the window has focus.
  auto action = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys = {}) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(keys);
    menu->addAction(a);
    addAction(a);
    return a;
  };
  auto menuButton = [this, menuRow](const char* name, const QString& caption, QMenu* menu) {
    auto* b = new QToolButton(ToolBarMain);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    menuRow->addWidget(b);
    return b;
  };
  MenuFile = new QMenu(this);
  NNew = action(MenuFile, "NNew", QStringLiteral("새 문안(&N)"), QKeySequence(QStringLiteral("Ctrl+N")));
  NOpen = action(MenuFile, "NOpen", QStringLiteral("열기(&O)"), QKeySequence(QStringLiteral("Ctrl+O")));
  NSave = action(MenuFile, "NSave", QStringLiteral("저장(&S)"), QKeySequence(QStringLiteral("Ctrl+S")));
  NSaveAs = action(MenuFile, "NSaveAs", QStringLiteral("새 이름으로 저장(&A)..."));
  MenuFile->addSeparator();
  NExit = action(MenuFile, "NExit", QStringLiteral("종료(&X)"));
  MenuEdit = new QMenu(this);
  NUndo = action(MenuEdit, "NUndo", QStringLiteral("취소(&U)"), QKeySequence(QStringLiteral("Ctrl+Z")));
  MenuEdit->addSeparator();
  NCut = action(MenuEdit, "NCut", QStringLiteral("잘라내기(&T)"), QKeySequence(QStringLiteral("Ctrl+X")));
  NCopy = action(MenuEdit, "NCopy", QStringLiteral("복사(&C)"), QKeySequence(QStringLiteral("Ctrl+C")));
  NPaste = action(MenuEdit, "NPaste", QStringLiteral("붙여넣기(&P)"), QKeySequence(QStringLiteral("Ctrl+V")));
  NFind = action(MenuEdit, "NFind", QStringLiteral("찾기(&F)..."));
  NFind->setVisible(false);
  MenuParagraph = new QMenu(this);
  NFColor = action(MenuParagraph, "NFColor", QStringLiteral("글자색(&G)..."));
  // The row editors handle their own clipboard keys; the menu's shortcuts are shown only.
  for (QAction* a : {NUndo, NCut, NCopy, NPaste}) a->setShortcutContext(Qt::WidgetShortcut);
  tbFile = menuButton("tbFile", QStringLiteral("파일(&F)"), MenuFile);
  tbEdit = menuButton("tbEdit", QStringLiteral("편집(&E)"), MenuEdit);
  tbParagraph = menuButton("tbParagraph", QStringLiteral("단락(&P)"), MenuParagraph);
  column->addWidget(CoolBar);

  ToolBar = new QFrame(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setFrameShape(QFrame::StyledPanel);
  auto* tools = new QHBoxLayout(ToolBar);
  tools->setContentsMargins(3, 2, 3, 2);
  tools->setSpacing(2);
  // SP_CustomBase marks "no standard icon": such buttons show their caption text instead.
  auto tool = [this, tools](const char* name, const QString& hint, QStyle::StandardPixmap icon, const QString& caption) {
    auto* b = new QToolButton(ToolBar);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (icon != QStyle::SP_CustomBase)
      b->setIcon(style()->standardIcon(icon));
    else
      b->setText(caption);
    b->setMinimumSize(24, 24);
    tools->addWidget(b);
    return b;
  };
  ToolButtonOpen = tool("ToolButtonOpen", QStringLiteral("파일열기"), QStyle::SP_DialogOpenButton, QString());
  ToolButtonSave = tool("ToolButtonSave", QStringLiteral("저장하기"), QStyle::SP_DialogSaveButton, QString());
  ToolButtonExit = tool("ToolButtonExit", QStringLiteral("종료(&X)"), QStyle::SP_DialogCloseButton, QString());
  ToolButtonUndo = tool("ToolButtonUndo", QStringLiteral("작업취소하기"), QStyle::SP_CustomBase, QStringLiteral("↶"));
  ToolButtonCut = tool("ToolButtonCut", QStringLiteral("잘라내기"), QStyle::SP_CustomBase, QStringLiteral("✂"));
  ToolButtonCopy = tool("ToolButtonCopy", QStringLiteral("복사하기"), QStyle::SP_CustomBase, QStringLiteral("❐"));
  ToolButtonPaste = tool("ToolButtonPaste", QStringLiteral("붙여넣기"), QStyle::SP_CustomBase, QStringLiteral("⇲"));
  LabelF = new QLabel(QStringLiteral("글자"), ToolBar);
  LabelF->setObjectName(QStringLiteral("LabelF"));
  tools->addSpacing(6);
  tools->addWidget(LabelF);
  ShapeF = new TColourShape(ToolBar);
  ShapeF->setObjectName(QStringLiteral("ShapeF"));
  tools->addWidget(ShapeF);
  ToolButtonApply = tool("ToolButtonApply", text("BtnApply"), QStyle::SP_DialogApplyButton, QString());
  // Checkable so ToolButtonApplyClick can leave it checked for whoever reads the dialog after it
  // closes.
  ToolButtonApply->setCheckable(true);
  tools->addStretch(1);
  column->addWidget(ToolBar);

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  column->addWidget(Panel2, 1);
  Panel1 = new QFrame(Panel2);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // Panel1's yellow shows through the border around and between the rows.
  Panel1->setAutoFillBackground(true);
  {
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, kYellow);
    Panel1->setPalette(p);
  }
  const std::array<const char*, kRows> names = {"RichEdit", "RichEdit2", "RichEdit3", "RichEdit4"};
  for (int k = 0; k < kRows; ++k) {
    auto* row = new QTextEdit(Panel1);
    row->setObjectName(QLatin1String(names[k]));
    row->setFrameShape(QFrame::NoFrame);
    row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No wrapping and no scroll bars: each row shows one line of the board.
    row->setLineWrapMode(QTextEdit::NoWrap);
    row->setAcceptRichText(true);
    row->document()->setDocumentMargin(0);
    QFont font(QStringLiteral("굴림체"));
    font.setPointSize(11);
    row->setFont(font);
    QPalette p = row->palette();
    p.setColor(QPalette::Base, kBlack);
    p.setColor(QPalette::Text, RowColour);
    row->setPalette(p);
    // The filter below drops Enter, recomputes the length limit on key release and follows focus.
    row->installEventFilter(this);
    Rows[k] = row;
    // Every change is checked against that row's limit in EnforceLimit.
    connect(row, &QTextEdit::textChanged, this, [this, k] { EnforceLimit(k); });
  }
  RichEdit = Rows[0];
  RichEdit2 = Rows[1];
  RichEdit3 = Rows[2];
  RichEdit4 = Rows[3];

  connect(NNew, &QAction::triggered, this, &TFormCDMAText::NNewClick);
  connect(NOpen, &QAction::triggered, this, &TFormCDMAText::NOpenClick);
  connect(ToolButtonOpen, &QToolButton::clicked, this, &TFormCDMAText::NOpenClick);
  connect(NSave, &QAction::triggered, this, [this] { NSaveClick(); });
  connect(ToolButtonSave, &QToolButton::clicked, this, [this] { NSaveClick(); });
  connect(NSaveAs, &QAction::triggered, this, [this] { NSaveAsClick(); });
  connect(NExit, &QAction::triggered, this, &QDialog::reject);
  connect(ToolButtonExit, &QToolButton::clicked, this, &QDialog::reject);
  connect(NUndo, &QAction::triggered, this, &TFormCDMAText::NUndoClick);
  connect(ToolButtonUndo, &QToolButton::clicked, this, &TFormCDMAText::NUndoClick);
  connect(NCut, &QAction::triggered, this, &TFormCDMAText::NCutClick);
  connect(ToolButtonCut, &QToolButton::clicked, this, &TFormCDMAText::NCutClick);
  connect(NCopy, &QAction::triggered, this, &TFormCDMAText::NCopyClick);
  connect(ToolButtonCopy, &QToolButton::clicked, this, &TFormCDMAText::NCopyClick);
  connect(NPaste, &QAction::triggered, this, &TFormCDMAText::NPasteClick);
  connect(ToolButtonPaste, &QToolButton::clicked, this, &TFormCDMAText::NPasteClick);
  connect(NFColor, &QAction::triggered, this, &TFormCDMAText::NFColorClick);
  // A left-button release on the swatch opens the colour chooser, the same as the menu item.
  ShapeF->onRelease = [this](Qt::MouseButton button) {
    if (button == Qt::LeftButton) NFColorClick();
  };
  connect(ToolButtonApply, &QToolButton::clicked, this, &TFormCDMAText::ToolButtonApplyClick);
}

// Stacks the four rows widthPx x heightPx, 2 pixels apart, inside Panel1's border, resets each
// row's colours and 11-point font, then sizes the window. Example: heightPx 18 puts rows at 2, 22,
// 42 and 62 and makes Panel1 82 high.
void TFormCDMAText::SetRowSize(int widthPx, int heightPx) {
  const int barsWidth = std::max(ToolBar->sizeHint().width(), CoolBar->sizeHint().width());
  // The window is at least as wide as the wider of the two bars.
  MinFormWidth = std::max(barsWidth, widthPx);
  MinFormHeight = CoolBar->sizeHint().height() + ToolBar->sizeHint().height() + 4 * kPanelBorder + 80;
  int top = 0;
  for (QTextEdit* row : Rows) {
    row->setGeometry(kPanelBorder, kPanelBorder + top, widthPx, heightPx);
    QPalette p = row->palette();
    p.setColor(QPalette::Base, kBlack);
    p.setColor(QPalette::Text, RowColour);
    row->setPalette(p);
    QFont font = row->font();
    font.setPointSize(11);
    row->setFont(font);
    QTextCharFormat format = row->currentCharFormat();
    format.setForeground(RowColour);
    row->setCurrentCharFormat(format);
    // Cleared so the formatting just set does not count as an edit for ConfirmSaveCdmaText.
    row->document()->setModified(false);
    top += heightPx + 2;
  }
  Panel1->resize(widthPx + 2 * kPanelBorder, top - 2 + 2 * kPanelBorder);
  // Panel1 is centred in the minimum width, 2 pixels down.
  Panel1->move((MinFormWidth - widthPx) / 2, 2);
  const int clientWidth = 2 * kPanelBorder + MinFormWidth;
  // The height is the larger of the minimum plus 10 and the bars plus Panel1 plus 8.
  const int clientHeight = std::max(MinFormHeight + 10, CoolBar->sizeHint().height() + ToolBar->sizeHint().height() +
                                                            Panel1->height() + 8);
  Panel2->setMinimumSize(Panel1->width() + 4, Panel1->height() + 6);
  setMinimumSize(clientWidth, clientHeight);
  resize(clientWidth, clientHeight);
}

// Only the title and CurrentCdmaFile change; SavedCdmaFile does not, so NSaveClick can still tell
// a name never saved.
void TFormCDMAText::SetCurrentFileName(const QString& path) {
  setWindowTitle(text("FormTextCaption") + QStringLiteral(" - ") + FileNames::NamePart(path));
  CurrentCdmaFile = path;
}

void TFormCDMAText::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus returns to the row last used, row 0 on first show.
  Rows[CurrentRow]->setFocus();
}

// Only events of the four rows are acted on; every event, other than a swallowed Enter, still
// reaches QDialog's filter.
bool TFormCDMAText::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 0; k < kRows; ++k) {
    if (watched != Rows[k]) continue;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // A row is one line of the board.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    } else if (event->type() == QEvent::KeyRelease) {
      RowKeyUp(k);
    } else if (event->type() == QEvent::FocusIn) {
      CurrentRow = k;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The length counted is the row's ANSI bytes without trailing spaces, or two bytes per character
// when the text cannot be encoded. From two bytes per module on, the row is limited to 20
// characters, otherwise 40. Example: ModuleWidth 6 and 12 bytes give a limit of 20.
void TFormCDMAText::RowKeyUp(int row) {
  CurrentRow = row;
  QString content = Rows[row]->toPlainText();
  while (content.endsWith(QLatin1Char(' '))) content.chop(1);
  const std::optional<QByteArray> bytes = AnsiText::encode(content);
  const qsizetype length = bytes ? bytes->size() : content.size() * 2;
  rowLimit_[row] = length >= 2 * ModuleWidth ? 20 : 40;
}

void TFormCDMAText::EnforceLimit(int row) {
  if (limiting_) return;
  QTextEdit* edit = Rows[row];
  // characterCount includes the document's closing paragraph separator, hence the minus 1.
  const int excess = static_cast<int>(edit->document()->characterCount() - 1) - rowLimit_[row];
  if (excess <= 0) return;
  // What went past the limit is taken back from before the caret, as the control refuses it.
  limiting_ = true;
  QTextCursor cursor = edit->textCursor();
  // Example: limit 20, 23 characters with the caret at the end gives excess 3 and removes
  // characters 20 to 22.
  const int from = std::max(0, cursor.position() - excess);
  cursor.setPosition(from);
  cursor.setPosition(std::min(from + excess, edit->document()->characterCount() - 1), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  // When the caret was too near the start to take back the whole excess, the rest is cut from the
  // end of the row.
  if (edit->document()->characterCount() - 1 > rowLimit_[row]) {
    cursor.movePosition(QTextCursor::End);
    cursor.setPosition(rowLimit_[row], QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  limiting_ = false;
}

// Undo and the clipboard actions act on the row that last had focus or a key release.
void TFormCDMAText::NUndoClick() { Rows[CurrentRow]->undo(); }
void TFormCDMAText::NCutClick() { Rows[CurrentRow]->cut(); }
void TFormCDMAText::NCopyClick() { Rows[CurrentRow]->copy(); }
void TFormCDMAText::NPasteClick() { Rows[CurrentRow]->paste(); }

// The chooser starts from RowColour each time. The chosen colour is merged into the row's current
// format, so it applies to the selection or to the text typed next, and the row is marked modified
// so a pure colour change counts as unsaved.
void TFormCDMAText::NFColorClick() {
  const std::optional<QColor> chosen = AskColour ? AskColour(RowColour) : std::nullopt;
  if (!chosen) return;
  QTextEdit* row = Rows[CurrentRow];
  QTextCharFormat format;
  format.setForeground(*chosen);
  row->mergeCurrentCharFormat(format);
  ShapeF->setColour(*chosen);
  row->setFocus();
  row->document()->setModified(true);
}

// A one-button message at least 13 wide.
void TFormCDMAText::ShowBox(const QString& message) {
  ShowMessageForm(QStringLiteral("\r\n") + message + QStringLiteral("\r\n"), text("MessageButton04"), QString(),
                  QString(), std::max(13, static_cast<int>(message.size())), 3, 1, Qt::black);
}

// True means the caller may go on. Only rows that are modified and hold text other than nothing or
// a single space count; with none, no question is asked. Yes saves and goes on only if the save
// succeeds, No goes on, and any other answer stops.
bool TFormCDMAText::ConfirmSaveCdmaText() {
  bool counts = false;
  for (QTextEdit* row : Rows) {
    const QString content = row->toPlainText();
    if (row->document()->isModified() && !content.isEmpty() && content != QLatin1String(" ")) counts = true;
  }
  if (!counts) return true;
  const QString name = FileNames::NamePart(CurrentCdmaFile);
  const int answer = ShowMessageForm(QStringLiteral("\r\n") + name + QStringLiteral("\r\n"), text("MessageButton01"),
                                     text("MessageButton02"), text("MessageButton03"),
                                     std::max(13, static_cast<int>(name.size()) + 4), 3, 3, Qt::black);
  if (answer == MessageYes) return NSaveClick();  // a cancelled or failed save keeps the text
  return answer == MessageNo;
}

// After the question, every row is emptied, set back to RowColour and unmodified under the default
// name.
void TFormCDMAText::NNewClick() {
  if (!ConfirmSaveCdmaText()) return;
  SetCurrentFileName(kDefaultCdmaName);
  for (QTextEdit* row : Rows) {
    row->clear();
    QTextCharFormat format = row->currentCharFormat();
    format.setForeground(RowColour);
    row->setCurrentCharFormat(format);
    row->document()->setModified(false);
  }
}

// Any row file that cannot be opened shows a message and returns before any row is touched.
void TFormCDMAText::NOpenClick() {
  if (!ConfirmSaveCdmaText()) return;
  const QString chosen = AskOpenFile ? AskOpenFile(AppDir) : QString();
  if (chosen.isEmpty()) return;
  // All four row files are read before anything changes.
  std::array<QByteArray, kRows> contents;
  for (int k = 0; k < kRows; ++k) {
    QFile file(RowFile(chosen, k));
    if (!file.open(QIODevice::ReadOnly)) {
      ShowBox(QStringLiteral("파일을 읽을 수 없습니다."));
      return;
    }
    contents[k] = file.readAll();
  }
  for (int k = 0; k < kRows; ++k) {
    RichTextFile::read(contents[k], Rows[k]->document());
    Rows[k]->document()->setModified(false);
  }
  SetCurrentFileName(chosen);
  // Recording the opened path lets a later Save write straight back to it.
  SavedCdmaFile = chosen;
  RichEdit->setFocus();
}

// Stops at the first row that fails; rows written before it stay written.
bool TFormCDMAText::WriteRows(const QString& path) {
  for (int k = 0; k < kRows; ++k) {
    QString error;
    if (!RichTextFile::save(RowFile(path, k), *Rows[k]->document(), &error)) {
      ShowBox(QStringLiteral("저장 실패") + QStringLiteral("\r\n") + FileNames::NamePart(RowFile(path, k)));
      return false;
    }
  }
  return true;
}

// The map is written to the row-0 path with the board's width and the row colour.
bool TFormCDMAText::WriteCdmaColorMap(const QString& path) {
  std::array<const QTextDocument*, kRows> documents{};
  for (int k = 0; k < kRows; ++k) documents[k] = Rows[k]->document();
  if (CdmaColorMap::Write(path, documents, ModuleWidth, RowColour)) return true;
  ShowBox(QStringLiteral("저장 실패"));
  return false;
}

// A name never opened or saved (such as the default after New) goes through Save As. Rows and map
// must both be written before the rows count as unmodified.
bool TFormCDMAText::NSaveClick() {
  if (CurrentCdmaFile != SavedCdmaFile) return NSaveAsClick();
  if (!WriteRows(CurrentCdmaFile) || !WriteCdmaColorMap(CurrentCdmaFile)) return false;
  for (QTextEdit* row : Rows) row->document()->setModified(false);
  return true;
}

bool TFormCDMAText::NSaveAsClick() {
  // The folder is made so the dialog can open in it.
  QDir().mkpath(AppDir);
  const QString chosen = AskSaveFile ? AskSaveFile(AppDir) : QString();
  if (chosen.isEmpty()) return false;
  // Row 1 is always a ".cdm" file, so that its siblings and the map keep their names.
  const QString path = FileNames::ChangeExtension(chosen, QStringLiteral(".cdm"));
  // B.rbc beside B.lag is that text image's layout: writing the map would lose it.
  const QString lag = FileNames::ChangeExtension(path, QStringLiteral(".lag"));
  // Asks before writing beside a text image's ".lag" file; any answer but Yes cancels the save.
  if (QFileInfo::exists(lag)) {
    const QString question = FileNames::NamePart(FileNames::ChangeExtension(path, QStringLiteral(".rbc"))) +
                             QStringLiteral(" 파일은 문자 이미지 ") + FileNames::NamePart(lag) +
                             QStringLiteral("의 배치 파일입니다.\r\n덮어쓰시겠습니까?");
    const int answer = ShowMessageForm(QStringLiteral("\r\n") + question + QStringLiteral("\r\n"),
                                       text("MessageButton01"), text("MessageButton02"), QString(), 30, 4, 2, Qt::black);
    if (answer != MessageYes) return false;
  }
  if (!WriteRows(path)) return false;
  // The name counts as saved once the rows are written, even when the map then fails, so the next
  // Save goes straight to this path.
  SetCurrentFileName(path);
  SavedCdmaFile = path;
  if (!WriteCdmaColorMap(path)) return false;
  for (QTextEdit* row : Rows) row->document()->setModified(false);
  return true;
}

// Leaves the button checked and closes accepted; done still asks about unsaved rows first.
void TFormCDMAText::ToolButtonApplyClick() {
  ToolButtonApply->setChecked(true);
  accept();
}

// Accept and reject both end here, so every close asks about unsaved rows; stopping at the
// question keeps the window open.
void TFormCDMAText::done(int result) {
  if (!ConfirmSaveCdmaText()) return;
  QDialog::done(result);
}

// The main window's colour-text button: rows one board wide plus the frame, no apply button.
void TFormMain::BitBtnCDMAClick() {
  // The editor is modal and deleted after it closes; OpenCdmaEditor is set meanwhile so the colour
  // chooser can place itself beside it. Example: ModuleWidth 6 gives rows 6 x 16 + 2 = 98 pixels
  // wide and 18 high.
  auto* editor = new TFormCDMAText(this);
  OpenCdmaEditor = editor;
  editor->ToolButtonApply->hide();
  editor->SetRowSize(std::max(1, Settings.Main.ModuleWidth) * 16 + 2, 18);
  editor->exec();
  delete editor;
  OpenCdmaEditor = nullptr;
}

// The button's clicks run BitBtnCDMAClick on the form, which must outlive the connection.
void ConnectColourTextEditor(TFormMain& form) {
  QObject::connect(form.BitBtnCDMA, &QPushButton::clicked, &form, [&form] { form.BitBtnCDMAClick(); });
}
