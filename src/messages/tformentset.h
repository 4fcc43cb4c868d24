#pragma once
// The message dialog: composes the emergency message (page tsEnv, command 'T') and the normal
// message (page tsNomarl, command 'S'), edits their settings (the main window's EntInfo
// fields), previews the showing page on a board of its own and sends it to the boards.
// The dialog never writes the settings file; its opener saves after it has closed.
#include <QDialog>

#include "messages/textmessage.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TFormMain;

class TFormEntSet : public QDialog {
  Q_OBJECT

 public:
  // Creates the window, sets the captions and builds the lists that do not depend on the
  // settings (the module lists from the board size as it is now).
  explicit TFormEntSet(TFormMain* owner);

  // Fills the controls from the EntInfo fields, builds the symbol menu and sizes the preview
  // area and the window.
  void FormCreate();
  // The fixed values the emergency page falls back to when the filling fails.
  void ApplyFallbackValues();

  // Stores the settings of the showing page into the EntInfo fields (the send and the preview
  // do so before they read them).
  void StoreVisiblePage();
  // Stores the page, then starts (preview button down) or stops (up) the live preview.
  void ShowMessagePreview();
  void SpeedButtonPreviewClick();
  // A left-button release on the preview button. Every release on the button is followed by
  // its click, so the release only notes that it was seen and never toggles the preview.
  void SpeedButtonPreviewMouseUp(Qt::MouseButton button);
  void SpeedButtonPreviewMouseMove();
  void ButtonSymbolClick(QObject* sender);
  void BuildSymbolMenu();
  void SymbolItemClick(QObject* sender);
  // Inserts the symbol of the page's symbol button at the caret of eData (0) or eData2 (1),
  // replacing the selection; the system clipboard is not used.
  void PasteSymbol(int target);
  // Stores Block, Block2 and TabKind, then closes the dialog.
  void BitBtnOkClick();
  // Stops a running preview; the close always goes ahead.
  void FormCloseQuery();
  // Stores the showing page, builds its message and sends it to the current targets.
  void DataSendClick();
  // RAM store control ('O' with 1 RAM to ROM or 2 clear, twice) to the current targets.
  void TeButton1Click();
  // Service commands to the single board over the link as it stands (no OpenLink): the
  // communication-check time ('L'), the FND data ('W', four bytes) and the user font ('X' blocks).
  void bTimeCheckClick();
  void bFNDSendClick();
  void FormSendClick();

  // The showing page is the emergency page.
  bool EmergencyShowing() const;
  // What the send builds its message from, after the page's settings were stored.
  textmsg::MessageSource MessageSourceOfPage(bool emergency) const;

  // --- dialog state ---
  int SymbolTarget = 0;
  uint8_t PreviewOn = 0;
  uint8_t PreviewClickSeen = 0;
  uint8_t PreviewMouseUpSeen = 0;
  int ModulePixels = 16;  // pixels per module of the preview area

  // --- controls (object names are the design names) ---
  QTabWidget* pcMessage = nullptr;
  QWidget* tsEnv = nullptr;
  QWidget* tsNomarl = nullptr;
  // emergency page
  QLabel *Label2 = nullptr, *Label3 = nullptr, *Label26 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label23 = nullptr, *Label24 = nullptr, *Label25 = nullptr, *Label6 = nullptr, *Label7 = nullptr,
         *Label8 = nullptr, *Label10 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr,
         *Label15 = nullptr, *Label16 = nullptr, *Label21 = nullptr, *Label17 = nullptr, *Label18 = nullptr;
  QComboBox *cbYScreenPos = nullptr, *cbDispEffect = nullptr, *cbBGImage = nullptr, *cbRepeatCnt = nullptr,
            *cbFontSize1 = nullptr, *cbFontSize2 = nullptr, *cbFontSize3 = nullptr, *cbDispKind = nullptr,
            *cbVriable = nullptr, *cbLModuleCnt = nullptr, *cbCodeKind = nullptr, *cbLREffect = nullptr,
            *cbMainEffect = nullptr, *cbSpeed = nullptr, *cbDelay = nullptr, *cbModulePos = nullptr;
  QCheckBox *cbLeftDiv = nullptr, *cbRightDiv = nullptr, *cbBlockAdd = nullptr;
  QPushButton* EMButtonSymbol = nullptr;
  QLineEdit *eColor = nullptr, *eData = nullptr;
  // normal page
  QLabel *TeLabel1 = nullptr, *TeLabel2 = nullptr, *TeLabel3 = nullptr, *TeLabel4 = nullptr, *TeLabel18 = nullptr,
         *TeLabel19 = nullptr, *TeLabel20 = nullptr, *TeLabel5 = nullptr, *TeLabel6 = nullptr, *TeLabel7 = nullptr,
         *TeLabel9 = nullptr, *TeLabel11 = nullptr, *TeLabel12 = nullptr, *TeLabel13 = nullptr, *TeLabel14 = nullptr,
         *TeLabel15 = nullptr, *Label22 = nullptr, *TeLabel16 = nullptr, *TeLabel17 = nullptr;
  QComboBox *cbYScreenPos2 = nullptr, *cbBGImage2 = nullptr, *cbFlahSave2 = nullptr, *cbFontSize21 = nullptr,
            *cbFontSize22 = nullptr, *cbFontSize23 = nullptr, *cbDispKind2 = nullptr, *cbVriable2 = nullptr,
            *cbLModuleCnt2 = nullptr, *cbCodeKind2 = nullptr, *cbDEffect2 = nullptr, *cbMainEffect2 = nullptr,
            *cbSpeed2 = nullptr, *cbDelay2 = nullptr, *cbModulePos2 = nullptr;
  QCheckBox *cbLeftDiv2 = nullptr, *cbRightDiv2 = nullptr, *cbBlockAdd2 = nullptr;
  QPushButton* NMButtonSymbol = nullptr;
  QLineEdit *eColor2 = nullptr, *eData2 = nullptr;
  QGroupBox* RGSaveControl = nullptr;
  QRadioButton *rbChange = nullptr, *rbClear = nullptr;
  QPushButton* SendSaveControl = nullptr;
  // below the pages
  QToolButton* SpeedButtonPreview = nullptr;
  QLabel* Label20 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton *DataSend = nullptr, *BitBtnOk = nullptr;
  QFrame *PBoardSide = nullptr, *PanelPreMain = nullptr, *PanelBoard = nullptr, *PanelMidBoard = nullptr,
         *PanelSmlBoard = nullptr;
  // service row (created invisible)
  QLabel *Label1 = nullptr, *Label19 = nullptr, *Label130 = nullptr, *Label31 = nullptr;
  QLineEdit *eState = nullptr, *eUserFont = nullptr, *eTimeCheck = nullptr, *eFNDData = nullptr;
  QPushButton *bTimeCheck = nullptr, *bFNDSend = nullptr, *FormSend = nullptr;
  QMenu* PopupMenuSymbol = nullptr;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages();
  void BuildEmergencyPage();
  void BuildNormalPage();
  void BuildLowerControls();
  void BuildFixedLists();
  void FillFromSettings();
  void LayOutPreviewArea();
  void StorePage(bool emergency);

  TFormMain& main_;
};

// Connects the main window's menu item NEnt to its opener NEntClick.
void ConnectMessageDialog(TFormMain& form);
