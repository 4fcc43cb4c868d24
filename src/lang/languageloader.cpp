// Language file loading and caption application.
#include "shell/tformmain.h"

void TFormMain::LoadLanguage(const QString& language) {
  Q_UNUSED(language);
  // The text table comes with the language files; until then the name lists follow the
  // group names and the captions stay as built.
  ApplyLanguageTexts();
}

void TFormMain::ApplyLanguageTexts() {
  for (int n = 1; n <= 10; ++n) Lang.GroupNameItems[n] = Lang.GroupNames[n];
  const QString version = VersionParts.value(0) + "." + VersionParts.value(1) + VersionParts.value(2);
  setWindowTitle(LangText("FormMainCaption") + " - [Ver " + version + "]");
  Run.SkipSavePrompt = 1;
  BNewClick();
}

QString TFormMain::LangText(const QString& key) const {
  Q_UNUSED(key);
  return QString();
}
