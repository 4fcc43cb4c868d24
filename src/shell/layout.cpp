// Option-driven layout of the main window and the rules that reflow it on a resize.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <numeric>

#include "schedule/schedulecells.h"
#include "shell/tformmain.h"

using namespace MainDesign;

namespace {

// Gives pane `index` of a two-pane splitter the size `size`, the other pane the rest. Does
// nothing while the splitter has not been laid out yet.
void setPaneSize(QSplitter* splitter, int index, int size) {
  QList<int> sizes = splitter->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes[0] + sizes[1];
  if (total <= 0) return;
  sizes[index] = size;
  sizes[1 - index] = std::max(0, total - size);
  splitter->setSizes(sizes);
}

// A control of the open setup hub, found by its name (the hub is a window of another area).
QWidget* setupHubControl(const QWidget* mainWindow, const char* name) {
  QList<QWidget*> hubs = mainWindow->findChildren<QWidget*>("FormTotSetup");
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("FormTotSetup") && !hubs.contains(w)) hubs.append(w);
  for (QWidget* hub : hubs)
    if (QWidget* c = hub->findChild<QWidget*>(name)) return c;
  return nullptr;
}

void placeRow(std::initializer_list<QWidget*> row, int left, int gap) {
  for (QWidget* w : row) {
    w->move(left, w->y());
    left += w->width() + gap;
  }
}

