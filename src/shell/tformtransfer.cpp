/*
 * Builds the progress window of long transfers and the two free functions that create and free it.
 * A driver calls OpenTransferForm, then StartShowing and the Set and Show writers, each of which
 * repaints, shows and raises the window; CloseTransferForm ends it. Cancel and Escape set
 * FormMain->Run.AbortFlag to 1 and hide the window, and TransferAnimation steps on its own 60 ms
 * timer, apart from the driver's updates.
 */
#include "shell/tformtransfer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "shell/tformmain.h"

namespace {

// Captions come from the main window's language texts; without a main window every caption stays
// empty.
QString text(const char* key) { return FormMain ? FormMain->LangText(QString::fromLatin1(key)) : QString(); }

// Non-finite input gives 0; otherwise the value is clamped so the cast to int stays in range, then
// truncated toward zero, so 99.7 gives 99 and -0.4 gives 0.
int wholePercent(double percent) {
  if (!std::isfinite(percent)) return 0;
  return static_cast<int>(std::clamp(percent, -1e9, 1e9));
}

}  // namespace

// ------------------------------------------------------------------ animation

TransferAnimation::TransferAnimation(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(60);
  // Each tick steps one frame and wraps after the last: frames 0..31 take 32 ticks, about 1.9 s,
  // per pass.
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = frame_ >= last_ ? first_ : frame_ + 1;
    update();
  });
}

void TransferAnimation::SetFrames(int first, int last) {
  first_ = first;
  last_ = std::max(first, last);
  frame_ = first_;
  update();
}

void TransferAnimation::SetActive(bool active) {
  if (active)
    timer_.start();
  else
    timer_.stop();
}

void TransferAnimation::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int h = height();
  const QRectF from(8, h - 34, 44, 28);
  const QRectF to(width() - 52, h - 34, 44, 28);
  p.setPen(QColor(120, 90, 20));
  p.setBrush(QColor(240, 200, 80));
  p.drawRoundedRect(from, 3, 3);
  p.drawRoundedRect(to, 3, 3);
  // When stopped at the first frame only the two folders are drawn; when stopped elsewhere the
  // sheet stays where it was.
  if (!Active() && frame_ == first_) return;
  // The sheet flies in an arc from the left folder to the right one.
  const double t = last_ > first_ ? double(frame_ - first_) / (last_ - first_) : 0.0;
  // t runs from 0 to 1 over the frames, x moves straight between the folder centres and sin(t·π)
  // lifts y highest mid-pass, so frame 16 of 0..31 gives t ≈ 0.52, near the top.
  const double x = from.center().x() + t * (to.center().x() - from.center().x()) - 8;
  const double y = from.top() - 6 - std::sin(t * M_PI) * (h - 44);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(x, y, 16, 20));
}

// ------------------------------------------------------------------ the window

TFormTransfer::TFormTransfer(QWidget* owner) : QDialog(owner) {
  setObjectName("FormTransfer");
  // Without the close-button hint the title bar offers no close box, so the window is left through
  // Cancel, Escape or its driver.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  setModal(false);
  resize(473, 225);

  auto label = [this](const char* name, const QRect& place) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    if (place.isValid()) l->setGeometry(place);
    return l;
  };
  auto bar = [this](const char* name, const QRect& place) {
    auto* b = new QProgressBar(this);
    b->setObjectName(name);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(true);
    b->setGeometry(place);
    return b;
  };
  AnimateTransfer = new TransferAnimation(this);
  AnimateTransfer->setObjectName("AnimateTransfer");
  AnimateTransfer->setGeometry(112, 8, 272, 60);
  LabelSign = label("LabelSign", QRect(112, 72, 249, 13));
  // LabelSign is shown by ShowBoardName; nothing in this file shows LabelCount.
  LabelSign->hide();
  LabelCount = label("LabelCount", QRect(360, 72, 97, 13));
  LabelCount->hide();
  LabelName = label("LabelName", QRect(112, 96, 337, 13));
  Label6 = label("Label6", QRect(3, 128, 105, 13));
  ProgressBar = bar("ProgressBar", QRect(112, 128, 306, 16));
  LabelTotPercent = label("LabelTotPercent", QRect(424, 128, 45, 13));
  LabelTotPercent->setText("0%");
  Label1 = label("Label1", QRect(3, 156, 105, 13));
  ProgressBar1 = bar("ProgressBar1", QRect(112, 154, 306, 16));
  LabelTotalPacket = label("LabelTotalPacket", QRect(424, 156, 45, 13));
  LabelTotalPacket->setText("0%");
  BCancel = new QPushButton(this);
  BCancel->setObjectName("BCancel");
  BCancel->setGeometry(381, 183, 75, 27);
  // Not auto-default, so Enter does not press Cancel as the dialog's default button.
  BCancel->setAutoDefault(false);
  connect(BCancel, &QPushButton::clicked, this, &TFormTransfer::BCancelClick);
  Label2 = label("Label2", QRect());
  Label2->hide();

  setWindowTitle(text("FormTransferCaption1"));
  Label6->setText(text("FormTransferLabel1"));
  Label1->setText(text("FormTransferLabel2"));
  BCancel->setText(text("BtnCancel"));
  repaint();
  setFixedSize(size());
}

