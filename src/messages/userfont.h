#pragma once
// The user font the message dialog uploads: one 16 x 16 glyph of 32 bytes per file of the Sys
// folder whose name begins with "UserFont", back to back, cut into the link's file blocks.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace userfont {

constexpr int kGlyphSize = 32;

// The glyph files of the folder: files (no folders) whose names begin with "UserFont" in any
// case, sorted by name without regard to case; full paths. One listing serves count and lookup.
QStringList GlyphFiles(const QString& folder);

// The font image: the first 32 bytes of each file in order (a shorter file leaves zeros).
// Files are opened read-only. Nothing when a file cannot be read; *failed names it.
std::optional<QByteArray> FontImage(const QStringList& paths, QString* failed = nullptr);

// The image cut into blocks of blockSize bytes, the last one filled up with zeros.
std::vector<QByteArray> CutBlocks(const QByteArray& image, int blockSize);

}  // namespace userfont
