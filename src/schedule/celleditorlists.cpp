/*
 * Builds what the schedule grid's in-place cell editor offers: the choice list for each column
 * role, whether the editor may open, and its width. MainCellEditorSettings copies the main
 * window's settings into a CellEditorSettings value, which the choice functions read. The effect
 * list for a zone is narrowed by the limit flags and the row's screen kind. RowScreenKind reads
 * that screen kind from the layout file beside a text image, and the direction list depends on
 * what the zone's effect cell holds. CellEditorWidth sizes the editor from the list built for it.
 */
#include "schedule/celleditorlists.h"

#include <algorithm>

#include "platform/ansitext.h"
#include "schedule/contentkindnames.h"
#include "schedule/effectrules.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

CellEditorSettings MainCellEditorSettings() {
  CellEditorSettings s;
  // Without a main window, the CellEditorSettings defaults are returned unchanged.
  if (!FormMain) return s;
  const UserSection& u = FormMain->Settings.User;
  // The user section keeps the four counts in the order file types, measurement, message,
  // information, which is not the order of the struct's fields.
  s.FileTypeCount = u.FileTypeCount[0];
  s.MeasFileCount = u.FileTypeCount[1];
  s.MessageCount = u.FileTypeCount[2];
  s.InfoFileCount = u.FileTypeCount[3];
  s.SendInforImage = FormMain->Settings.Main.SendInforImage;
  s.QIDRType = FormMain->Settings.Main.QIDRType;
  s.FlagMultiComm = u.FlagMultiComm;
  s.LimitHoriEffect = u.FlagLimitHoriEffect != 0;
  s.LimitVertEffect = u.FlagLimitVertEffect != 0;
  s.TextFolder = FormMain->Folders.AppDir + FormMain->Folders.TextDir;
  return s;
}

EditorKeys EditorKeysOf(const ScheduleGridLayout& layout, int column) {
  switch (layout.column(column).Role) {
    case ColumnRole::Direction:
    case ColumnRole::StayTime: return EditorKeys::Direction;
    // Speed takes the effect keys only in a two-zone layout; in any other layout it takes the
    // direction keys, like Direction and StayTime.
    case ColumnRole::Speed: return layout.ZoneCount == 2 ? EditorKeys::Effect : EditorKeys::Direction;
    default: return EditorKeys::Effect;
  }
}

namespace {

// An index outside the name list gives an empty caption, so an item is still made with its value.
QString entry(const std::vector<QString>& names, int i) {
  return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : QString();
}

// The extension of a Contents Name: from its last "." on, trailing blanks removed, lower case.
QString contentExtension(const QString& contentName) {
  // For example, "News.LAG  " gives ".lag". A name with no "." gives an empty extension.
  const QString t = TrimRightBlanks(contentName);
  const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? t.mid(dot).toLower() : QString();
}

bool isAnimation(const QString& ext) { return ext == QLatin1String(".ovl") || ext == QLatin1String(".orvel"); }

bool isSplitScreen(std::optional<int> screenKind) { return screenKind && IsVerticalScreenKind(*screenKind); }

int effectOf(const ScheduleVocabulary& v, const GridCell& cell) {
  const int e = EffectOfCell(v, cell);
  // Any value outside 0 to kEffectKindCount-1 becomes -1, which matches no EffectKind case in
  // DirectionChoices.
  return e >= 0 && e < kEffectKindCount ? e : -1;
}

int ansiLength(const QString& text) {
  const auto bytes = AnsiText::encode(text);
  // A text with no code page form is measured by its UTF-8 byte count instead.
  return static_cast<int>(bytes ? bytes->size() : text.toUtf8().size());
}

}  // namespace

bool ContentNameIsBlank(const QString& contentName) {
  // Only the empty text and exactly one blank count; two blanks do not.
  return contentName.isEmpty() || contentName == QLatin1String(" ");
}

