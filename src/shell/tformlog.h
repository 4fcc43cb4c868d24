#pragma once
// The communication log viewer: shows today's log file, saves the shown text to another file
// or shows any other log file, and edits the two log settings LogAutoSave and LogLife.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TFormLog : public QDialog {
  Q_OBJECT

 public:
  explicit TFormLog(QWidget* owner = nullptr);
  ~TFormLog() override;

  // Fills the window: the settings, the purge of old log files, today's log file.
  void FormCreate();
  void btnLogSaveClick();
  void btnLogOpenClick();
  // Stores the two settings and closes the window with the result 1.
  void BitBtnOkClick();

  // Log/YYYYMMDD_n.log for today and the current file number.
  QString TodayLogFile() const;
  // The Log folder with a trailing separator.
  QString LogFolder() const;

  QTextEdit* RichEditLog = nullptr;
  QCheckBox* CheckBoxAutoSave = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* EditLogLife = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* btnLogSave = nullptr;
  QPushButton* btnLogOpen = nullptr;
  QPushButton* BitBtnOk = nullptr;

 public slots:
  // Only the OK button closes the window: Escape and the window manager's close are ignored.
  void reject() override;
};
