#pragma once
// Writing a whole file so that it is replaced at once: the bytes go to a temporary file beside
// it, which is then renamed over the old one. A failure is reported and leaves the old file.
#include <QByteArray>
#include <QString>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace AtomicFile
