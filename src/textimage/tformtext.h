#pragma once
// TFormText: the text-image editor. One to three rich-text panes shown at board size (16 screen
// pixels per LED module), a screen kind, pages, a side width, a picture for the picture kinds,
// the four LED colours for text and pane backgrounds, and the file commands that write the
// text image's files (pane files, layout record, bitmap).
//
// The simple editor (TextEditorMode 1) edits one-pane images with a page count; the advanced
// editor (0) also offers the screen kinds, the side width and the picture name.
//
// A pane counts as modified only when its content or look was edited (typing, paste, format,
// colour); moving the caret never marks it. The save question comes whenever a shown pane is
// modified and not blank.
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QTextCharFormat>

#include <array>
#include <functional>

#include "textimage/textimagelayout.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QScrollArea;
class QTextEdit;
class QToolButton;
class TUpDown;
class TextImagePictureView;
class TFormTextImage;

// A colour label of the tool bar: painted in its colour, clicked to apply it.
class TColourLabel : public QLabel {
 public:
  TColourLabel(const QColor& colour, QWidget* parent);
  QColor Colour;
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TFormText : public QDialog {
  Q_OBJECT

 public:
  explicit TFormText(QWidget* owner = nullptr);
  ~TFormText() override;

  static inline const QString kUntitledName = QStringLiteral("Untitled.rtf");

  // --- window and screen kinds ---
  void FormCreate();
  void FormActivate();
  void RichEditSelectionChange();
  void RichEdit2SelectionChange();
  void RichEdit3SelectionChange();
  // The character format of the active pane's selection (pane 1's when ActivePane is not 1 or 2).
  QTextCharFormat ActiveSelAttributes() const;
  QTextEdit* ActivePaneEdit() const;
  void SetCurrentFileName(const QString& path);
  // Lays out the window, Panel1 and the panes for panes `width` pixels wide and the board's
  // height `height` (ModuleHeight x 16).
  void ArrangeEditor(int width, int height);
  // The user chose screen kind `kind` in rgFormKind: asks the save question (cancel reselects
  // the old kind), starts an empty text image of that kind.
  void rgFormKindClick(int kind);
  // Takes the spin positions into the layout (0 pages, 1 side width, 2 both) and lays out again.
  void ApplyPageAndSideSize(int step);
  void UpDownCntChanging();
  void UpDownSizeChanging();
  void FitPaneRects();
  void FillFontList();

  // --- formatting tools ---
  void NCutClick();
  void NCopyClick();
  void NPasteClick();
  void NUndoClick();
  void ToolButtonRedoClick();
  void ToolButtonBoldClick();
  void ToolButtonItalicClick();
  void ToolButtonUnderlineClick();
  void AlignClick(QToolButton* sender);
  // The font box's entry `index` was chosen: its face and character set go to the selection.
  void ApplyFontName(int index);
  void FontSizeChange();
  void laFontClick(TColourLabel* sender);
  void laBackClick(TColourLabel* sender);
  void BuildSymbolMenu();
  void ToolButtonSymbolClick();
  // Inserts symbol `index` at the caret of the active pane in the selection's format; the
  // clipboard is not used.
  void SymbolItemClick(int index);
  void SBExitClick();

  // --- files ---
  void NNewClick();
  void NOpenClick();
  // Both answer whether the text image was saved (false: cancelled or a write failed).
  bool NSaveClick();
  bool NSaveAsClick();
  // Loads the text image whose first pane file is `path`. False, with the editor unchanged,
  // when a pane file cannot be read.
  bool OpenTextImage(const QString& path, bool dday);
  bool WriteLayoutAndImage(const QString& path);
  bool WriteLayoutFile(const QString& path);
  // Asks whether to save unsaved text: false when the user cancels or the save did not happen.
  bool ConfirmSaveText();
  bool FormCloseQuery();

  // --- D-Day mode, picture and preview ---
  // Resets the editor in D-Day mode after the save question (New, a kind change and the D-Day
  // open call it while the D-Day mark is set).
  void NDDayClick();
  // Chooses the picture of the picture pane ("..." beside Edit5).
  void SpeedButtonPathClick();
  // Writes the scratch set in the system folder and shows the rendered image under the panes
  // (SBPreview and the arrows of UpDownY).
  void SBPreviewClick();
  // Renders the scratch set whose first pane file is `path` and draws the preview.
  void RenderPreview(const QString& path);
  // Sizes ImagePreview for the image and fills it with the pane colours.
  void PaintPreviewBackground();
  // Copies the rendered image (Imagetemp) into the preview, shifted by (x, y).
  void DrawShiftedPreview(int x, int y);
  // Opens a D-Day pane file into pane 2 and switches D-Day mode on; false, with the editor
  // unchanged, when the file cannot be read.
  bool OpenDDayText(const QString& path);
  // Saves the D-Day text under its fixed names (Data/DDay.lag2, .rbc, .bzp).
  bool SaveDDayText();
  // After an open: writes the scratch set in the system folder and refreshes the preview.
  void RefreshPreviewAfterOpen();
  // After a layout change: refreshes the preview (quietly: no message boxes).
  void RefreshPreview();
  // The picture the picture pane shows in D-Day mode: Sys/DDay.bmp as the renderer draws it.
  QImage DDayPicture() const;

  // --- the file dialogs (tests replace them) ---
  struct OpenChoice {
    QString path;  // empty: cancelled
    int filterIndex = 1;  // 1 text files, 2 D-Day file, 3 all files
  };
  std::function<OpenChoice(const QString& folder, const QString& current)> AskOpenFile;
  std::function<QString(const QString& folder, const QString& proposed)> AskSaveFile;
  // The picture chooser of the picture pane: the chosen file, or "" when cancelled.
  std::function<QString(const QString& folder)> AskPictureFile;

  // --- state ---
  TextImageLayout Layout;  // the layout being edited
  int ActivePane = 0;
  bool ToolsUpdating = false;
  int EditorMode = 1;  // 1 simple, 0 advanced (TextEditorMode of the main window)
  QString CurrentFileName;
  QString OpenedFileName;
  QString DefaultFontName;
  int DefaultFontSize = 9;
  QColor DefaultFontColour = QColor(255, 255, 0);
  QColor TypingColour = QColor(255, 255, 0);  // the colour typed text takes
  std::array<QColor, 3> PaneBackground{QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0)};
  int BoldState = 1, ItalicState = 1, UnderlineState = 1;  // 1: the next click sets the style
  int MinimumClientWidth = 0;
  int MinimumClientHeight = 0;

