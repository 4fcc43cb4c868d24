/*
 * Resolves a picture row's stored name to a file in the folder. It gives the name itself when that
 * file exists, else the part after a spare kind's name and "-" when that file exists, else the
 * name unchanged.
 */
#include "schedule/picturefile.h"

#include <QFileInfo>
#include <QStringList>

#include "schedule/contentkindnames.h"
#include "schedule/schedulerow.h"
#include "textimage/filenames.h"

namespace {

bool IsFileIn(const QString& folder, const QString& name) {
  return FileNames::IsBareName(name) && QFileInfo(folder + QLatin1Char('/') + name).isFile();
}

// The names of the spare picture kinds a stored name may begin with.
QStringList SpareKindNames(std::span<const QString> fileTypeNames) {
  QStringList names;
  for (int k = ContentKind::FirstSpareImage; k < ContentKind::FirstInformation; ++k)
    names << ContentKindNames(fileTypeNames, k);
  names.removeDuplicates();
  return names;
}

}  // namespace

QString PictureFileName(const QString& contentName, std::span<const QString> fileTypeNames, const QString& folder) {
  if (contentName.isEmpty() || IsFileIn(folder, contentName)) return contentName;
  for (const QString& kindName : SpareKindNames(fileTypeNames)) {
    // The letter case must match exactly. For example, "Spare03-p.bmp" gives "p.bmp" when p.bmp is
    // in the folder.
    if (!contentName.startsWith(kindName + QLatin1Char('-'))) continue;
    const QString file = contentName.mid(kindName.size() + 1);
    if (IsFileIn(folder, file)) return file;
  }
  return contentName;
}
