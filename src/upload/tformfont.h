#pragma once
// The board font dialog: names the five font files (kept in the main settings) and sends them
// to the current targets in numbered sections.
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormMain;

class TFormFont : public QDialog {
  Q_OBJECT

 public:
  TFormFont(TFormMain& form, QWidget* owner);

  void FormCreate();
  void sbAFPathClick(QObject* sender);
  void cbExtensionClick();
  void BtnSendClick();
  void BitBtnOkClick();
  // The font upload to one open link: 1 when every block was acknowledged, else 0.
  int SendFontFiles(bool isTcp, uint8_t address);

  QGroupBox* rgFontSetup = nullptr;
  QLabel *laASCIIFont = nullptr, *laKorFont = nullptr, *laUserFont = nullptr;
  QLineEdit *eASCIIFont = nullptr, *eKorFont = nullptr, *eUserFont = nullptr;
  QPushButton *sbAFPath = nullptr, *sbKFPath = nullptr, *sbUFPath = nullptr;
  QCheckBox* cbExtension = nullptr;
  QGroupBox* gbExtension = nullptr;
  QLabel *laASCII2Font = nullptr, *laUser2Font = nullptr;
  QLineEdit *eASCII2Font = nullptr, *eUser2Font = nullptr;
  QPushButton *sbAF2Path = nullptr, *sbUF2Path = nullptr;
  QPushButton* BtnSend = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton* BitBtnOk = nullptr;

 private:
  // The edits and browse buttons in the order of the settings (ASCII, Hangul, user, ASCII
  // 16 x 32, user 32 x 32).
  std::array<QLineEdit*, 5> Edits() const;
  std::array<QPushButton*, 5> Browsers() const;
  // The one-button box; its width follows the text of widthKey.
  void ShowBox(const QString& text, const char* widthKey = "Message33");
  bool GroupServed() const;

  TFormMain& form_;
  // How the last SendFontFiles ended, for its summary line.
  bool lastConfirmed_ = true;
};

// The menu item: the dialog modally, the main window's pointer set while it is open.
void mmFontClick(TFormMain& form);
