// Language file loading and caption application of the main window.
#include "lang/languageloader.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include <span>

#include "lang/languagefile.h"
#include "platform/ansitext.h"
#include "platform/inifile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

using namespace LangSlot;

// One caption: the control's design name, the slot of its text and the blanks that follow it.
struct Caption {
  const char* control;
  int slot;
  int blanks = 0;
};

// Toolbar buttons and the popup menus they open (a popup shows its button's text where it
// sits in a menu bar).
const Caption kToolbar[] = {
    {"NFile", MenuFile},     {"MenuFile", MenuFile},     {"NEdit", MenuEdit},         {"MenuEdit", MenuEdit},
    {"NOption", MenuOption}, {"MenuSetup", MenuOption},  {"NFormat", MenuFormat},     {"MenuFormat", MenuFormat},
    {"NShow", MenuShow},     {"MenuShow", MenuShow},     {"NSchedule", MenuSchedule}, {"MenuOption", MenuSchedule},
    {"NOnline", MenuOnline}, {"MenuOnline", MenuOnline}, {"NQuality", MenuQuality},   {"MenuQuality", MenuQuality},
    {"NHelp", MenuAbout},    {"MenuHelp", MenuAbout},  // the key MenuHelp captions nothing
};

// Popup-menu items, popup by popup, and the information-text button. NProgramSeting depends
// on the link mode and is set apart.
const Caption kMenuItems[] = {
    // MenuSetup
    {"NPort", MenuPort},
    {"NDDay", MenuDDay},
    {"NFormSet", MenuFormSet},
    {"NEtcSeting", MenuEtcSeting},
    {"NTempSetup", MenuTempSeting},
    {"NWeatherSet", MenuWeatherSet, 4},
    {"NControl", MenuControl},
    {"NPowerOnOff", MenuPowerOnOff, 4},
    {"NSignMulti", MenuSignMulti, 4},
    // MenuShow
    {"mmPreview", PanelName1, 4},
    {"NLogFile", MenuLogFile, 4},
    {"mmIOState", MenuIOState, 4},
    // MenuOption
    {"NGolfData", MenuServerData},
    {"NEnv", MenuEnv},
    {"NGolfColor", MenuServerDataColor},
    {"NDBSetup", MenuDBSetup},
    {"NSchShow", MenuSchShow},
    // MenuHelp
    {"NAbout", MenuAbout, 4},
    // MenuQuality
    {"NReceiveTime", MenuReceiveTime, 4},
    {"mmQIRAImage", MenuQIRAImage, 4},
    {"mmFont", MenuFontSend},
    {"NEnt", MenuEnt, 4},
    {"mmFirmwreUpdate", MenuQIRADownload, 4},
    // MenuFile
    {"mmNew", BtnNew},
    {"mmOpen", BtnOpen},
    {"mmSave", BtnSave},
    {"mmSaveAs", BtnSaveAs, 4},
    {"mmUSBDrive", MenuCopyUSBDrive, 5},
    {"mmExit", BtnPClose, 4},
    // MenuEdit
    {"mmAdd", BtnAdd},
    {"mmDelete", BtnDelete},
    {"mmModify", BtnModify},
    {"mmCopy", BtnDupe},
    {"mmUp", BtnUp},
    {"mmDown", BtnDown},
    // MenuFormat
    {"mmText", BtnText},
    {"mmQualityText", BtnQualityText, 4},
    {"mmGraphic", BtnGrapic, 4},
    {"NBoardTime", MenuBoardTime, 4},
    {"NMeasure", MenuMeasure, 4},
    {"mmConverter", BtnConverter},
    // MenuOnline
    {"mmTransfer", BtnSpeedButtonSchTransfer, 4},
    {"mmQIRAShow", BtnSpeedButtonLEDScreen, 4},
    {"mmPowerOn", BtnPowerLEDOn},
    {"mmPowerOff", BtnPowerLEDOff},
    {"mmTimeSync", BtnSyncLED},
    {"mmQIRADownLoad", MenuQIRADownload, 4},
    // the information-text button
    {"BtnInfor", MenuBoardTime},
};

