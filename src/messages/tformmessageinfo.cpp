/*
 * Builds and drives the measurement-text dialog: eight column group boxes, each with a check box
 * and three rows of font, X, Y, colour and text controls. FormCreate loads the controls from
 * Settings.MsgInfo and the board selector from the main window's cbSign. The event filter watches
 * the block check boxes and the row text edits: it keeps the checked blocks a run starting at
 * block 1 and caps each text's ANSI byte count. btnConClick gathers the checked blocks through
 * RowOf, builds the payload, serves the targets, and then copies all the controls back into
 * MsgInfo through StoreSettings unless the send was cancelled.
 */
#include "messages/tformmessageinfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include "link/commands.h"
#include "messages/sendtargets.h"
#include "platform/ansitext.h"
#include "platform/texttrim.h"
#include "preview/boardview.h"
#include "shell/launchers.h"
#include "shell/tformmain.h"

namespace {

constexpr int kClientWidth = 1113;
constexpr int kClientHeight = 474;
constexpr int kMargin = 8;
constexpr int kLabelWidth = 150;
// The first block column starts at 8 + 150 + 4 = 162, just right of the row labels; block n starts
// at 162 + (n - 1) * 118.
constexpr int kColumnX = kMargin + kLabelWidth + 4;
constexpr int kColumnStep = 118;
constexpr int kGroupWidth = 112;
constexpr int kGroupTop = 32;
constexpr int kLineTop = 18;  // first control line inside a group box
// The vertical step between control lines; the row labels on the left use the same step, so each
// label lines up with its control line.
constexpr int kLineStep = 25;
constexpr int kLineHeight = 22;
constexpr int kLinesPerRow = 5;  // font, X, Y, colour, text

// An index read from the settings that its list does not hold: the list shows no item and
// keeps the value, so that a store writes it back until the operator picks an item.
const char* const kHeldIndex = "heldIndex";

// With a list of 2 items, index 5 shows no item and holds 5 in the property, while index 1 selects
// item 1 and clears the property. Index -1 selects nothing and, because it equals currentIndex,
// holds nothing.
void selectStored(QComboBox* c, int index) {
  c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
  c->setProperty(kHeldIndex, c->currentIndex() == index ? QVariant() : QVariant(index));
}

// The held value counts only while nothing is selected; once an item is picked, currentIndex wins.
// The activated handlers also clear the property on a pick.
int storedIndex(const QComboBox* c) {
  const QVariant held = c->property(kHeldIndex);
  return c->currentIndex() < 0 && held.isValid() ? held.toInt() : c->currentIndex();
}

QString digit(int n) { return QString::number(n); }

}  // namespace

