#pragma once
// The server-text dialog: the check period and the countdown to the next check, the server data
// file, automatic mode on and off, and one send by hand. It carries the path panel (hidden in
// this layout) and saves the path table through it before a manual send.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ServerPathPanel;
class TFormMain;

class TFormGolfDataTime : public QDialog {
  Q_OBJECT

 public:
  explicit TFormGolfDataTime(TFormMain* owner);
  ~TFormGolfDataTime() override;

  void FormCreate();
  void BtnSendClick();
  void BitBtnOkClick();
  void BtnCancelModeClick();
  void bApplyClick();
  void SpeedButtonPathClick();
  void BitBtnCancelClick();
  void rgAutoClick();
  void EnableEditing(bool on);

  // The check period typed in Edit1: a whole decimal number (trailing blanks allowed), 30
  // for any other text.
  static int32_t PeriodOf(const QString& text);

  uint8_t Initialised = 0;

  // Chooses the server data file (folder, filter); empty when cancelled. Unset: a file dialog.
  std::function<QString(const QString& folder)> AskDataFile;

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *TeLabel1 = nullptr, *TeLabel2 = nullptr,
         *laPath = nullptr, *Label14 = nullptr;
  QLineEdit *Edit1 = nullptr, *LabeledEditPath = nullptr;
  QPushButton *bApply = nullptr, *BtnSend = nullptr, *BtnCancelMode = nullptr, *BitBtnOk = nullptr,
              *SpeedButtonPath = nullptr, *BitBtnCancel = nullptr;
  QComboBox* CBDisplay = nullptr;
  QGroupBox* rgKind = nullptr;
  QButtonGroup* rgKindButtons = nullptr;
  QGroupBox* rgAuto = nullptr;
  QButtonGroup* rgAutoButtons = nullptr;
  ServerPathPanel* PathPanel = nullptr;

 protected:
  void reject() override;

 private:
  void CloseLinkAfterWait();
  int KindIndex() const;
  // Whether the Message75 question was answered yes.
  bool AskLeaveAutoMode();

  TFormMain& main_;
  bool closing_ = false;
};

// Connects the main window's menu item NReceiveTime to NReceiveTimeClick.
void ConnectServerTextDialog(TFormMain& form);
