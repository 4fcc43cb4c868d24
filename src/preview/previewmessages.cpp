// The preview messages of the main window: WM_PREVIEWSHOW starts or stops the current item on
// the open previews, WM_PREVIEWDONE moves the preview mode to the next grid row.
#include "preview/previewmessages.h"

#include <QAction>
#include <QFileInfo>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ansitext.h"
#include "preview/tformpreview.h"
#include "schedule/contentkindnames.h"
#include "schedule/schedulecells.h"
#include "schedule/schedulegrid.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "textimage/textimagelayout.h"

namespace {

QString CellText(const QTableWidget& grid, int row, int column) {
  const auto* item = grid.item(row, column);
  return item ? item->text() : QString();
}

// The layout beside a text image: Pages, PaneCount and SideWidth of zone 1; a missing or short
// file leaves them 0.
void ReadLayoutInto(ScheduleRow& row, const QString& path) {
  const auto layout =
      ReadTextImageLayout(QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + ".rbc");
  if (!layout) return;
  row.Zones[0].Pages = layout->Pages;
  row.PaneCount = layout->PaneCount;
  row.SideWidth = layout->SideWidth;
}

// A speed or stay cell: its stored value first, else its number, else 0.
int32_t CellNumber(const QTableWidget& grid, int row, int column, bool stay) {
  const GridCell cell = GridCellAt(grid, row, column);
  bool ok = false;
  const int value = cell.Value.toInt(&ok);
  if (cell.Value.isValid() && ok) return value;
  QString text = cell.Text;
  if (stay && text.contains('(')) text = text.left(text.indexOf('('));
  const int number = text.trimmed().toInt(&ok);
  return ok ? number : 0;
}

}  // namespace

// Builds a preview inside `panel`. A panel with no layout first gets a vertical layout with no
// margins, so the preview fills it. A panel that already has a layout gets the preview added after
// whatever it holds.
TFormPreview* PlacePreview(TFormMain& form, QWidget* panel) {
  auto* preview = new TFormPreview(form, panel);
  if (!panel->layout()) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  panel->layout()->addWidget(preview);
  preview->show();
  return preview;
}

// A QPointer slot turns null once its preview is destroyed, so Dispose is called only on a live
// preview. The slot is cleared either way.
void DisposePreview(QPointer<TFormPreview>& slot) {
  if (slot) slot->Dispose();
  slot = nullptr;
}

