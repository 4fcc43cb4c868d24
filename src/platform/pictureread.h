#pragma once
// Pictures of the image folder as the board data build, the preview and the import read them:
// a JPEG when the name ends in ".jpg" (any case), else a Windows bitmap; one size rule
// (platform/picturesize.h) and one account of why a picture cannot be used.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/picturesize.h"

namespace PictureRead {

// The size the picture's header declares, checked as for reading; nothing, and why in *fault,
// when the file is missing, cannot be read, is damaged or is over the size rule.
std::optional<QSize> Size(const QString& path, PictureFault* fault = nullptr);

// The top-left part of the picture, at most `most` pixels each way (PictureSize::Whole for the
// whole picture), as QImage::Format_RGB32: the same pixels as the whole picture has there, at
// the memory of the part.
std::optional<QImage> Part(const QString& path, QSize most, PictureFault* fault = nullptr);

// What the user is told about the picture `fileName` that cannot be used: "<name> <noFileText>"
// for a missing file, "<name> <cantReadText>" for one that cannot be read or is damaged, and
// for one over the size rule two lines with its size and the rule.
QStringList FaultLines(const QString& fileName, const PictureFault& fault, bool korean, const QString& noFileText,
                       const QString& cantReadText);

}  // namespace PictureRead
