#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {
QString runtimeFolder() {
  // Tests name their own folder so that parallel runs don't meet.
  QString dir = qEnvironmentVariable("ORVELKAM_RUNTIME_DIR");
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  return dir;
}
}  // namespace

SingleInstance::SingleInstance(const QString& name) {
  QString file = name;
  file.replace(QLatin1Char('/'), QLatin1Char('_'));
  path_ = runtimeFolder() + QLatin1Char('/') + file + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::acquire() {
  lock_ = std::make_unique<QLockFile>(path_);
  lock_->setStaleLockTime(0);  // a lock of a dead process is recognised by its pid
  if (lock_->tryLock(0)) return true;
  if (lock_->error() == QLockFile::LockFailedError) {
    // removeStaleLockFile only removes a lock whose process is gone.
    if (lock_->removeStaleLockFile() && lock_->tryLock(0)) return true;
  }
  lock_.reset();
  return false;
}

void SingleInstance::release() {
  if (lock_) {
    lock_->unlock();
    lock_.reset();
  }
}
