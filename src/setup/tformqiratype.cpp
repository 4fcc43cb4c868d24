/*
 * Builds the board model dialog in code: three exclusive model radio buttons and four switch
 * boxes. On opening it shows the choices stored in the main window's settings. Apply writes them
 * back, lays out the main window again and accepts; Cancel only rejects. Each button also sets a
 * "tag" property, 1 for Apply and 2 for Cancel.
 */
#include "setup/tformqiratype.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "setup/formparts.h"
#include "shell/tformmain.h"

TFormQIRAType::TFormQIRAType(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormQIRAType");
  setWindowTitle(form.LangText("FormQIRATypeCaption"));
  // The group makes the three model buttons exclusive, with ids 0 to 2 that match the QIDRType
  // values.
  auto* models = new QButtonGroup(this);
  rbQIRA1 = Make<QRadioButton>(this, "rbQIRA1", QRect(16, 14, 110, 24));
  rbQIRA2 = Make<QRadioButton>(this, "rbQIRA2", QRect(130, 14, 110, 24));
  rbQIRA3 = Make<QRadioButton>(this, "rbQIRA3", QRect(244, 14, 110, 24));
  // The Korean and the English key of each model name share one text slot.
  const char* modelKeys[3] = {"FormQIRATypeButton1", "FormQIRATypeButton2", "FormQIRATypeButton3"};
  int i = 0;
  for (QRadioButton* rb : {rbQIRA1, rbQIRA2, rbQIRA3}) {
    rb->setText(form.LangText(QString::fromLatin1(modelKeys[i])));
    models->addButton(rb, i++);
  }
  cbGPS = Make<QCheckBox>(this, "cbGPS", QRect(16, 50, 160, 24));
  cbGlintrax = Make<QCheckBox>(this, "cbGlintrax", QRect(190, 50, 160, 24));
  cbMultiSetup = Make<QCheckBox>(this, "cbMultiSetup", QRect(16, 80, 160, 24));
  cbExternal = Make<QCheckBox>(this, "cbExternal", QRect(190, 80, 160, 24));
  cbGPS->setText(form.LangText("FormQIRATypeLabel1"));
  cbGlintrax->setText(form.LangText("FormQIRATypeLabel2"));
  cbMultiSetup->setText(form.LangText("FormQIRATypeLabel3"));
  cbExternal->setText(form.LangText("FormQIRATypeLabel4"));
  BApply = Make<QPushButton>(this, "BApply", QRect(80, 120, 100, 30));
  BCancel = Make<QPushButton>(this, "BCancel", QRect(190, 120, 100, 30));
  BApply->setText(form.LangText("BtnApply"));
  BCancel->setText(form.LangText("MessageButton10"));
  BApply->setAutoDefault(false);
  BCancel->setAutoDefault(false);
  connect(BApply, &QPushButton::clicked, this, &TFormQIRAType::BApplyClick);
  connect(BCancel, &QPushButton::clicked, this, &TFormQIRAType::BCancelClick);
  setFixedSize(370, 166);
  FormCreate();
}

void TFormQIRAType::FormCreate() {
  const MainSection& m = form_.Settings.Main;
  // A QIDRType outside 0..2 leaves every model button unchecked.
  rbQIRA1->setChecked(m.QIDRType == 0);
  rbQIRA2->setChecked(m.QIDRType == 1);
  rbQIRA3->setChecked(m.QIDRType == 2);
  cbGPS->setChecked(m.GPS != 0);
  cbGlintrax->setChecked(m.Glintrax != 0);
  // The box is ticked for any nonzero FlagMultiComm, 1 or 2. Its opening state is kept so Apply
  // can tell whether the user changed it.
  multiSetupShown_ = form_.Settings.User.FlagMultiComm != 0;
  cbMultiSetup->setChecked(multiSetupShown_);
  cbExternal->setChecked(m.External != 0);
  // Opening lays nothing out: the main window and its schedule stay as they are.
}

void TFormQIRAType::BApplyClick() {
  MainSection& m = form_.Settings.Main;
  int i = 0;
  // The checked button's position gives QIDRType; when none is checked, the stored value stays as
  // it was.
  for (QRadioButton* rb : {rbQIRA1, rbQIRA2, rbQIRA3}) {
    if (rb->isChecked()) {
      m.QIDRType = i;
      break;
    }
    ++i;
  }
  m.GPS = cbGPS->isChecked() ? 1 : 0;
  m.Glintrax = cbGlintrax->isChecked() ? 1 : 0;
  // The divided display stays divided unless the board-list box was changed.
  if (cbMultiSetup->isChecked() != multiSetupShown_ || form_.Settings.User.FlagMultiComm != 2)
    form_.Settings.User.FlagMultiComm = cbMultiSetup->isChecked() ? 1 : 0;
  m.External = cbExternal->isChecked() ? 1 : 0;
  // The layout runs only after the model and all four switches are stored.
  form_.ApplyOptionLayout();
  // The tag records Apply as 1, as opposed to Cancel's 2.
  setProperty("tag", 1);
  accept();
}

void TFormQIRAType::BCancelClick() {
  setProperty("tag", 2);
  reject();
}

void RunBoardModelDialog(TFormMain& form, QWidget* owner) {
  auto* dialog = new TFormQIRAType(form, owner);
  // The pointer is set only while the modal run lasts: the dialog is deleted right after exec and
  // the pointer cleared.
  form.OpenBoardModelDialog = dialog;
  dialog->exec();
  delete dialog;
  form.OpenBoardModelDialog = nullptr;
}
