/*
 * Shows one row per board, up to BoardCount, with the switch, door, power and temperature states
 * from form_.Link.IOStateTable. That table is shared with the reply parser: it is loaded from
 * IOStateData.dat at opening and saved by the cancel button. Byte 0 of each record is the row's
 * check flag; the cell delegate paints from it, and the connect button surveys only checked rows.
 * Each survey sends CmdReadIOState, and the parser reports the row it filled through IOStateRead
 * before the row is shown or cleared.
 */
#include "setup/tformiostate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "link/boardcommands.h"
#include "link/commands.h"
#include "setup/boarddispatch.h"
#include "setup/iostate.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

constexpr const char* kHeaders[iostate::kColumnCount] = {
    "No.",   "Check", "QIRA",  "FAN1",  "FAN2",   "FAN3",   "FAN4",   "FAN5",   "Door1",
    "Door2", "Door3", "Door4", "Door5", "Power1", "Power2", "Power3", "Power4", "Temp"};
// The widths add up to 994 pixels; the 1018-pixel grid leaves 24 for the scroll bar and frame.
constexpr int kColumnWidths[iostate::kColumnCount] = {40, 50, 108, 48, 48, 48, 48, 48, 52,
                                                      52, 52, 52, 52, 58, 58, 58, 58, 64};
const QColor kLime(0x00, 0xFF, 0x00);

// Draws the grid's cells: the check boxes of column 1, the state marks in lime or red, every
// text centred, and the selected cell of a board row in white with black text.
class UserGridDrawCell : public QStyledItemDelegate {
 public:
  UserGridDrawCell(TFormMain& form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int column = index.column();
    const size_t record = static_cast<size_t>(index.row());
    // Column 0, the row number, is never drawn as selected and keeps the base colour; every other
    // cell has a white background.
    const bool selected = (option.state & QStyle::State_Selected) && column != 0;
    painter->save();
    painter->fillRect(option.rect, selected || column != 0 ? QColor(Qt::white) : option.palette.base().color());
    if (column == iostate::kColCheck) {
      QStyleOptionButton box;
      const int side = 16;
      // The 16-pixel box is offset by 7 from the cell's centre, so it sits centred.
      box.rect = QRect(option.rect.center() - QPoint(side / 2 - 1, side / 2 - 1), QSize(side, side));
      box.state = QStyle::State_Enabled |
                  (record < form_.Link.IOStateTable.size() && form_.Link.IOStateTable[record][0] ? QStyle::State_On
                                                                                                   : QStyle::State_Off);
      const QWidget* view = option.widget;
      (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_CheckBox, &box, painter, view);
    } else {
      QColor colour = option.palette.text().color();
      const int byte = iostate::RecordByteOfColumn(column);
      // Only columns that map to a positive record byte are coloured by state; the others keep the
      // palette's text colour.
      if (byte > 0 && record < form_.Link.IOStateTable.size())
        colour = iostate::StateInOrder(form_.Link.IOStateTable[record][static_cast<size_t>(byte)]) ? kLime
                                                                                                   : QColor(Qt::red);
      if (selected) colour = Qt::black;
      painter->setPen(colour);
      painter->setFont(option.font);
      painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    }
    // The grid lines are drawn here, as the table's own grid is turned off, in light gray along
    // the bottom and right edges.
    painter->setPen(QColor(Qt::lightGray));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }

 private:
  TFormMain& form_;
};

}  // namespace

TFormIOState::TFormIOState(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormIOState");
  BuildControls();
  FormCreate();
}

