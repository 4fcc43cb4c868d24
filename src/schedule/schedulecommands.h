#pragma once
// The schedule document's commands: wiring of buttons, menu items, the popup menu and the grid,
// the file dialogs of Open and Save As, and the page walk that prices the rows.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TFormMain;
class QTableWidget;

// Connects the schedule buttons, menu items, popup menu and grid events to their handlers and
// sets the grid up (row 0 and column 0 fixed, no typing into cells).
void ConnectScheduleCommands(TFormMain& form);
// The grid's key, mouse and current-cell events (part of ConnectScheduleCommands).
void ConnectScheduleGrid(TFormMain& form);

// ---- file dialogs of Open and Save As
struct ScheduleFileRequest {
  bool Save = false;
  QString Title;
  QString Folder;        // the initial folder
  QString ProposedName;  // a file name or a full path
  QStringList Filters;   // "Schedule File (*.sch)", ...
  int FilterIndex = 1;   // 1-based
  QString DefaultSuffix;
  bool Multiple = false;  // several existing files may be chosen at once
};
struct ScheduleFileChoice {
  QString Path;         // empty: cancelled
  int FilterIndex = 1;  // 1-based, the filter chosen
  QStringList Paths;    // every chosen file, in the dialog's order, when several may be chosen
};
using ScheduleFileResponder = std::function<ScheduleFileChoice(const ScheduleFileRequest&)>;
// While a responder is set every schedule file dialog goes to it (tests).
void SetScheduleFileResponder(ScheduleFileResponder responder);
ScheduleFileResponder CurrentScheduleFileResponder();
ScheduleFileChoice AskScheduleFile(TFormMain& form, const ScheduleFileRequest& request);

// The caption of PanelSchName for the schedule in the grid: "Playlist Setup (a.sch)".
QString ScheduleNameCaption(const TFormMain& form);
// True when the Contents Name cell of a grid row is empty or a single blank.
bool ContentCellIsBlank(const QTableWidget& grid, int row);
// The file Save writes when the schedule's name agrees with LastSchName: the schedule folder's
// file of that name, or with SendInforImage set the display list that SendInforImageFlags
// chooses (else the current schedule file).
QString ScheduleSaveTarget(const TFormMain& form);

// ---- the page walk
enum class PageWalk {
  OtherRows,       // CountSchedulePages: every row but the current one; ".bzp" backgrounds by layout
  AddCheck,        // before a row is added
  DuplicateCheck,  // before a row is duplicated: animations are not opened
  Recount,         // after a delete or duplicate
};
// Prices the grid's rows in display pages by the kinds in ScheduleTable. AddCheck and Recount
// set VideoFrameTotal to the frames of the animation rows, OtherRows adds them to it,
// DuplicateCheck leaves it alone. A missing or unreadable animation adds no frames and later
// rows still count.
int WalkSchedulePages(TFormMain& form, PageWalk walk);
// Pages of a text image by its layout file (".rbc"): 1 for the split screen kinds 4 and 5, for a
// layout without pages or when the layout cannot be read, else its page count.
int TextImageLayoutPages(const QString& layoutPath);
// Animation frames of a file: its size div ModuleWidth x ModuleHeight x 64; 0 when it is missing,
// unreadable or the board has no size.
int AnimationFrames(const QString& path, int moduleWidth, int moduleHeight);

// Row 0 and column 0 of the grid are fixed: not selectable, drawn like a header.
void MarkFixedCell(QTableWidget& grid, int row, int column);
// Writes the row number into column 0 of a grid row as a fixed cell.
void SetRowNumberCell(QTableWidget& grid, int row, int number);
