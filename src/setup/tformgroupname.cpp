/*
 * Shows ten group names in a combo, and the rename button overwrites the current entry with the
 * edit's text. GroupNames reads the entries back in order for the opener.
 */
#include "setup/tformgroupname.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/boardcommands.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

using boardcmd::TrimRightBlanks;

TFormGroupName::TFormGroupName(const TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormGroupName");
  setWindowTitle(form.LangText("FormGroupNameCaption"));
  Label1 = new QLabel(form.LangText("FormGroupNameLabel1"), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 16, 120, 22);
  cbGroupName = new QComboBox(this);
  cbGroupName->setObjectName("cbGroupName");
  cbGroupName->setGeometry(140, 16, 180, 22);
  // Entries 1 to 10 of GroupNameItems are used and entry 0 is skipped, so that table needs at
  // least 11 entries.
  for (int n = 1; n <= 10; ++n) cbGroupName->addItem(form.Lang.GroupNameItems[static_cast<size_t>(n)]);
  Label2 = new QLabel(form.LangText("FormGroupNameLabel2"), this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(16, 50, 120, 22);
  eModify = new QLineEdit(this);
  eModify->setObjectName("eModify");
  eModify->setGeometry(140, 50, 180, 22);
  BNameModify = new QPushButton(form.LangText("FormGroupNameButton1"), this);
  BNameModify->setObjectName("BNameModify");
  BNameModify->setGeometry(70, 90, 100, 30);
  BNameModify->setDefault(true);
  BExit = new QPushButton(form.LangText("FormGroupNameButton2"), this);
  BExit->setObjectName("BExit");
  BExit->setGeometry(180, 90, 100, 30);
  BExit->setAutoDefault(false);
  connect(BNameModify, &QPushButton::clicked, this, &TFormGroupName::BNameModifyClick);
  // Exit rejects without touching the entries already renamed.
  connect(BExit, &QPushButton::clicked, this, &TFormGroupName::reject);
  setFixedSize(340, 136);
}

void TFormGroupName::BNameModifyClick() {
  const QString name = eModify->text();
  // A name of blanks only is refused; any other name is stored as typed, trailing blanks included.
  if (TrimRightBlanks(name).isEmpty()) {
    ShowNotice(form_.LangText("Message63"));
    return;
  }
  const int index = cbGroupName->currentIndex();
  // With no current entry nothing changes.
  if (index < 0) return;
  cbGroupName->setItemText(index, name);
}

QStringList TFormGroupName::GroupNames() const {
  QStringList names;
  for (int i = 0; i < cbGroupName->count(); ++i) names << cbGroupName->itemText(i);
  return names;
}
