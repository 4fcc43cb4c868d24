/*
 * Joins the UserFont glyph files of a folder into one zero-filled image of kGlyphSize bytes per
 * glyph and cuts it into fixed-size blocks; GlyphFiles feeds FontImage, whose image feeds
 * CutBlocks.
 */
#include "messages/userfont.h"

#include <QDir>
#include <QFile>

namespace userfont {

// Hidden files count, names sort case-insensitively, and the prefix match ignores case.
QStringList GlyphFiles(const QString& folder) {
  QDir dir(folder);
  QStringList out;
  const QStringList names =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names)
    if (name.startsWith(QLatin1String("UserFont"), Qt::CaseInsensitive)) out << dir.filePath(name);
  return out;
}

std::optional<QByteArray> FontImage(const QStringList& paths, QString* failed) {
  // A file shorter than kGlyphSize leaves the rest of its slot zero.
  QByteArray image(static_cast<qsizetype>(paths.size()) * kGlyphSize, '\0');
  for (qsizetype i = 0; i < paths.size(); ++i) {
    QFile f(paths[i]);
    if (!f.open(QIODevice::ReadOnly)) {
      if (failed) *failed = paths[i];
      return std::nullopt;
    }
    const QByteArray glyph = f.read(kGlyphSize);
    if (f.error() != QFileDevice::NoError) {
      if (failed) *failed = paths[i];
      return std::nullopt;
    }
    std::copy(glyph.begin(), glyph.end(), image.begin() + i * kGlyphSize);
  }
  return image;
}

std::vector<QByteArray> CutBlocks(const QByteArray& image, int blockSize) {
  std::vector<QByteArray> blocks;
  if (blockSize <= 0) return blocks;
  // The last block is zero-padded: 10 bytes with blockSize 4 give blocks of 4, 4 and 2 plus 2
  // zeros.
  for (qsizetype from = 0; from < image.size(); from += blockSize) {
    QByteArray block = image.mid(from, blockSize);
    block.append(blockSize - block.size(), '\0');
    blocks.push_back(block);
  }
  return blocks;
}

}  // namespace userfont
