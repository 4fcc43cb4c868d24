/*
 * Paints the schedule grid's text itself. A delegate handles the body cells and a header view
 * handles the column titles. Each lets the style draw the background and frame first, then calls
 * StringGridDrawCell to place the text centred at a fixed distance below the cell's top.
 * ConnectScheduleGridDrawing installs both on a grid. The new header copies the old one's
 * highlight and clickable settings before replacing it, so those settings carry over.
 */
#include "schedule/schedulecelldraw.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>

void StringGridDrawCell(QPainter& painter, const QRect& cell, const QString& text, int row) {
  // Saving and restoring keeps the clip rectangle from leaking into the next cell the caller
  // paints.
  painter.save();
  painter.setClipRect(cell, Qt::IntersectClip);
  const QFontMetrics metrics(painter.font());
  // This is the cell's horizontal centre. For a cell at left 10 and width 50 it is (10+10+50)/2 =
  // 35, so a text 20 pixels wide starts at 25.
  const int middle = (cell.left() + cell.left() + cell.width()) / 2;
  const int top = cell.top() + (row == 0 ? 4 : 2);
  // The baseline is the offset plus the font ascent, so the top of the glyphs sits at the offset
  // itself.
  painter.drawText(QPoint(middle - metrics.horizontalAdvance(text) / 2, top + metrics.ascent()), text);
  painter.restore();
}

namespace {

// The cells: the grid paints the background of the cell's state, the text is drawn here.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The text is cleared so the style paints only the background, selection and focus, not a
    // second, left-aligned copy of the text.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    // Without a widget there is no style, so nothing but the text is painted.
    QStyle* style = widget ? widget->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    // The pen follows the selection state so the text stays readable on the highlight colour.
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    StringGridDrawCell(*painter, opt.rect, text, index.row());
    painter->restore();
  }
  // A text cut at the cell's edges is shown whole on hover.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
      const QString text = index.data().toString();
      // Only text wider than the cell gets this tooltip. Any other case falls through to the base
      // delegate.
      if (QFontMetrics(option.font).horizontalAdvance(text) > option.rect.width()) {
        // Passing the cell rectangle hides the tip once the pointer leaves the cell.
        QToolTip::showText(event->globalPos(), text, view, option.rect);
        return true;
      }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
};

// The header row the grid keeps in place while the rows scroll.
class HeaderRow : public QHeaderView {
 public:
  explicit HeaderRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    // Sections with an empty or invalid rectangle are skipped entirely.
    if (!rect.isValid()) return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    painter->save();
    painter->setPen(opt.palette.color(QPalette::ButtonText));
    // Row 0 is passed so every header section gets the header row's offset.
    StringGridDrawCell(*painter, rect, model()->headerData(logicalIndex, orientation()).toString(), 0);
    painter->restore();
  }
};

}  // namespace

void ConnectScheduleGridDrawing(QTableWidget& grid) {
  grid.setItemDelegate(new CellDelegate(&grid));
  auto* header = new HeaderRow(&grid);
  header->setHighlightSections(grid.horizontalHeader()->highlightSections());
  header->setSectionsClickable(grid.horizontalHeader()->sectionsClickable());
  grid.setHorizontalHeader(header);
}