ScheduleRow PreviewRowOfGrid(TFormMain& form, int gridRow) {
  ScheduleRow row;
  const QTableWidget& grid = *form.StringGrid;
  const auto& names = form.Lang.FileTypeNames;
  // Column 1 holds the content name. Trailing blanks are cut before it is looked up in vocabulary
  // 1, where -1 means no match.
  QString name = CellText(grid, gridRow, 1);
  while (name.endsWith(' ')) name.chop(1);
  const int k = LookupVocabularyIndex(name, 1);
  if (k != -1)
    name = names[k];
  else if (name.isEmpty())
    name = QStringLiteral("dummy");
  // If the name cannot be encoded as ANSI text, its Latin-1 bytes are stored instead.
  row.setContentNameBytes(AnsiText::encode(name).value_or(name.toLatin1()));
  const int dot = name.lastIndexOf('.');
  // The extension keeps its dot and is lowercased, so "A.BZP" gives ".bzp". A name without a dot
  // gives an empty extension.
  const QString ext = dot < 0 ? QString() : name.mid(dot).toLower();
  const QString textDir = form.Folders.AppDir + form.Folders.TextDir + QLatin1Char('/');
  if (k != -1) {
    row.ContentKind = int8_t(k);
  } else {
    // The kind names of the language in use first, then the built-in ones: a row keeps the kind
    // name of the language it was made in. A message name is matched as the save matches it,
    // without regard to letter case, so that the row plays as the kind the board gets.
    int kind = -1;
    qsizetype prefix = 0;
    const auto sets = ContentKindNameSets(names);
    // The search stops at the first name set that yields a kind, so earlier sets take precedence.
    // Each inner loop also stops at the end of a shorter set.
    for (size_t s = 0; s < sets.size() && kind < 0; ++s) {
      const std::span<const QString> set = sets[s];
      for (int n = 20; n <= 49 && kind < 0 && size_t(n) < set.size(); ++n) {
        // Kinds 20 to 49 are matched by the kind name plus '-'. The prefix marks where the file
        // name starts: with set[20] "T", the name "T-a.bzp" gives prefix 2 and file "a.bzp".
        if (set[n].isEmpty() || !name.startsWith(set[n] + '-')) continue;
        kind = n;
        prefix = set[n].size() + 1;
      }
      for (int n = 50; n <= 99 && kind < 0 && size_t(n) < set.size(); ++n)
        if (NamesMessageKind(name, set[n], s, Qt::CaseInsensitive)) kind = n;
    }
    // Only kinds 20 to 24 whose file is a ".bzp" take its layout. Other matched kinds keep just
    // the kind number.
    if (kind >= 20 && kind <= 24) {
      row.ContentKind = int8_t(kind);
      if (ext == ".bzp") ReadLayoutInto(row, textDir + name.mid(prefix));
    } else if (kind >= 0) {
      row.ContentKind = int8_t(kind);
    } else if (ext == ".bmp" || ext == ".jpg") {
      row.ContentKind = 3;
    } else if (ext == ".lag" || ext == ".bzp") {
      row.ContentKind = 0;
      ReadLayoutInto(row, textDir + name);
    } else if (ext == ".mid") {
      row.ContentKind = 1;
    } else if (ext == ".sml") {
      // A ".sml" name sets only SecondKind; ContentKind keeps the value the row was built with.
      row.SecondKind = 2;
    } else if (ext == ".ovl" || ext == ".orvel") {
      row.ContentKind = 4;
    } else {
      row.ContentKind = -1;
    }
  }
  auto& z = row.Zones;
  // Vocabulary 2 gives effects and vocabulary 3 gives directions. The result is stored as int8_t.
  z[0].Effect = int8_t(LookupVocabularyIndex(CellText(grid, gridRow, 2), 2));
  z[0].Direction = int8_t(LookupVocabularyIndex(CellText(grid, gridRow, 3), 3));
  // The column layout depends on FormWidth. Below 2, speed and stay are in columns 4 and 5. At 2,
  // zone 1 is read from columns 4 and 5, zone 2 copies it, and speed and stay move to 6 and 7.
  // Above 2, zone 2 has its own columns 6 and 7, and speed and stay are in 8 and 9.
  const int formWidth = form.Settings.Main.FormWidth;
  int speedColumn = 4, stayColumn = 5;
  if (formWidth >= 2) {
    z[1].Effect = int8_t(LookupVocabularyIndex(CellText(grid, gridRow, 4), 2));
    z[1].Direction = int8_t(LookupVocabularyIndex(CellText(grid, gridRow, 5), 3));
    if (formWidth == 2) {
      z[2].Effect = z[1].Effect;
      z[2].Direction = z[1].Direction;
      speedColumn = 6, stayColumn = 7;
    } else {
      z[2].Effect = int8_t(LookupVocabularyIndex(CellText(grid, gridRow, 6), 2));
      z[2].Direction = int8_t(LookupVocabularyIndex(CellText(grid, gridRow, 7), 3));
      speedColumn = 8, stayColumn = 9;
    }
  }
  const QString speedText = CellText(grid, gridRow, speedColumn);
  const QString fastest = form.LangText(QStringLiteral("Message76"));
  const QString slowest = form.LangText(QStringLiteral("Message77"));
  // Every string starts with an empty string, so a label missing from the language is skipped
  // rather than matching every cell.
  if (!fastest.isEmpty() && speedText.startsWith(fastest))
    z[0].Speed = 0;
  else if (!slowest.isEmpty() && speedText.startsWith(slowest))
    z[0].Speed = 250;
  else
    z[0].Speed = CellNumber(grid, gridRow, speedColumn, false);
  // The stay cell is cut at its first '(' before it is parsed, so "10(s)" plays as 10.
  z[0].StayTime = CellNumber(grid, gridRow, stayColumn, true);
  row.SpareValue = 1;
  return row;
}

