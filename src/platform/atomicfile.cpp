#include "platform/atomicfile.h"

#include <QSaveFile>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
  if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString());
  file.cancelWriting();
  return false;
}

}  // namespace AtomicFile