// Board, content, exit and schedule buttons.
const Caption kButtons[] = {
    {"SpeedButtonPreview", PanelName1},
    {"SpeedButtonSchTransfer", BtnSpeedButtonSchTransfer},
    {"SpeedButtonFileTransfer", BtnSpeedButtonFileTransfer},
    {"SpeedButtonLEDScreen", BtnSpeedButtonLEDScreen},
    {"BitBtnQIRASetup", BtnQIRASetup},
    {"BitBtnText", BtnText},
    {"BitBtnQualityText", BtnQualityText},
    {"BtnGrapic", BtnGrapic},
    {"BtnFrame", BtnConverter},
    {"BitBtnPClose", BtnPClose},
    {"BNew", BtnNew},
    {"BOpen", BtnOpen},
    {"BSave", BtnSave},
    {"BSaveAs", BtnSaveAs},
    {"BUp", BtnUp},
    {"BDown", BtnDown},
    {"BAdd", BtnAdd},
    {"BModify", BtnModify},
    {"BDelete", BtnDelete},
    {"BDupe", BtnDupe},
};

// Panel titles after PanelShowName, and the log button.
const Caption kPanels[] = {
    {"Panel10", PanelName3}, {"Panel4", MenuFormat},     {"Panel14", MenuOnline},     {"PanelSchName", PanelName6},
    {"Panel16", PanelName7}, {"pQIRAInfor", PanelName8}, {"BLogClear", BtnLogDelete},
};

const Caption kBoardList[] = {
    {"cbSelect", FormUserSetbtnCheck},     {"BGroupModify", FormUserSetbtnGroupName},
    {"btnConnect", FormComportButton3},    {"btnOpen", FormUserSetbtnOpen},
    {"btnSave", FormUserSetbtnSave},       {"btnSaveAs", FormUserSetbtnSaveAs},
    {"btnAdd", FormUserSetbtnAdd},         {"btnModify", FormUserSetbtnModify},
    {"btnDelete", FormUserSetbtnDelete},   {"btnDupe", FormUserSetbtnDupe},
    {"btnQIRSSet", FormUserSetbtnQIRSSet}, {"BConnect", FormComportButton5},
    {"BDisconnect", FormComportButton4},   {"btnCancel", MessageButton10},
};

// Panel colours: a dark frame over the board and content panes, a light one over the
// preview and the schedule.
const QColor kDarkPanel(0x41, 0x56, 0x55);
const QColor kLightPanel(0x7D, 0x9A, 0x9E);
const char* const kDarkPanels[] = {"pQIRAInfor", "Panel10", "Panel4", "Panel14", "Panel6"};
const char* const kLightPanels[] = {"PanelShowName", "PanelSchName", "Panel16"};

bool setCaption(QObject* o, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setText(text);
  } else if (auto* m = qobject_cast<QMenu*>(o)) {
    m->setTitle(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setText(text);
  } else if (auto* l = qobject_cast<QLabel*>(o)) {
    l->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    g->setTitle(text);
  } else {
    return false;
  }
  return true;
}

// Every object below root with the name, not looking into other windows (popup menus excepted).
void collectNamed(QObject* root, const QString& name, QList<QObject*>& found) {
  for (QObject* child : root->children()) {
    if (child->objectName() == name) found.append(child);
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
    collectNamed(child, name, found);
  }
}

QList<QObject*> findNamed(QObject* root, const QString& name) {
  QList<QObject*> found;
  if (root) collectNamed(root, name, found);
  return found;
}

void applyCaptions(QObject* root, const std::vector<QString>& table, std::span<const Caption> captions) {
  for (const Caption& c : captions)
    SetCaptionByName(root, QString::fromLatin1(c.control), table[c.slot] + QString(c.blanks, QLatin1Char(' ')));
}

void paintPanel(QObject* root, const char* name, const QColor& colour) {
  for (QObject* o : findNamed(root, QString::fromLatin1(name))) {
    if (auto* w = qobject_cast<QWidget*>(o)) {
      w->setAutoFillBackground(true);
      QPalette p = w->palette();
      p.setColor(QPalette::Window, colour);
      w->setPalette(p);
    }
  }
}

QWidget* findBoardListWindow(TFormMain* form) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String(kBoardListWindowName)) return w;
  }
  return form->findChild<QWidget*>(QLatin1String(kBoardListWindowName));
}

}  // namespace

