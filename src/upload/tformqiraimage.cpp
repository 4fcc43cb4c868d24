#include "upload/tformqiraimage.h"
#include "shell/launchers.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

#include "boardfiles/schedblockfile.h"
#include "link/boardcommands.h"
#include "messages/sendtargets.h"
#include "schedule/schedulefile.h"
#include "setup/formparts.h"
#include "setup/setupdialogkit.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "textimage/filenames.h"
#include "upload/displaylist.h"
#include "upload/uploaddialogparts.h"
#include "upload/uploadengine.h"

TFormQIRAImage::TFormQIRAImage(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormQIRAImage");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(form.LangText("FormQRIAImageCaption"));
  rgImageSetup = Make<QGroupBox>(this, "rgImageSetup", QRect(8, 4, 341, 72));
  Label1 = Make<QLabel>(rgImageSetup, "Label1", QRect(10, 10, 320, 22));
  Label1->setText(form.LangText("FormQRIAImageLabel1"));
  eBlockImg = Make<QLineEdit>(rgImageSetup, "eBlockImg", QRect(10, 36, 286, 26));
  sbBIPath = Make<QPushButton>(rgImageSetup, "sbBIPath", QRect(300, 36, 30, 26));
  sbBIPath->setText(QStringLiteral("..."));
  Label14 = Make<QLabel>(this, "Label14", QRect(10, 84, 130, 26));
  Label14->setText(form.LangText("CBSignBoard"));
  CBDisplay = Make<QComboBox>(this, "CBDisplay", QRect(146, 84, 203, 26));
  Label14->hide();
  CBDisplay->hide();
  BtnSend = Make<QPushButton>(this, "BtnSend", QRect(120, 120, 110, 32));
  BtnSend->setText(form.LangText("FormServerDataTimeBtnSend"));
  BitBtnOk = Make<QPushButton>(this, "BitBtnOk", QRect(239, 120, 110, 32));
  BitBtnOk->setText(form.LangText("MessageButton10"));
  for (QPushButton* b : {sbBIPath, BtnSend, BitBtnOk}) b->setAutoDefault(false);
  connect(sbBIPath, &QPushButton::clicked, this, &TFormQIRAImage::sbPathClick);
  connect(BtnSend, &QPushButton::clicked, this, &TFormQIRAImage::BtnSendClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormQIRAImage::BitBtnOkClick);
  resize(357, 160);
  FormCreate();
}

QString TFormQIRAImage::ListPath() const {
  return form_.Folders.AppDir + form_.Folders.SchDir + "/" + FileNames::NamePart(form_.Settings.Main.BlockImageFileName[0]);
}

void TFormQIRAImage::FormCreate() {
  setupkit::FollowMainChooser(form_, Label14, CBDisplay);
  eBlockImg->clear();
  if (QFileInfo(ListPath()).isFile()) {
    eBlockImg->setText(ListPath());
    eBlockImg->end(false);
  }
  setFixedSize(357, 160);
}

void TFormQIRAImage::sbPathClick() {
  OpenFileRequest r;
  r.folder = form_.Folders.AppDir + form_.Folders.SchDir;
  QDir().mkpath(r.folder);
  r.proposed = r.folder + "/" + FileNames::NamePart(form_.Settings.Main.BlockImageFileName[0]);
  r.filters = {QStringLiteral("Block Image & Ovl Schedule File (*.ov1)")};
  r.suffix = QStringLiteral("ov1");
  const QString picked = ChooseUploadFile(this, r);
  if (picked.isEmpty()) return;
  eBlockImg->setText(picked);
  eBlockImg->end(false);
  form_.Settings.Main.BlockImageFileName[0] = picked;
}

void TFormQIRAImage::BitBtnOkClick() {
  form_.Schedule.SendInforImageFlags = 1;
  done(1);
}