class ResizeWatcher : public QObject {
 public:
  ResizeWatcher(QObject* owner, std::function<void()> rules) : QObject(owner), rules_(std::move(rules)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // One pass after the resizing that is under way (a splitter sharing out its space) is over.
    if (event->type() == QEvent::Resize && !pending_) {
      pending_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            pending_ = false;
            rules_();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> rules_;
  bool pending_ = false;
};

}  // namespace

void RunOnResize(QObject* owner, std::initializer_list<QWidget*> panels, std::function<void()> rules) {
  auto* watcher = new ResizeWatcher(owner, std::move(rules));
  for (QWidget* panel : panels) panel->installEventFilter(watcher);
}

void TFormMain::ApplyOptionLayout() {
  const UserSection& user = Settings.User;
  const MainSection& main = Settings.Main;
  const bool boardList = user.FlagMultiComm == 1;
  const bool divided = user.FlagMultiComm == 2;

  // 1-4. Board choice, I/O state and information items.
  cbSign->setVisible(boardList);
  NSignMulti->setVisible(boardList);
  NPort->setVisible(!boardList);
  mmIOState->setVisible(user.ShowIOState != 0);
  cbQIDRAddress->setVisible(!boardList && user.ShowQiraAddress != 0);
  {
    const QSignalBlocker quiet(cbQIDRAddress);
    cbQIDRAddress->setCurrentIndex(main.QiraAddress >= 0 && main.QiraAddress < cbQIDRAddress->count() ? main.QiraAddress
                                                                                                     : -1);
  }
  NGolfData->setVisible(main.ShowInfomation != 0);

  // 5. Data-editing column.
  const int h4 = Panel4->height();
  const int ht = BitBtnText->height();
  const int hq = BitBtnQualityText->height();
  const int hf = BtnFrame->height();
  const int a = user.ShowFormAni ? 1 : 0;
  auto below = [](const QWidget* w) { return w->y() + w->height() + 3; };
  if (divided) {
    BitBtnQualityText->hide();
    int height = h4 + 3 * ht + a * (hf + 3) + 15;
    BtnGrapic->move(BtnGrapic->x(), BitBtnText->y() + BtnGrapic->height() + 3);
    BtnInfor->hide();
    BtnFrame->move(BtnFrame->x(), below(BtnGrapic));
    height -= BtnInfor->height() + 3;
    Panel3->setFixedHeight(height);
  } else {
    if (main.ModuleWidth <= 32) {
      Panel3->setFixedHeight(h4 + 3 * ht + hq + a * (hf + 3) + 18);
      BitBtnQualityText->show();
      BtnGrapic->move(BtnGrapic->x(), below(BitBtnQualityText));
    } else {
      BitBtnQualityText->hide();
      Panel3->setFixedHeight(h4 + 3 * ht + a * (hf + 3) + 15);
      BtnGrapic->move(BtnGrapic->x(), BitBtnText->y() + BtnGrapic->height() + 3);
    }
    // Outside the divided display the information button has its place again.
    BtnInfor->show();
    BtnInfor->move(BtnInfor->x(), below(BtnGrapic));
    BtnFrame->move(BtnFrame->x(), below(BtnInfor));
  }
  // 6-8.
  mmQualityText->setVisible(!BitBtnQualityText->isHidden());
  BtnFrame->setVisible(user.ShowFormAni != 0);
  mmConverter->setVisible(user.ShowFormAni != 0);
  SpeedButtonLEDScreen->setVisible(user.ShowQiraView != 0);
  mmQIRAShow->setVisible(user.ShowQiraView != 0);

  // 9. Board column.
  if (user.ShowQiraView) {
    PanelControl->setFixedHeight(316);
    SpeedButtonPreview->move(SpeedButtonPreview->x(),
                             SpeedButtonLEDScreen->y() + SpeedButtonLEDScreen->height() + 2);
  } else {
    PanelControl->setFixedHeight(312 - SpeedButtonLEDScreen->height());
    SpeedButtonPreview->move(SpeedButtonPreview->x(),
                             SpeedButtonSchTransfer->y() + SpeedButtonSchTransfer->height() + 2);
  }
  BitBtnQIRASetup->move(BitBtnQIRASetup->x(), SpeedButtonPreview->y() + SpeedButtonPreview->height() + 2);

  // 10.
  NMeasure->setVisible(user.ShowFormMeasure != 0);
  NReceiveTime->setVisible(user.ShowFormServerCtl != 0);

  // 11. Toolbar: the buttons after NFormat close up.
  NShow->setVisible(main.ServerDataSetup != 0);
  NSchedule->setVisible(false);
  FitToolbarButtons();

  // 12.
  mmBaseball->setVisible(main.Baseball != 0);

  // 13. Board model: one or two effect zones per schedule row.
  const bool model = main.QIDRType > 0;
  Settings.Main.FormWidth = model ? 2 : 1;
  NTempSetup->setVisible(model);
  mmQIRAImage->setVisible(model);
  mmFont->setVisible(model);
  if (OpenSetupHub) {
    for (const char* name : {"BTemp", "TeGroupBox4"})
      if (QWidget* c = setupHubControl(this, name)) c->setVisible(model);
  }

  // 14. A new, empty schedule whose grid follows FormWidth.
  if (ScheduleMayBeReplaced()) {
    Run.SkipSavePrompt = 1;
    BNewClick();
  }
}

void TFormMain::FormResize() {
  if (Layout.InResize || !PanelSchButton) return;
  const QScopedValueRollback<bool> guard(Layout.InResize, true);

  // 1. Preview height, within the room the screen leaves beside the schedule and the log.
  setPaneSize(Splitter2, 0,
              std::min(PreviewHeightCap(),
                       std::max(kPreviewMinHeight, PBoardSide->height() + PanelShowName->height() + 14)));

  // 2. Keep the schedule buttons' panel wide enough: the right column gives way.
  // (Only once the panel is on screen: before that its width is not laid out yet.)
  if (PanelSchButton->isVisible() && PanelSchButton->width() < kSchButtonPanelMin) {
    int column = width() - kRightColumnReserve;
    if (column < kRightColumnMin) column = kRightColumnMin;
    setPaneSize(Splitter1, 1, column);
    resize(column + kWindowOverColumn, height());
  }

  // 3-4. Play-control row.
  SpeedButtonSlide->setVisible(true);
  if (SpeedButtonPreview->isChecked()) {
    const int left =
        (PanelPreviewButton->width() - 5 * SpeedButtonPlay->width() - SpeedButtonSlide->width()) / 2;
    placeRow({SpeedButtonPlay, BitBtnFirst, BitBtnPrev, BitBtnNext, BitBtnLast, SpeedButtonSlide}, left, 0);
  }

  // 5. Board frame in the middle of the preview, below its caption strip (the scroll area's
  // top); a frame larger than the room starts at the left and one pixel below the strip, and
  // the holder grows so that the rest can be scrolled to.
  {
    // The room without scroll bars, less the bar that a frame too large the other way brings.
    QSize room = PanelBoardScroll->maximumViewportSize();
    const bool tall = PBoardSide->height() + 1 > room.height();
    if (tall) room.rwidth() -= PanelBoardScroll->verticalScrollBar()->sizeHint().width();
    if (PBoardSide->width() > room.width()) {
      room.rheight() -= PanelBoardScroll->horizontalScrollBar()->sizeHint().height();
      if (!tall && PBoardSide->height() + 1 > room.height())
        room.rwidth() -= PanelBoardScroll->verticalScrollBar()->sizeHint().width();
    }
    const int left = std::max(0, (room.width() - PBoardSide->width()) / 2);
    int top = (room.height() - PBoardSide->height()) / 2;
    if (top < 0) top = 1;
    PBoardSide->move(left, top);
    PanelBoardHolder->resize(std::max(room.width(), left + PBoardSide->width()),
                             std::max(room.height(), top + PBoardSide->height()));
  }

  // 6. Grid columns share the width; the name columns and the last column get more.
  const int columns = StringGrid->columnCount();
  if (!StringGrid->isHidden() && columns > 1) {
    const int w = std::max(0, (StringGrid->width() - StringGrid->columnWidth(0) - 102) / (columns - 1));
    for (int c = 1; c < columns; ++c) StringGrid->setColumnWidth(c, w);
    for (int c : {1, 2})
      if (c < columns) StringGrid->setColumnWidth(c, w + 15);
    const int formWidth = Settings.Main.FormWidth;
    const int last = formWidth <= 1 ? 6 : formWidth == 2 ? 8 : 10;
    if (last < columns) {
      // The display window is read whole (start date, end date, the days off): its column takes
      // the width of its text when the window leaves room, the other columns giving up what it
      // needs but no more than leaves each of them kMinGridColumn.
      constexpr int kMinGridColumn = 40;
      const int needed = StringGrid->fontMetrics().horizontalAdvance(kNoDisplayWindowText) + 12;
      const int others = columns - 2;  // every column from 1 but the last
      int lastWidth = w + 60;
      if (lastWidth < needed && others > 0) {
        const int share = std::min((needed - lastWidth + others - 1) / others, std::max(0, w - kMinGridColumn));
        for (int c = 1; c < columns; ++c)
          if (c != last) StringGrid->setColumnWidth(c, StringGrid->columnWidth(c) - share);
        lastWidth += share * others;
      }
      StringGrid->setColumnWidth(last, lastWidth);
    }
  }

  // 7. Column header strip.
  {
    const int defaultWidth = StringGrid->horizontalHeader()->defaultSectionSize();
    auto widthOf = [&](int first, int last) {
      int sum = 0;
      for (int c = first; c <= last; ++c) sum += c < columns ? StringGrid->columnWidth(c) : defaultWidth;
      return sum;
    };
    int left = 0;
    const std::pair<QLabel*, int> strips[] = {{pnNo, widthOf(0, 0) + 1},
                                              {pnFileKind, widthOf(1, 2) + 2},
                                              {pnLarge, widthOf(3, 6) + 4},
                                              {pnSmall, widthOf(7, 10) + 4}};
    for (const auto& [strip, width] : strips) {
      strip->setGeometry(left, 0, width, pnKindName->height());
      left += width;
    }
  }

  // 8. Schedule buttons in two centred rows.
  const int first = (PanelSchButton->width() - 5 * BNew->width() - BLogClear->width() - 20) / 2;
  placeRow({BNew, BOpen, BUp, BAdd, BDelete, BLogClear}, first, 4);
  placeRow({BSave, BSaveAs, BDown, BModify, BDupe}, first, 4);
  BClose->move(BDelete->x() + BDelete->width() + 4, BClose->y());
  SendForm->move(BDupe->x() + BDupe->width() + 2, SendForm->y());

  // 9. The right column is never narrower than its buttons.
  if (const int column = Splitter1->sizes().value(1); column > 0 && column < kRightColumnMin)
    setPaneSize(Splitter1, 1, kRightColumnMin);

  // 10. Right column buttons centred in the column.
  const int centred = (PanelBitBtn->width() - SpeedButtonSchTransfer->width()) / 2;
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButtonSchTransfer, SpeedButtonFileTransfer,
                                                    SpeedButtonPreview, BitBtnText, BitBtnQualityText, BReset,
                                                    BitBtnPClose, cbSign, BitBtnQIRASetup, SpeedButtonLEDScreen})
    w->move(centred, w->y());
  for (QWidget* w : std::initializer_list<QWidget*>{BtnGrapic, BtnInfor, BtnFrame, BitBtnCDMA})
    w->move(BitBtnText->x(), w->y());

  // A window grown taller than the screen comes back onto it (a window the user has moved
  // partly off the screen stays where it is).
  if (const QRect area = AvailableScreenArea(); area.isValid() && frameGeometry().height() > area.height())
    KeepWithinScreen();
}

