#pragma once
// The modeless progress window of long transfers (uploads, the copy to a removable disk,
// the firmware upgrade). It shows what its driver writes into it; its Cancel button and the
// Escape key ask the running work to stop through AbortFlag.
#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// Stands in for the system's file-copy animation: a sheet travelling from one folder to
// another, frame by frame.
class TransferAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit TransferAnimation(QWidget* parent = nullptr);
  void SetFrames(int first, int last);  // the frames played, repeating without end
  void SetActive(bool active);
  bool Active() const { return timer_.isActive(); }
  int Frame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int first_ = 0;
  int last_ = 31;
  int frame_ = 0;
};

class TFormTransfer : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTransfer(QWidget* owner);

  void FormShow();
  void FormClose();
  void BCancelClick();

  // --- what a driver writes; every update paints, shows and raises the window ---
  // Board-list mode: the board being served.
  void ShowBoardName(const QString& boardName);
  // "Total : count / total" (LabelCount stays hidden unless the driver shows it).
  void SetFileCount(int count, int total);
  void SetItemName(const QString& name);
  // Percentages are written as whole numbers (the fraction is dropped).
  void SetFilePercent(double percent);
  void SetOverallPercent(double percent);
  // Starts the animation and shows the window without waiting.
  void StartShowing();

  TransferAnimation* AnimateTransfer = nullptr;
  QLabel* LabelSign = nullptr;
  QLabel* LabelCount = nullptr;
  QLabel* LabelName = nullptr;
  QLabel* Label6 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* LabelTotPercent = nullptr;
  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* LabelTotalPacket = nullptr;
  QPushButton* BCancel = nullptr;
  QLabel* Label2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;  // the Escape key

 private:
  void refresh();
  bool placed_ = false;
};

// The driver's first step: frees a stale window, creates a new one owned by the main window
// and keeps it in FormMain->TransferForm.
TFormTransfer* OpenTransferForm();
// The driver's last step: closes and frees the window and clears FormMain->TransferForm.
void CloseTransferForm();