void TFormTransfer::FormShow() {
  setWindowTitle(text("FormTransferCaption3"));
  repaint();
}

void TFormTransfer::FormClose() {
  setWindowTitle(text("FormTransferCaption2"));
  repaint();
}

void TFormTransfer::BCancelClick() {
  if (FormMain) FormMain->Run.AbortFlag = 1;
  close();
}

void TFormTransfer::showEvent(QShowEvent* event) {
  // Centres on the owner only on the first show and only when the owner is visible, so later shows
  // keep the window where it was.
  if (!placed_) {
    placed_ = true;
    if (const QWidget* owner = parentWidget(); owner && owner->isVisible())
      move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  QDialog::showEvent(event);
  FormShow();
}

void TFormTransfer::closeEvent(QCloseEvent* event) {
  // A close only hides the window; its driver frees it.
  FormClose();
  event->accept();
}

// Escape acts as Cancel and sets AbortFlag, instead of QDialog's plain hide.
void TFormTransfer::reject() { BCancelClick(); }

// WA_ForceDisabled is set only when this window itself is disabled, so only a disable inherited
// from the owner is undone; as a top-level window it can be enabled while its owner stays
// disabled.
void TFormTransfer::changeEvent(QEvent* event) {
  // The driver disables the main window while it works; this window stays usable.
  if (event->type() == QEvent::EnabledChange && !isEnabled() && !testAttribute(Qt::WA_ForceDisabled))
    setEnabled(true);
  QDialog::changeEvent(event);
}

void TFormTransfer::refresh() {
  // repaint paints at once rather than through the event loop, so each update shows while the
  // driver's code still runs.
  repaint();
  show();
  raise();
}

void TFormTransfer::ShowBoardName(const QString& boardName) {
  LabelSign->setText(text("FormSignInputLabel3") + " " + boardName.trimmed());
  LabelSign->show();
  refresh();
}

void TFormTransfer::SetFileCount(int count, int total) {
  LabelCount->setText(QStringLiteral("Total : %1 / %2").arg(count).arg(total));
  refresh();
}

void TFormTransfer::SetItemName(const QString& name) {
  LabelName->setText(name);
  refresh();
}

void TFormTransfer::SetFilePercent(double percent) {
  const int p = wholePercent(percent);
  // The bar is held to 0..100 while the label keeps the whole number, so 120.6 draws a full bar
  // labelled 120%.
  ProgressBar1->setValue(std::clamp(p, 0, 100));
  LabelTotalPacket->setText(QString::number(p) + "%");
  refresh();
}

void TFormTransfer::SetOverallPercent(double percent) {
  const int p = wholePercent(percent);
  ProgressBar->setValue(std::clamp(p, 0, 100));
  LabelTotPercent->setText(QString::number(p) + "%");
  refresh();
}

void TFormTransfer::StartShowing() {
  AnimateTransfer->SetFrames(0, 31);
  AnimateTransfer->SetActive(true);
  refresh();
  activateWindow();
}

TFormTransfer* OpenTransferForm() {
  if (!FormMain) return nullptr;
  // Frees a window left from an earlier run; deleting a null QPointer's data does nothing.
  delete FormMain->TransferForm.data();
  auto* form = new TFormTransfer(FormMain);
  FormMain->TransferForm = form;
  return form;
}

void CloseTransferForm() {
  if (!FormMain || !FormMain->TransferForm) return;
  TFormTransfer* form = FormMain->TransferForm;
  // close runs closeEvent first so the closing caption is set; the pointer is cleared before the
  // delete so nothing reaches the freed window through it.
  form->close();
  FormMain->TransferForm = nullptr;
  delete form;
}
