#pragma once
// The about box: the product's identity and the program version, the board's version text on
// request, the data folders and the board memory figures of the main window.
#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QWidget;
class TFormMain;

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  TFormAbout(TFormMain& form, QWidget* owner);

  void FormCreate();
  // Asks the single board for its version text (the reply parser fills Label5).
  void BVerCheckClick();
  // The web link: opens the label's address, an http or https address only.
  void Label4Click();
  void Label4MouseDown();
  void Label4MouseUp();
  void Label6Click() {}
  void Label6MouseDown() {}
  void Label6MouseUp() {}
  // The reply parser's version text.
  void ShowBoardVersion(const QString& text);

  // The seven lines of the folder page.
  static QString FolderListText(const TFormMain& form);

  QTabWidget* pcInfor = nullptr;
  QWidget *tsProduct = nullptr, *tsFolder = nullptr, *tsMemory = nullptr;
  QLabel* ImageLogo = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label7 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr, *Label4 = nullptr;
  QTextEdit* reFolder = nullptr;
  QLabel* laQIRAInfor = nullptr;
  QPushButton* BVerCheck = nullptr;
  QPushButton* BSave = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();

  TFormMain& form_;
};

// True for the addresses the web link may open: http and https with a host.
bool IsWebAddress(const QString& address);

// Opens the about box modally with the main window's pointer set while it is open.
void NAboutClick(TFormMain& form);