bool CellShowsZoneNotInUse(const ScheduleVocabulary& v, const GridCell& cell, bool directionCell) {
  const QString text = TrimRightBlanks(cell.Text);
  // An empty NoEffectText matches nothing, so no cell then counts as a zone not in use.
  if (v.NoEffectText.isEmpty() || text != v.NoEffectText) return false;
  // The text alone does not tell: in English the direction None reads like a zone not in use.
  const GridCell trimmed{text, cell.Value};
  // The trimmed text and the stored value are parsed again; only a result below zero means the
  // text stands for -1 rather than a real effect or direction.
  return (directionCell ? DirectionOfCell(v, trimmed) : EffectOfCell(v, trimmed)) < 0;
}

std::vector<EditorItem> ContentKindChoices(const ScheduleVocabulary& v, const CellEditorSettings& s) {
  std::vector<EditorItem> items;
  for (int k = 0; k < ContentKind::Count; ++k) {
    // MiddleText and SmallText are never offered. SendInforImage of 1 or more drops every kind
    // from FirstSpareImage on. Video needs a nonzero QIDRType and a FlagMultiComm other than 2.
    if (k == ContentKind::MiddleText || k == ContentKind::SmallText) continue;
    if (s.SendInforImage >= 1 && k >= ContentKind::FirstSpareImage) continue;
    if (k == ContentKind::VideoImage && !(s.QIDRType != 0 && s.FlagMultiComm != 2)) continue;
    // With the default counts (5, 3, 0, 1), this offers kinds 0–4, 20–22 and 50, before the
    // filters above remove any of them.
    const bool offered = (s.FileTypeCount > 0 && k < s.FileTypeCount) ||
                         (s.InfoFileCount > 0 && k >= 20 && k < 20 + s.InfoFileCount) ||
                         (s.MeasFileCount > 0 && k >= 25 && k < 25 + s.MeasFileCount) ||
                         (s.MessageCount > 0 && k >= 50 && k < 50 + s.MessageCount);
    if (offered) items.push_back({entry(v.FileTypeNames, k), k});
  }
  return items;
}

std::vector<EditorItem> EffectChoices(const ScheduleVocabulary& v, const CellEditorSettings& s, int zone,
                                      std::optional<int> screenKind) {
  // With both limits set, Shift stays only in zone 2.
  const bool bothLimits = s.LimitHoriEffect && s.LimitVertEffect;
  std::vector<EditorItem> items;
  for (int e = 0; e < kEffectKindCount; ++e) {
    bool offered = false;
    switch (static_cast<EffectKind>(e)) {
      case EffectKind::NoEffect:
      case EffectKind::Wipe:
      case EffectKind::Blind:
      case EffectKind::Curtain:
      case EffectKind::Blink: offered = true; break;
      case EffectKind::Random:
        // Random needs zone 0, a FlagMultiComm other than 1, and neither limit set.
        offered = zone == 0 && s.FlagMultiComm != 1 && !s.LimitHoriEffect && !s.LimitVertEffect;
        break;
      case EffectKind::Shift: offered = zone == 2 || !bothLimits; break;
      case EffectKind::Equalizer:
      // Equalizer and Scroll, like Cover and Zoom below, are never listed.
      case EffectKind::Scroll: offered = false; break;
      case EffectKind::Test: offered = zone == 0; break;
      case EffectKind::Cover:
      case EffectKind::Zoom: break;
    }
    // A vertical screen kind narrows zones 0 and 1 here. For example, Blind and Curtain drop out
    // while Shift, if already offered, stays.
    if (offered && zone < 2 && isSplitScreen(screenKind)) {
      const auto k = static_cast<EffectKind>(e);
      offered = k == EffectKind::NoEffect || k == EffectKind::Shift || k == EffectKind::Wipe || k == EffectKind::Blink;
    }
    if (offered) items.push_back({entry(v.EffectNames, e), e});
  }
  return items;
}