void TFormIOState::BuildControls() {
  UserGrid = new QTableWidget(this);
  UserGrid->setObjectName("UserGrid");
  // Wide enough for every column and a vertical scroll bar.
  UserGrid->setGeometry(8, 8, 1018, 420);
  UserGrid->setColumnCount(iostate::kColumnCount);
  UserGrid->verticalHeader()->hide();
  UserGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  UserGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  UserGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  UserGrid->setShowGrid(false);
  // The delegate is parented to the grid and reads the main window's table on every paint.
  UserGrid->setItemDelegate(new UserGridDrawCell(form_, UserGrid));
  QFont bold = UserGrid->font();
  bold.setBold(true);
  UserGrid->setFont(bold);
  UserGrid->horizontalHeader()->setFont(bold);
  UserGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  UserGrid->horizontalHeader()->setHighlightSections(false);
  for (int c = 0; c < iostate::kColumnCount; ++c) UserGrid->setColumnWidth(c, kColumnWidths[c]);
  UserGrid->verticalHeader()->setDefaultSectionSize(24);

  cbSelect = new QCheckBox(this);
  cbSelect->setObjectName("cbSelect");
  cbSelect->setGeometry(12, 440, 200, 26);
  btnConnect = new QPushButton(this);
  btnConnect->setObjectName("btnConnect");
  btnConnect->setGeometry(658, 436, 180, 32);
  btnConnect->setAutoDefault(false);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(846, 436, 180, 32);
  btnCancel->setAutoDefault(false);

  // A press that makes a check cell current toggles it once; a click on the cell that is
  // already current toggles it too.
  connect(UserGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    // Arrow keys moving onto a check cell toggle it too, since the toggle does not depend on a
    // button being down. Only a mouse press sets the flag that makes the following click be
    // ignored, so one press toggles once. Rows are passed 1-based.
    toggledOnPress_ = false;
    if (row < 0 || column != iostate::kColCheck) return;
    toggledOnPress_ = QApplication::mouseButtons() != Qt::NoButton;
    UserGridSelectCell(row + 1, column);
  });
  connect(UserGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (toggledOnPress_) {
      toggledOnPress_ = false;
      return;
    }
    if (column == iostate::kColCheck) UserGridSelectCell(row + 1, column);
  });
  connect(cbSelect, &QCheckBox::clicked, this, &TFormIOState::cbSelectClick);
  connect(btnConnect, &QPushButton::clicked, this, &TFormIOState::btnConnectClick);
  connect(btnCancel, &QPushButton::clicked, this, &TFormIOState::btnCancelClick);
  resize(1034, 478);
}

void TFormIOState::FormCreate() {
  // 1. Captions.
  setWindowTitle(QStringLiteral("IO STATE"));
  btnConnect->setText(form_.LangText("FormComportButton3"));
  btnCancel->setText(form_.LangText("MessageButton10"));
  cbSelect->setText(form_.LangText("FormTransferOptionrbSelectAll"));
  // 2. Column headers.
  QStringList headers;
  for (const char* h : kHeaders) headers << QString::fromLatin1(h);
  UserGrid->setHorizontalHeaderLabels(headers);
  // 3. One row per board: its number and its name.
  UserGrid->setRowCount(0);
  const int rows = BoardRows();
  UserGrid->setRowCount(rows);
  for (int i = 0; i < rows; ++i) {
    for (int c = 0; c < iostate::kColumnCount; ++c) UserGrid->setItem(i, c, new QTableWidgetItem());
    UserGrid->item(i, 0)->setText(QString::number(i + 1));
    UserGrid->item(i, iostate::kColName)->setText(TrimRightBlanks(form_.BoardTable[static_cast<size_t>(i)].name()));
  }
  // 4. The last known states.
  LoadIOStateData(DataFilePath());
  setFixedSize(size());
}

QString TFormIOState::DataFilePath() const {
  return form_.Folders.AppDir + form_.Folders.SysDir + "/IOStateData.dat";
}

int TFormIOState::BoardRows() const {
  // Clamping keeps rows within BoardTable, which is indexed by row below, and never below zero.
  // For example, a BoardCount of 40 with 32 entries gives 32 rows.
  return std::clamp(form_.Run.BoardCount, 0, static_cast<int>(form_.BoardTable.size()));
}

bool TFormIOState::LoadIOStateData(const QString& path) {
  if (!iostate::LoadImage(path, form_.Link.IOStateTable)) return false;
  for (int row = 1; row <= UserGrid->rowCount(); ++row) ShowRowState(row);
  return true;
}

void TFormIOState::ShowRowState(int row) {
  // Rows are 1-based and bounded by both the grid and the table's kRows, so the record index is
  // valid.
  if (row < 1 || row > UserGrid->rowCount() || row > iostate::kRows) return;
  const iostate::Record& record = form_.Link.IOStateTable[static_cast<size_t>(row - 1)];
  for (int c = iostate::kColFirstState; c <= iostate::kColLastState; ++c)
    UserGrid->item(row - 1, c)->setText(iostate::StateMark(record[static_cast<size_t>(iostate::RecordByteOfColumn(c))]));
  UserGrid->item(row - 1, iostate::kColTemp)->setText(iostate::TemperatureText(record));
}

void TFormIOState::ClearRowState(int row) {
  // The table is not read here, so only the grid bounds the row.
  if (row < 1 || row > UserGrid->rowCount()) return;
  for (int c = iostate::kColFirstState; c <= iostate::kColTemp; ++c) UserGrid->item(row - 1, c)->setText(QString());
}

