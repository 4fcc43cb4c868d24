/*
 * Builds a fixed-size dialog for issuing an environmental alert and sends the alert as one frame.
 * The constructor lays out the alert-kind list, spin boxes for year, month, day and hour, a
 * date-picker button, a hidden board selector and the two buttons. FormCreate must run before the
 * dialog is shown, because it reveals the selector in board-list mode and loads the current local
 * date and hour. BitBtnOkClick resolves the targets with PrepareTargets, builds the payload with
 * envalert::Payload sized by AlertHeight, and sends it to each target while the dialog is
 * disabled.
 */
#include "messages/tformenv.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "link/commands.h"
#include "messages/envalert.h"
#include "messages/sendtargets.h"
#include "platform/localclock.h"
#include "schedule/tformcalendar.h"
#include "shell/tformmain.h"

namespace {

// Client area size; the group box width and both button positions are derived from these two
// values.
constexpr int kClientWidth = 289;
constexpr int kClientHeight = 202;
// One row height shared by every label, spin box and list, so the controls of a row line up.
constexpr int kRowHeight = 22;

// A spin box whose edit shows its value with leading zeros to a fixed number of digits.
class DigitSpinBox : public QSpinBox {
 public:
  // digits is the zero-padded width of the shown text and, through spin(), also the edit's maximum
  // length.
  DigitSpinBox(int digits, QWidget* parent) : QSpinBox(parent), digits_(digits) {}

 protected:
  // Pads to digits_ with '0': with digits_ 2 the value 5 shows as 05. A value with more digits
  // than digits_ is shown in full, since arg only pads.
  QString textFromValue(int value) const override {
    return QStringLiteral("%1").arg(value, digits_, 10, QLatin1Char('0'));
  }

 private:
  int digits_;
};

// Creates a label owned by parent at a fixed place; the object name keeps the design name for
// lookups.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(place);
  return l;
}

// A spin box and its edit (the edit is the spin box's own).
QSpinBox* spin(QWidget* parent, const char* spinName, const char* editName, int digits, int from, int to,
               const QRect& place, QLineEdit*& edit) {
  auto* s = new DigitSpinBox(digits, parent);
  s->setObjectName(QLatin1String(spinName));
  s->setRange(from, to);
  s->setSingleStep(1);
  s->setGeometry(place);
  // A QSpinBox draws its text in its own QLineEdit child, and that edit is handed back through
  // edit so the caller can keep it as its MaskEdit field. The length cap equals the padded width,
  // e.g. 4 for the year.
  edit = s->findChild<QLineEdit*>();
  edit->setObjectName(QLatin1String(editName));
  edit->setMaxLength(digits);
  return s;
}

}  // namespace

