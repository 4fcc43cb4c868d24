#pragma once
// The board control dialog: the display test (stop, then a test colour or start), the
// brightness schedule with its send, the light-sensor read and the hidden address change.
// Its values live in the main window's settings fields; its opener saves them after it closes.
#include <QDialog>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;
class TFormMain;

class TFormControl : public QDialog {
  Q_OBJECT

 public:
  TFormControl(TFormMain& form, QWidget* owner);

  // Fills the controls from the settings (run once by the constructor, after the captions).
  void FormCreate();

  // --- display test, light sensor, address change, close ---
  void BClearConClick();
  void btnCDSReadClick();
  void btnChangeAddressClick();
  void BSaveClick();

  // --- brightness schedule ---
  void TrackBarRChange(int slot);  // slot 0..3: the edit shows the bar's position
  void TrackBarGChange(int slot);
  // A key was released in one of a slot's edits: the edit's number moves its bar.
  void eBrightKeyUp(QLineEdit* sender);
  void cbTimeClick(int slot);  // keeps the combo on one of its items
  void rbBAutoClick();
  void BBrghjtConClick();

  // The display test's choice (RGSC's item index, -1 for none) and the light-sensor panels.
  int RGSCItemIndex() const;
  void SetRGSCItemIndex(int index);
  void ShowLightSensor(const QString& value, const QString& percent);

  // Disables (false) or enables the dialog and its command buttons while a dispatch runs.
  void SetCommandButtons(bool enabled);

  // --- controls (object names are the design names) ---
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton *rbBMenual = nullptr, *rbBAuto = nullptr;
  std::array<QLabel*, 4> SlotNameLabels{};   // Label19, Label20, Label24, Label28
  std::array<QLabel*, 4> TimeLabels{};       // Label18, Label22, Label26, Label30
  std::array<QLabel*, 4> BrightLabels{};     // Label4, Label37, Label27, Label43
  std::array<QLabel*, 4> ScaleLabels{};
  std::array<QComboBox*, 4> cbTime{};        // cbTime1 .. cbTime4
  std::array<QSlider*, 4> TrackBarR{};       // TrackBarR1 .. TrackBarR4
  std::array<QLineEdit*, 4> eBrightR{};      // eBrightR1 .. eBrightR4
  std::array<QSlider*, 4> TrackBarG{};       // hidden green rows
  std::array<QLineEdit*, 4> eBrightG{};
  QComboBox *cbRrate = nullptr, *cbGrate = nullptr;
  QLabel *laRrate = nullptr, *laGrate = nullptr;
  QLineEdit* eEffectSpeed = nullptr;
  QLabel *Label17 = nullptr, *Label3 = nullptr, *TeLabel3 = nullptr, *TeLabel4 = nullptr;
  QGroupBox* TeGroupBox2 = nullptr;
  QGroupBox *gbCDSRange = nullptr, *gbBrightRange = nullptr, *gbBrightness = nullptr;
  QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
  // The spin buttons with their edits (the edits are the spin boxes' own).
  QSpinBox *udCDSRangeMin = nullptr, *udCDSRangeMax = nullptr;
  QSpinBox *udBrightRangeLow = nullptr, *udBrightRangeHigh = nullptr;
  QPushButton* btnCDSRead = nullptr;
  QLabel *Label2 = nullptr, *PanelCDSRead = nullptr, *Label1 = nullptr, *PanelCDS2Read = nullptr;
  QRadioButton *rbBrightAuto = nullptr, *rbBrightMenual = nullptr;
  QPushButton* BBrghjtCon = nullptr;

  QGroupBox* RGSC = nullptr;
  QButtonGroup* RGSCButtons = nullptr;
  QPushButton* BClearCon = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton* BSave = nullptr;

  // Hidden at design time; nothing shows them.
  QCheckBox* cbReverse = nullptr;
  QLabel *Label15 = nullptr, *Label16 = nullptr, *Label32 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  QPushButton* btnChangeAddress = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QGroupBox* RGLineTest = nullptr;
  QComboBox* CBLineTest = nullptr;
  QPushButton *BLineTest = nullptr, *BitBtn1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ApplyCaptions();
  QString Text(const char* key) const;

  TFormMain& form_;
  // The labels that manual mode enables (the slot rows' labels and the hidden rows').
  std::vector<QWidget*> manualLabels_;
};

// Opens the control dialog modally (owner: the window that opens it) with the main window's
// pointer set while it is open, then saves the settings and the group names.
void RunControlDialog(TFormMain& form, QWidget* owner);

// Wires the dialog into the main window: its menu item and the light-sensor reply.
void ConnectBoardControl(TFormMain& form);
