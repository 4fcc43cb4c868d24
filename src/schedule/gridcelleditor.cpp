#include "schedule/gridcelleditor.h"

#include <QAbstractItemView>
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
  lineEdit()->installEventFilter(this);
  view()->installEventFilter(this);
  // The open list is a window of its own; its closing is the list closing up.
  if (QWidget* popup = view()->parentWidget()) popup->installEventFilter(this);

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

void GridCellEditor::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Dropping the list down moves the focus into the list; that is no loss of the focus.
  if (event->reason() != Qt::PopupFocusReason && isVisible()) notify(CBN_KILLFOCUS);
}

void GridCellEditor::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == lineEdit() || watched == view()))
    return handleKey(static_cast<QKeyEvent*>(event));
  if (event->type() == QEvent::Hide && watched == view()->parentWidget()) notify(CBN_CLOSEUP);
  return QComboBox::eventFilter(watched, event);
}
