#pragma once
// The measurement-text dialog: eight blocks of three rows (font, position, colour, text),
// sent as one 'U' frame of the checked blocks. It keeps its values in the main window's MsgInfo
// fields after every send and never writes the settings file itself.
#include <QDialog>

#include <array>

#include "messages/measurement.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFormMain;

class TFormMessageInfo : public QDialog {
  Q_OBJECT

 public:
  // Builds the window with its texts; FormCreate fills it.
  explicit TFormMessageInfo(TFormMain* main, QWidget* owner = nullptr);

  // Fills the controls from the MsgInfo fields and the board selector from cbSign.
  void FormCreate();
  // A press on a block's box (before the click toggles it): the checked blocks stay a run
  // from block 1, and each block's rows are usable exactly when it is checked.
  void cbInfoMouseDown(QObject* sender);
  // A key in a row text: true when the key may go on. Typing stops at 10 code page 949 bytes.
  bool eDataKeyDown(QLineEdit* edit, const QString& typed);
  // Builds the payload of the checked blocks, sends it to the targets and takes the values
  // over into the MsgInfo fields. The dialog stays open.
  void btnConClick();

  // The row values the controls hold (block n and row j from 1).
  measure::RowValues RowOf(int n, int j) const;
  // Copies every block's controls into the MsgInfo fields.
  void StoreSettings();

  // --- controls (object names are the design names; [n-1][j-1]) ---
  std::array<QCheckBox*, 8> cbInfo{};
  std::array<QGroupBox*, 8> TntGroupBox{};
  std::array<std::array<QComboBox*, 3>, 8> cbFontSize{};
  std::array<std::array<QLineEdit*, 3>, 8> eX{};
  std::array<std::array<QSpinBox*, 3>, 8> udX{};
  std::array<std::array<QLineEdit*, 3>, 8> eY{};
  std::array<std::array<QSpinBox*, 3>, 8> udY{};
  std::array<std::array<QComboBox*, 3>, 8> cbColor{};
  std::array<std::array<QLineEdit*, 3>, 8> eData{};
  std::array<QLabel*, 15> laInfo1{};
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* btnCon = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetBlockEnabled(int index, bool enabled);

  TFormMain& main_;
};

// Connects the main window's measurement menu items to NMeasureClick.
void ConnectMeasureDialog(TFormMain& form);
