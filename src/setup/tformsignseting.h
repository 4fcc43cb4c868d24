#pragma once
// The board size dialog: the board's width, height and vertical division in 16 × 16 modules,
// sent to the single board, one board or every board of a group and applied to the program
// (new empty schedule, preview, parameter file); on the divided display it also holds the four
// divisions with their heights, connection tests and size commands.
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class TFormMain;

// The three bytes of the board size command: height, width and vertical division, each the low
// eight bits of its value.
QByteArray BoardSizePayload(int height, int width, int division);

class TFormSignSeting : public QDialog {
  Q_OBJECT

 public:
  TFormSignSeting(TFormMain& form, QWidget* owner);

  // Fills the controls from the settings (run once by the constructor, after the captions).
  void FormCreate();

  // The spin rule: the vertical division may run from 1 to the height - 1, and only for a board
  // up to 32 modules wide.
  void UpDownWidthChanging();
  void UpDownHeightChanging();
  // The chosen board's recorded size goes into the spins.
  void CBDisplayClick();
  void BtnSignSizeClick();
  void BitBtnOkClick();

  // --- divisions (n = 1 to 4) ---
  // The chain rule, run as the box of division n is about to change: divisions below n are in
  // use, those above n are not; `checking` is the state the box is about to take.
  void cbDivDisplayMouseDown(int n, bool checking);
  // Switches division n on or off from the program (the chain rule, then the box).
  void SwitchDivision(int n, bool on);
  // A height picked from a division's list: the fitting runs once, 50 ms later.
  void cbDivHeightListBoxClick();
  // The division fitting: the heights of the divisions in use add up to the board height.
  void MMTimer1Timer();
  void BDivConnectClick(int n);
  void BDivSetClick(int n);

  // The height (1 to 4) chosen for division n, 0 when none is chosen.
  int DivisionHeightOf(int n) const;
  bool DivisionInUse(int n) const;

  // --- controls (object names are the design names) ---
  QGroupBox* gbSignSize = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label9 = nullptr;
  QLabel *TntLabel1 = nullptr, *TntLabel2 = nullptr, *TntLabel3 = nullptr;
  // The spins with their edits (Edit1 to Edit3 are the spin boxes' own edits).
  QSpinBox *UpDownWidth = nullptr, *UpDownHeight = nullptr, *UpDownDivision = nullptr;
  QCheckBox* cbProgram = nullptr;
  QPushButton* BtnSignSize = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QCheckBox* cbDivDisplay = nullptr;
  QGroupBox* gbDivDisplay = nullptr;
  std::array<QCheckBox*, 4> cbDivDisplayN{};  // cbDivDisplay1 .. cbDivDisplay4
  std::array<QLabel*, 4> laDivAddress{};      // laDiv11 .. laDiv41
  std::array<QLabel*, 4> laDivHeight{};       // laDiv12 .. laDiv42
  std::array<QLabel*, 4> laDivUnit{};         // laDiv13 .. laDiv43
  std::array<QComboBox*, 4> cbDivHeight{};    // cbDivHeight1 .. cbDivHeight4
  std::array<QPushButton*, 4> BDivConnect{};
  std::array<QPushButton*, 4> BDivSet{};
  QTimer* MMTimer1 = nullptr;

 private:
  void BuildControls();
  void ApplyCaptions();
  QString Text(const char* key) const;
  void SetDivisionControls(int n, bool enabled);
  void SetDivisionHeight(int n, int height);
  // Sends the size to every target; false when the chosen board's texts refuse it.
  bool SendBoardSize(const QByteArray& payload);
  void ApplySizeToProgram();

  TFormMain& form_;
};

// Opens the board size dialog modally with the main window's pointer set while it is open.
void RunBoardSizeDialog(TFormMain& form, QWidget* owner);

// Wires the dialog into the main window: its menu item.
void ConnectBoardSizeDialog(TFormMain& form);
