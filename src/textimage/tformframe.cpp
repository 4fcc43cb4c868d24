// The frame-list editor's window and commands.
#include "textimage/tformframe.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/appdir.h"
#include "platform/atomicfile.h"
#include "platform/bitmapfile.h"
#include "platform/outsideprogram.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/framelistfile.h"
#include "textimage/tformtextimage.h"

namespace {

// Looks a key up in the main window's language texts; with no main window it yields an empty
// string, so messages still show with blank parts.
QString text(const char* key) { return FormMain ? FormMain->LangText(QLatin1String(key)) : QString(); }

// Wraps the name part of `path` in CR-LF line breaks and a fixed notice; it is used wherever a
// frame picture cannot be found on disk.
QString missingText(const QString& path) {
  return QStringLiteral("\r\n") + FileNames::NamePart(path) + QStringLiteral(" 파일이 없습니다.\r\n");
}
const QString kSizeDiffers = QStringLiteral("\r\n이미지 사이즈가 다릅니다.\r\n");
const QString kSaveQuestion = QStringLiteral("\r\n프레임 파일을 저장하시겠습니까?\r\n");

// Runs a modal file dialog and returns the first chosen path, or an empty string when the dialog
// is not accepted. The filter text is split on ";;" into separate name filters. Only save mode
// gets "ffd" as the default suffix, so a typed name without an extension is completed. When `many`
// is given it receives every selected file, which is how multi-selection reaches the caller.
QString fileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                   QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode, QStringList* many = nullptr) {
  QFileDialog dialog(parent, title, folder);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  dialog.setDefaultSuffix(mode == QFileDialog::AcceptSave ? QStringLiteral("ffd") : QString());
  if (dialog.exec() != QDialog::Accepted) return QString();
  if (many) *many = dialog.selectedFiles();
  return dialog.selectedFiles().value(0);
}

}  // namespace

// Board size comes from the main window's module counts at 16 pixels each, with a count of at
// least 1. For example, ModuleWidth 8 gives 128 pixels, and a ModuleWidth of 0 still gives 16.
// Without a main window the sizes and folders keep their member defaults.
TFormFrame::TFormFrame(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormFrame"));
  if (FormMain) {
    BoardWidthPx = std::max(1, FormMain->Settings.Main.ModuleWidth) * 16;
    BoardHeightPx = std::max(1, FormMain->Settings.Main.ModuleHeight) * 16;
    AppDir = FormMain->Folders.AppDir;
    ImageDir = FormMain->Folders.ImageDir;
    VideoDir = FormMain->Folders.VideoDir;
    SysDir = FormMain->Folders.SysDir;
    PictureEditor = FormMain->Settings.Main.PictureEditor;
    KoreanTexts = FormMain->Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
    setFont(FormMain->font());
  }
  // Falls back to the program's own folder so that every folder built later from AppDir +
  // subfolder has a base.
  if (AppDir.isEmpty()) AppDir = ProgramFolder::AppDir();
  setWindowTitle(QStringLiteral("프레임 편집 창"));

  // The three Ask hooks are set before BuildControls and FormCreate. Each caller checks that a
  // hook is set before calling it and treats an empty result as a cancel.
  AskOpenList = [this](const QString& folder) {
    return fileDialog(this, QStringLiteral("Open Frame File"), folder,
                      QStringLiteral("Frame File (*.ffd);;All files (*.ffd)"), QFileDialog::AcceptOpen,
                      QFileDialog::ExistingFile);
  };
  AskSaveList = [this](const QString& folder) {
    return fileDialog(this, QStringLiteral("Frame File Open"), folder,
                      QStringLiteral("Frame File (*.ovl);;All files (*.ovl)"), QFileDialog::AcceptSave,
                      QFileDialog::AnyFile);
  };
  // The return value of fileDialog is ignored here. `chosen` stays empty on cancel, and that empty
  // list is what PickFrameImages tests.
  AskPictures = [this](const QString& folder) {
    QStringList chosen;
    fileDialog(this, QStringLiteral("Open Image File"), folder,
               QStringLiteral("Image File (*.bmp *.BMP);;All files (*.bmp *.BMP)"), QFileDialog::AcceptOpen,
               QFileDialog::ExistingFiles, &chosen);
    return chosen;
  };

  BuildControls();
  FormCreate();
}

