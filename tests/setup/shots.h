#pragma once
// Pictures of the setup dialogs in both languages, taken when ORVELKAM_SHOTS names a folder.
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "lang/langtexts.h"
#include "shell/tformmain.h"

namespace setuptest {

// The folder for the pictures; empty when none are wanted.
inline QString ShotFolder() { return QString::fromLocal8Bit(qgetenv("ORVELKAM_SHOTS")); }

// The language table filled with one set of built-in texts.
inline void UseBuiltInTexts(TFormMain& form, LangSet set) {
  for (const LangEntry& e : LangEntries())
    if (!e.isFileType() && e.builtIn(set)) form.Lang.LangTable[e.slot] = QString::fromUtf8(e.builtIn(set));
}

inline const char* LangTag(LangSet set) { return set == LangSet::Korean ? "ko" : "en"; }

// Shows the window, lets it paint, saves its picture as folder/name.png and hides it again.
inline bool SaveShot(QWidget& window, const QString& folder, const QString& name) {
  window.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
  const QPixmap shot = display ? window.screen()->grabWindow(window.winId()) : window.grab();
  window.hide();
  return shot.save(folder + "/" + name + ".png");
}

}  // namespace setuptest
