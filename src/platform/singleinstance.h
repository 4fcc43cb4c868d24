#pragma once
// The program's single-instance guard: a named lock file in the user's runtime folder.
// A lock left behind by a copy that died is taken over.
#include <QString>

#include <memory>

class QLockFile;

class SingleInstance {
 public:
  explicit SingleInstance(const QString& name);
  ~SingleInstance();
  // True when this process now holds the lock; false when another running copy holds it.
  bool acquire();
  void release();
  QString lockPath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};
