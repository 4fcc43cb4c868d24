#pragma once
// The firmware upgrade: shows the information texts of the chosen firmware file, asks the
// target boards for their own firmware information, enables the upload only for a board whose
// type takes the file, and uploads the file in numbered blocks with retries, a progress window
// and cancel. The board checks the file too and may refuse it.
#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <set>

class QComboBox;
class QFileInfo;
class QLabel;
class QPushButton;
class QWidget;
class TFormMain;
struct CommandTarget;

class TFormFirmware : public QDialog {
  Q_OBJECT

 public:
  // path: the chosen firmware file, read now and again at every upload.
  TFormFirmware(TFormMain& form, QWidget* owner, const QString& path);

  void FormCreate();
  void BVerCheckClick();
  void DataTransferClick();
  void BitBtnOkClick();
  void BUSBDriveClick() {}
  // The reply parser's firmware information of the board being asked.
  void FirmwareInfoRead(uint8_t type, const QString& text);

  QString FirmwarePath;
  int32_t FirmwareType = 0;  // byte 259 of the file as read when the dialog opened
  int32_t BoardType = 0;     // type code of the last firmware-information reply

  QLabel *TeLabel1 = nullptr, *Label1 = nullptr, *TeLabel2 = nullptr, *Label2 = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton *BVerCheck = nullptr, *DataTransfer = nullptr, *BitBtnOk = nullptr, *BUSBDrive = nullptr;

 signals:
  // The block progress shown in the progress window, after each block the board took.
  void progressShown(int percent);

 private:
  void BuildControls();
  // The query of one target; true when it answered with a type that takes the file.
  bool QueryTarget(const CommandTarget& target, bool fromList);
  // Sends every block to one open target; false when the run must stop (cancel or refusal).
  bool SendBlocks(const CommandTarget& target, const QString& prefix, bool showError, const QByteArray& image,
                  const QString& logText);
  void ShowFileNotice(const QString& text, int widthChars);
  // Why the file cannot be sent although it can be read: more blocks of the current packet size
  // than the 16-bit block count holds. Empty for any other file.
  QString TooLargeText(const QFileInfo& file) const;
  QString FileName() const;

  TFormMain& form_;
  QByteArray image_;          // the bytes whose type was checked
  bool typeSeen_ = false;     // a firmware-information reply came during the current query
  bool singleFits_ = false;   // the single link's board takes the file
  std::set<int> fitting_;     // boards of the list whose type takes the file
};

// The file dialog of the firmware menu item; returns the chosen file or an empty text.
// Tests replace it.
extern std::function<QString(QWidget* owner, const QString& folder)> ChooseFirmwareFile;

// The firmware menu item: the file dialog, then the dialog modally with the main window's
// pointer set while it is open; the main window comes to the front in either case.
void mmFirmwreUpdateClick(TFormMain& form);
