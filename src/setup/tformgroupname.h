#pragma once
// The group-rename dialog: the ten group names in a combo; the chosen entry takes the text of
// the edit. It writes no setting and no file: its opener reads the ten entries afterwards.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormMain;

class TFormGroupName : public QDialog {
  Q_OBJECT

 public:
  TFormGroupName(const TFormMain& form, QWidget* owner);

  // Renames the chosen entry to the edit's text; an empty name is refused with Message63.
  void BNameModifyClick();
  // The ten entries in order.
  QStringList GroupNames() const;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* cbGroupName = nullptr;
  QLineEdit* eModify = nullptr;
  QPushButton* BNameModify = nullptr;
  QPushButton* BExit = nullptr;

 private:
  const TFormMain& form_;
};
