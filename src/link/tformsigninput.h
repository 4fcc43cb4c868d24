#pragma once
// The board entry dialog: one board of the board list at a time (number, name, group, link
// kind with its settings, size, description), read from and written to the cells of the
// registry's current grid row and its record's LinkKind. Its navigation moves the registry's
// current row; nothing reaches the list file until the list is saved.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TFormUserSet;

class TFormSignInput : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSignInput(TFormUserSet* owner);
  ~TFormSignInput() override;

  void FormCreate();
  void BFirstClick();
  void BRevClick();
  void BNextClick();
  void BLastClick();
  void BApplyClick();
  void BCancelClick();
  void rbSerialClick();
  void ComBox1DropDown();
  // Loads the controls from grid row `row` and its record's LinkKind.
  void ShowBoardRow(int row);
  // The system's serial ports (COM1 to COM10 when it knows none), sorted as text.
  void FillSerialPortList();

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
         *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr;
  QSpinBox* UpDownSignNo = nullptr;  // its edit is Edit7
  QSpinBox* UpDownHeight = nullptr;  // its edit is Edit4
  QSpinBox* UpDownWidth = nullptr;   // its edit is Edit5
  QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit6 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr,
            *Edit10 = nullptr;
  QComboBox* cbGroupName = nullptr;
  QRadioButton *rbSerial = nullptr, *rbLAN = nullptr, *rbCDMA = nullptr;
  QGroupBox *gbSerial = nullptr, *gbLAN = nullptr, *GroupBox1 = nullptr;
  QComboBox* ComBox1 = nullptr;
  QComboBox* BaudBox1 = nullptr;
  QCheckBox* cbDDNS = nullptr;
  QPushButton *BFirst = nullptr, *BRev = nullptr, *BNext = nullptr, *BLast = nullptr, *BApply = nullptr,
              *BCancel = nullptr;

 private:
  void BuildControls();
  void SetCaptions();
  void SetNavigation(bool first, bool previous, bool next, bool last);
  void MoveTo(int row);
  int LastRow() const;

  TFormUserSet& owner_;
};