void TFormMain::FitToolbarButtons() {
  // Each button is as wide as its caption and the drop-down arrow in its corner need, at
  // least its design width; the visible ones stand side by side (the hidden ones close up).
  int left = 0;
  for (QToolButton* b : {NFile, NEdit, NOption, NFormat, NShow, NSchedule, NOnline, NQuality, NHelp}) {
    const int arrow = b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
    b->resize(std::max(kToolButtonWidth, b->sizeHint().width() + 2 * arrow), b->height());
    if (b->isHidden()) continue;
    b->move(left, b->y());
    left = b->x() + b->width();
  }
}

QRect TFormMain::AvailableScreenArea() const {
  if (Layout.ScreenArea) return Layout.ScreenArea();
  const QScreen* s = screen();
  return s ? s->availableGeometry() : QRect();
}

int TFormMain::PreviewHeightCap() const {
  const QRect area = AvailableScreenArea();
  if (!area.isValid()) return std::numeric_limits<int>::max();
  const int frame = std::max(0, frameGeometry().height() - height());
  const int toolbar = std::max(kToolbarHeight, ToolbarMain->geometry().bottom() + 1);
  return std::max(kPreviewMinHeight,
                  area.height() - frame - toolbar - 2 * kSplitterWidth - kLogPanelHeight - kScheduleMinHeight);
}

void TFormMain::KeepWithinScreen() {
  const QRect area = AvailableScreenArea();
  if (!area.isValid()) return;
  // Never taller than the screen (the width is held by the schedule buttons' rule).
  const int frame = std::max(0, frameGeometry().height() - height());
  if (frameGeometry().height() > area.height()) resize(width(), area.height() - frame);
  const QRect f = frameGeometry();
  const int x = std::clamp(f.x(), area.left(), std::max(area.left(), area.right() + 1 - f.width()));
  const int y = std::clamp(f.y(), area.top(), std::max(area.top(), area.bottom() + 1 - f.height()));
  if (QPoint(x, y) != f.topLeft()) move(x, y);
}