// main_ is a reference to the owner, so owner must not be null. The owner is also the Qt parent.
TFormEnv::TFormEnv(TFormMain* owner) : QDialog(owner), main_(*owner) {
  setObjectName("FormEnv");
  // CustomizeWindowHint drops the default title-bar buttons, so only the listed hints apply: a
  // title and the min/max buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  setFixedSize(kClientWidth, kClientHeight);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 4, kClientWidth - 16, 150);
  QWidget* g = GroupBox1;
  Label14 = label(g, "Label14", QStringLiteral("환경 주의보 :"), QRect(10, 16, 110, kRowHeight));
  cbEnv = new QComboBox(g);
  cbEnv->setObjectName("cbEnv");
  // The item position is the alert index handed to envalert::Payload, so reordering these items
  // changes what is sent.
  cbEnv->addItems({QStringLiteral("주의보해제"), QStringLiteral("황사주의보"), QStringLiteral("황사경보"),
                   QStringLiteral("황사해제"), QStringLiteral("오존주의보"), QStringLiteral("오존경보"),
                   QStringLiteral("오존해제")});
  cbEnv->setCurrentIndex(0);
  cbEnv->setGeometry(124, 16, 135, kRowHeight);
  Label4 = label(g, "Label4", QStringLiteral("환경 주의보 발생 시간 :"), QRect(10, 46, 240, kRowHeight));

  // The date row; the hour row sits 32 pixels below it.
  const int y = 72;
  // The year takes 1 to 9999 and shows four digits.
  UpDownYear = spin(g, "UpDownYear", "MaskEditYear", 4, 1, 9999, QRect(10, y, 62, kRowHeight), MaskEditYear);
  Label2 = label(g, "Label2", QStringLiteral("년"), QRect(74, y, 16, kRowHeight));
  UpDownMonth = spin(g, "UpDownMonth", "MaskEditMonth", 2, 1, 12, QRect(92, y, 46, kRowHeight), MaskEditMonth);
  Label20 = label(g, "Label20", QStringLiteral("월"), QRect(140, y, 16, kRowHeight));
  // The day range is 1 to 31 for every month, so setting the day before or after the month never
  // clamps it.
  UpDownDate = spin(g, "UpDownDate", "MaskEditDate", 2, 1, 31, QRect(158, y, 46, kRowHeight), MaskEditDate);
  Label31 = label(g, "Label31", QStringLiteral("일"), QRect(206, y, 16, kRowHeight));
  SpeedButtonDate = new QToolButton(g);
  SpeedButtonDate->setObjectName("SpeedButtonDate");
  SpeedButtonDate->setText(QStringLiteral("..."));
  SpeedButtonDate->setGeometry(226, y, 30, kRowHeight);

  const int y2 = y + 32;
  // The hour takes 0 to 23.
  UpDownHour = spin(g, "UpDownHour", "MaskEditHour", 2, 0, 23, QRect(10, y2, 46, kRowHeight), MaskEditHour);
  Label3 = label(g, "Label3", QStringLiteral("시"), QRect(58, y2, 16, kRowHeight));
  Label1 = label(g, "Label1", QStringLiteral("전광판선택 :"), QRect(82, y2, 76, kRowHeight));
  ComboBox1 = new QComboBox(g);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setGeometry(160, y2, 99, kRowHeight);
  // The board selector stays hidden unless FormCreate finds board-list mode.
  Label1->setVisible(false);
  ComboBox1->setVisible(false);

  BitBtnOk = new QPushButton(QStringLiteral("적용(&S)"), this);
  BitBtnOk->setObjectName("BitBtnOk");
  // Two 96-pixel buttons sit right-aligned with an 8-pixel margin and a 6-pixel gap: OK at x = 289
  // - 8 - 192 - 6 = 83, Cancel at 289 - 8 - 96 = 185, both at y = 202 - 8 - 32 = 162.
  BitBtnOk->setGeometry(kClientWidth - 8 - 2 * 96 - 6, kClientHeight - 8 - 32, 96, 32);
  // Auto-default is off so that Enter in a spin box does not press a button and send.
  BitBtnOk->setAutoDefault(false);
  BitBtnCancel = new QPushButton(QStringLiteral("취소 (&C)"), this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setGeometry(kClientWidth - 8 - 96, kClientHeight - 8 - 32, 96, 32);
  BitBtnCancel->setAutoDefault(false);

  connect(SpeedButtonDate, &QToolButton::clicked, this, &TFormEnv::SpeedButtonDateClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormEnv::BitBtnOkClick);
  // Cancel only rejects; nothing is stored or sent.
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormEnv::FormCreate() {
  setWindowTitle(QStringLiteral("주의보 발령 설정 창"));
  // FlagMultiComm 1 is board-list mode; otherwise the selector stays hidden and empty.
  if (main_.Settings.User.FlagMultiComm == 1) {
    Label1->setVisible(true);
    ComboBox1->setVisible(true);
    ComboBox1->clear();
    // Board names are cut to 20 characters. AlertHeight later reads BoardTable at this list's
    // index.
    for (const BoardLinkRecord& r : RegisteredBoardLinks(main_)) ComboBox1->addItem(r.BoardName.left(20));
    // An empty list gets no selection (-1).
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
  }
  const QDateTime now = LocalClock::Now();
  UpDownYear->setValue(now.date().year());
  UpDownMonth->setValue(now.date().month());
  UpDownDate->setValue(now.date().day());
  UpDownHour->setValue(now.time().hour());
}

void TFormEnv::SpeedButtonDateClick() {
  PickerFields fields;
  fields.Year = static_cast<uint16_t>(UpDownYear->value());
  fields.Month = static_cast<uint16_t>(UpDownMonth->value());
  fields.Day = static_cast<uint16_t>(UpDownDate->value());
  fields.Hour = static_cast<uint16_t>(UpDownHour->value());
  // The QPointer becomes null if the picker is destroyed while exec runs its event loop; the check
  // after exec relies on that.
  QPointer<TFormCalendar> picker = new TFormCalendar(this);
  picker->SetupPicker(fields, 0);
  // Opens the picker just under the button, in global screen coordinates.
  picker->move(SpeedButtonDate->mapToGlobal(QPoint(0, SpeedButtonDate->height())));
  picker->exec();
  if (!picker) return;
  // Only a Tag of 1 takes the picked year, month and day; any other close leaves the fields as
  // they were. The hour is never copied back.
  if (picker->Tag == 1) {
    picker->GetPickedValue(fields);
    UpDownYear->setValue(fields.Year);
    UpDownMonth->setValue(fields.Month);
    UpDownDate->setValue(fields.Day);
  }
  // The picker is deleted here instead of waiting for this dialog's destruction; deleting a null
  // pointer does nothing.
  delete picker.data();
}

int TFormEnv::AlertHeight() const {
  if (main_.Settings.User.FlagMultiComm == 1) {
    const int index = ComboBox1->currentIndex();
    if (index >= 0 && index < main_.Run.BoardCount && index < static_cast<int>(main_.BoardTable.size())) {
      if (const std::optional<int> h = main_.BoardTable[static_cast<size_t>(index)].height()) return *h;
    }
  }
  return main_.Settings.Main.ModuleHeight;
}

void TFormEnv::BitBtnOkClick() {
  // Clears any earlier abort request before this send.
  main_.Run.AbortFlag = 0;
  const SendLines lines{main_.LangText("LogMessage23"), main_.LangText("LogMessage22")};
  // With no alert kind selected, nothing is sent and nothing is logged.
  if (cbEnv->currentIndex() < 0) return;
  const std::optional<TargetPlan> plan =
      PrepareTargets(main_, {ComboBox1->currentIndex(), ComboBox1->currentText()}, lines);
  if (!plan) return;

  // The buttons and the dialog stay disabled while the blocking sends run; every path after this
  // point enables them again.
  BitBtnOk->setEnabled(false);
  setEnabled(false);
  // The payload is built once and reused for every target. If it cannot be built, only the fail
  // line is logged in red and nothing is sent.
  const std::optional<QByteArray> payload =
      envalert::Payload(cbEnv->currentIndex(), UpDownYear->value(), UpDownMonth->value(), UpDownDate->value(),
                        UpDownHour->value(), AlertHeight());
  if (payload) {
    // The callback captures payload by reference; it stays valid because ServeTargets runs before
    // this function returns.
    ServeTargets(main_, *plan, lines, [&](const CommandTarget& t) -> std::optional<bool> {
      return main_.Link.SendDataWait(t.link.isTcp, t.address, true, CmdRamControl, 0, *payload);
    });
  } else {
    main_.AddCommLog(QString(), lines.fail, Qt::red);
  }
  setEnabled(true);
  BitBtnOk->setEnabled(true);
}

// The main window's alert menu item opens the dialog; it keeps no settings.
void TFormMain::NEnvClick() {
  // OpenEnvDialog points at the dialog only while exec runs and is cleared after the delete, so
  // the main window can reach the dialog only while it is open.
  QPointer<TFormEnv> dialog = new TFormEnv(this);
  dialog->FormCreate();
  OpenEnvDialog = dialog;
  dialog->exec();
  delete dialog.data();
  OpenEnvDialog = nullptr;
}

void ConnectEnvDialog(TFormMain& form) {
  // A null NEnv menu item gets no connection.
  if (form.NEnv) QObject::connect(form.NEnv, &QAction::triggered, &form, &TFormMain::NEnvClick);
}