// The Qt parent is owner when given, else the main window; main must not be null, since main_ is a
// reference to it.
TFormMessageInfo::TFormMessageInfo(TFormMain* main, QWidget* owner) : QDialog(owner ? owner : main), main_(*main) {
  setObjectName("FormMessageInfo");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  setFixedSize(kClientWidth, kClientHeight);
  auto T = [this](const char* key) { return main_.LangText(key); };
  setWindowTitle(T("FormMessageInfoCaption"));

  // Fifteen row labels on the left, one for each control line (3 rows of 5 lines); label k sits at
  // y = 32 + 18 + (k - 1) * 25.
  for (int k = 1; k <= 15; ++k) {
    QLabel* l = new QLabel(main_.LangText(QStringLiteral("FormMessageLabel%1").arg(k)), this);
    l->setObjectName("laInfo1" + digit(k));
    l->setGeometry(kMargin, kGroupTop + kLineTop + (k - 1) * kLineStep, kLabelWidth, kLineHeight);
    laInfo1[k - 1] = l;
  }

  // A list position here is what is stored as a field's Font or Color index.
  const QStringList fonts{QStringLiteral("16x16 /  8x16"), QStringLiteral("32x32 / 16x32")};
  const QStringList colours{QStringLiteral("Black"), QStringLiteral("Red"), QStringLiteral("Green"),
                            QStringLiteral("Yellow")};
  for (int n = 1; n <= measure::kBlockCount; ++n) {
    const int x = kColumnX + (n - 1) * kColumnStep;
    QCheckBox* box = new QCheckBox(digit(n) + T("FormMessageInfocbInfo"), this);
    box->setObjectName("cbInfo" + digit(n));
    box->setGeometry(x + 4, 6, kGroupWidth - 4, kLineHeight);
    // A left press on this box reaches cbInfoMouseDown through eventFilter before the click
    // toggles the box.
    box->installEventFilter(this);
    cbInfo[n - 1] = box;

    QGroupBox* group = new QGroupBox(this);
    group->setObjectName("TntGroupBox" + digit(n));
    // Height 18 + 15 * 25 + 3 = 396, enough for the 15 control lines.
    group->setGeometry(x, kGroupTop, kGroupWidth, kLineTop + 15 * kLineStep + 3);
    TntGroupBox[n - 1] = group;

    for (int j = 1; j <= measure::kRowsPerBlock; ++j) {
      const QString nj = digit(n) + digit(j);
      // Line l of row j sits at y = 18 + ((j - 1) * 5 + l) * 25 inside the group; e.g. the colour
      // line of row 2 is at 18 + 8 * 25 = 218, which is 250 in the dialog, the same y as label 9.
      auto lineY = [j](int line) { return kLineTop + ((j - 1) * kLinesPerRow + line) * kLineStep; };
      const int w = kGroupWidth - 12;

      QComboBox* font = new QComboBox(group);
      font->setObjectName("cbFontSize" + nj);
      font->addItems(fonts);
      font->setGeometry(6, lineY(0), w, kLineHeight);
      // A pick by the operator drops any held index, so the picked item is what gets stored.
      QObject::connect(font, &QComboBox::activated, font, [font] { font->setProperty(kHeldIndex, QVariant()); });
      cbFontSize[n - 1][j - 1] = font;

      auto spin = [&](const QString& spinName, const QString& editName, int line, QSpinBox*& spinOut,
                      QLineEdit*& editOut) {
        QSpinBox* s = new QSpinBox(group);
        s->setObjectName(spinName + nj);
        // Positions take 0 to 99; the "X 4" label beside each spin box stays the same for every
        // value.
        s->setRange(0, 99);
        s->setSingleStep(1);
        s->setGeometry(6, lineY(line), 62, kLineHeight);
        QLineEdit* e = s->findChild<QLineEdit*>();
        e->setObjectName(editName + nj);
        e->setMaxLength(2);
        QLabel* unit = new QLabel(QStringLiteral("X 4"), group);
        unit->setGeometry(72, lineY(line), 34, kLineHeight);
        spinOut = s;
        editOut = e;
      };
      spin("udX", "eX", 1, udX[n - 1][j - 1], eX[n - 1][j - 1]);
      spin("udY", "eY", 2, udY[n - 1][j - 1], eY[n - 1][j - 1]);
      // Row j starts with Y = j - 1 (0, 1, 2) until FormCreate loads the stored values.
      udY[n - 1][j - 1]->setValue(j - 1);

      QComboBox* colour = new QComboBox(group);
      colour->setObjectName("cbColor" + nj);
      colour->addItems(colours);
      // Every colour starts at position 3; FormCreate overwrites it.
      colour->setCurrentIndex(3);
      colour->setGeometry(6, lineY(3), w, kLineHeight);
      QObject::connect(colour, &QComboBox::activated, colour,
                       [colour] { colour->setProperty(kHeldIndex, QVariant()); });
      cbColor[n - 1][j - 1] = colour;

      QLineEdit* data = new QLineEdit(QStringLiteral("1234567890"), group);
      data->setObjectName("eData" + nj);
      data->setGeometry(6, lineY(4), w, kLineHeight);
      // Filtered so that keys and input-method commits can be refused once the byte limit is
      // reached.
      data->installEventFilter(this);
      eData[n - 1][j - 1] = data;
    }
  }

  // The bottom strip starts at 474 - 8 - 30 = 436.
  const int bottom = kClientHeight - kMargin - 30;
  Label1 = new QLabel(T("CBSignBoard"), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(kMargin, bottom + 4, 110, kLineHeight);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setGeometry(kMargin + 114, bottom + 3, 170, 24);
  // The board selector appears only in board-list mode.
  Label1->setVisible(false);
  ComboBox1->setVisible(false);
  btnCon = new QPushButton(T("FormServerDataTimeBtnSend"), this);
  btnCon->setObjectName("btnCon");
  btnCon->setGeometry(kClientWidth - kMargin - 2 * 96 - 6, bottom, 96, 30);
  btnCon->setAutoDefault(false);
  BitBtnCancel = new QPushButton(T("MessageButton10"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(kClientWidth - kMargin - 96, bottom, 96, 30);
  BitBtnCancel->setAutoDefault(false);
  connect(btnCon, &QPushButton::clicked, this, &TFormMessageInfo::btnConClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormMessageInfo::FormCreate() {
  if (main_.Settings.User.FlagMultiComm == 1) {
    Label1->setVisible(true);
    ComboBox1->setVisible(true);
    ComboBox1->clear();
    // Copies the items and the selection of the main window's cbSign; when cbSign is null, the
    // list stays empty.
    if (main_.cbSign) {
      for (int i = 0; i < main_.cbSign->count(); ++i) ComboBox1->addItem(main_.cbSign->itemText(i));
      ComboBox1->setCurrentIndex(main_.cbSign->currentIndex());
    }
  }
  const MsgInfoSection& m = main_.Settings.MsgInfo;
  for (int n = 0; n < measure::kBlockCount; ++n) {
    const MeasurementRowSettings& block = m.Row[n];
    cbInfo[n]->setChecked(block.MICheck != 0);
    for (int j = 0; j < measure::kRowsPerBlock; ++j) {
      const MeasurementField& f = block.Field[j];
      selectStored(cbFontSize[n][j], f.Font);
      selectStored(cbColor[n][j], f.Color);
      udX[n][j]->setValue(f.XPos);
      udY[n][j]->setValue(f.YPos);
      // Trailing blanks are trimmed before showing the text.
      eData[n][j]->setText(TrimRightBlanks(f.Data));
    }
  }
  // The highest checked block is treated as just checked: blocks 1 to it are checked.
  for (int n = measure::kBlockCount - 1; n >= 0; --n) {
    // E.g. with blocks 2 and 5 checked, the loop first stops at n = 4: blocks 1 to 5 end checked
    // and enabled, and 6 to 8 end unchecked and disabled. When no block is checked, nothing is
    // changed, so every block stays enabled.
    if (!cbInfo[n]->isChecked()) continue;
    for (int i = 0; i < measure::kBlockCount; ++i) {
      cbInfo[i]->setChecked(i <= n);
      SetBlockEnabled(i, i <= n);
    }
    break;
  }
}

void TFormMessageInfo::SetBlockEnabled(int i, bool enabled) {
  for (int j = 0; j < measure::kRowsPerBlock; ++j) {
    // The X and Y edits are the spin boxes' own edits; they are switched together with the spin
    // boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{cbFontSize[i][j], eX[i][j], udX[i][j], eY[i][j], udY[i][j],
                                                     cbColor[i][j], eData[i][j]})
      w->setEnabled(enabled);
  }
}

void TFormMessageInfo::cbInfoMouseDown(QObject* sender) {
  // Every left press on a watched object arrives here, so a sender that is not a block box is
  // ignored.
  const auto it = std::find(cbInfo.begin(), cbInfo.end(), sender);
  if (it == cbInfo.end()) return;
  const int a = static_cast<int>(it - cbInfo.begin());
  for (int i = 0; i < measure::kBlockCount; ++i) {
    // The pressed box is about to be toggled by its click.
    const bool state = i == a ? !cbInfo[i]->isChecked() : i < a;
    // Blocks before a end checked and blocks after it unchecked; the pressed box is left for its
    // click to toggle. E.g. a press on checked block 3 disables block 3 and keeps blocks 1 and 2
    // checked.
    if (i != a) cbInfo[i]->setChecked(state);
    SetBlockEnabled(i, state);
  }
}

bool TFormMessageInfo::eDataKeyDown(QLineEdit* edit, const QString& typed) {
  // Empty text and control characters (below 32, or 127) pass, so Backspace, Delete, arrows and
  // shortcuts keep working.
  if (typed.isEmpty() || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127) return true;
  QString kept = edit->text();
  // Typed text replaces the selection, so the selected characters do not count toward the limit.
  if (edit->hasSelectedText()) kept.remove(edit->selectionStart(), edit->selectedText().size());
  // The bytes kept plus the bytes typed must fit within kDataSize; e.g. with a limit of 10 and 9
  // bytes kept, one more ASCII character fits and a second one does not.
  return measure::AnsiByteCount(kept) + measure::AnsiByteCount(typed) <= measure::kDataSize;
}

bool TFormMessageInfo::eventFilter(QObject* watched, QEvent* event) {
  // A left press is passed on, not consumed, so the check box still gets its click.
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    cbInfoMouseDown(watched);
  } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
    // Returning true swallows a refused key, so it never reaches the edit.
    if (event->type() == QEvent::KeyPress && !eDataKeyDown(edit, static_cast<QKeyEvent*>(event)->text()))
      return true;
    // A composed input-method character is checked only when it is committed; the text still being
    // composed is not counted.
    if (event->type() == QEvent::InputMethod) {
      auto* im = static_cast<QInputMethodEvent*>(event);
      if (!im->commitString().isEmpty() && !eDataKeyDown(edit, im->commitString())) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

measure::RowValues TFormMessageInfo::RowOf(int n, int j) const {
  const int b = n - 1;
  const int r = j - 1;
  // storedIndex keeps an index that the lists do not hold, so it survives a store unchanged.
  return {storedIndex(cbFontSize[b][r]), udX[b][r]->value(), udY[b][r]->value(), storedIndex(cbColor[b][r]),
          eData[b][r]->text()};
}

void TFormMessageInfo::StoreSettings() {
  MsgInfoSection& m = main_.Settings.MsgInfo;
  for (int n = 1; n <= measure::kBlockCount; ++n) {
    MeasurementRowSettings& block = m.Row[n - 1];
    // Every block is stored, checked or not, along with all three of its rows.
    block.MICheck = cbInfo[n - 1]->isChecked() ? 1 : 0;
    for (int j = 1; j <= measure::kRowsPerBlock; ++j) {
      const measure::RowValues row = RowOf(n, j);
      MeasurementField& f = block.Field[j - 1];
      f.Font = row.font;
      f.XPos = row.x;
      f.YPos = row.y;
      f.Color = row.color;
      f.Data = TrimRightBlanks(row.text);
    }
  }
}

void TFormMessageInfo::btnConClick() {
  // Both buttons stay disabled during the blocking sends; finish enables them again on every
  // return path.
  btnCon->setEnabled(false);
  BitBtnCancel->setEnabled(false);
  main_.Run.AbortFlag = 0;
  auto finish = [this] {
    btnCon->setEnabled(true);
    BitBtnCancel->setEnabled(true);
  };

  std::vector<measure::Block> blocks;
  for (int n = 1; n <= measure::kBlockCount; ++n) {
    if (!cbInfo[n - 1]->isChecked()) continue;
    // Each block holds rows 1, 2 and 3 in that order; unchecked blocks are left out of the
    // payload.
    blocks.push_back({RowOf(n, 1), RowOf(n, 2), RowOf(n, 3)});
  }
  // With no block checked, nothing is sent, but the controls are still stored.
  if (blocks.empty()) {
    StoreSettings();
    finish();
    return;
  }
  QString badText;
  // On failure, badText receives the text that could not be encoded; it is encoded again only to
  // obtain the reason shown in the refusal.
  const std::optional<QByteArray> payload =
      measure::Payload(blocks, main_.Settings.User.FlagRedGrnReverse != 0, &badText);
  if (!payload) {
    QString why;
    AnsiText::encode(badText, &why);
    ShowRefusal(main_, why);
    finish();
    return;
  }

  // The item name followed by a space starts both the success and the fail log line.
  const QString title = main_.LangText("FormServerDataTimergKindItem3") + " ";
  const SendLines lines{title + main_.LangText("LogMessage04"), title + main_.LangText("LogMessage03")};
  const std::optional<TargetPlan> plan =
      PrepareTargets(main_, {ComboBox1->currentIndex(), ComboBox1->currentText()}, lines);
  if (!plan) {
    finish();
    return;
  }
  // The main window serves the same choice (a group send shows no time-out box there) and takes
  // that board; a board it cannot take gets nothing.
  if (main_.Settings.User.FlagMultiComm == 1 && !ChooseSignBoard(main_, ComboBox1->currentIndex())) {
    finish();
    return;
  }

  bool cancelled = false;
  // An abort is honoured only for a single board; the targets of a group are served to the end.
  const bool oneBoard = plan->kind == TargetKind::OneBoard;
  ServeTargets(main_, *plan, lines, [&](const CommandTarget& t) -> std::optional<bool> {
    // An abort logs once and returns no result, and the cancelled send leaves MsgInfo as it was.
    if (oneBoard && main_.Run.AbortFlag) {
      main_.AddCommLog(QString(), main_.LangText("LogMessage05"), Qt::black);
      cancelled = true;
      return std::nullopt;
    }
    // The third argument is true only for a target that did not come from the board list.
    return main_.Link.SendDataWait(t.link.isTcp, t.address, !t.fromList, CmdMeasurementText, 0, *payload);
  });
  // Values are stored after any send that was not aborted, whatever the per-target results.
  if (!cancelled) StoreSettings();
  finish();
}

// The main window's measurement menu items open the dialog; it saves nothing itself.
void TFormMain::NMeasureClick() {
  // FormCreate fills the dialog before LaunchDialog takes it over together with the
  // OpenMeasureTextDialog slot.
  auto* dialog = new TFormMessageInfo(this);
  dialog->FormCreate();
  LaunchDialog(*this, OpenMeasureTextDialog, dialog);
}

void ConnectMeasureDialog(TFormMain& form) {
  // Three menu items open the same dialog; any item that is null is skipped.
  for (QAction* item : {form.NMeasure, form.NGolfData, form.NFormSet})
    if (item) QObject::connect(item, &QAction::triggered, &form, &TFormMain::NMeasureClick);
}
