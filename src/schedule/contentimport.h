#pragma once
// The content import of the schedule grid: a kind picked in the Contents Name column fills the
// current row (and, for several files, rows inserted below it) with the chosen content, its
// default cells and its ScheduleTable kind and name. The pieces here need no window; the
// import itself runs in TFormMain::ImportContent.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "schedule/schedulegrid.h"

// The default cells a filled row gets besides its Contents Name.
enum class ImportCellSet {
  Picture,    // zone 1 in use, the others not used, the default stay time
  TextImage,  // zone 1 in use, zone n in use when the image has n panes or more
  Animation,  // every zone not used, stay time "0"
  Message,    // the same texts as an animation
};

// The cells of a set as (column, cell) pairs by the grid layout: the zones' effect and
// direction, the speed, the stay time and, when the layout has it, the empty display window.
// Columns 0 and 1 are never among them.
std::vector<std::pair<int, GridCell>> ImportDefaultCells(const ScheduleGridLayout& layout,
                                                         const ScheduleVocabulary& vocabulary, ImportCellSet set,
                                                         int paneCount, const QString& speedText,
                                                         const QString& stayTimeText);

// What a chosen file is taken for, by its extension (any letter case).
enum class ImportFileType { Picture, Animation, TextImage, Other };
// In the text-image and picture dialogs ".bmp" and ".jpg" are pictures, ".ovl" and ".orvel"
// animations and everything else a text image. In the animation dialog ".ovl", ".orvel" and
// ".frm" are animations and everything else Other.
ImportFileType ImportFileTypeOf(const QString& path, bool animationDialog);

// The file dialog's filters from a filter text of "description|patterns" pairs, patterns
// separated by ";": "Text File (*.lag)|*.lag|All files (*.*)|*.lag;*.bmp" gives
// {"Text File (*.lag)", "All files (*.lag *.bmp)"}.
QStringList ImportDialogFilters(const QString& pairs);

// Pages a text image adds to the schedule by its layout record: one for the split screen kinds
// and for a record without pages, else its page count.
int TextImagePagesOf(int screenKind, int pages);

// Why a Contents Name cannot be stored: "" when it can, else the language key of the reason
// (Message29 for a character without a code page 949 form, Message52 for more than 100 bytes).
QString ContentNameRefusal(const QString& contentText);

// What an import of `kind` writes into the record of the row it fills: the kind and the
// Contents Name text in code page 949, cut to 100 bytes. The rest of the record stays.
void SetImportedContent(ScheduleRow& record, int kind, const QString& contentText);

class TFormMain;
// Imports content of `kind` into the grid's current row, as a pick of that kind in the
// Contents Name column does.
void ImportContentKind(TFormMain& form, int kind);
