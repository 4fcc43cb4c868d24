// The text-image editor's formatting tools: clipboard, undo and redo, styles, alignment, font,
// size, the four LED colours for text and backgrounds, the symbol menu and the exit button.
// Every tool works on the active pane.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include "platform/richtextfile.h"
#include "textimage/texteditorrules.h"
#include "textimage/tformtext.h"
#include "textimage/updown.h"

using TextEditorRules::LeadingInteger;

void TFormText::NCutClick() { ActivePaneEdit()->cut(); }
void TFormText::NCopyClick() { ActivePaneEdit()->copy(); }
void TFormText::NPasteClick() { ActivePaneEdit()->paste(); }
void TFormText::NUndoClick() { ActivePaneEdit()->undo(); }
void TFormText::ToolButtonRedoClick() { ActivePaneEdit()->redo(); }

// With a selection, the format is merged into the selected text. Without one, it goes into the
// caret's typing format, and a foreground colour is also remembered in TypingColour.
void TFormText::MergeSelAttributes(const QTextCharFormat& format) {
  QTextEdit* pane = ActivePaneEdit();
  pane->mergeCurrentCharFormat(format);
  if (format.hasProperty(QTextFormat::ForegroundBrush) && !pane->textCursor().hasSelection())
    TypingColour = format.foreground().color();
}

namespace {

// One click of a style button: set when its state is 1, clear when it is 0, then flip the state.
// The selection's current style is not consulted.
template <typename Apply>
void toggleStyle(bool toolsUpdating, int& state, Apply apply) {
  // While ToolsUpdating is set, neither the format nor the state changes.
  if (toolsUpdating) return;
  // With state 1 the style is switched on and the state becomes 0, so the next click switches it
  // off and the state returns to 1.
  apply(state == 1);
  state = state == 1 ? 0 : 1;
}

}  // namespace

void TFormText::ToolButtonBoldClick() {
  toggleStyle(ToolsUpdating, BoldState, [this](bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    MergeSelAttributes(f);
  });
  // This runs whether or not the toggle was skipped.
  PaneSelectionChange(ActivePane);
}

void TFormText::ToolButtonItalicClick() {
  toggleStyle(ToolsUpdating, ItalicState, [this](bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    MergeSelAttributes(f);
  });
  PaneSelectionChange(ActivePane);
}

void TFormText::ToolButtonUnderlineClick() {
  toggleStyle(ToolsUpdating, UnderlineState, [this](bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    MergeSelAttributes(f);
  });
  PaneSelectionChange(ActivePane);
}

void TFormText::AlignClick(QToolButton* sender) {
  if (ToolsUpdating) return;
  // The clicked button has already flipped its pressed look; the other two are released.
  for (QToolButton* b : {ToolButtonAlignLeft, ToolButtonAlignCenter, ToolButtonAlignRight})
    if (b != sender) b->setChecked(false);
  // Left is the fallback, so any sender other than the centre or right button aligns left,
  // including the left button clicked a second time.
  Qt::Alignment align = Qt::AlignLeft;
  if (sender == ToolButtonAlignCenter) align = Qt::AlignHCenter;
  if (sender == ToolButtonAlignRight) align = Qt::AlignRight;
  ActivePaneEdit()->setAlignment(align);
}

void TFormText::ApplyFontName(int index) {
  // The index check guards itemData and itemText, including the -1 that an empty or cleared combo
  // reports.
  if (ToolsUpdating || index < 0 || index >= FontName->count()) return;
  QTextCharFormat f;
  // The charset travels as a custom property taken from the item's data; an item without data
  // gives 0.
  f.setProperty(RichTextFile::CharsetProperty, FontName->itemData(index).toInt());
  f.setFontFamilies(QStringList{FontName->itemText(index)});
  MergeSelAttributes(f);
}

