#pragma once
// The resend choice of an upload: lists the schedule's animation files and lets the user send
// all of them again or none. Send writes the choice into the SendFlag of each listed row.
#include <QDialog>

#include <vector>

#include "schedule/schedulerow.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TFormTransferOption : public QDialog {
  Q_OBJECT
 public:
  // Results of the modal run.
  static constexpr int kSend = 6;
  static constexpr int kCancel = 2;

  explicit TFormTransferOption(QWidget* owner);

  // The rows the choice is written into (the caller's table, which must outlive the dialog)
  // and how many of them count. Called once, before the dialog is shown.
  void SetEntries(ScheduleRow* rows, int count);
  // The schedule the upload sends, shown at the top: the file name of the upload path, which
  // need not be the schedule in the main window.
  void SetScheduleName(const QString& name) { scheduleName_ = name; }

  void FormShow();
  void RadioButtonSelectAllClick();
  void RadioButtonUnselectAllClick();
  void BitBtnOkClick();
  void BCancelClick();

  QLabel* Label1 = nullptr;
  QLabel* LabelSchedule = nullptr;
  QLabel* Label3 = nullptr;
  QListWidget* CheckListBoxFile = nullptr;
  QRadioButton* RadioButtonSelectAll = nullptr;
  QRadioButton* RadioButtonUnselectAll = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QPushButton* BCancel = nullptr;

  // Entry i of the list shows row EntryMap()[i].
  const std::vector<int>& EntryMap() const { return entryMap_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // the Escape key: as Cancel
  void changeEvent(QEvent* event) override;

 private:
  void SetAllChecks(bool checked);

  ScheduleRow* rows_ = nullptr;
  int rowCount_ = 0;
  bool hasMap_ = false;
  std::vector<int> entryMap_;
  QString scheduleName_;
  bool placed_ = false;
};