std::vector<EditorItem> DirectionChoices(const ScheduleVocabulary& v, const CellEditorSettings& s, int zone,
                                         const GridCell& effectCell, std::optional<int> screenKind) {
  using D = EffectDirection;
  const int effect = effectOf(v, effectCell);
  std::vector<D> dirs;
  auto range = [&](D first, D last) {
    for (int d = static_cast<int>(first); d <= static_cast<int>(last); ++d) dirs.push_back(static_cast<D>(d));
  };
  const auto kind = static_cast<EffectKind>(effect);
  // "Fade" is compared as raw text, before the value, so such a cell gets only NoDir. An effect of
  // -1 falls through to the last branch.
  if (effectCell.Text == QLatin1String("Fade") || kind == EffectKind::Random || kind == EffectKind::Equalizer) {
    dirs = {D::NoDir};
  } else if (kind == EffectKind::NoEffect) {
    dirs = {D::None, D::ClearNone};
  } else if (kind == EffectKind::Blink) {
    dirs = {D::NoDir, D::Reverse, D::Red, D::Green};
  } else if (kind == EffectKind::Curtain) {
    dirs = {D::HoriSide, D::HoriCenter, D::VertSide, D::VertCenter};
  } else if (kind == EffectKind::Test && zone == 0) {
    dirs = {D::Up, D::Down, D::Left, D::Right};
  } else {
    // The ranges rely on EffectDirection running contiguously from Up to ClearRight. Only zone 0,
    // or zone 1 on a split screen, gets the directions before ClearUp.
    if (zone == 0 || (zone == 1 && isSplitScreen(screenKind))) range(D::Up, D::ClearRight);
    else range(D::ClearUp, D::ClearRight);
    // For Shift in zones 0 and 1, each limit removes its four directions, both plain and clear.
    if (kind == EffectKind::Shift && zone < 2) {
      auto drop = [&](std::initializer_list<D> gone) {
        dirs.erase(std::remove_if(dirs.begin(), dirs.end(),
                                  [&](D d) { return std::find(gone.begin(), gone.end(), d) != gone.end(); }),
                   dirs.end());
      };
      if (s.LimitHoriEffect) drop({D::Left, D::Right, D::ClearLeft, D::ClearRight});
      if (s.LimitVertEffect) drop({D::Up, D::Down, D::ClearUp, D::ClearDown});
    }
  }
  std::vector<EditorItem> items;
  // The value is the direction's enum number, and the caption is the name at that same index.
  for (D d : dirs) items.push_back({entry(v.DirectionNames, static_cast<int>(d)), static_cast<int>(d)});
  return items;
}

std::vector<EditorItem> SpeedChoices(const ScheduleVocabulary& v) {
  std::vector<EditorItem> items;
  // The stored value is the number itself; SpeedText only supplies the caption.
  for (int speed : {0, 2, 4, 6, 8, 10, 15, 20, 30, 40, 50, 60, 80, 100, 150, 200, 250})
    items.push_back({SpeedText(v, speed), speed});
  return items;
}

std::vector<EditorItem> StayTimeChoices() {
  std::vector<EditorItem> items;
  // The values are seconds from 0 up to 32400; IntervalText formats each one as its caption.
  for (int seconds : {0, 2, 4, 8, 10, 15, 20, 30, 40, 60, 90, 120, 180, 300, 600, 1800, 3600, 10800, 18000, 32400})
    items.push_back({IntervalText(seconds), seconds});
  return items;
}