void TFormMain::ShowPreviewItem(MainMessage& message) {
  auto& status = Link.BoardStatus;
  const bool start = message.WParam == 1;
  // LParam 2 is the board view. Its start takes the row from status[1]; its stop uses
  // PreviewItemIndex.
  if (message.LParam == 2) {
    const int r = start ? status[1] : Schedule.PreviewItemIndex;
    if (TFormPreview* preview = PreviewForms[0]) {
      // The board view plays the rows of the board's own schedule, never the one being edited.
      preview->SetItemParams(1, BoardView.row(r));
      if (start) {
        // The two effects are decoded from status[9] and status[8] only when the item starts.
        BoardFiles.Effects.DecodeEffect(status[9], 0);
        BoardFiles.Effects.DecodeEffect(status[8], 1);
      }
      // The slot is checked again because the QPointer turns null if the preview went away during
      // SetItemParams.
      if (PreviewForms[0]) PreviewForms[0]->ShowItem(start ? 1 : 0, 0, 2);
    }
    return;
  }
  ScheduleRow image;
  if (!SpeedButtonPreview->isChecked()) {
    // A status row past the schedule wraps to 0. The table index is also clamped, so a bad value
    // cannot read outside ScheduleTable.
    if (status[1] >= Schedule.ScheduleRowCount) status[1] = 0;
    Link.PreviewRowIndex = start ? status[1] : Schedule.PreviewItemIndex;
    const ScheduleRow& row = Schedule.ScheduleTable[std::clamp(Link.PreviewRowIndex, 0, kScheduleTableRows - 1)];
    const uint8_t number = status[6], category = status[5];
    // Status bytes 6 and 5 can replace the row's kind with a derived one. For example, category 1
    // with number 50 gives kind 75. In any other case the row's own kind and name are used.
    if (number >= 49 && category == 1)
      image.ContentKind = int8_t(uint8_t(number + 25));
    else if (number >= 99 && category == 2)
      image.ContentKind = int8_t(uint8_t(number + 50));
    else if (number >= 24 && category == 3)
      image.ContentKind = int8_t(uint8_t(number + 20));
    else {
      image.ContentKind = row.ContentKind;
      image.ContentName = row.ContentName;
    }
    image.Zones[0].Effect = row.Zones[0].Effect;
    image.Zones[0].Direction = row.Zones[0].Direction;
    image.Zones[0].Speed = row.Zones[0].Speed;
    image.Zones[0].StayTime = row.Zones[0].StayTime;
    // Zones 1 and 2 both take zone 1's effect and direction from the schedule row.
    for (int z : {1, 2}) {
      image.Zones[z].Effect = row.Zones[1].Effect;
      image.Zones[z].Direction = row.Zones[1].Direction;
    }
  } else if (StringGrid->isVisible() || StringGrid->isVisibleTo(this)) {
    const int r = StringGrid->currentRow() < 1 ? 1 : StringGrid->currentRow();
    image = PreviewRowOfGrid(*this, r);
    PreviewRepeatCount = 1;
    Link.PreviewRowIndex = r - 1;
  }
  // The pass counter advances only on a start, and only when the item repeats.
  if (start && PreviewRepeatCount > 1) ++Run.PreviewRepeatIndex;
  const uint8_t startByte = start ? 1 : 0;
  const int32_t panelKind = int32_t(message.LParam);
  // Kinds 1 and 2 play on the two split previews, which take second argument 0 and 1. Every other
  // kind plays on PreviewForms[0].
  if (image.ContentKind == 1 || image.ContentKind == 2) {
    if (PreviewForms[1]) {
      PreviewForms[1]->SetItemParams(1, image);
      if (PreviewForms[1]) PreviewForms[1]->ShowItem(startByte, 0, panelKind);
    }
    if (PreviewForms[2]) {
      PreviewForms[2]->SetItemParams(1, image);
      if (PreviewForms[2]) PreviewForms[2]->ShowItem(startByte, 1, panelKind);
    }
  } else if (PreviewForms[0]) {
    PreviewForms[0]->SetItemParams(1, image);
    if (PreviewForms[0]) PreviewForms[0]->ShowItem(startByte, 0, panelKind);
  }
}

void TFormMain::PreviewItemDone(MainMessage& message) {
  const bool boardView = message.LParam == 2;
  // x is the stop's LParam and y the start's. The board view uses 2 for both; the preview mode
  // stops with 0 and starts with 1.
  const intptr_t x = boardView ? 2 : 0, y = boardView ? 2 : 1;
  if (SpeedButtonPreview->isChecked()) {
    SendMainMessage(WM_PREVIEWSHOW, 0, x);
    auto& status = Link.BoardStatus;
    // Reaching index rowCount-2 wraps the preview to the first row. With 6 grid rows, index 4
    // wraps back to 0, the cursor returns to grid row 1 and the pass restarts at 1.
    if (Link.PreviewRowIndex >= StringGrid->rowCount() - 2) {
      Link.PreviewRowIndex = 0;
      status[1] = 0;
      Run.PreviewRepeatIndex = 1;
      StringGrid->setCurrentCell(1, std::max(0, StringGrid->currentColumn()));
    } else {
      if (StringGrid->currentRow() < StringGrid->rowCount() - 1)
        StringGrid->setCurrentCell(StringGrid->currentRow() + 1, std::max(0, StringGrid->currentColumn()));
      ++Link.PreviewRowIndex;
      // status[1] is a byte, so it wraps from 255 to 0.
      status[1] = uint8_t(status[1] + 1);
    }
    SendMainMessage(WM_PREVIEWSHOW, 1, y);
  } else if (SpeedButtonLEDScreen->isChecked()) {
    // The board view asks the board for its status between the stop and the next start.
    BoardViewItemDone(x, y);
  }
  // After either branch, an open text-message dialog restarts PreviewForms[0] with panel kind 0.
  if (OpenTextMessageDialog && PreviewForms[0]) PreviewForms[0]->ShowItem(1, 0, 0);
}