bool SetCaptionByName(QObject* root, const QString& name, const QString& text) {
  bool any = false;
  for (QObject* o : findNamed(root, name)) any = setCaption(o, text) || any;
  return any;
}

void ApplyBoardListCaptions(QWidget* boardList, const TFormMain& form) {
  if (!boardList) return;
  const std::vector<QString>& table = form.Lang.LangTable;
  boardList->setWindowTitle(table[LangSlot::FormUserSetCaption]);
  applyCaptions(boardList, table, kBoardList);
}

void TFormMain::LoadLanguage(const QString& language) {
  const QString name = NormalizeLanguageName(language);
  const LangSet set = LangSetOf(name);
  const QString folder = LanguageFolder(Folders.AppDir + Folders.SysDir);
  {
    const IniFile ini(LanguageFilePath(folder, name));
    ReadLanguageTexts(ini, set, Lang.LangTable, Lang.FileTypeTexts);
  }
  Lang.LangTable[LangSlot::FormAboutLabel3] +=
      " " + VersionParts.value(0) + "." + VersionParts.value(1) + VersionParts.value(2);
  // The default file of the set is written when missing; it is read from the next load on.
  // A failed write is not reported: the built-in texts stay and the next load tries again.
  const QString defaultName = set == LangSet::Korean ? QStringLiteral("korea") : QStringLiteral("english");
  if (!LanguageFileExists(folder, defaultName)) WriteDefaultLanguageFile(folder, defaultName);
  ApplyLanguageTexts();
}

void TFormMain::ApplyLanguageTexts() {
  const std::vector<QString>& table = Lang.LangTable;
  const QString blanks4(4, QLatin1Char(' '));

  // Toolbar, popup menus and the information-text button.
  applyCaptions(this, table, kToolbar);
  FitToolbarButtons();  // the captions decide the buttons' widths
  applyCaptions(this, table, kMenuItems);
  SetCaptionByName(
      this, "NProgramSeting",
      table[Settings.User.FlagMultiComm == 2 ? LangSlot::MenuProgramSeting2 : LangSlot::MenuProgramSeting] + blanks4);

  // The board-list window, when it exists.
  ApplyBoardListCaptions(findBoardListWindow(this), *this);

  // Buttons, panel titles, the window title.
  applyCaptions(this, table, kButtons);
  SetCaptionByName(this, "PanelShowName",
                   table[LangSlot::PanelName1] + " - " + QString::number(Settings.Main.ModuleHeight) + " x " +
                       QString::number(Settings.Main.ModuleWidth));
  applyCaptions(this, table, kPanels);
  setWindowTitle(table[LangSlot::FormMainCaption] + " - [Ver " + VersionParts.value(0) + "." + VersionParts.value(1) +
                 VersionParts.value(2) + "]");

  // The name lists the schedule grid offers.
  for (int i = 0; i < static_cast<int>(Lang.FileTypeNames.size()); ++i)
    Lang.FileTypeNames[i] = AnsiText::decode(Lang.FileTypeTexts[i]);
  for (int i = 0; i < static_cast<int>(Lang.EffectNames.size()); ++i)
    Lang.EffectNames[i] = table[LangSlot::EffectType1 + i];
  for (int i = 0; i < static_cast<int>(Lang.DirectionNames.size()); ++i)
    Lang.DirectionNames[i] = table[LangSlot::DirType1 + i];
  for (int n = 1; n <= 10; ++n) Lang.GroupNameItems[n] = Lang.GroupNames[n];

  // A new schedule shows the new words; nothing is asked here.
  Run.SkipSavePrompt = 1;
  BNewClick();

  for (const char* name : kDarkPanels) paintPanel(this, name, kDarkPanel);
  for (const char* name : kLightPanels) paintPanel(this, name, kLightPanel);
}

QString TFormMain::LangText(const QString& key) const {
  const int slot = LangSlotOf(key);
  return slot >= 0 ? Lang.LangTable[slot] : QString();
}

bool ApplyLanguageChoice(TFormMain& form, const QString& language) {
  if (!form.ConfirmSaveSchedule()) return false;
  form.Settings.Main.Lang = language;
  form.LoadGroupNames();
  form.LoadLanguage(language);
  return true;
}