void TFormIOState::ToggleRowCheck(int row, int column) {
  if (row < 1 || row > iostate::kRows) return;
  uint8_t& flag = form_.Link.IOStateTable[static_cast<size_t>(row - 1)][0];
  // Any nonzero flag becomes 0 and 0 becomes 1.
  flag = flag ? 0 : 1;
  // Only that cell is repainted, and only when the row is shown.
  if (row <= UserGrid->rowCount()) UserGrid->update(UserGrid->model()->index(row - 1, column));
}

void TFormIOState::UserGridSelectCell(int row, int column) {
  if (column == iostate::kColCheck && row >= 1 && row <= UserGrid->rowCount()) ToggleRowCheck(row, column);
  UserGrid->viewport()->update();
}

void TFormIOState::cbSelectClick() {
  const uint8_t flag = cbSelect->isChecked() ? 1 : 0;
  // Only the rows shown get the new flag; records past them keep theirs.
  for (int row = 1; row <= UserGrid->rowCount(); ++row) form_.Link.IOStateTable[static_cast<size_t>(row - 1)][0] = flag;
  UserGrid->viewport()->update();
}

// The reply parser's report of which table index it filled.
void TFormIOState::IOStateRead(int index) { filledIndex_ = index; }

void TFormIOState::SurveyRow(int row) {
  const CommandTarget t = ListTarget(form_.Settings, BoardLinkOf(form_.BoardTable[static_cast<size_t>(row - 1)]));
  const QString& prefix = t.link.logPrefix;
  if (!t.addressValid || !t.portValid) {
    // A board whose port or address text is not a number is passed over.
    form_.AddCommLog(prefix, form_.LangText("Message33") + " [FAIL]", Qt::red);
    return;
  }
  if (!OpenTargetLink(form_, t.link)) {
    form_.AddCommLog(prefix, form_.LangText("LogMessage06"), Qt::red);
    return;
  }
  LinkState& link = form_.Link;
  // The index is reset before the send, so a reply filling another row does not count as this
  // board's answer.
  filledIndex_ = -1;
  // The preview index is set only for the send and cleared right after.
  link.PreviewRowIndex = row - 1;
  const bool sent = link.SendDataWait(t.link.isTcp, t.address, false, CmdReadIOState, 0, QByteArray(1, '\0'));
  link.PreviewRowIndex = -1;
  // Only the board's own state reply fills the row; without replies the row shows the record.
  const bool answered = sent && (!link.AwaitsReply(t.address) || filledIndex_ == row - 1);
  const QString text = form_.LangText("LogMessage70") + " " + form_.LangText("LogMessage45");
  if (answered) {
    ShowRowState(row);
    form_.AddCommLog(prefix, text + "OK]" + link.PacketLogText, Qt::black);
  } else {
    ClearRowState(row);
    form_.AddCommLog(prefix, text + "FAIL]" + link.PacketLogText, Qt::red);
  }
  // The link stays open: the next board's OpenLink closes it.
}

// Disables the dialog and, behind a wait notice, surveys each checked row in order up to both
// BoardRows and kRows. The notice is deleted afterwards.
void TFormIOState::btnConnectClick() {
  WaitNotice = new TFormMessage(this);
  WaitNotice->ShowAsNotice(form_.LangText("MessageCaption"),
                           "\r\n " + form_.LangText("Message56") + "\r\n\r\n " + form_.LangText("Message57") + "\r\n",
                           QSize(394, 160));
  WaitNotice->laMessage->setGeometry(0, 18, 384, 70);
  WaitNotice->laMessage->setAlignment(Qt::AlignCenter);
  setEnabled(false);
  form_.Run.AbortFlag = 0;
  for (int row = 1; row <= BoardRows() && row <= iostate::kRows; ++row)
    if (form_.Link.IOStateTable[static_cast<size_t>(row - 1)][0]) SurveyRow(row);
  delete WaitNotice.data();
  setEnabled(true);
  UserGrid->viewport()->update();
  raise();
  activateWindow();
}

void TFormIOState::btnCancelClick() {
  // The table goes to disk through the main window before the dialog closes, including check flags
  // and surveyed states.
  form_.SaveIOStateData(DataFilePath());
  done(QDialog::Rejected);
}

void TFormIOState::reject() {
  // Escape is the cancel button; not while a survey runs.
  if (isEnabled()) btnCancelClick();
}

void mmIOStateClick(TFormMain& form) {
  auto* dialog = new TFormIOState(form, &form);
  // The main window holds the dialog's pointer only while it runs modally; it is cleared once the
  // dialog is deleted.
  form.OpenIOStateDialog = dialog;
  dialog->exec();
  delete dialog;
  form.OpenIOStateDialog = nullptr;
}
