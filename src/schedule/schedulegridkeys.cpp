// The schedule grid as the keyboard and mouse front of the schedule commands: keys click the
// schedule buttons' handlers, the current row switches the row-moving controls, a double-click
// opens the cell's editor and a click back into the grid hides it.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "schedule/schedulecelldraw.h"
#include "schedule/schedulecommands.h"
#include "shell/tformmain.h"

namespace {

// Virtual-key codes of the keys the grid acts on.
enum : uint16_t {
  VkReturn = 13,
  VkPrior = 33,
  VkNext = 34,
  VkUp = 38,
  VkDown = 40,
  VkInsert = 45,
  VkDelete = 46,
};

uint16_t virtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_PageUp: return VkPrior;
    case Qt::Key_PageDown: return VkNext;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Down: return VkDown;
    case Qt::Key_Insert: return VkInsert;
    case Qt::Key_Delete: return VkDelete;
    default:
      if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(qtKey);  // 'A' is 65 in both
      return 0;
  }
}

// True for the keys that run a schedule command with these modifiers; the grid's own handling
// of them would move the current cell a second time.
bool runsCommand(uint16_t key, Qt::KeyboardModifiers shift) {
  if (key == VkReturn || key == VkInsert || key == VkDelete) return true;
  const bool ctrl = shift & Qt::ControlModifier;
  if (ctrl && (shift & Qt::ShiftModifier)) return key == VkUp || key == VkDown;
  if (!ctrl) return false;
  switch (key) {
    case VkPrior: case VkNext: case VkUp: case VkDown: case 'A': case 'C': case 'N': case 'O': case 'S': return true;
    default: return false;
  }
}

class GridEvents : public QObject {
 public:
  GridEvents(TFormMain& f) : QObject(&f), f_(f) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only these events reach the main window; the rest (among them the events of the grid's
    // destruction, which runs while the main window is already being taken apart) pass untouched.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
      return false;
    QTableWidget* grid = f_.StringGrid;
    if (watched == grid && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      uint16_t vk = virtualKeyOf(key->key());
      if (vk == 0) return false;
      const Qt::KeyboardModifiers shift = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
      const bool command = runsCommand(vk, shift);
      f_.StringGridKeyDown(vk, shift);
      return command || vk == 0;
    }
    if (watched == grid->viewport()) {
      if (event->type() == QEvent::MouseButtonDblClick) {
        f_.StringGridDblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
      }
      if (event->type() == QEvent::MouseButtonRelease) {
        grid->viewport()->removeEventFilter(this);  // the grid finishes its own click first
        QCoreApplication::sendEvent(watched, event);
        grid->viewport()->installEventFilter(this);
        f_.StringGridMouseUp();
        return true;
      }
    }
    return false;
  }

 private:
  TFormMain& f_;
};

}  // namespace

void ConnectScheduleGrid(TFormMain& f) {
  ConnectScheduleGridDrawing(*f.StringGrid);
  auto* events = new GridEvents(f);
  f.StringGrid->installEventFilter(events);
  f.StringGrid->viewport()->installEventFilter(events);
  QObject::connect(f.StringGrid, &QTableWidget::currentCellChanged, &f, [&f](int row, int column, int, int) {
    if (row >= 1) f.StringGridSelectCell(column, row);
  });
}

void TFormMain::StringGridKeyDown(uint16_t& key, Qt::KeyboardModifiers shift) {
  // Stage 1: the key alone.
  switch (key) {
    case VkReturn: OpenCellEditor(key); break;
    case VkInsert: BAddClick(); break;
    case VkDelete: BDeleteClick(); break;
    default: break;
  }
  // Stage 2: the modifiers.
  const bool ctrl = shift & Qt::ControlModifier;
  if (ctrl && (shift & Qt::ShiftModifier)) {
    if (key == VkUp)
      for (int i = 0; i < 5; ++i) BUpClick();
    if (key == VkDown)
      for (int i = 0; i < 5; ++i) BDownClick();
    return;
  }
  if (!ctrl) return;
  switch (key) {
    case VkPrior:
      for (int i = 0; i < StringGrid->rowCount() - 1; ++i) BUpClick();
      break;
    case VkNext:
      for (int i = 0; i < StringGrid->rowCount() - 1; ++i) BDownClick();
      break;
    case VkUp: BUpClick(); break;
    case VkDown: BDownClick(); break;
    case VkInsert: BAddClick(); break;
    case 'A': BSaveAsClick(); break;
    case 'C': BCloseClick(); break;
    case 'N': BNewClick(); break;
    case 'O': BOpenClick(); break;
    case 'S': BSaveClick(); break;
    default: break;
  }
}

void TFormMain::StringGridSelectCell(int column, int row) {
  Q_UNUSED(column);
  const bool playing = SpeedButtonPlay->isChecked();
  BUp->setEnabled(true);
  BDown->setEnabled(true);
  PUp->setEnabled(true);
  PDown->setEnabled(true);
  if (playing)
    for (QWidget* w : {BitBtnNext, BitBtnLast, BitBtnPrev, BitBtnFirst}) w->setEnabled(true);
  if (row == 1) {
    BUp->setEnabled(false);
    PUp->setEnabled(false);
    if (playing) {
      BitBtnPrev->setEnabled(false);
      BitBtnFirst->setEnabled(false);
    }
  }
  if (row == StringGrid->rowCount() - 1) {
    BDown->setEnabled(false);
    PDown->setEnabled(false);
    if (playing) {
      BitBtnNext->setEnabled(false);
      BitBtnLast->setEnabled(false);
    }
  }
}

void TFormMain::StringGridDblClick(const QPoint& viewportPos) {
  const QModelIndex cell = StringGrid->indexAt(viewportPos);
  if (!cell.isValid() || cell.row() != StringGrid->currentRow() || cell.column() != StringGrid->currentColumn() ||
      cell.column() > 10)
    return;
  uint16_t key = VkReturn;
  StringGridKeyDown(key, Qt::NoModifier);
  Schedule.CellEditorByDblClick = 1;
}

void TFormMain::StringGridMouseUp() {
  const bool hides = StringGrid->currentColumn() >= 2 && Schedule.CellEditor;
  if (hides) {
    Schedule.CellEditor->lower();
    Schedule.CellEditor->hide();
  }
  if (Schedule.CellEditorByDblClick == 0) {
    StringGrid->setFocus();
  } else {
    if (hides) StringGrid->setFocus();
    Schedule.CellEditorByDblClick = 0;
  }
}
