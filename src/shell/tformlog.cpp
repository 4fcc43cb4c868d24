/*
 * Implements the communication log viewer dialog. The constructor places every widget at a fixed
 * position, takes its captions from the main window's language texts and then calls FormCreate,
 * which loads the two log settings, purges old log files and shows today's log file. The save and
 * open buttons share ChooseLogFile and report read or write errors in a notice. OK copies the
 * check box and the life field back into the main window's settings. Each step that needs FormMain
 * is skipped when it is null, which leaves the widgets' built-in defaults.
 */
#include "shell/tformlog.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "link/commlog.h"
#include "platform/localclock.h"
#include "shell/launchers.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

const QStringList kLogFileFilters = {QStringLiteral("Log File (*.log)"), QStringLiteral("All Files (*.*)")};

}  // namespace

// The captions must be set before the labels and the check box are sized to them, and FormCreate
// runs last so that the fixed size it sets is the 466 x 424 chosen here.
TFormLog::TFormLog(QWidget* owner) : QDialog(owner) {
  setObjectName("FormLog");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  resize(466, 424);

  RichEditLog = new QTextEdit(this);
  RichEditLog->setObjectName("RichEditLog");
  RichEditLog->setGeometry(0, 0, 465, 361);
  RichEditLog->setReadOnly(true);
  RichEditLog->setAcceptRichText(false);
  RichEditLog->setLineWrapMode(QTextEdit::NoWrap);
  RichEditLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  CheckBoxAutoSave = new QCheckBox(this);
  CheckBoxAutoSave->setObjectName("CheckBoxAutoSave");
  CheckBoxAutoSave->move(8, 370);
  CheckBoxAutoSave->setChecked(true);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->move(12, 394);
  // "7" only shows when there is no main window; otherwise FormCreate replaces it with the LogLife
  // setting.
  EditLogLife = new QLineEdit(QStringLiteral("7"), this);
  EditLogLife->setObjectName("EditLogLife");
  EditLogLife->setGeometry(79, 390, 31, 21);
  EditLogLife->setMaxLength(3);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->move(112, 394);

  // Turning auto-default off keeps a focused button from becoming the dialog's default button.
  auto button = [this](const char* name, int left) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setGeometry(left, 377, 90, 26);
    b->setAutoDefault(false);
    return b;
  };
  btnLogSave = button("btnLogSave", 165);
  btnLogOpen = button("btnLogOpen", 261);
  BitBtnOk = button("BitBtnOk", 357);
  connect(btnLogSave, &QPushButton::clicked, this, &TFormLog::btnLogSaveClick);
  connect(btnLogOpen, &QPushButton::clicked, this, &TFormLog::btnLogOpenClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormLog::BitBtnOkClick);

  if (FormMain) {
    setWindowTitle(FormMain->LangText("FormLogCaption"));
    CheckBoxAutoSave->setText(FormMain->LangText("FormLogcbAutoSave"));
    Label1->setText(FormMain->LangText("FormLogLabel1"));
    Label2->setText(FormMain->LangText("FormLogLabel2"));
    btnLogSave->setText(FormMain->LangText("FormLogBtnLogSave"));
    btnLogOpen->setText(FormMain->LangText("FormLogBtnLogOpen"));
    BitBtnOk->setText(FormMain->LangText("BtnCon"));
  }
  // Sized after the translated texts are set, so each label is as wide as its text in the current
  // language.
  for (QLabel* l : {Label1, Label2}) l->adjustSize();
  CheckBoxAutoSave->adjustSize();
  FormCreate();
}

TFormLog::~TFormLog() = default;

QString TFormLog::LogFolder() const {
  return FormMain ? FormMain->Folders.AppDir + FormMain->Folders.LogDir + "/" : QString();
}

QString TFormLog::TodayLogFile() const {
  // Without a main window the file number falls back to 1.
  const int32_t count = FormMain ? FormMain->Settings.Main.LogFileCnt : 1;
  return LogFolder() + CommLogFileName(LocalClock::Now().date(), count);
}

void TFormLog::FormCreate() {
  if (FormMain) {
    CheckBoxAutoSave->setChecked(FormMain->Settings.Main.LogAutoSave != 0);
    EditLogLife->setText(QString::number(FormMain->Settings.Main.LogLife));
    // Old files are purged before today's file is looked up, so the viewer never reads a file the
    // purge is about to remove.
    FormMain->DeleteOldLogFiles(LogFolder());
    // Today's file; made from the main window's pane when the day has none yet. A failure
    // leaves the pane empty.
    const QString today = TodayLogFile();
    bool ok = QFile::exists(today);
    if (!ok && FormMain->RichEditLog)
      ok = WriteLogTextFile(today, FormMain->RichEditLog->toPlainText(), nullptr);
    QString text;
    if (ok && ReadLogTextFile(today, &text, nullptr)) RichEditLog->setPlainText(text);
  }
  // Taken after the widgets are placed, so the user cannot resize the window.
  setFixedSize(size());
}

// The file dialog of the save and open buttons: the Log folder, the log filters and today's
// file name suggested. Returns the chosen file, or an empty text when cancelled.
static QString ChooseLogFile(TFormLog* viewer, bool save) {
  QFileDialog dialog(viewer, save ? QStringLiteral("Log File Save") : QStringLiteral("Log File Open"),
                     viewer->LogFolder());
  dialog.setObjectName(save ? "SaveDialog" : "OpenDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!save) dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(kLogFileFilters);
  dialog.setDefaultSuffix(QStringLiteral("log"));
  // Only the file name is suggested; the folder comes from the dialog's starting directory.
  dialog.selectFile(QFileInfo(viewer->TodayLogFile()).fileName());
  // A cancelled dialog and an accepted one with no file both give an empty text, which the callers
  // treat as doing nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

void TFormLog::btnLogSaveClick() {
  const QString file = ChooseLogFile(this, true);
  if (file.isEmpty()) return;
  // The text is taken before it is shown again, so the file gets exactly what was on screen even
  // if the write fails.
  const QString text = RichEditLog->toPlainText();
  RichEditLog->setPlainText(text);  // the shown text becomes plain text
  QString error;
  if (!WriteLogTextFile(file, text, &error)) ShowNotice(error);
}

void TFormLog::btnLogOpenClick() {
  const QString file = ChooseLogFile(this, false);
  if (file.isEmpty()) return;
  QString text, error;
  if (ReadLogTextFile(file, &text, &error))
    RichEditLog->setPlainText(text);
  else
    ShowNotice(error);
}

void TFormLog::BitBtnOkClick() {
  if (FormMain) {
    FormMain->Settings.Main.LogAutoSave = CheckBoxAutoSave->isChecked() ? 1 : 0;
    bool ok = false;
    // A field that is not a whole number, for example "" or "abc", makes toInt fail, so LogLife is
    // stored as -1; "30" is stored as 30.
    const int life = EditLogLife->text().toInt(&ok);
    FormMain->Settings.Main.LogLife = ok ? life : -1;
  }
  done(1);
}

void TFormLog::reject() {}

// The main window's launcher (menu item NLogFile).
void TFormMain::NLogFileClick() {
  LaunchDialog(*this, OpenLogViewer, new TFormLog(this));
}
