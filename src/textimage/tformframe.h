#pragma once
// TFormFrame: the frame-list editor. It builds an ordered list of board-size pictures (the
// frames), keeps it in a frame-list file, hands a frame to the picture editor and plays the
// list as a timed preview. Created by its opener with the main window as owner, filled with
// LoadFrameList and shown modally.
#include <QDialog>
#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TextImagePictureView;
class TFormMain;

class TFormFrame : public QDialog {
  Q_OBJECT

 public:
  explicit TFormFrame(QWidget* owner = nullptr);
  ~TFormFrame() override;

  static inline const QString kDefaultListName = QStringLiteral("NewFrame.frm");

  // Replaces the list with the file's list. False, with the list untouched, when the file is no
  // frame list (read-failure box) or names a picture that does not exist (its box).
  bool LoadFrameList(const QString& path);
  // Writes the list to `path` through a temporary file; the root takes the file's name. False,
  // with a box, when a picture is missing or the write fails (the list stays unsaved).
  bool SaveFrameList(const QString& path);
  // Asks whether to save an unsaved list; false means that the caller stops. Mode 3 (Cancel)
  // never asks.
  bool ConfirmSaveFrameList(int mode);
  // Lets the operator choose pictures for the selected node.
  bool PickFrameImages();

  // Commands.
  void FormCreate();
  bool FormCloseQuery();
  void sbNewFrameClick();
  void sbOpenFrameClick();
  bool sbSaveFrameClick();
  void sbImageOpenClick();
  void sbGraphicClick();
  void sbNewSubFrameClick();
  void sbFrameDeleteClick();
  void sbFrameUpClick();
  void sbFrameDownClick();
  void sbFramePreviewClick();
  void tvFrameClick();
  void btnCancelClick();
  void BitBtnOkClick();
  void PreviewTimerTimer();

  // Nodes by absolute index: 0 the root (the list's name), 1.. the frames.
  int NodeCount() const;
  QString NodeText(int index) const;
  int SelectedIndex() const;  // -1 when nothing is selected
  void SelectNode(int index);
  // The preview's interval for the speed step: 120 - 10 x step milliseconds, never below 10.
  static int PreviewInterval(int speedIndex);

  // The file dialogs (tests replace them): the chosen path(s), empty when cancelled.
  std::function<QString(const QString& folder)> AskOpenList;
  std::function<QString(const QString& folder)> AskSaveList;
  std::function<QStringList(const QString& folder)> AskPictures;

  // State.
  int BoardWidthPx = 96;
  int BoardHeightPx = 32;
  QString CurrentListFile;
  QString SavedListFile;
  bool ListSaved = false;
  int PreviewIndex = 1;
  int PickedCount = 0;  // pictures the last PickFrameImages took
  int Tag = 0;
  QString AppDir;
  QString ImageDir = QStringLiteral("Data/Image");
  QString VideoDir = QStringLiteral("Data/Video");
  QString SysDir = QStringLiteral("Sys");
  QString PictureEditor;  // the [Main] PictureEditor setting
  bool KoreanTexts = true;

  // Controls (object names are the design names).
  QFrame* pnFramePreview = nullptr;
  QLabel* laPreview = nullptr;
  QFrame* pnPreview = nullptr;
  TextImagePictureView* Image1 = nullptr;
  QLabel* pnFrameName = nullptr;
  QTreeWidget* tvFrame = nullptr;
  QLabel* pnFrameButton = nullptr;
  QFrame* pnButton = nullptr;
  QToolButton *sbNewFrame = nullptr, *sbFramePreview = nullptr, *sbOpenFrame = nullptr, *sbSaveFrame = nullptr,
              *sbImageOpen = nullptr, *sbGraphic = nullptr, *sbNewSubFrame = nullptr, *sbFrameDelete = nullptr,
              *sbFrameUp = nullptr, *sbFrameDown = nullptr;
  QLabel* laSpeed = nullptr;
  QComboBox* SpeedBox = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  QTimer* PreviewTimer = nullptr;

 public slots:
  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ResetList();
  QTreeWidgetItem* Node(int index) const;
  void SetNodeText(int index, const QString& text);
  // Inserts an empty slot after the selected node and selects it; its index.
  int InsertAfterSelected();
  void DeleteNode(int index);
  void ShowPicture(const QImage& picture);
  void ShowName(const QString& path);
  void ShowBox(const QString& text);
  void StopPreview();
  QString ImageFolder() const;
  // The picture at `path` when it measures the board; a box otherwise.
  std::optional<QImage> TakePicture(const QString& path);
};

// The frame-list editor for the list at `path`, shown modally over the main window; false when
// the list could not be loaded (its box was shown) and no editor was shown.
bool RunFrameEditor(TFormMain& form, const QString& path);
