#pragma once
// The file of a picture row. Kind 3 and the spare picture kinds 5 to 19 name their picture by
// its bare file name, whatever the kind: the save takes such a row's kind from the extension
// (kind 3), the board treats them alike, and a bare name does not depend on the language.
//
// Earlier imports named a spare kind's picture after the kind ("Spare03-p.bmp"), and schedules
// saved since hold that name on a row of kind 3. Such a name still finds its picture.
#include <QString>

#include <span>

// The bare name of the file a picture row shows from `folder`: the content name as it stands
// when a file of that name exists or when the name is not a spare kind's name (in the language
// in use, or in either built-in language), "-" and a file name; else that file name, when such
// a file exists. A name that finds no file is given back as it stands.
QString PictureFileName(const QString& contentName, std::span<const QString> fileTypeNames, const QString& folder);
