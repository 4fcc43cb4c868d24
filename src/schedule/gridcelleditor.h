#pragma once
// The in-place list laid over a schedule grid cell. It reports to the main window as the
// designed notifications of a drop-down list: a pick (CBN_SELENDOK), the list closing up
// (CBN_CLOSEUP) and the loss of the focus (CBN_KILLFOCUS) arrive at the main window's
// WM_COMMAND handler. Every key, in the edit field and in the open list, goes to its key
// handler, which swallows what it does not use.
#include <QComboBox>

#include <functional>

#include "schedule/celleditorlists.h"

// Notification codes in the high word of WM_COMMAND's WParam.
enum ComboNotification : uint16_t {
  CBN_KILLFOCUS = 4,
  CBN_CLOSEUP = 8,
  CBN_SELENDOK = 9,
  CBN_SELENDCANCEL = 10,
};
constexpr uint16_t kCellEditorId = 1;

// Virtual-key codes of the keys the editors act on.
enum EditorKey : uint16_t { VkEditorReturn = 13, VkEditorEscape = 27, VkEditorLeft = 37, VkEditorUp = 38,
                            VkEditorRight = 39, VkEditorDown = 40 };

class GridCellEditor : public QComboBox {
  Q_OBJECT
 public:
  using KeyHandler = std::function<void(uint16_t& key, Qt::KeyboardModifiers shift)>;
  GridCellEditor(QWidget* mainWindow, const std::vector<EditorItem>& items);

  KeyHandler OnKeyDown;
  // The value the item at index carries.
  int valueAt(int index) const;
  // Moves the chosen item, in the edit field and in the open list alike.
  void choose(int index);
  // Drops the list down as the grid opens the editor, by Enter or by a double-click. Opened by a
  // double-click, the list is open before that click's button comes up: its release belongs to
  // the double-click and is kept from the list (which would close, or pick the item under it).
  void openList();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void notify(uint16_t code);
  // True for the editor, its edit field and its dropped-down list.
  bool holdsFocus(const QWidget* widget) const;
  // True when the key went to the handler (every key does).
  bool handleKey(QKeyEvent* event);

  // The button of the double-click that opened the list is still down. Cleared by its release,
  // by any press in the list and when the list closes, so it never outlives that one release.
  bool swallowRelease_ = false;
};
