#pragma once
// The main window's launchers: the dialogs its menu items and buttons open, the outside programs
// it starts (the picture editor with a fresh template picture, the animation converter) and the
// commands that open nothing.
//
// Every dialog goes the same way: created with the main window as its owner, its pointer put in
// the main window's field for its class right after it is made (its own constructor still sees
// the field empty), shown modally, freed, the field cleared, then the launcher's after-step. The
// reply parser and the setup hub find the open dialog through that field.
class QDialog;
class QString;
class TFormMain;

// What the main window does once a launched dialog has gone.
enum class AfterDialog {
  Nothing,
  SaveSettings,      // SaveSettings, then SaveGroupNames, however the dialog closed
  SaveSettingsOnOk,  // the same, only when the dialog closed with OK (modal result 1)
};

// Shows `dialog` modally and frees it (also when it was freed while shown); returns its modal
// result (0 when it was freed while shown).
int ShowModalAndFree(QDialog* dialog);

// The after-step of a launch, given the dialog's modal result.
void FinishLaunch(TFormMain& form, AfterDialog after, int result);

// The launcher routine: `dialog` (made with the main window as owner) is stored in `field` while
// it is shown. Returns the modal result.
template <class Dialog>
int LaunchDialog(TFormMain& form, Dialog*& field, Dialog* dialog, AfterDialog after = AfterDialog::Nothing) {
  field = dialog;
  const int result = ShowModalAndFree(dialog);
  field = nullptr;
  FinishLaunch(form, after, result);
  return result;
}

// The path of the template picture (Sys/Template.bmp) and of the picture the graphic command
// hands to the picture editor (NoTile.bmp in the image folder).
QString TemplatePicturePath(const TFormMain& form);
QString NoTilePicturePath(const TFormMain& form);

// Wires the launchers of this file: BtnGrapic/mmGraphic, BtnFrame/mmConverter, NPLCSet,
// mmBaseball and the clicks on Label2.
void ConnectLaunchers(TFormMain& form);
