#include "schedule/gridcelleditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/messagemap.h"

namespace {

uint16_t virtualKeyOf(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkEditorReturn;
    case Qt::Key_Escape: return VkEditorEscape;
    case Qt::Key_Left: return VkEditorLeft;
    case Qt::Key_Up: return VkEditorUp;
    case Qt::Key_Right: return VkEditorRight;
    case Qt::Key_Down: return VkEditorDown;
    default: return static_cast<uint16_t>(event->key() & 0xFFFF);
  }
}

}  // namespace

GridCellEditor::GridCellEditor(QWidget* mainWindow, const std::vector<EditorItem>& items) : QComboBox(mainWindow) {
  setObjectName(QStringLiteral("CellEditor"));
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  lineEdit()->setReadOnly(true);
  // The edit field shows the cell's text; the combo box would take it as a pick of the item with
  // that text whenever the field loses the focus (as it does when the list drops down on a
  // display). Only a pick in the list or the key handler commits.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  lineEdit()->installEventFilter(this);
  view()->installEventFilter(this);
  // The open list is a window of its own; its closing is the list closing up.
  if (QWidget* popup = view()->parentWidget()) popup->installEventFilter(this);
  view()->viewport()->installEventFilter(this);

  QPalette colours = palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::Button, colours.color(QPalette::ToolTipBase));
  setPalette(colours);
  QFont f = font();
  f.setPointSize(10);
  setFont(f);

  for (const EditorItem& item : items) addItem(item.Text, item.Value);
  setMaxVisibleItems(std::max(1, static_cast<int>(items.size())));
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { notify(CBN_SELENDOK); });
}

int GridCellEditor::valueAt(int index) const { return itemData(index).toInt(); }

void GridCellEditor::choose(int index) {
  setCurrentIndex(index);
  if (index >= 0) view()->setCurrentIndex(model()->index(index, modelColumn()));
}

void GridCellEditor::notify(uint16_t code) {
  SendMainMessage(WM_COMMAND, (static_cast<intptr_t>(code) << 16) | kCellEditorId,
                  reinterpret_cast<intptr_t>(this));
}

bool GridCellEditor::handleKey(QKeyEvent* event) {
  uint16_t key = virtualKeyOf(event);
  if (OnKeyDown) OnKeyDown(key, event->modifiers());
  event->accept();
  return true;
}

void GridCellEditor::keyPressEvent(QKeyEvent* event) { handleKey(event); }

bool GridCellEditor::holdsFocus(const QWidget* widget) const {
  if (!widget) return false;
  if (widget == this || isAncestorOf(widget)) return true;
  // The dropped-down list is a window of its own.
  const QWidget* list = view()->window();
  return list != window() && (widget == list || list->isAncestorOf(widget));
}

void GridCellEditor::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The focus is lost when another widget of the program takes it. Dropping the list down moves
  // it into the list, and on a display the windows' activation moves it through no widget at all
  // or back to the editor; what reason the platform gives for that differs, so it is not asked.
  const QWidget* now = QApplication::focusWidget();
  if (isVisible() && now && !holdsFocus(now)) notify(CBN_KILLFOCUS);
}

void GridCellEditor::openList() {
  // Only the grid's opening looks at the button: a press on the list's own arrow drops it down
  // with the button held too, and the release after a drag to an entry is the user's pick.
  const bool buttonHeld = QApplication::mouseButtons() != Qt::NoButton;
  showPopup();
  swallowRelease_ = buttonHeld && view()->isVisible();
}

void GridCellEditor::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
  const bool ours = watched == lineEdit() || watched == view();
  // A key from the display is first offered as a shortcut, and the open list acts on Enter,
  // Escape and the arrows already there; claiming it makes it arrive as a key press.
  if (event->type() == QEvent::ShortcutOverride && ours) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress && ours) return handleKey(static_cast<QKeyEvent*>(event));
  const bool inList = watched == view()->viewport() || watched == view()->parentWidget();
  if (event->type() == QEvent::MouseButtonPress && inList) swallowRelease_ = false;
  if (event->type() == QEvent::MouseButtonRelease && swallowRelease_ && inList) {
    swallowRelease_ = false;
    return true;
  }
  if (event->type() == QEvent::Hide && watched == view()->parentWidget()) {
    swallowRelease_ = false;
    notify(CBN_CLOSEUP);
  }
  return QComboBox::eventFilter(watched, event);
}