void TFormMain::SpeedButtonPreviewClick(QObject* sender) {
  // The menu item toggles the button by hand. A click on the button itself has already changed its
  // state.
  if (sender == mmPreview) SpeedButtonPreview->setChecked(!SpeedButtonPreview->isChecked());
  const bool on = SpeedButtonPreview->isChecked();
  if (on) {
    // The preview mode, the board view and the schedule transfer exclude each other.
    SpeedButtonLEDScreen->setChecked(false);
    SpeedButtonSchTransfer->setChecked(false);
  }
  // Both turning on and turning off stop the current item and restart at row 0 and pass 1.
  Link.PreviewRowIndex = 0;
  SendMainMessage(WM_PREVIEWSHOW, 0, 1);
  Run.PreviewRepeatIndex = 1;
  // These widgets are disabled while the preview runs and enabled again when it ends. Null entries
  // are skipped.
  const QList<QWidget*> locked = {static_cast<QWidget*>(ToolbarMain), StringGrid, PanelSchButton, PanelEdit, Panel3,
                                  SpeedButtonSchTransfer, BitBtnQIRASetup, SpeedButtonLEDScreen};
  if (on) {
    for (QWidget* w : locked)
      if (w) w->setEnabled(false);
    if (mmQIRAShow) mmQIRAShow->setEnabled(false);
    const int row = std::max(1, StringGrid->currentRow());
    const QString content = CellText(*StringGrid, row, 1);
    const QString ext = content.contains('.') ? content.mid(content.lastIndexOf('.')).toLower() : QString();
    // ".sml" and ".mid" rows use the two split boards. Each board gets a fresh preview only if its
    // cell is neither empty nor a single blank; the old preview is disposed first.
    if (ext == ".sml" || ext == ".mid") {
      if (!content.isEmpty() && content != " ") {
        DisposePreview(PreviewForms[1]);
        PreviewForms[1] = PlacePreview(*this, PanelMidBoard);
      }
      const QString second = CellText(*StringGrid, row, 2);
      if (!second.isEmpty() && second != " ") {
        DisposePreview(PreviewForms[2]);
        PreviewForms[2] = PlacePreview(*this, PanelSmlBoard);
      }
      for (QWidget* panel : {PanelSmlBoard, PanelMidBoard}) {
        panel->raise();
        panel->show();
        panel->update();
      }
    } else {
      // Every other content gets one fresh preview on PanelBoard, with the split boards hidden.
      DisposePreview(PreviewForms[0]);
      PanelMidBoard->hide();
      PanelSmlBoard->hide();
      PreviewForms[0] = PlacePreview(*this, PanelBoard);
      PanelBoard->raise();
      PanelBoard->show();
      PanelBoard->update();
    }
    SendMainMessage(WM_PREVIEWSHOW, 1, 0);
  } else {
    SendMainMessage(WM_PREVIEWSHOW, 0, 0);
    PanelMidBoard->hide();
    PanelSmlBoard->hide();
    PanelBoard->raise();
    PanelBoard->show();
    PanelBoard->update();
    // Turning off disposes all three previews and brings PanelBoard back to the front.
    for (auto& slot : PreviewForms) DisposePreview(slot);
    for (QWidget* w : locked)
      if (w) w->setEnabled(true);
    if (mmQIRAShow) mmQIRAShow->setEnabled(true);
  }
}

void TFormMain::Splitter1Moved() { FormResize(); }
void TFormMain::Splitter2Moved() { FormResize(); }

// Each trigger passes its own sender, so SpeedButtonPreviewClick can tell the menu item from the
// button.
void ConnectPreview(TFormMain& form) {
  QObject::connect(form.SpeedButtonPreview, &QToolButton::clicked, &form,
                   [&form] { form.SpeedButtonPreviewClick(form.SpeedButtonPreview); });
  QObject::connect(form.mmPreview, &QAction::triggered, &form, [&form] { form.SpeedButtonPreviewClick(form.mmPreview); });
}