void TFormQIRAImage::BtnSendClick() {
  TFormMain& f = form_;
  const std::optional<TargetPlan> plan = PrepareTargets(f, {CBDisplay->currentIndex(), CBDisplay->currentText()},
                                                        {QString(), f.LangText("LogMessage65")});
  if (!plan) return;
  // Only the list itself is sent: a list that is missing or cannot be read stops the send
  // before anything is built (the builder would otherwise take the rows in memory, the open
  // schedule).
  const QString path = ListPath();
  if (ReadScheduleFile(path).Status != ScheduleFileStatus::Loaded) {
    ShowFileNotFoundMessage(f, FileNames::NamePart(path));
    return;
  }
  // A board chosen alone whose size the main window cannot take gets nothing.
  if (upload::RefuseBoardAlone(f, *plan)) return;
  // The main window takes the chosen board or group first (or nothing is built or sent): the
  // board data files are made for that board's size.
  if (!setupkit::MoveMainChooser(f, CBDisplay)) return;
  bool built = false;
  try {
    built = f.MakeBoardDataFiles(path);
  } catch (const std::exception&) {
    built = false;  // a rebuild that broke off is never sent
  }
  if (!built) {
    // A picture that could not be used has had its own box, which names it and says why.
    if (!f.BoardFiles.PictureFaultShown) ShowRefusal(f, FileNames::NamePart(path) + f.LangText("Message32"));
    return;
  }
  // Refused before any board is stopped (the block frame file is sent from here).
  if (!displaylist::FitsRunningNumbers(f, true, QString())) return;

  f.Schedule.SendInforImageFlags = 1;
  f.Settings.Main.SendInforImage = 1;
  setEnabled(false);
  BtnSend->setEnabled(false);
  f.Run.AbortFlag = 0;
  Serve(*plan);
  CloseTransferForm();
  f.Schedule.SendInforImageFlags = 0;
  f.Settings.Main.SendInforImage = 0;
  setEnabled(true);
  BtnSend->setEnabled(true);
}

void TFormQIRAImage::Serve(const TargetPlan& plan) {
  TFormMain& f = form_;
  if (TFormTransfer* t = OpenTransferForm()) {
    t->SetFilePercent(0);
    t->SetOverallPercent(0);
    t->StartShowing();
  }
  const QString head = f.LangText("LogMessage65") + "(" + FileNames::NamePart(ListPath()) + ") ";
  const bool group = plan.kind == TargetKind::Group;
  // A board of a group whose size is not the one the files were built at is passed over.
  const auto passOver = [&f, group](const CommandTarget& t) {
    return upload::TakesBoardDataFiles(f, t, group) ? QString() : f.LangText("Message33");
  };
  ServeTargets(f, plan, {QString(), f.LangText("LogMessage65")}, [&f, &head](const CommandTarget& t) -> std::optional<bool> {
    // A cancel ends the run: the boards after it get nothing.
    if (f.Run.AbortFlag) return std::nullopt;
    const QString prefix = t.fromList ? t.link.logPrefix : QString();
    const bool tcp = t.link.isTcp;
    if (t.fromList && f.TransferForm) f.TransferForm->ShowBoardName(t.link.logPrefix.chopped(3));
    if (!SendDisplayRun(f, tcp, t.address, 2, prefix)) {
      LogUploadResult(f, prefix, head, UploadResult{UploadOutcome::Failed});
      return std::nullopt;
    }
    const UploadResult result = SendDisplayList(f, tcp, t.address, t.boardIndex);
    if (result.outcome != UploadOutcome::Failed) {
      // A cancelled send still starts the display again: the board is never left stopped.
      const uint8_t abort = f.Run.AbortFlag;
      f.Run.AbortFlag = 0;
      SendDisplayRun(f, tcp, t.address, 1, prefix);
      f.Run.AbortFlag = abort;
    }
    LogUploadResult(f, prefix, head, result);
    return std::nullopt;
  }, passOver);
}

void mmQIRAImageClick(TFormMain& form) {
  LaunchDialog(form, form.OpenDisplayListDialog, new TFormQIRAImage(form, &form));
}