std::optional<int> RowScreenKind(const ScheduleVocabulary& v, const QString& contentName, const QString& textFolder,
                                 bool stripKindPrefix) {
  QString name = TrimRightBlanks(contentName);
  const QString ext = contentExtension(name);
  // Names of any other type, such as pictures, give no screen kind, which EffectChoices treats as
  // not split.
  if (ext != QLatin1String(".lag") && ext != QLatin1String(".bzp")) return std::nullopt;
  if (stripKindPrefix) {
    // A name with no code page form keeps its prefix and goes on unchanged.
    if (const auto bytes = AnsiText::encode(name)) {
      std::optional<QByteArray> rest;
      // The kind names of the language in use first, then the built-in ones.
      const auto sets = ContentKindNameSets(v.FileTypeNames);
      for (size_t s = 0; s < sets.size(); ++s) {
        const std::span<const QString> names = sets[s];
        const auto kindName = [&names](int k) {
          return AnsiText::encode(size_t(k) < names.size() ? names[size_t(k)] : QString());
        };
        // The first information kind whose name plus "-" starts the bytes wins. For example,
        // "X-a.bzp", where X is a kind name, leaves "a.bzp".
        for (int k = ContentKind::FirstInformation; k < ContentKind::FirstMessage && !rest; ++k) {
          const auto prefix = kindName(k);
          if (prefix && !prefix->isEmpty() && bytes->startsWith(*prefix + '-')) rest = bytes->mid(prefix->size() + 1);
        }
        // A built-in language's message name stands only alone (NamesMessageKind): it leaves
        // no file name, so only the language in use strips one.
        for (int k = ContentKind::FirstMessage; k < ContentKind::Count && !rest && s == kLanguageInUseNames; ++k) {
          const auto prefix = kindName(k);
          if (!prefix || prefix->isEmpty() || !bytes->startsWith(*prefix)) continue;
          // The kind name is followed by one character (one or two bytes).
          const int after = static_cast<int>(prefix->size());
          // The one character after the message name takes charLength bytes. If the name fills the
          // whole text, nothing is left.
          rest = bytes->mid(after < bytes->size() ? after + AnsiText::charLength(*bytes, after) : after);
        }
        // The first set that matches ends the search, so the language in use takes precedence over
        // the built-in names.
        if (rest) break;
      }
      if (rest) name = AnsiText::decode(*rest);
    }
  }
  if (!FileNames::IsBareName(name)) return std::nullopt;  // a folder part names no file of the text folder
  const auto layout =
      ReadTextImageLayout(textFolder + QLatin1Char('/') + FileNames::ChangeExtension(name, QStringLiteral(".rbc")));
  if (!layout) return std::nullopt;
  return layout->ScreenKind;
}

bool CellEditorRefused(const ScheduleVocabulary& v, const GridColumn& column, const QString& contentName,
                       const GridCell& cell, const GridCell& zone1Effect) {
  const bool blank = ContentNameIsBlank(contentName);
  const QString ext = contentExtension(contentName);
  const int scroll = static_cast<int>(EffectKind::Scroll);
  switch (column.Role) {
    case ColumnRole::Effect:
      // Zone 0 effects refuse a Scroll cell. Later zones refuse ".bmp" rows instead.
      if (column.Zone == 0)
        return blank || isAnimation(ext) || CellShowsZoneNotInUse(v, cell, false) || effectOf(v, cell) == scroll;
      return blank || isAnimation(ext) || ext == QLatin1String(".bmp") || CellShowsZoneNotInUse(v, cell, false);
    case ColumnRole::Direction:
      // The zone 0 direction does not check for a blank name. It checks the row's zone 1 effect
      // cell for Scroll.
      if (column.Zone == 0)
        return isAnimation(ext) || CellShowsZoneNotInUse(v, cell, true) || effectOf(v, zone1Effect) == scroll;
      return blank || isAnimation(ext) || ext == QLatin1String(".bmp") || CellShowsZoneNotInUse(v, cell, true);
    case ColumnRole::Speed:
    // Speed and stay time open for any name that is not blank.
    case ColumnRole::StayTime: return blank;
    default: return false;
  }
}

int CellEditorWidth(const GridColumn& column, int zoneCount, const std::vector<EditorItem>& items, int columnWidth,
                    int contentColumnWidth) {
  constexpr int kFontSize = 10;
  int longest = 0;
  for (const EditorItem& item : items) longest = std::max(longest, ansiLength(item.Text));
  // For example, a longest caption of 6 bytes gives 60, so Speed is max(contentColumnWidth − 10,
  // 65).
  const int byText = kFontSize * longest;
  switch (column.Role) {
    case ColumnRole::Speed: return std::max(contentColumnWidth - 10, byText + 5);
    // The stay-time margin is 10 with at most one zone, 5 otherwise.
    case ColumnRole::StayTime: return std::max(contentColumnWidth - 10, byText + (zoneCount <= 1 ? 10 : 5));
    default: return std::max(columnWidth, byText + 15);
  }
}