  int ModuleWidth = 6;
  int ModuleHeight = 2;
  int DivisionHeight = 1;
  QString AppDir;
  QString TextDir = QStringLiteral("Data/Text");
  QString ImageDir = QStringLiteral("Data/Image");
  QString SysDir = QStringLiteral("Sys");

  // Helpers the commands share.
  QTextEdit* Pane(int index) const;  // 0, 1, 2
  int CurrentKind() const;           // the screen kind of the chosen rgFormKind item
  TUpDown* PageSpin() const;         // UpDownCnt2 in simple mode, UpDownCnt in advanced mode
  bool DDayMode() const;
  bool PaneShown(int index) const;
  // The record WriteLayoutFile writes; false (with a message shown) for a picture name that
  // cannot be stored.
  bool BuildLayoutRecord(TextImageLayout* record);

  // --- controls (object names are the design names) ---
  QFrame* CoolBarMain = nullptr;
  QFrame* ToolBarMain = nullptr;
  QToolButton *tbFile = nullptr, *tbEdit = nullptr, *tbParagraph = nullptr, *tbOption = nullptr;
  QMenu *pmFile = nullptr, *pmEdit = nullptr, *pmOption = nullptr, *PopupMenuSymbol = nullptr;
  QAction *NNew = nullptr, *NOpen = nullptr, *NSave = nullptr, *NSaveAs = nullptr, *NExit = nullptr;
  QAction *NUndo = nullptr, *NCut = nullptr, *NCopy = nullptr, *NPaste = nullptr;
  QAction* NDDay = nullptr;
  QFrame* ToolBar = nullptr;
  QToolButton *ToolButtonNew = nullptr, *ToolButtonOpen = nullptr, *ToolButtonSave = nullptr,
              *ToolButtonSaveAs = nullptr, *ToolButtonUndo = nullptr, *ToolButtonRedo = nullptr,
              *ToolButtonCut = nullptr, *ToolButtonCopy = nullptr, *ToolButtonPaste = nullptr,
              *ToolButtonBold = nullptr, *ToolButtonItalic = nullptr, *ToolButtonUnderline = nullptr,
              *ToolButtonAlignLeft = nullptr, *ToolButtonAlignCenter = nullptr, *ToolButtonAlignRight = nullptr;
  QFrame* ToolBar1 = nullptr;
  QLabel *Label9 = nullptr, *Label10 = nullptr;
  QComboBox* FontName = nullptr;
  QLineEdit* FontSize = nullptr;
  TUpDown* UpDown = nullptr;
  TColourLabel *laFRed = nullptr, *laFGreen = nullptr, *laFYellow = nullptr, *laFBlack = nullptr;
  TColourLabel *laBRed = nullptr, *laBGreen = nullptr, *laBYellow = nullptr, *laBBlack = nullptr;
  QFrame* ToolBar2 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label8 = nullptr, *Label11 = nullptr;
  QLineEdit *Edit3 = nullptr, *Edit4 = nullptr, *Edit6 = nullptr;
  TUpDown *UpDownX = nullptr, *UpDownY = nullptr, *UpDownCnt2 = nullptr;
  QToolButton *ToolButtonSymbol = nullptr, *SBPreview = nullptr, *SBCheck = nullptr, *SBExit = nullptr;
  QFrame* ToolBar3 = nullptr;
  QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  TUpDown *UpDownCnt = nullptr, *UpDownSize = nullptr;
  QFrame* ToolBar5 = nullptr;
  QGroupBox* rgFormKind = nullptr;
  QButtonGroup* FormKindButtons = nullptr;  // button id = screen kind
  std::array<QRadioButton*, kScreenKindCount> FormKindItems{};
  QFrame* ToolBar4 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QToolButton* SpeedButtonPath = nullptr;
  QScrollArea* ScrollPanel2 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel1 = nullptr;
  TextImagePictureView* ImagePreview = nullptr;
  TextImagePictureView* DDayImage = nullptr;
  TextImagePictureView* Imagetemp = nullptr;
  QTextEdit *RichEdit = nullptr, *RichEdit2 = nullptr, *RichEdit3 = nullptr;

