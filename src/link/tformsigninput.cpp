/*
 * Edits one row of the owner's board grid at a time. ShowBoardRow copies the row's cells and its
 * table record's link kind into the controls, and BApplyClick writes the controls back into the
 * same row and record and then refreshes the grid. The owner's Grid.current is the shared cursor:
 * the four navigation buttons move it through MoveTo and then set which of them stay enabled. The
 * radio buttons choose serial, LAN or CDMA, and rbSerialClick enables only the chosen group's
 * controls. Construction builds the controls, sets their captions from the language texts, and
 * fills the lists before the current row is shown.
 */
#include "link/tformsigninput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "link/boardcommands.h"
#include "link/boardgrid.h"
#include "link/tformuserset.h"
#include "platform/serialport.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

using boardcmd::TrimRightBlanks;

namespace {

// The baud choices of BaudBox1; cdmaBaudText indexes the same list.
const QStringList kBaudItems = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
// Selected when a serial row's baud cell matches no item, and for LAN rows.
const QString kDefaultBaud = QStringLiteral("115200");
// Shown for a serial row whose port cell is empty.
const QString kDefaultPort = QStringLiteral("COM1");

// An edit with its up-down: the position shows as two digits ("05").
class TwoDigitSpinBox : public QSpinBox {
 public:
  // The spin box and its inner line edit get separate object names.
  TwoDigitSpinBox(QWidget* parent, const char* name, const char* editName) : QSpinBox(parent) {
    setObjectName(QLatin1String(name));
    lineEdit()->setObjectName(QLatin1String(editName));
  }

