#pragma once
// What the in-place editor of a schedule grid cell offers: the list of each column's role,
// narrowed by the settings and by the row's contents, the refusals that keep it shut, its
// first shown value and its width. Plain logic: the main window hands in its settings.
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "schedule/schedulecells.h"
#include "schedule/schedulegrid.h"

// One offered entry: its caption and the value a commit stores with it.
struct EditorItem {
  QString Text;
  int Value = 0;
  bool operator==(const EditorItem&) const = default;
};

// The settings the lists depend on.
struct CellEditorSettings {
  // FileTypeCount, InfoFileCount, MeasFileCount, MessageCount
  int32_t FileTypeCount = 5;
  int32_t InfoFileCount = 3;
  int32_t MeasFileCount = 0;
  int32_t MessageCount = 1;
  int32_t SendInforImage = 0;
  int32_t QIDRType = 1;
  int32_t FlagMultiComm = 0;
  bool LimitHoriEffect = false;
  bool LimitVertEffect = false;
  QString TextFolder;  // where the text images' layout files are
};

// The main window's settings and text folder.
CellEditorSettings MainCellEditorSettings();

// Which key handler an editor carries: the effect keys commit the chosen text, the direction
// keys a direction its effect allows.
enum class EditorKeys { Effect, Direction };
EditorKeys EditorKeysOf(const ScheduleGridLayout& layout, int column);

// The content kinds offered in the Contents Name column, value = kind.
std::vector<EditorItem> ContentKindChoices(const ScheduleVocabulary& vocabulary, const CellEditorSettings& settings);
// The effects of a zone (0-2), value = EffectKind. A screen kind of 4 or 5 (a vertically split
// text image) narrows zones 1 and 2 to NoEffect, Shift, Wipe and Blink.
std::vector<EditorItem> EffectChoices(const ScheduleVocabulary& vocabulary, const CellEditorSettings& settings,
                                      int zone, std::optional<int> screenKind);
// The directions of a zone whose effect cell holds effectCell, value = EffectDirection.
std::vector<EditorItem> DirectionChoices(const ScheduleVocabulary& vocabulary, const CellEditorSettings& settings,
                                         int zone, const GridCell& effectCell, std::optional<int> screenKind);
// The 17 speeds, fastest first, value = speed.
std::vector<EditorItem> SpeedChoices(const ScheduleVocabulary& vocabulary);
// The 20 stay times, value = seconds.
std::vector<EditorItem> StayTimeChoices();

// The screen kind of a row's text image, from the layout file beside it in the text folder:
// only for a ".lag" or ".bzp" content name. With stripKindPrefix an information item's kind
// name and "-", in the language in use or a built-in one, or a message kind's name of the
// language in use and one character, is taken off first. None when the layout cannot be read.
std::optional<int> RowScreenKind(const ScheduleVocabulary& vocabulary, const QString& contentName,
                                 const QString& textFolder, bool stripKindPrefix);

// True when the editor of column may not open. contentName is the row's Contents Name text,
// cell the edited cell and zone1Effect the row's zone 1 effect cell.
bool CellEditorRefused(const ScheduleVocabulary& vocabulary, const GridColumn& column, const QString& contentName,
                       const GridCell& cell, const GridCell& zone1Effect);

// The editor's width: the larger of the column's own candidate and the font size (10) times
// the longest caption in code page 949 bytes plus a margin.
int CellEditorWidth(const GridColumn& column, int zoneCount, const std::vector<EditorItem>& items, int columnWidth,
                    int contentColumnWidth);

// True when a Contents Name text counts as blank: empty or a single blank.
bool ContentNameIsBlank(const QString& contentName);
// True when the cell shows a zone not in use: the NoEffect text standing for the value -1.
bool CellShowsZoneNotInUse(const ScheduleVocabulary& vocabulary, const GridCell& cell, bool directionCell);
