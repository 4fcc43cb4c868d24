/*
 * The resend choice shown during an upload. SetEntries keeps a pointer to the caller's row table.
 * Each show centres the dialog on its owner the first time, then rebuilds the list through
 * FormShow from the rows that are marked to send and hold animation content. entryMap_ records
 * which row each list item stands for. The radio buttons tick all items or none. Send writes the
 * ticks back into those rows' SendFlag through entryMap_ and ends with kSend. Cancel, Escape and
 * an empty table end with kCancel.
 */
#include "upload/tformtransferoption.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "shell/tformmain.h"

namespace {

// Gives an empty text while FormMain is null.
QString text(const char* key) { return FormMain ? FormMain->LangText(QString::fromLatin1(key)) : QString(); }

}  // namespace

TFormTransferOption::TFormTransferOption(QWidget* owner) : QDialog(owner) {
  setObjectName("FormTransferOption");
  // No close box and no system-menu buttons: Send and Cancel are the ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (owner) setFont(owner->font());

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 14, 120, 16);
  LabelSchedule = new QLabel(this);
  LabelSchedule->setObjectName("LabelSchedule");
  LabelSchedule->setGeometry(140, 14, 297, 16);
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(16, 36, 421, 16);
  Label3->hide();
  CheckListBoxFile = new QListWidget(this);
  CheckListBoxFile->setObjectName("CheckListBoxFile");
  CheckListBoxFile->setGeometry(16, 38, 421, 100);
  // The list shows the choice; single entries cannot be ticked by the user.
  CheckListBoxFile->setEnabled(false);
  RadioButtonSelectAll = new QRadioButton(this);
  RadioButtonSelectAll->setObjectName("RadioButtonSelectAll");
  RadioButtonSelectAll->setGeometry(16, 152, 120, 22);
  RadioButtonUnselectAll = new QRadioButton(this);
  RadioButtonUnselectAll->setObjectName("RadioButtonUnselectAll");
  RadioButtonUnselectAll->setGeometry(140, 152, 120, 22);
  // Matches FormShow, which adds every item unchecked.
  RadioButtonUnselectAll->setChecked(true);
  BitBtnOk = new QPushButton(this);
  BitBtnOk->setObjectName("BitBtnOk");
  BitBtnOk->setGeometry(272, 148, 80, 30);
  // Send stays off until FormShow has filled the list.
  BitBtnOk->setEnabled(false);
  BitBtnOk->setAutoDefault(false);
  BCancel = new QPushButton(this);
  BCancel->setObjectName("BCancel");
  BCancel->setGeometry(357, 148, 80, 30);
  BCancel->setAutoDefault(false);

  // Clicking the radio button that is already chosen changes nothing.
  connect(RadioButtonSelectAll, &QRadioButton::toggled, this, [this](bool on) {
    // toggled fires for the button turning off as well, and only the button turning on acts.
    if (on) RadioButtonSelectAllClick();
  });
  connect(RadioButtonUnselectAll, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButtonUnselectAllClick();
  });
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormTransferOption::BitBtnOkClick);
  connect(BCancel, &QPushButton::clicked, this, &TFormTransferOption::BCancelClick);

  setWindowTitle(text("FormTransferOptionCaption"));
  Label1->setText(text("FormTransferOptionLabel1"));
  Label3->setText(text("FormTransferOptionLabel2"));
  RadioButtonSelectAll->setText(text("FormTransferOptionrbSelectAll"));
  RadioButtonUnselectAll->setText(text("FormTransferOptionrbUnselectAll"));
  BitBtnOk->setText(text("FormServerDataTimeBtnSend"));
  BCancel->setText(text("BtnCancel"));
  setFixedSize(453, 191);
}

void TFormTransferOption::SetEntries(ScheduleRow* rows, int count) {
  rows_ = rows;
  rowCount_ = count;
  // A count of zero or less leaves hasMap_ false, so FormShow ends the dialog as a cancel.
  hasMap_ = count > 0;
  entryMap_.clear();
  if (hasMap_) entryMap_.reserve(size_t(count));
}

void TFormTransferOption::showEvent(QShowEvent* event) {
  // The dialog is centred only on its first show; later shows keep the position it has.
  if (!placed_) {
    placed_ = true;
    if (const QWidget* owner = parentWidget(); owner && owner->isVisible())
      move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  QDialog::showEvent(event);
  FormShow();
}

void TFormTransferOption::FormShow() {
  if (!hasMap_ || !rows_) {
    // Nothing to choose from: the dialog ends at once, as a cancel.
    QTimer::singleShot(0, this, [this] { done(kCancel); });
    return;
  }
  CheckListBoxFile->clear();
  // Cleared again so a repeated show does not list the rows twice.
  entryMap_.clear();
  LabelSchedule->setText(scheduleName_);
  for (int j = 0; j < rowCount_; ++j) {
    const ScheduleRow& row = rows_[j];
    // Rows not listed keep their SendFlag when Send is pressed.
    if (row.SendFlag == 0 || row.ContentKind != ContentKind::VideoImage) continue;
    auto* item = new QListWidgetItem(row.contentNameText(), CheckListBoxFile);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
    // The map's index i is always the list item i just added.
    entryMap_.push_back(j);
  }
  BitBtnOk->setEnabled(true);
}

void TFormTransferOption::SetAllChecks(bool checked) {
  for (int i = 0; i < CheckListBoxFile->count(); ++i)
    CheckListBoxFile->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFormTransferOption::RadioButtonSelectAllClick() { SetAllChecks(true); }

void TFormTransferOption::RadioButtonUnselectAllClick() { SetAllChecks(false); }

void TFormTransferOption::BitBtnOkClick() {
  // Bounded by both sizes. An unticked item sets its row's SendFlag to 0: with rows 2 and 5 listed
  // and only the second ticked, row 2 gets 0 and row 5 gets 1.
  for (size_t i = 0; i < entryMap_.size() && int(i) < CheckListBoxFile->count(); ++i)
    rows_[entryMap_[i]].SendFlag = CheckListBoxFile->item(int(i))->checkState() == Qt::Checked ? 1 : 0;
  done(kSend);
}

void TFormTransferOption::BCancelClick() { done(kCancel); }

void TFormTransferOption::reject() { done(kCancel); }

void TFormTransferOption::changeEvent(QEvent* event) {
  // The upload disables the main window before it asks; this dialog stays usable.
  if (event->type() == QEvent::EnabledChange && !isEnabled() && !testAttribute(Qt::WA_ForceDisabled))
    setEnabled(true);
  QDialog::changeEvent(event);
}
