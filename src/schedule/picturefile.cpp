#include "schedule/picturefile.h"

#include <QFileInfo>
#include <QStringList>

#include "lang/langtexts.h"
#include "platform/texttrim.h"
#include "schedule/schedulerow.h"
#include "textimage/filenames.h"

namespace {

bool IsFileIn(const QString& folder, const QString& name) {
  return FileNames::IsBareName(name) && QFileInfo(folder + QLatin1Char('/') + name).isFile();
}

// The names of the spare picture kinds a stored name may begin with.
QStringList SpareKindNames(std::span<const QString> fileTypeNames) {
  QStringList names;
  for (int k = ContentKind::FirstSpareImage; k < ContentKind::FirstInformation && size_t(k) < fileTypeNames.size(); ++k)
    names << TrimRightBlanks(fileTypeNames[size_t(k)]);
  for (const LangEntry& e : LangEntries()) {
    if (!e.isFileType() || !ContentKind::IsPicture(e.fileTypeIndex()) || e.fileTypeIndex() < ContentKind::FirstSpareImage)
      continue;
    for (LangSet set : {LangSet::Korean, LangSet::English})
      if (const char* text = e.builtIn(set)) names << TrimRightBlanks(QString::fromUtf8(text));
  }
  names.removeAll(QString());
  names.removeDuplicates();
  return names;
}

}  // namespace

QString PictureFileName(const QString& contentName, std::span<const QString> fileTypeNames, const QString& folder) {
  if (contentName.isEmpty() || IsFileIn(folder, contentName)) return contentName;
  for (const QString& kindName : SpareKindNames(fileTypeNames)) {
    if (!contentName.startsWith(kindName + QLatin1Char('-'))) continue;
    const QString file = contentName.mid(kindName.size() + 1);
    if (IsFileIn(folder, file)) return file;
  }
  return contentName;
}
