/*
 * Cuts paths at the last "/" or "\" and looks for the extension's dot only inside the file name;
 * every public helper goes through these two private positions.
 */
#include "textimage/filenames.h"

namespace FileNames {

namespace {
qsizetype nameStart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
  // A path with neither separator gives -1 + 1 = 0, so the whole path is the name.
  return std::max(slash, backslash) + 1;
}

// Position of the extension's dot, or -1.
qsizetype extensionDot(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // A dot in a folder does not count: "a.b/c" has no extension, so ChangeExtension appends to it.
  return dot >= nameStart(path) ? dot : -1;
}
}  // namespace

QString NamePart(const QString& path) { return path.mid(nameStart(path)); }

QString Extension(const QString& path) {
  const qsizetype dot = extensionDot(path);
  return dot < 0 ? QString() : path.mid(dot);
}

QString ChangeExtension(const QString& path, const QString& ext) {
  const qsizetype dot = extensionDot(path);
  return (dot < 0 ? path : path.left(dot)) + ext;
}

bool IsBareName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0) return false;
  }
  return true;
}

}  // namespace FileNames