TFormFrame::~TFormFrame() = default;

void TFormFrame::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);

  // The preview area on top.
  pnFramePreview = new QFrame(this);
  pnFramePreview->setObjectName(QStringLiteral("pnFramePreview"));
  auto* previewColumn = new QVBoxLayout(pnFramePreview);
  previewColumn->setContentsMargins(0, 0, 0, 0);
  laPreview = new QLabel(QStringLiteral("미리보기화면"), pnFramePreview);
  laPreview->setObjectName(QStringLiteral("laPreview"));
  previewColumn->addWidget(laPreview);
  pnPreview = new QFrame(pnFramePreview);
  pnPreview->setObjectName(QStringLiteral("pnPreview"));
  pnPreview->setFrameShape(QFrame::StyledPanel);
  // Keeps the preview panel taller than the fixed-size picture, leaving room for the 2-pixel
  // layout margins and the panel frame.
  pnPreview->setMinimumHeight(BoardHeightPx + 6);
  auto* previewRow = new QHBoxLayout(pnPreview);
  previewRow->setContentsMargins(2, 2, 2, 2);
  Image1 = new TextImagePictureView(pnPreview);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("내용보기 화면"));
  // The picture view is pinned to the board size. ShowPicture pins it again on every update.
  Image1->setFixedSize(BoardWidthPx, BoardHeightPx);
  previewRow->addWidget(Image1, 0, Qt::AlignCenter);
  previewColumn->addWidget(pnPreview, 1);

  // Below: the tree on the left, the buttons on the right.
  auto* lower = new QSplitter(Qt::Horizontal, this);
  lower->setObjectName(QStringLiteral("Splitter1"));
  auto* treeSide = new QWidget(lower);
  auto* treeColumn = new QVBoxLayout(treeSide);
  treeColumn->setContentsMargins(0, 0, 0, 0);
  pnFrameName = new QLabel(treeSide);
  pnFrameName->setObjectName(QStringLiteral("pnFrameName"));
  pnFrameName->setFrameShape(QFrame::StyledPanel);
  treeColumn->addWidget(pnFrameName);
  tvFrame = new QTreeWidget(treeSide);
  tvFrame->setObjectName(QStringLiteral("tvFrame"));
  tvFrame->setHeaderHidden(true);
  tvFrame->setColumnCount(1);
  // The single column sizes itself to its longest text, so long frame paths are not squeezed to
  // the view's width.
  tvFrame->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tvFrame->header()->setStretchLastSection(false);
  treeColumn->addWidget(tvFrame, 1);

  auto* buttonSide = new QWidget(lower);
  auto* buttonColumn = new QVBoxLayout(buttonSide);
  buttonColumn->setContentsMargins(0, 0, 0, 0);
  pnFrameButton = new QLabel(QStringLiteral("프레임 편집 버튼"), buttonSide);
  pnFrameButton->setObjectName(QStringLiteral("pnFrameButton"));
  pnFrameButton->setFrameShape(QFrame::StyledPanel);
  pnFrameButton->setAlignment(Qt::AlignCenter);
  buttonColumn->addWidget(pnFrameButton);
  pnButton = new QFrame(buttonSide);
  pnButton->setObjectName(QStringLiteral("pnButton"));
  pnButton->setMinimumHeight(232);
  auto* grid = new QGridLayout(pnButton);
  grid->setHorizontalSpacing(6);
  // Every command button is built the same way inside pnButton's grid, at the given row and
  // column.
  auto button = [this, grid](const char* name, const QString& caption, int row, int column) {
    auto* b = new QToolButton(pnButton);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setMinimumSize(96, 30);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(b, row, column);
    return b;
  };
  sbNewFrame = button("sbNewFrame", QStringLiteral("새프레임"), 0, 0);
  sbFramePreview = button("sbFramePreview", QStringLiteral("미리보기"), 0, 1);
  // Its checked state is what sbFramePreviewClick reads to decide between starting and stopping
  // the preview.
  sbFramePreview->setCheckable(true);
  sbOpenFrame = button("sbOpenFrame", QStringLiteral("읽기"), 1, 0);
  sbSaveFrame = button("sbSaveFrame", QStringLiteral("저장"), 1, 1);
  sbImageOpen = button("sbImageOpen", QStringLiteral("이미지읽기"), 2, 0);
  sbGraphic = button("sbGraphic", QStringLiteral("이미지편집"), 2, 1);
  sbNewSubFrame = button("sbNewSubFrame", QStringLiteral("추가"), 3, 0);
  sbFrameDelete = button("sbFrameDelete", QStringLiteral("삭제"), 3, 1);
  sbFrameUp = button("sbFrameUp", QStringLiteral("위로"), 4, 0);
  sbFrameDown = button("sbFrameDown", QStringLiteral("아래로"), 4, 1);
  // The speed label and box stay hidden, but SpeedBox's index still sets the preview interval
  // through PreviewInterval.
  laSpeed = new QLabel(pnButton);
  laSpeed->setObjectName(QStringLiteral("laSpeed"));
  laSpeed->hide();
  SpeedBox = new QComboBox(pnButton);
  SpeedBox->setObjectName(QStringLiteral("SpeedBox"));
  // Items 0 to 15: the item index is the speed value used by PreviewInterval.
  for (int k = 0; k < 16; ++k) SpeedBox->addItem(QString::number(k));
  SpeedBox->hide();
  // The empty stretching row below the five button rows keeps the buttons packed at the top.
  grid->setRowStretch(5, 1);
  buttonColumn->addWidget(pnButton, 1);
  lower->addWidget(treeSide);
  lower->addWidget(buttonSide);
  // Extra width goes to the tree side rather than the button side.
  lower->setStretchFactor(0, 1);

  auto* vertical = new QSplitter(Qt::Vertical, this);
  vertical->setObjectName(QStringLiteral("Splitter2"));
  vertical->addWidget(pnFramePreview);
  vertical->addWidget(lower);
  vertical->setStretchFactor(1, 1);
  column->addWidget(vertical, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  BitBtnOk = new QPushButton(QStringLiteral("확인(&S)"), this);
  BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
  btnCancel = new QPushButton(QStringLiteral("취소 (&C)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  bottom->addWidget(BitBtnOk);
  bottom->addWidget(btnCancel);
  column->addLayout(bottom);

  // The interval is not set here. sbFramePreviewClick and each timer tick set it.
  PreviewTimer = new QTimer(this);
  PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
  PreviewTimer->setTimerType(Qt::PreciseTimer);

  setMinimumWidth(608);
  // The width is 608 or the board width plus 40, whichever is larger, and the height is the board
  // height plus 400. For example, a 40-module board (640 pixels) opens 680 pixels wide.
  resize(std::max(608, BoardWidthPx + 40), BoardHeightPx + 400);

  connect(sbNewFrame, &QToolButton::clicked, this, &TFormFrame::sbNewFrameClick);
  connect(sbOpenFrame, &QToolButton::clicked, this, &TFormFrame::sbOpenFrameClick);
  // sbSaveFrameClick returns a bool that ConfirmSaveFrameList needs; from the button that result
  // is simply dropped.
  connect(sbSaveFrame, &QToolButton::clicked, this, [this] { sbSaveFrameClick(); });
  connect(sbImageOpen, &QToolButton::clicked, this, &TFormFrame::sbImageOpenClick);
  connect(sbGraphic, &QToolButton::clicked, this, &TFormFrame::sbGraphicClick);
  connect(sbNewSubFrame, &QToolButton::clicked, this, &TFormFrame::sbNewSubFrameClick);
  connect(sbFrameDelete, &QToolButton::clicked, this, &TFormFrame::sbFrameDeleteClick);
  connect(sbFrameUp, &QToolButton::clicked, this, &TFormFrame::sbFrameUpClick);
  connect(sbFrameDown, &QToolButton::clicked, this, &TFormFrame::sbFrameDownClick);
  connect(sbFramePreview, &QToolButton::clicked, this, &TFormFrame::sbFramePreviewClick);
  connect(tvFrame, &QTreeWidget::itemClicked, this, &TFormFrame::tvFrameClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormFrame::BitBtnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TFormFrame::btnCancelClick);
  connect(PreviewTimer, &QTimer::timeout, this, &TFormFrame::PreviewTimerTimer);
}

// Starts with an empty list and no saved file, so the first Save always asks for a name. Speed
// index 8 gives a 40 ms preview step.
void TFormFrame::FormCreate() {
  ResetList();
  SavedListFile.clear();
  laSpeed->setText(QStringLiteral("속    도"));
  SpeedBox->setCurrentIndex(8);
  ShowPicture(QImage());
}

// Leaves a single root node holding the default name and no frames. CurrentListFile then differs
// from any saved path, so sbSaveFrameClick will ask for a file name.
void TFormFrame::ResetList() {
  tvFrame->clear();
  auto* root = new QTreeWidgetItem(tvFrame, QStringList{kDefaultListName});
  tvFrame->setCurrentItem(root);
  CurrentListFile = kDefaultListName;
  pnFrameName->setText(CurrentListFile);
  ListSaved = false;
}

// --- nodes ---

int TFormFrame::NodeCount() const {
  // Counts the root as node 0 plus one node per frame. For example, a root with 3 frames gives 4,
  // and an empty tree gives 0.
  const QTreeWidgetItem* root = tvFrame->topLevelItem(0);
  return root ? root->childCount() + 1 : 0;
}

// Index 0 is the root (the list's name) and index k is frame child k-1. A negative index, a
// missing root or an index past the last child gives null.
QTreeWidgetItem* TFormFrame::Node(int index) const {
  QTreeWidgetItem* root = tvFrame->topLevelItem(0);
  if (!root || index < 0) return nullptr;
  return index == 0 ? root : root->child(index - 1);
}

QString TFormFrame::NodeText(int index) const {
  const QTreeWidgetItem* node = Node(index);
  return node ? node->text(0) : QString();
}

void TFormFrame::SetNodeText(int index, const QString& text) {
  if (QTreeWidgetItem* node = Node(index)) node->setText(0, text);
}

// Maps the current tree item back to the same numbering as Node: -1 with no current item, 0 for
// the root, and k for child k-1.
int TFormFrame::SelectedIndex() const {
  const QTreeWidgetItem* item = tvFrame->currentItem();
  if (!item) return -1;
  const QTreeWidgetItem* root = tvFrame->topLevelItem(0);
  if (item == root) return 0;
  return root ? root->indexOfChild(const_cast<QTreeWidgetItem*>(item)) + 1 : -1;
}

void TFormFrame::SelectNode(int index) {
  QTreeWidgetItem* node = Node(index);
  tvFrame->setCurrentItem(node);
}

// insertChild at position `selected` puts the new node right after node `selected`. For example,
// with the root (0) selected the slot becomes node 1, the first frame; with node 2 selected it
// becomes node 3. Returns the new node's index, which is also selected, or -1 with no root or
// selection.
int TFormFrame::InsertAfterSelected() {
  const int selected = SelectedIndex();
  QTreeWidgetItem* root = tvFrame->topLevelItem(0);
  if (!root || selected < 0) return -1;
  // The slot after the selected node starts as a copy of it, as the list moves down one place.
  auto* slot = new QTreeWidgetItem(QStringList{NodeText(selected)});
  root->insertChild(selected, slot);
  root->setExpanded(true);
  SelectNode(selected + 1);
  return selected + 1;
}

// Only frame nodes, 1 to NodeCount()-1, can be removed; the root and out-of-range indices are
// ignored. takeChild detaches the item and delete frees it.
void TFormFrame::DeleteNode(int index) {
  QTreeWidgetItem* root = tvFrame->topLevelItem(0);
  if (!root || index < 1 || index >= NodeCount()) return;
  delete root->takeChild(index - 1);
}

// Plain concatenation: no separator is added between AppDir and ImageDir.
QString TFormFrame::ImageFolder() const { return AppDir + ImageDir; }

void TFormFrame::ShowBox(const QString& message) {
  // The size argument is the trimmed message length but no less than 13.
  ShowMessageForm(message, text("MessageButton04"), QString(), QString(),
                  std::max(13, static_cast<int>(message.trimmed().size())), 3, 1, Qt::black);
}

void TFormFrame::ShowName(const QString& path) { pnFrameName->setText(FileNames::NamePart(path)); }

void TFormFrame::ShowPicture(const QImage& picture) {
  // The board-size picture; another size is cut to the board (the rest black).
  QImage board(BoardWidthPx, BoardHeightPx, QImage::Format_RGB32);
  board.fill(Qt::black);
  if (!picture.isNull()) {
    QPainter painter(&board);
    painter.drawImage(0, 0, picture);
  }
  Image1->setFixedSize(board.size());
  Image1->setPicture(board);
}

// Unlike ShowPicture, this only accepts a picture of exactly the board size. A file that cannot be
// read shows Message31 with its name, and a size mismatch shows kSizeDiffers. Both return nullopt,
// which callers treat as a rejected picture.
std::optional<QImage> TFormFrame::TakePicture(const QString& path) {
  const std::optional<QImage> picture = BitmapFile::load(path);
  if (!picture) {
    const QString m31 = text("Message31");
    ShowBox(QStringLiteral("\r\n") + m31 + QStringLiteral("\r\n") + FileNames::NamePart(path) + QStringLiteral("\r\n"));
    return std::nullopt;
  }
  if (picture->width() != BoardWidthPx || picture->height() != BoardHeightPx) {
    ShowBox(kSizeDiffers);
    return std::nullopt;
  }
  return picture;
}

// --- the file ---

bool TFormFrame::LoadFrameList(const QString& path) {
  std::optional<FrameList> list;
  QFile file(path);
  // `list` stays empty when the file cannot be opened or is larger than kMaxFileSize, so Decode
  // only ever sees bounded input. A Decode failure also leaves it empty.
  if (file.open(QIODevice::ReadOnly) && file.size() <= FrameListFile::kMaxFileSize)
    list = FrameListFile::Decode(file.readAll());
  file.close();
  if (!list) {
    const QString m31 = text("Message31");
    // The box width follows the longer of Message31 and the file name.
    ShowMessageForm(QStringLiteral("\r\n") + m31 + QStringLiteral("\r\n") + FileNames::NamePart(path) +
                        QStringLiteral("\r\n"),
                    text("MessageButton04"), QString(), QString(),
                    static_cast<int>(std::max(m31.size(), FileNames::NamePart(path).size())), 4, 1, Qt::black);
    return false;
  }
  QStringList frames;
  // Each written frame name is resolved against the image folder, and the resolved path is what
  // the tree stores. The first unresolvable frame aborts before the tree is touched, so a failed
  // load keeps the current list as it was.
  for (const QString& written : list->Frames) {
    const QString found = FrameListFile::LocateFrame(written, ImageFolder());
    if (found.isEmpty()) {
      ShowBox(missingText(written));
      return false;
    }
    frames << found;
  }
  // Only after every check passes is the preview stopped (its index refers to the old nodes) and
  // the tree rebuilt. Setting CurrentListFile equal to SavedListFile makes a later Save write back
  // to this file without asking.
  StopPreview();
  SavedListFile = path;
  tvFrame->clear();
  auto* root = new QTreeWidgetItem(tvFrame, QStringList{list->Name});
  for (const QString& frame : frames) new QTreeWidgetItem(root, QStringList{frame});
  tvFrame->setCurrentItem(root);
  CurrentListFile = SavedListFile;
  ShowName(CurrentListFile);
  tvFrame->expandAll();
  ListSaved = true;
  return true;
}

bool TFormFrame::SaveFrameList(const QString& path) {
  // The root text becomes the file's name part. Each frame node must still be an existing file, or
  // nothing is written. The encoded bytes go through AtomicFile. The tracked file names are left
  // to the caller.
  FrameList list;
  list.Name = FileNames::NamePart(path);
  for (int k = 1; k < NodeCount(); ++k) {
    const QString frame = NodeText(k);
    if (!QFileInfo(frame).isFile()) {
      ShowBox(missingText(frame));
      return false;
    }
    list.Frames << frame;
  }
  QString error;
  std::optional<QByteArray> bytes = FrameListFile::Encode(list, &error);
  if (!bytes || !AtomicFile::write(path, *bytes, &error)) {
    const QString m32 = text("Message32");
    ShowMessageForm(QStringLiteral("\r\n") + m32 + QStringLiteral("\r\n") + FileNames::NamePart(path) +
                        QStringLiteral("\r\n"),
                    text("MessageButton04"), QString(), QString(),
                    static_cast<int>(std::max(m32.size(), FileNames::NamePart(path).size())), 4, 1, Qt::black);
    return false;
  }
  // Only a successful write renames the root and marks the list saved.
  SetNodeText(0, list.Name);
  ShowName(path);
  ListSaved = true;
  return true;
}

bool TFormFrame::ConfirmSaveFrameList(int mode) {
  // Mode 3 (set by Cancel) skips the question, and so do a list with no frames and an already
  // saved list.
  if (mode == 3 || NodeCount() < 2 || ListSaved) return true;
  const int answer = ShowMessageForm(kSaveQuestion, text("MessageButton01"), text("MessageButton02"),
                                     text("MessageButton03"), static_cast<int>(kSaveQuestion.trimmed().size()) + 4, 3,
                                     3, Qt::black);
  // Any answer other than yes or no, such as the third button, returns false so the caller stops.
  if (answer == MessageYes) return sbSaveFrameClick();  // a cancelled or failed save keeps the list
  return answer == MessageNo;
}

// --- commands ---

void TFormFrame::sbNewFrameClick() {
  if (!ConfirmSaveFrameList(0)) return;
  StopPreview();
  ResetList();
  // A new list gets speed index 5, a 70 ms step, unlike the 8 chosen when the window is built.
  SpeedBox->setCurrentIndex(5);
  ShowPicture(QImage());
}

void TFormFrame::sbOpenFrameClick() {
  if (!ConfirmSaveFrameList(0)) return;
  const QString folder = AppDir + VideoDir;
  // The video folder is created first so the dialog always starts in an existing folder.
  QDir().mkpath(folder);
  const QString chosen = AskOpenList ? AskOpenList(folder) : QString();
  if (chosen.isEmpty()) return;
  LoadFrameList(chosen);
}

bool TFormFrame::sbSaveFrameClick() {
  // A list that came from or was last saved to a file is written back in place. Otherwise a name
  // is asked for, and the tracked names change only after a successful write.
  if (CurrentListFile == SavedListFile) return SaveFrameList(CurrentListFile);
  const QString folder = AppDir + VideoDir;
  QDir().mkpath(folder);
  const QString chosen = AskSaveList ? AskSaveList(folder) : QString();
  if (chosen.isEmpty()) return false;
  if (!SaveFrameList(chosen)) return false;
  SavedListFile = chosen;
  CurrentListFile = chosen;
  return true;
}

bool TFormFrame::PickFrameImages() {
  const QString folder = ImageFolder();
  QDir().mkpath(folder);
  const QStringList chosen = AskPictures ? AskPictures(folder) : QStringList();
  // PickedCount is reset on each call. It counts the pictures placed before any rejection, so
  // callers can tell a partial success from nothing taken.
  PickedCount = 0;
  if (chosen.isEmpty()) return false;
  const int first = SelectedIndex();
  if (first < 0) return false;
  const QString firstText = NodeText(first);
  // Each accepted picture goes into the currently selected node, and a copy slot is inserted after
  // it for the next one. For example, with 3 files where the second has the wrong size, the first
  // fills node `at`, the slot at+1 is deleted, node `at` is reselected, PickedCount is 1 and the
  // result is false.
  for (int i = 0; i < chosen.size(); ++i) {
    const int at = SelectedIndex();
    const std::optional<QImage> picture = TakePicture(chosen[i]);
    if (!picture) {
      // The node prepared for this picture goes again: the first keeps its old text, a slot
      // made for a later picture is removed.
      if (i == 0) {
        SetNodeText(at, firstText);
      } else {
        DeleteNode(at);
        SelectNode(at - 1);
      }
      tvFrame->expandAll();
      return false;
    }
    SetNodeText(at, chosen[i]);
    ShowPicture(*picture);
    ++PickedCount;
    if (i + 1 < chosen.size()) InsertAfterSelected();
  }
  tvFrame->expandAll();
  return true;
}

// A slot is inserted after the selected node and PickFrameImages fills it. Any picture taken, even
// when a later one was rejected, marks the list unsaved.
void TFormFrame::sbNewSubFrameClick() {
  if (NodeCount() == 0 || SelectedIndex() < 0) return;
  const int before = SelectedIndex();
  const int slot = InsertAfterSelected();
  if (PickFrameImages() || PickedCount > 0) {
    ListSaved = false;
    return;
  }
  // Nothing taken: the slot goes and the selection returns to where it was.
  DeleteNode(slot);
  SelectNode(std::min(before, NodeCount() - 1));
}

void TFormFrame::sbImageOpenClick() {
  // Needs at least one frame and a selection. The selected node's path is replaced, and further
  // chosen pictures are inserted after it.
  if (NodeCount() < 2 || SelectedIndex() < 0) return;
  if (PickFrameImages() || PickedCount > 0) ListSaved = false;
}

void TFormFrame::sbFrameDeleteClick() {
  if (NodeCount() < 2) return;
  const int selected = SelectedIndex();
  if (selected < 1) return;  // the root (the list's name) stays
  DeleteNode(selected);
  // The selection moves to the previous node. If that would be the root while frames remain, it
  // wraps to the last frame. For example, deleting A from root,A,B selects B; deleting the only
  // frame selects the root.
  int next = selected - 1;
  if (next == 0 && NodeCount() >= 2) next = NodeCount() - 1;
  SelectNode(next);
  ListSaved = false;
}

void TFormFrame::sbFrameUpClick() {
  const int selected = SelectedIndex();
  // Only the texts of two nodes are swapped, not the items. The first frame (1) never moves above
  // the root, and fewer than two frames means nothing to swap.
  if (NodeCount() <= 2 || selected < 2) return;
  const QString mine = NodeText(selected);
  SetNodeText(selected, NodeText(selected - 1));
  SetNodeText(selected - 1, mine);
  SelectNode(selected - 1);
  ListSaved = false;
}

void TFormFrame::sbFrameDownClick() {
  const int selected = SelectedIndex();
  // The last frame, NodeCount()-1, cannot move down, and the root never moves.
  if (NodeCount() <= 2 || selected < 1 || selected >= NodeCount() - 1) return;
  const QString mine = NodeText(selected);
  SetNodeText(selected, NodeText(selected + 1));
  SetNodeText(selected + 1, mine);
  SelectNode(selected + 1);
  ListSaved = false;
}

void TFormFrame::tvFrameClick() {
  const QString path = NodeText(SelectedIndex());
  // Clicks on the root or on a frame whose file is gone are ignored, and a picture that fails to
  // load is skipped without a message.
  if (SelectedIndex() < 1 || !QFileInfo(path).isFile()) return;
  if (const std::optional<QImage> picture = BitmapFile::load(path)) ShowPicture(*picture);
}

void TFormFrame::sbGraphicClick() {
  // A fresh black template of the board's size.
  const QString sys = AppDir + SysDir;
  // The template is deleted and rewritten at the current board size on every click.
  QDir().mkpath(sys);
  const QString templatePath = sys + QStringLiteral("/Template.bmp");
  QImage black(BoardWidthPx, BoardHeightPx, QImage::Format_RGB32);
  black.fill(Qt::black);
  QFile::remove(templatePath);
  BitmapFile::save(templatePath, black);

  QString picture;
  const int selected = SelectedIndex();
  // An existing frame path is opened directly. Otherwise a numbered name is tried from 2 upward
  // until one is free, so an existing file is never overwritten.
  if (NodeCount() >= 2 && selected >= 1 && !NodeText(selected).isEmpty()) {
    picture = NodeText(selected);
  } else {
    // A copy of the template under a free untitled name: a picture of the operator's is never
    // replaced.
    const QString folder = ImageFolder();
    QDir().mkpath(folder);
    picture = folder + QStringLiteral("/제목없음.bmp");
    for (int n = 2; QFileInfo::exists(picture); ++n) picture = folder + QStringLiteral("/제목없음 (%1).bmp").arg(n);
    QFile::copy(templatePath, picture);
  }
  QString error;
  // On failure, the message text depends on the configured editor and on whether Korean texts are
  // used.
  if (!OutsideProgram::OpenPicture(PictureEditor, AppDir, picture, ImageFolder(), false, &error)) {
    const QString message = OutsideProgram::PictureEditorFailureText(PictureEditor, KoreanTexts);
    ShowMessageForm(QStringLiteral("\r\n") + message + QStringLiteral("\r\n"), text("MessageButton04"), QString(),
                    QString(), 40, 4, 1, Qt::black);
  }
}

// --- preview ---

int TFormFrame::PreviewInterval(int speedIndex) { return std::max(10, 120 - 10 * speedIndex); }

void TFormFrame::StopPreview() {
  // setChecked does not emit clicked, so stopping here does not re-enter sbFramePreviewClick and
  // the button stays in step with the timer.
  PreviewTimer->stop();
  sbFramePreview->setChecked(false);
}

void TFormFrame::sbFramePreviewClick() {
  if (!sbFramePreview->isChecked()) {
    PreviewTimer->stop();
    return;
  }
  if (NodeCount() < 2) {
    StopPreview();
    return;
  }
  // The preview starts from the first frame with a 10 ms first tick, so it appears almost at once.
  // Each later tick uses the speed setting.
  PreviewIndex = 1;
  PreviewTimer->setInterval(10);
  PreviewTimer->start();
}

void TFormFrame::PreviewTimerTimer() {
  // The interval is max(10, 120 - 10 x speed index) ms and is reread on each tick, so a speed
  // change takes effect on the next frame. For example, index 8 gives 40 ms, index 0 gives 120 ms,
  // and index 11 or higher gives 10 ms.
  PreviewTimer->setInterval(PreviewInterval(SpeedBox->currentIndex()));
  const QString path = NodeText(PreviewIndex);
  // A frame whose file is gone, including an index past nodes deleted during the run, stops the
  // preview with a message.
  if (!QFileInfo(path).isFile()) {
    StopPreview();
    ShowBox(missingText(path));
    return;
  }
  // A file that exists but fails to load shows as a black board.
  ShowPicture(BitmapFile::load(path).value_or(QImage()));
  // The preview plays once: with 3 frames (NodeCount 4) it shows nodes 1, 2 and 3 and then stops.
  if (PreviewIndex + 1 >= NodeCount())
    StopPreview();
  else
    ++PreviewIndex;
}

// --- closing ---

bool TFormFrame::FormCloseQuery() { return ConfirmSaveFrameList(Tag); }

// Accept, reject and Escape all end here. When the save question refuses, the dialog stays open
// and the preview keeps running.
void TFormFrame::done(int result) {
  if (!FormCloseQuery()) return;
  StopPreview();
  QDialog::done(result);
}

// OK still passes through done, which asks about an unsaved list unless Tag is 3.
void TFormFrame::BitBtnOkClick() { accept(); }

void TFormFrame::btnCancelClick() {
  // Tag 3 makes ConfirmSaveFrameList skip the question, so Cancel discards changes without asking.
  Tag = 3;
  reject();
}

void TFormFrame::keyPressEvent(QKeyEvent* event) {
  // Escape is routed through btnCancelClick so it also sets Tag 3. A plain reject would ask about
  // saving.
  if (event->key() == Qt::Key_Escape) {
    btnCancelClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The editor is recorded in form.OpenFrameEditor while it runs. It is shown modally, centred on
// the main window, only when `path` loads. It is deleted and the pointer cleared in both cases,
// and the return value tells whether the load succeeded.
bool RunFrameEditor(TFormMain& form, const QString& path) {
  auto* editor = new TFormFrame(&form);
  form.OpenFrameEditor = editor;
  const bool loaded = editor->LoadFrameList(path);
  if (loaded) {
    editor->move(form.geometry().center() - editor->rect().center());
    editor->exec();
  }
  delete editor;
  form.OpenFrameEditor = nullptr;
  return loaded;
}
