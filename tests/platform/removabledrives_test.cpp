// Removable disks found from a mount table and a block-device tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/removabledrives.h"

namespace {

// Makes the parent folder first, everything before the last slash. A failed open ends only this
// helper, and the calling test goes on.
void put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(path.section('/', 0, -2));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class RemovableDrivesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path();
    // The current sources are kept and restored in TearDown, so the real mount table and block
    // tree are used again after each test.
    saved = RemovableDrives::CurrentSources();
    RemovableDrives::SetSources({root + "/mountinfo", root + "/block"});
  }
  void TearDown() override { RemovableDrives::SetSources(saved); }
  // A disk with its device number and optional partitions.
  void disk(const QString& name, const QString& number, const QByteArray& removable, const QStringList& parts = {},
            const QByteArray& type = "0") {
    // Writes the dev, removable and device/type files under block/<name>, and for each partition a
    // numbered subfolder such as sdb/sdb1 with its dev and partition files.
    put(root + "/block/" + name + "/dev", number.toLatin1() + "\n");
    put(root + "/block/" + name + "/removable", removable + "\n");
    put(root + "/block/" + name + "/device/type", type + "\n");
    for (int i = 0; i < parts.size(); ++i) {
      put(root + "/block/" + name + "/" + name + QString::number(i + 1) + "/dev", parts[i].toLatin1() + "\n");
      put(root + "/block/" + name + "/" + name + QString::number(i + 1) + "/partition", QByteArray::number(i + 1));
    }
  }
  QTemporaryDir dir;
  QString root;
  RemovableDrives::Sources saved;
};

TEST_F(RemovableDrivesTest, MountedRemovableFileSystemsInMountPointOrder) {
  disk("sda", "8:0", "0", {"8:1"});                // the fixed system disk
  disk("sdb", "8:16", "1", {"8:17"});              // a stick, partition mounted
  disk("sdc", "8:32", "1");                        // a card mounted whole
  disk("sdd", "8:48", "1");                        // an empty card reader
  disk("sr0", "11:0", "1", {}, "5");               // an optical drive
  put(root + "/mountinfo",
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 8:17 / /media/op/Z\\040stick rw,nosuid shared:2 - vfat /dev/sdb1 rw\n"
      "41 22 8:32 / /media/op/CARD rw,nosuid shared:3 - vfat /dev/sdc rw\n"
      "42 22 11:0 / /media/op/DISC ro shared:4 - iso9660 /dev/sr0 ro\n");
  // The fixed disk is left out because of its removable flag, and sr0 is left out though removable
  // and mounted. Mounted drives come in mount-point order, CARD before Z stick, with the unmounted
  // reader last and without a medium. The table's 8:17 is matched to sdb's partition, so that
  // drive is reported as sdb.
  const auto drives = RemovableDrives::List();
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].MountPoint, "/media/op/CARD");
  EXPECT_EQ(drives[0].Device, "sdc");
  EXPECT_EQ(drives[1].MountPoint, "/media/op/Z stick");
  EXPECT_EQ(drives[1].Device, "sdb");
  EXPECT_EQ(drives[2].Device, "sdd");
  EXPECT_FALSE(drives[2].hasMedium());
}

TEST_F(RemovableDrivesTest, NothingRemovableAndMissingTables) {
  // With neither a mount table nor a block tree, the list is simply empty.
  EXPECT_TRUE(RemovableDrives::List().empty());
  disk("sda", "8:0", "0", {"8:1"});
  put(root + "/mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
  EXPECT_TRUE(RemovableDrives::List().empty());
}

TEST_F(RemovableDrivesTest, UnescapingMountPoints) {
  // Three-digit octal escapes become their characters: \040 a space, \011 a tab and \134 a
  // backslash. A shorter escape such as \04 is left as written.
  EXPECT_EQ(RemovableDrives::UnescapeMountField("/a\\040b\\011c\\134d"), "/a b\tc\\d");
  EXPECT_EQ(RemovableDrives::UnescapeMountField("/plain\\04"), "/plain\\04");
}

}  // namespace