 public slots:
  // Closing (window close box, Esc, SBExit) asks the save question first.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ApplyCaptions();
  void ApplyModeControls();
  // Enables the page, side and picture controls of a kind and sets the side spin's range.
  void ApplyKindControls(int kind);
  // Checks the kind's item (shown even when the list does not offer it).
  void SelectKindItem(int kind);
  // Empties the three panes (black, no text, not modified) and clears the layout record.
  void ClearPanes();
  void PrepareTypingFormat(QTextEdit* pane);
  void EnsureTypingColour(QTextEdit* pane);
  void PaneSelectionChange(int index);
  void MergeSelAttributes(const QTextCharFormat& format);
  void SetPaneBackground(int index, const QColor& colour);
  void MarkFontLabel(const QColor& colour);
  void MarkBackLabel(const QColor& colour);
  // Loads the picture of kinds 1 and 4 into DDayImage from the picture name in Edit5.
  void LoadKindPicture(int kind);
  bool WriteTextImageSet(const QString& path);
  void ShowSaveFailure(const QString& file);
  // An empty image of kind 0 with one page (New, and the kind change before its kind is set).
  void ResetLayoutToBasic();

  // D-Day mode and preview helpers.
  void ResetDDayMode();
  void FitDDayPanes();
  void PrepareRenderer(TFormTextImage& renderer) const;
  static QColor LedColourOf(uint32_t value);

  int shownKind_ = 0;  // the kind the panes hold (reselected when a kind change is cancelled)
  bool arranging_ = false;
  bool quietLayout_ = false;  // no message boxes while the preview refreshes by itself
  bool previewing_ = false;
};

class TFormMain;
// Wires the main window's text-image buttons and menu items to BitBtnTextClick.
void ConnectTextEditor(TFormMain& form);