 protected:
  // Only the display changes: value 5 shows as 05. Reading typed text is left to QSpinBox.
  QString textFromValue(int value) const override { return TwoDigits(value); }
};

// The port box: its list is rebuilt every time it drops down.
class PortComboBox : public QComboBox {
 public:
  PortComboBox(QWidget* parent, std::function<void()> beforePopup)
      : QComboBox(parent), beforePopup_(std::move(beforePopup)) {}
  // The callback runs before the list opens, so the ports listed are current each time it drops
  // down.
  void showPopup() override {
    beforePopup_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> beforePopup_;
};

// Creates a child of type W, names it and places it at a fixed position; the dialog uses absolute
// geometry, not layouts.
template <typename W>
W* make(QWidget* parent, const char* name, const QRect& place) {
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(place);
  return w;
}

// A cell counts as empty when it holds nothing or a single blank.
bool emptyCell(const QString& text) { return text.isEmpty() || text == QLatin1String(" "); }

// The baud text of the CDMA link's baud index.
QString cdmaBaudText(int index) {
  // An index outside the list falls back to 9600: index 6 gives 115200, and index 7 gives 9600.
  return index >= 0 && index < kBaudItems.size() ? kBaudItems[index] : QStringLiteral("9600");
}

}  // namespace

// The order matters: the controls must exist before SetCaptions and FormCreate touch them.
TFormSignInput::TFormSignInput(TFormUserSet* owner) : QDialog(owner), owner_(*owner) {
  setObjectName("FormSignInput");
  // CustomizeWindowHint without a close-button hint leaves the title bar without a close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  BuildControls();
  SetCaptions();
  setFixedSize(480, 470);
  FormCreate();
  // Over the main window, not over the board list that owns it.
  CentreOver(this, FormMain);
}

TFormSignInput::~TFormSignInput() = default;

void TFormSignInput::BuildControls() {
  Label7 = make<QLabel>(this, "Label7", QRect(16, 10, 448, 24));
  Label10 = make<QLabel>(this, "Label10", QRect(16, 44, 110, 22));
  UpDownSignNo = new TwoDigitSpinBox(this, "UpDownSignNo", "Edit7");
  UpDownSignNo->setGeometry(130, 44, 70, 22);
  Label13 = make<QLabel>(this, "Label13", QRect(16, 72, 110, 22));
  Edit10 = make<QLineEdit>(this, "Edit10", QRect(130, 72, 334, 22));
  Label14 = make<QLabel>(this, "Label14", QRect(16, 100, 110, 22));
  cbGroupName = make<QComboBox>(this, "cbGroupName", QRect(130, 100, 334, 22));

  rbSerial = make<QRadioButton>(this, "rbSerial", QRect(16, 132, 120, 22));
  rbLAN = make<QRadioButton>(this, "rbLAN", QRect(146, 132, 120, 22));
  rbCDMA = make<QRadioButton>(this, "rbCDMA", QRect(276, 132, 120, 22));
  // The CDMA choice is built but hidden, like its group box GroupBox1; a CDMA row still checks it
  // when shown.
  rbCDMA->hide();
  // All three radio buttons share one handler, which reads which button is checked.
  for (QRadioButton* b : {rbSerial, rbLAN, rbCDMA}) connect(b, &QRadioButton::clicked, this, &TFormSignInput::rbSerialClick);

  gbSerial = make<QGroupBox>(this, "gbSerial", QRect(16, 158, 220, 90));
  Label8 = make<QLabel>(gbSerial, "Label8", QRect(8, 20, 94, 22));
  // The port list is refreshed before each drop-down, and the box stays editable so that a port
  // missing from the list can be typed.
  ComBox1 = new PortComboBox(gbSerial, [this] { ComBox1DropDown(); });
  ComBox1->setObjectName("ComBox1");
  ComBox1->setGeometry(104, 20, 108, 22);
  ComBox1->setEditable(true);
  Label9 = make<QLabel>(gbSerial, "Label9", QRect(8, 52, 94, 22));
  BaudBox1 = make<QComboBox>(gbSerial, "BaudBox1", QRect(104, 52, 108, 22));
  BaudBox1->addItems(kBaudItems);

  gbLAN = make<QGroupBox>(this, "gbLAN", QRect(244, 158, 220, 120));
  Label2 = make<QLabel>(gbLAN, "Label2", QRect(8, 20, 80, 22));
  Edit2 = make<QLineEdit>(gbLAN, "Edit2", QRect(90, 20, 122, 22));
  Label3 = make<QLabel>(gbLAN, "Label3", QRect(8, 52, 80, 22));
  Edit3 = make<QLineEdit>(gbLAN, "Edit3", QRect(90, 52, 122, 22));
  cbDDNS = make<QCheckBox>(gbLAN, "cbDDNS", QRect(8, 84, 204, 22));

  GroupBox1 = make<QGroupBox>(this, "GroupBox1", QRect(16, 252, 190, 90));
  Label11 = make<QLabel>(GroupBox1, "Label11", QRect(8, 20, 60, 22));
  Edit8 = make<QLineEdit>(GroupBox1, "Edit8", QRect(70, 20, 112, 22));
  // Both CDMA edits accept at most 20 characters.
  Edit8->setMaxLength(20);
  Label12 = make<QLabel>(GroupBox1, "Label12", QRect(8, 52, 60, 22));
  Edit9 = make<QLineEdit>(GroupBox1, "Edit9", QRect(70, 52, 112, 22));
  Edit9->setMaxLength(20);
  GroupBox1->hide();

  Label4 = make<QLabel>(this, "Label4", QRect(16, 290, 110, 22));
  Label1 = make<QLabel>(this, "Label1", QRect(130, 290, 50, 22));
  UpDownHeight = new TwoDigitSpinBox(this, "UpDownHeight", "Edit4");
  UpDownHeight->setGeometry(182, 290, 60, 22);
  // Height runs from 1 to 99 and width from 1 to 31; the address range is set later in FormCreate.
  UpDownHeight->setRange(1, 99);
  Label5 = make<QLabel>(this, "Label5", QRect(260, 290, 50, 22));
  UpDownWidth = new TwoDigitSpinBox(this, "UpDownWidth", "Edit5");
  UpDownWidth->setGeometry(312, 290, 60, 22);
  UpDownWidth->setRange(1, 31);
  Label6 = make<QLabel>(this, "Label6", QRect(16, 322, 110, 22));
  Edit6 = make<QLineEdit>(this, "Edit6", QRect(130, 322, 334, 22));

  BFirst = make<QPushButton>(this, "BFirst", QRect(16, 362, 104, 30));
  BRev = make<QPushButton>(this, "BRev", QRect(130, 362, 104, 30));
  BNext = make<QPushButton>(this, "BNext", QRect(246, 362, 104, 30));
  BLast = make<QPushButton>(this, "BLast", QRect(360, 362, 104, 30));
  BApply = make<QPushButton>(this, "BApply", QRect(140, 414, 96, 32));
  BCancel = make<QPushButton>(this, "BCancel", QRect(244, 414, 96, 32));
  // No button becomes the default when focused, so Enter does not press a focused button such as
  // Apply or Cancel.
  for (QPushButton* b : {BFirst, BRev, BNext, BLast, BApply, BCancel}) b->setAutoDefault(false);
  connect(BFirst, &QPushButton::clicked, this, &TFormSignInput::BFirstClick);
  connect(BRev, &QPushButton::clicked, this, &TFormSignInput::BRevClick);
  connect(BNext, &QPushButton::clicked, this, &TFormSignInput::BNextClick);
  connect(BLast, &QPushButton::clicked, this, &TFormSignInput::BLastClick);
  connect(BApply, &QPushButton::clicked, this, &TFormSignInput::BApplyClick);
  connect(BCancel, &QPushButton::clicked, this, &TFormSignInput::BCancelClick);
}

void TFormSignInput::SetCaptions() {
  const TFormMain& m = *FormMain;
  setWindowTitle(m.LangText("FormSignInputCaption"));
  // Pairs each control with its language key; the texts come from FormMain, not from the owner.
  const std::pair<QLabel*, const char*> labels[] = {
      {Label10, "FormSignInputLabel2"}, {Label13, "FormSignInputLabel3"}, {Label14, "FormGroupNameLabel1"},
      {Label8, "FormComportLabel1"},    {Label9, "FormComportLabel2"},    {Label2, "FormComportLabel5"},
      {Label3, "FormComportLabel6"},    {Label4, "FormSignSetinggbSignSize"}, {Label1, "FormSignSetingLabel2"},
      {Label5, "FormSignSetingLabel1"}, {Label6, "FormSignInputLabel4"}};
  for (const auto& [label, key] : labels) label->setText(m.LangText(QLatin1String(key)));
  const std::pair<QAbstractButton*, const char*> buttons[] = {
      {rbSerial, "FormComportrbSerial"},  {rbLAN, "FormComportrbLAN"},    {cbDDNS, "FormComportcbDDNS"},
      {BFirst, "FormSignInputBtnFirst"},  {BRev, "FormSignInputBtnRev"},  {BNext, "FormSignInputBtnNext"},
      {BLast, "FormSignInputBtnLast"},    {BApply, "BtnApply"},           {BCancel, "MessageButton10"}};
  for (const auto& [button, key] : buttons) button->setText(m.LangText(QLatin1String(key)));
}

// Rows are numbered from 1, so the row count is also the last row's number.
int TFormSignInput::LastRow() const { return owner_.Grid.boardRows(); }

void TFormSignInput::SetNavigation(bool first, bool previous, bool next, bool last) {
  BFirst->setEnabled(first);
  BRev->setEnabled(previous);
  BNext->setEnabled(next);
  BLast->setEnabled(last);
}

void TFormSignInput::FormCreate() {
  FillSerialPortList();
  cbGroupName->clear();
  // Offers items 1 to 10 of the group names; item 0 is not offered.
  for (int n = 1; n <= 10; ++n) cbGroupName->addItem(FormMain->Lang.GroupNameItems[static_cast<size_t>(n)]);
  cbGroupName->setCurrentIndex(0);
  // Board addresses have two digits.
  UpDownSignNo->setRange(0, 99);
  UpDownSignNo->setValue(std::clamp(FormMain->Settings.Main.AddrStartNo, 0, 99));
  // The cursor is clamped into 1..LastRow (at least 1) and written back, so a stale cursor is
  // corrected before display: current 12 with 8 rows becomes 8.
  const int row = std::clamp(owner_.Grid.current, 1, std::max(1, LastRow()));
  owner_.Grid.current = row;
  ShowBoardRow(row);
  // With a single row or none, every navigation button is off.
  if (LastRow() > 1)
    SetNavigation(row > 1, row > 1, row < LastRow(), row < LastRow());
  else
    SetNavigation(false, false, false, false);
}

void TFormSignInput::ShowBoardRow(int row) {
  // Rows outside 1..LastRow are ignored, which covers an empty grid.
  if (row < 1 || row > LastRow()) return;
  const BoardGrid& grid = owner_.Grid;
  auto cell = [&](int column) { return TrimRightBlanks(grid.cell(row, column)); };
  Label7->setText(FormMain->LangText("FormSignInputLabel1") + " " + cell(ColNumber));

  // The link kind comes from the table record, not from a cell; row r maps to record r - 1.
  const uint8_t kind = owner_.Table()[static_cast<size_t>(row - 1)].LinkKind;
  // Checking one kind clears the other two.
  (kind == BoardRecord::LinkSerial ? rbSerial : kind == BoardRecord::LinkCdma ? rbCDMA : rbLAN)->setChecked(true);
  // Called directly because setChecked does not emit clicked, and the enabled groups must follow
  // the kind.
  rbSerialClick();

  // An address cell that does not parse shows as 1.
  UpDownSignNo->setValue(boardcmd::ParseBoardAddress(cell(ColAddr)).value_or(1));
  Edit10->setText(cell(ColName));

  // Each kind fills its own controls. The serial branch clears the LAN ones and the LAN branch
  // resets the serial ones to defaults, while the CDMA branch leaves the other controls as they
  // were.
  if (kind == BoardRecord::LinkSerial) {
    const QString port = cell(ColComOrIp);
    if (!emptyCell(port)) {
      ComBox1->setEditText(port);
      // The baud cell must match an item exactly, case included; with no match the default baud is
      // selected.
      const int baud = BaudBox1->findText(cell(ColBaudOrPort), Qt::MatchExactly | Qt::MatchCaseSensitive);
      BaudBox1->setCurrentIndex(baud >= 0 ? baud : BaudBox1->findText(kDefaultBaud));
    } else {
      ComBox1->setEditText(kDefaultPort);
      BaudBox1->setCurrentIndex(BaudBox1->findText(kDefaultBaud));
    }
    Edit2->clear();
    Edit3->clear();
    cbDDNS->setChecked(false);
  } else if (kind == BoardRecord::LinkCdma) {
    // A CDMA row shows its name and address cells in the CDMA edits.
    Edit8->setText(cell(ColName));
    Edit9->setText(cell(ColAddr));
  } else {
    Edit2->setText(cell(ColComOrIp));
    Edit3->setText(cell(ColBaudOrPort));
    ComBox1->setCurrentIndex(0);
    BaudBox1->setCurrentIndex(BaudBox1->findText(kDefaultBaud));
  }

  // A group text that is not in the list gives index -1, which leaves the box with no selection.
  cbGroupName->setCurrentIndex(cbGroupName->findText(cell(ColGroup), Qt::MatchExactly | Qt::MatchCaseSensitive));
  // DDNS is checked only when the cell equals kTrueText, and this replaces the clearing done for
  // serial rows.
  cbDDNS->setChecked(cell(ColDdns) == QLatin1String(kTrueText));

  const QString size = cell(ColSize);
  // Width is set only when it parses, and height only after a valid width; an empty or unreadable
  // size cell keeps the values of the row shown before.
  if (!emptyCell(size)) {
    if (const std::optional<int32_t> width = DecimalNumber(SizeCellWidth(size))) {
      UpDownWidth->setValue(*width);
      if (const std::optional<int32_t> height = DecimalNumber(SizeCellHeight(size, owner_.Units())))
        UpDownHeight->setValue(*height);
    }
  }
  Edit6->setText(cell(ColDescription));
}

void TFormSignInput::rbSerialClick() {
  const QList<QWidget*> serial = {Label8, Label9, ComBox1, BaudBox1};
  const QList<QWidget*> lan = {Label2, Edit2, Label3, Edit3, cbDDNS};
  const QList<QWidget*> cdma = {Label11, Edit8, Label12, Edit9};
  for (const QList<QWidget*>* kind : {&serial, &lan, &cdma})
    for (QWidget* w : *kind) w->setEnabled(false);
  // When no radio button is checked, every group stays disabled.
  const QList<QWidget*>* chosen = rbSerial->isChecked() ? &serial
                                  : rbLAN->isChecked()  ? &lan
                                  : rbCDMA->isChecked() ? &cdma
                                                        : nullptr;
  if (chosen)
    for (QWidget* w : *chosen) w->setEnabled(true);
}

void TFormSignInput::FillSerialPortList() {
  const QString shown = ComBox1->currentText();
  // When no port is found, COM1 to COM10 are offered, so the list is never empty.
  QStringList ports = SerialPort::availablePorts();
  if (ports.isEmpty())
    for (int n = 1; n <= 10; ++n) ports << QStringLiteral("COM%1").arg(n);
  // The sort is by text, so COM10 sorts before COM2.
  ports.sort();
  // Signals are blocked while the list is rebuilt, and the shown text is put back afterwards, so
  // rebuilding neither loses the typed port nor reports a change.
  const QSignalBlocker blocker(ComBox1);
  ComBox1->clear();
  ComBox1->addItems(ports);
  ComBox1->setEditText(shown);
}

void TFormSignInput::ComBox1DropDown() { FillSerialPortList(); }

void TFormSignInput::MoveTo(int row) {
  // Moves the cursor, redraws the owner's grid, then shows the row. The range is left to the
  // callers, and ShowBoardRow ignores a row outside it.
  owner_.Grid.current = row;
  owner_.RefreshGrid();
  ShowBoardRow(row);
}

void TFormSignInput::BFirstClick() {
  MoveTo(1);
  SetNavigation(false, false, true, true);
}

void TFormSignInput::BRevClick() {
  const int row = owner_.Grid.current;
  // At the first row nothing moves, and the buttons are set from the cursor as it now stands.
  if (row > 1) MoveTo(row - 1);
  const bool above = owner_.Grid.current > 1;
  SetNavigation(above, above, true, true);
}

void TFormSignInput::BNextClick() {
  const int row = owner_.Grid.current;
  if (row < LastRow()) MoveTo(row + 1);
  const bool below = owner_.Grid.current < LastRow();
  SetNavigation(true, true, below, below);
}

void TFormSignInput::BLastClick() {
  MoveTo(LastRow());
  SetNavigation(true, true, false, false);
}

// Writes only the current row and its record; nothing is written when the cursor is out of range.
void TFormSignInput::BApplyClick() {
  const int r = owner_.Grid.current;
  if (r < 1 || r > LastRow()) return;
  BoardCells& c = owner_.Grid.row(r);
  BoardRecord& record = owner_.Table()[static_cast<size_t>(r - 1)];
  c[ColName] = TrimRightBlanks(Edit10->text());
  c[ColAddr] = TwoDigits(UpDownSignNo->value());
  if (rbSerial->isChecked()) {
    c[ColComOrIp] = TrimRightBlanks(ComBox1->currentText());
    c[ColBaudOrPort] = TrimRightBlanks(BaudBox1->currentText());
    record.LinkKind = BoardRecord::LinkSerial;
  } else if (rbCDMA->isChecked()) {
    // For CDMA the name and address come from the CDMA edits and replace those written just above.
    // The port and baud come from the main window's CDMA settings.
    c[ColName] = TrimRightBlanks(Edit8->text());
    c[ColComOrIp] = TrimRightBlanks(FormMain->CdmaPortName);
    c[ColBaudOrPort] = cdmaBaudText(FormMain->CdmaBaudIndex);
    c[ColAddr] = TrimRightBlanks(Edit9->text());
    record.LinkKind = BoardRecord::LinkCdma;
  } else {
    c[ColComOrIp] = TrimRightBlanks(Edit2->text());
    c[ColBaudOrPort] = TrimRightBlanks(Edit3->text());
    record.LinkKind = BoardRecord::LinkLan;
  }
  c[ColGroup] = TrimRightBlanks(cbGroupName->currentText());
  c[ColDdns] = QLatin1String(cbDDNS->isChecked() ? kTrueText : kFalseText);
  // Width and height are written as two digits each and combined into one size cell with the
  // owner's units.
  c[ColSize] = SizeCellText(TwoDigits(UpDownWidth->value()), TwoDigits(UpDownHeight->value()), owner_.Units());
  c[ColDescription] = TrimRightBlanks(Edit6->text());
  // The dialog stays open after applying, and the owner's grid is redrawn to show the new cells.
  owner_.RefreshGrid();
}

// Cancel only closes the dialog; rows already applied keep their new cells.
void TFormSignInput::BCancelClick() { reject(); }