void TFormText::FontSizeChange() {
  // A leading integer of 0 stands for no number, so an empty or non-numeric entry, or a typed 0,
  // applies nothing.
  const int value = LeadingInteger(FontSize->text());
  if (ToolsUpdating || value == 0) return;
  // Out-of-range sizes are replaced by the nearer bound. The blocker keeps the rewrite from
  // raising FontSize's own signals again.
  if (value < TextEditorRules::kMinFontSize || value > TextEditorRules::kMaxFontSize) {
    const QSignalBlocker quiet(FontSize);
    FontSize->setText(QString::number(value < TextEditorRules::kMinFontSize ? TextEditorRules::kMinFontSize
                                                                            : TextEditorRules::kMaxFontSize));
  }
  // The text is read again so that size is the clamped value rather than the typed one.
  const int size = LeadingInteger(FontSize->text());
  {
    // Blocking UpDown keeps its changed signal from coming back into the size handling.
    const QSignalBlocker quiet(UpDown);
    UpDown->setPosition(size);
  }
  QTextCharFormat f;
  f.setFontPointSize(size);
  MergeSelAttributes(f);
}

void TFormText::MarkFontLabel(const QColor& colour) {
  // Only the label whose Colour equals the given colour gets the mark; when none matches, every
  // mark is cleared.
  for (TColourLabel* l : {laFRed, laFGreen, laFYellow, laFBlack})
    l->setText(l->Colour == colour ? QStringLiteral("F") : QString());
}

void TFormText::MarkBackLabel(const QColor& colour) {
  for (TColourLabel* l : {laBRed, laBGreen, laBYellow, laBBlack})
    l->setText(l->Colour == colour ? QStringLiteral("B") : QString());
}

void TFormText::laFontClick(TColourLabel* sender) {
  // Any sender other than green, yellow or black, including the red label, gives pure red (255, 0,
  // 0) and ignores that label's own Colour.
  const QColor colour = sender == laFGreen || sender == laFYellow || sender == laFBlack ? sender->Colour
                                                                                        : QColor(255, 0, 0);
  QTextCharFormat f;
  f.setForeground(colour);
  MergeSelAttributes(f);
  // TypingColour is set even with a selection, which MergeSelAttributes alone would leave
  // unchanged.
  TypingColour = colour;
  MarkFontLabel(colour);
}

void TFormText::laBackClick(TColourLabel* sender) {
  const QColor colour = sender == laBGreen || sender == laBYellow || sender == laBBlack ? sender->Colour
                                                                                        : QColor(255, 0, 0);
  // Panes 1 and 2 keep their own number; any other active pane maps to 0.
  const int pane = ActivePane == 1 || ActivePane == 2 ? ActivePane : 0;
  SetPaneBackground(pane, colour);
  // The background is not part of the text, so the document is marked modified by hand to count
  // the change as an edit.
  Pane(pane)->document()->setModified(true);
  MarkBackLabel(colour);
}

void TFormText::BuildSymbolMenu() {
  // Clearing first lets a rebuild run again without duplicate entries. Each action carries its
  // index both in its data and in its lambda.
  PopupMenuSymbol->clear();
  for (int i = 0; i < static_cast<int>(TextEditorRules::kTextSymbolCodes.size()); ++i) {
    QAction* item = PopupMenuSymbol->addAction(TextEditorRules::TextSymbol(i));
    item->setData(i);
    connect(item, &QAction::triggered, this, [this, i] { SymbolItemClick(i); });
  }
  ToolButtonSymbol->setText(TextEditorRules::TextSymbol(TextEditorRules::kDefaultSymbolIndex));
}

void TFormText::ToolButtonSymbolClick() {
  // The menu opens below the button, at its bottom-left corner.
  PopupMenuSymbol->popup(ToolButtonSymbol->mapToGlobal(QPoint(0, ToolButtonSymbol->height())));
}

void TFormText::SymbolItemClick(int index) {
  const QString symbol = TextEditorRules::TextSymbol(index);
  // An empty symbol leaves both the button caption and the pane untouched.
  if (symbol.isEmpty()) return;
  ToolButtonSymbol->setText(symbol);
  // At the caret, replacing the selection, in the selection's format; the clipboard stays the
  // user's.
  QTextEdit* pane = ActivePaneEdit();
  QTextCursor cursor = pane->textCursor();
  // The cursor is a copy, so it is put back into the pane to move the caret past the inserted
  // symbol.
  cursor.insertText(symbol, pane->currentCharFormat());
  pane->setTextCursor(cursor);
  pane->setFocus();
}

void TFormText::SBExitClick() { close(); }
