#pragma once
// The removable disks of the machine: USB sticks, memory cards and other block devices that the
// kernel marks removable or that hang off a USB bus. A disk counts once a file system of it (the
// whole disk or a partition) is mounted; a removable device with nothing mounted (an empty card
// reader, a stick not mounted yet) counts as a drive without a medium. Optical drives are not
// removable disks here.
#include <QString>

#include <vector>

namespace RemovableDrives {

struct Drive {
  QString Device;      // the block device's name: "sdb"
  QString MountPoint;  // empty: nothing of it is mounted (no medium)
  bool hasMedium() const { return !MountPoint.isEmpty(); }
};

// Where the system's tables are read (tests point them at fixture files and folders).
struct Sources {
  QString MountInfo = QStringLiteral("/proc/self/mountinfo");
  QString SysBlock = QStringLiteral("/sys/block");
};
void SetSources(const Sources& sources);
Sources CurrentSources();

// Every removable device: first those with a mounted file system, one entry per mount point in
// mount-point order, then those with nothing mounted, by device name.
std::vector<Drive> List();

// A mount point of /proc/self/mountinfo with its octal escapes ("\040" for a blank) undone.
QString UnescapeMountField(const QString& field);

}  // namespace RemovableDrives
