/*
 * Finds removable disks by joining two kernel tables: the mount table, which maps "major:minor"
 * device numbers to mount points, and the block-device folder, which gives each disk's own device
 * number and its partitions' numbers. List reads both paths from the shared Sources value, so
 * SetSources must be called before List to take effect. Each disk that passes isRemovableDisk is
 * matched against every mount line. Disks with no match are appended after the sorted mounted
 * entries.
 */
#include "platform/removabledrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace RemovableDrives {
namespace {

Sources& sources() {
  // A function-local static built on first use, so the defaults hold until SetSources replaces
  // them.
  static Sources s;
  return s;
}

QString readLine(const QString& path) {
  QFile file(path);
  // A missing or unreadable attribute gives an empty string, which matches neither "5" nor "1" and
  // adds no device number.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLatin1(file.readLine()).trimmed();
}

// A removable disk: marked so by the kernel, or attached through USB (some USB disks call
// themselves fixed). CD and DVD drives (SCSI type 5, "sr" devices) are left out.
bool isRemovableDisk(const QString& blockFolder, const QString& name) {
  if (name.startsWith(QLatin1String("sr")) || name.startsWith(QLatin1String("loop")) ||
      name.startsWith(QLatin1String("ram")))
    return false;
  if (readLine(blockFolder + "/device/type") == QLatin1String("5")) return false;
  if (readLine(blockFolder + "/removable") == QLatin1String("1")) return true;
  // Resolving the block entry's link gives its device path, which holds "/usb" for a disk on a USB
  // bus.
  const QString real = QFileInfo(blockFolder).canonicalFilePath();
  return real.contains(QLatin1String("/usb"));
}

// "major:minor" of the disk and of each of its partitions.
QSet<QString> deviceNumbers(const QString& blockFolder) {
  QSet<QString> numbers;
  const QString own = readLine(blockFolder + "/dev");
  if (!own.isEmpty()) numbers.insert(own);
  const QDir dir(blockFolder);
  for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString number = readLine(blockFolder + "/" + entry + "/dev");
    // Only subfolders with a "partition" file count as partitions.
    if (!number.isEmpty() && QFileInfo::exists(blockFolder + "/" + entry + "/partition")) numbers.insert(number);
  }
  return numbers;
}

}  // namespace

void SetSources(const Sources& s) { sources() = s; }
Sources CurrentSources() { return sources(); }

QString UnescapeMountField(const QString& field) {
  QString out;
  out.reserve(field.size());
  for (int i = 0; i < field.size(); ++i) {
    // "\040" becomes a blank; a backslash without three following octal digits is copied as is.
    if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += QChar(code);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<Drive> List() {
  const Sources s = sources();
  // Mounted file systems by device number, in the order of the table.
  struct Mount {
    QString number;
    QString point;
  };
  std::vector<Mount> mounts;
  {
    QFile file(s.MountInfo);
    if (file.open(QIODevice::ReadOnly)) {
      const QList<QByteArray> lines = file.readAll().split('\n');
      for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // The third field is "major:minor" and the fifth is the escaped mount point. Short lines,
        // such as the empty one after the last newline, are skipped.
        if (fields.size() < 5) continue;
        mounts.push_back({QString::fromLatin1(fields[2]), UnescapeMountField(QString::fromUtf8(fields[4]))});
      }
    }
  }

  std::vector<Drive> mounted, empty;
  const QDir block(s.SysBlock);
  for (const QString& name : block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
    const QString folder = s.SysBlock + "/" + name;
    if (!isRemovableDisk(folder, name)) continue;
    const QSet<QString> numbers = deviceNumbers(folder);
    bool any = false;
    for (const Mount& m : mounts) {
      if (!numbers.contains(m.number)) continue;
      // The first drive to claim a mount point keeps it, so one point yields one entry.
      if (std::any_of(mounted.begin(), mounted.end(), [&](const Drive& d) { return d.MountPoint == m.point; }))
        continue;
      mounted.push_back({name, m.point});
      any = true;
    }
    if (!any) empty.push_back({name, QString()});
  }
  std::sort(mounted.begin(), mounted.end(),
            [](const Drive& a, const Drive& b) { return a.MountPoint < b.MountPoint; });
  // Sorting before the append keeps the drives with nothing mounted last and in name order.
  mounted.insert(mounted.end(), empty.begin(), empty.end());
  return mounted;
}

}  // namespace RemovableDrives
