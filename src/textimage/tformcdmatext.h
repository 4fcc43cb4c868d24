#pragma once
// TFormCDMAText: the four-row colour text editor. Four single-row rich-text editors, each
// character red, lime green or yellow on black; kept as four rich-text files (B.cdm, B.cdm2,
// B.cdm3, B.cdm4) with the colour map B.rbc beside them. TForm3Color is its colour chooser.
#include <QColor>
#include <QDialog>
#include <QFrame>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolButton;
class TFormMain;

// A colour swatch: a filled rectangle that reports mouse presses and releases.
class TColourShape : public QFrame {
 public:
  explicit TColourShape(QWidget* parent = nullptr);
  void setColour(const QColor& colour);
  QColor colour() const { return colour_; }
  std::function<void(Qt::MouseButton)> onPress;
  std::function<void(Qt::MouseButton)> onRelease;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QColor colour_;
};

class TForm3Color : public QDialog {
  Q_OBJECT

 public:
  explicit TForm3Color(QWidget* owner = nullptr);
  void SetSelectedColor(const QColor& colour);
  QColor GetSelectedColor() const;

  TColourShape *ShapeR = nullptr, *ShapeG = nullptr, *ShapeA = nullptr, *ShapeB = nullptr, *ShapeS = nullptr;
  QLabel* LabelS = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;
};

class TFormCDMAText : public QDialog {
  Q_OBJECT

 public:
  explicit TFormCDMAText(QWidget* owner = nullptr);
  ~TFormCDMAText() override;

  static inline const QString kDefaultCdmaName = QStringLiteral("Untitled.cdm");
  static constexpr int kRows = 4;
  // The file of row `row` (0 to 3) of the colour text whose row-1 file is `path`.
  static QString RowFile(const QString& path, int row);

  // Sizes the window and lays the four rows out, each widthPx x heightPx.
  void SetRowSize(int widthPx, int heightPx);
  void SetCurrentFileName(const QString& path);
  // Asks whether to save typed text; false means that the caller stops.
  bool ConfirmSaveCdmaText();
  // Writes the colour map beside the row-1 file `path`; false (with the box) on failure.
  bool WriteCdmaColorMap(const QString& path);

  // Commands.
  void NNewClick();
  void NOpenClick();
  bool NSaveClick();
  bool NSaveAsClick();
  void NUndoClick();
  void NCutClick();
  void NCopyClick();
  void NPasteClick();
  void NFColorClick();
  void ToolButtonApplyClick();
  // Key release in row `row` (0 to 3): it becomes the current row and its typing limit follows
  // its length.
  void RowKeyUp(int row);
  QTextEdit* Row(int index) const { return Rows[index]; }
  int RowLimit(int index) const { return rowLimit_[index]; }

  // The file dialogs and the colour chooser (tests replace them).
  std::function<QString(const QString& folder)> AskOpenFile;
  std::function<QString(const QString& folder)> AskSaveFile;
  std::function<std::optional<QColor>(const QColor& initial)> AskColour;

  // State.
  int CurrentRow = 0;
  QString CurrentCdmaFile;
  QString SavedCdmaFile;
  int MinFormWidth = 0;
  int MinFormHeight = 0;
  int ModuleWidth = 6;
  QString AppDir;
  QColor RowColour = QColor(255, 255, 0);  // the rows' own text colour

  // Controls (object names are the design names).
  std::array<QTextEdit*, kRows> Rows{};
  QTextEdit *RichEdit = nullptr, *RichEdit2 = nullptr, *RichEdit3 = nullptr, *RichEdit4 = nullptr;
  QFrame* CoolBar = nullptr;
  QFrame* ToolBarMain = nullptr;
  QFrame* ToolBar = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel1 = nullptr;
  QToolButton *tbFile = nullptr, *tbEdit = nullptr, *tbParagraph = nullptr;
  QMenu *MenuFile = nullptr, *MenuEdit = nullptr, *MenuParagraph = nullptr;
  QAction *NNew = nullptr, *NOpen = nullptr, *NSave = nullptr, *NSaveAs = nullptr, *NExit = nullptr;
  QAction *NUndo = nullptr, *NCut = nullptr, *NCopy = nullptr, *NPaste = nullptr, *NFind = nullptr;
  QAction* NFColor = nullptr;
  QToolButton *ToolButtonOpen = nullptr, *ToolButtonSave = nullptr, *ToolButtonExit = nullptr,
              *ToolButtonUndo = nullptr, *ToolButtonCut = nullptr, *ToolButtonCopy = nullptr,
              *ToolButtonPaste = nullptr, *ToolButtonApply = nullptr;
  QLabel* LabelF = nullptr;
  TColourShape* ShapeF = nullptr;

 public slots:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void ShowBox(const QString& text);
  bool WriteRows(const QString& path);
  void EnforceLimit(int row);
  QString TextCaption() const;

  std::array<int, kRows> rowLimit_{40, 40, 40, 40};
  bool limiting_ = false;
};

// Wires the main window's colour-text button to BitBtnCDMAClick.
void ConnectColourTextEditor(TFormMain& form);
