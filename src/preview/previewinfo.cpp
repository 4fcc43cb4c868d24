// The preview's loader of the texts the board renders itself (measurement blocks, normal and
// emergency messages) and their page steps.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

#include "boardfiles/effectcodes.h"
#include "messages/rawbytegroup.h"
#include "messages/textmessage.h"
#include "platform/ansitext.h"
#include "platform/pictureread.h"
#include "platform/texttrim.h"
#include "preview/boardtext.h"
#include "preview/ledpainter.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "schedule/contentkindnames.h"
#include "servertext/serverconvert.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

namespace {

// The face the board's texts are drawn in.
QString BoardTextFace(const TFormMain& main) {
  return main.Settings.Main.Lang == QLatin1String("eng") ? QStringLiteral("Microsoft Sans Serif")
                                                         : QStringLiteral("바탕체");
}

// The text in code page 949; a character that has none is left out.
QByteArray Cp949Of(const QString& text) {
  if (const auto bytes = AnsiText::encode(text)) return *bytes;
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    if (const auto bytes = AnsiText::encode(text.mid(i, length))) out += *bytes;
    i += length - 1;
  }
  return out;
}

QByteArray TrimRightBytes(const QByteArray& bytes) {
  qsizetype n = bytes.size();
  while (n > 0 && uint8_t(bytes.at(n - 1)) <= 32) --n;
  return bytes.left(n);
}

// The board's user font file: only its file part counts, looked for in the font folder.
QByteArray UserFontBytes(const TFormMain& main) {
  const QString name = FileNames::NamePart(main.Settings.Main.ASCIIFontFileName[2].trimmed());
  if (!FileNames::IsBareName(name)) return {};
  QFile file(main.Folders.AppDir + main.Folders.FontDir + QLatin1Char('/') + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The background picture of a measurement item: the file named after the kind's name and one
// separator character, in the picture folder (the kind's name in the language in use, or its
// name and "-" in a built-in one), read as far as the stage of `size` shows it. Null when there
// is none or it cannot be used.
QImage MeasurementBackground(const TFormMain& main, int kind, const QString& contentName, QSize size) {
  const auto& names = main.Lang.FileTypeNames;
  QString file = TextAfterKindName(names, kind, contentName).value_or(QString());
  if (file.isEmpty()) {
    const QString kindName = kind >= 0 && size_t(kind) < names.size() ? names[size_t(kind)] : QString();
    if (!contentName.startsWith(kindName) || contentName.size() <= kindName.size() + 1) return {};
    file = contentName.mid(kindName.size() + 1);
  }
  if (!FileNames::IsBareName(file)) return {};
  const QString path = main.Folders.AppDir + main.Folders.ImageDir + QLatin1Char('/') + file;
  if (!QFileInfo(path).isFile()) return {};
  return PictureRead::Part(path, size).value_or(QImage());
}

// A black picture of size with the background's top-left part (clip) at 0, 0.
QImage BlackPicture(const QSize& size, const QImage& background = QImage(), const QRect& clip = QRect()) {
  QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  picture.fill(Qt::black);
  if (!background.isNull()) {
    QPainter p(&picture);
    if (!clip.isNull()) p.setClipRect(clip);
    p.drawImage(0, 0, background);
  }
  return picture;
}

// The four values of the measurement backup file become the first-row texts of blocks 1 to 4;
// a value that does not lie wholly in the file leaves its text as it is.
void ReadMeasurementBackup(TFormMain& main) {
  const bool second = main.cbSign && main.cbSign->currentIndex() == 1;
  const QString path = main.Folders.AppDir + main.Folders.SysDir +
                       (second ? QStringLiteral("/BackupData2.dat") : QStringLiteral("/BackupData.dat"));
  if (!QFileInfo(path).isFile()) return;
  const QByteArray text = servertext::TrimRightControls(servertext::ReadTextFile(path));
  for (int v = 0; v < 4; ++v) {
    if (v * 7 + 6 > text.size()) break;
    main.Settings.MsgInfo.Row[size_t(v)].Field[0].Data = AnsiText::decode(text.mid(v * 7, 6));
  }
}

// The three rows of a measurement block, each from its own cell and row, without wrapping.
void DrawMeasurementBlock(QImage& stage, const MeasurementRowSettings& block, const QString& face) {
  for (const MeasurementField& row : block.Field) {
    const QByteArray bytes = Cp949Of(row.Data);
    const QColor colour = boardtext::LedColourOfCode(uint8_t(row.Color));
    int cursor = 0;
    for (qsizetype i = 0; i < bytes.size();) {
      const uint8_t first = uint8_t(bytes.at(i));
      const int length = first >= 0x80 && i + 1 < bytes.size() ? 2 : 1;
      const int w = boardtext::CellsOf(first, row.Font);
      const QRect rect((row.XPos + cursor) * 8, row.YPos * 16, w * 8, boardtext::LineHeightOf(row.Font));
      DrawGlyph(AnsiText::decode(bytes.mid(i, length)), stage, rect, face, colour, row.Font != 0 ? 1 : 0, 2);
      cursor += w;
      i += length;
    }
  }
}

// The width and height in modules of the board a server text is made for.
std::pair<int, int> ServerTextBoardSize(const TFormMain& main) {
  if (main.Settings.User.FlagMultiComm != 1) return {main.Settings.Main.ModuleWidth, main.Settings.Main.ModuleHeight};
  const int index = main.cbSign ? main.cbSign->currentIndex() : -1;
  const BoardRecord& record = main.BoardTable[index >= 0 && index < main.Run.BoardCount ? size_t(index) : 0];
  return {textmsg::ReadNumber(record.widthText(), 0), textmsg::ReadNumber(record.heightText(), 0)};
}

enum class PageGate { End, Hold, Build };

// What a message or measurement page step does first: end the item after the last page, or
// hold the page in view for the stay time before the next one is built.
PageGate OpenPage(TFormPreview& f) {
  if (f.PageIndex >= f.ItemRow.Zones[0].Pages) {
    f.ZoneProgress[0] = 1;
    return PageGate::End;
  }
  if (f.HoldTime > 0 && f.PageHoldDone == 0) {
    f.StartPageHold();
    return PageGate::Hold;
  }
  f.PageDue = 0;
  f.ZoneProgress[0] = 1;
  f.ZoneDone[0] = 0;
  return PageGate::Build;
}

}  // namespace

void TFormPreview::DrawUserFontGlyph(QImage& picture, int glyph, int left, int top, const QColor& colour,
                                     int sizeCode) {
  boardtext::DrawUserFontGlyph(picture, UserFontBytes(main_), glyph, left, top, colour, sizeCode);
}

void TFormPreview::LoadInfoItem(uint8_t start) {
  if (start == 0) {
    StopItemPlay();
    PageText = {};
    return;
  }
  const MainSection& m = main_.Settings.Main;
  const EntInfoSection& e = main_.Settings.EntInfo;
  const int s = PixelScaleOfBoard();
  const int kind = ItemKind;
  const QString face = BoardTextFace(main_);
  QImage stage;
  int side = 0;  // modules of a left part that becomes zone 2
  PageText = {};

  if (kind >= 25 && kind <= 49) {
    stage = BlackPicture(PaintBox->size(), MeasurementBackground(main_, kind, ContentFile, PaintBox->size()));
    ReadMeasurementBackup(main_);
    if (kind <= 32) DrawMeasurementBlock(stage, main_.Settings.MsgInfo.Row[size_t(kind - 25)], face);
  } else {
    stage = BlackPicture(PaintBox->size());
    boardtext::MessageText& t = PageText;
    t.ModuleWidth = m.ModuleWidth;
    t.ModuleHeight = m.ModuleHeight;
    bool laidOut = true;
    int pages = -1;  // -1: as many as the layout walks through
    if (kind == 100 || FromMainWindow == 0) {
      const bool emergency = kind == 100;
      const DecodedEffect mainEffect =
          DecodeEffectCode(textmsg::MessageEffectCode(emergency ? e.FrameMEffect : e.FrameMEffect2));
      ItemEffect = mainEffect.Effect;
      ItemDirection = mainEffect.Direction;
      ApplyDecodedEffect(ItemRow, 1,
                         DecodeEffectCode(textmsg::MessageEffectCode(emergency ? e.FrameLREffect : e.FrameDEffect2)));
      ItemSpeed = textmsg::ReadNumber(emergency ? e.FrameSpeed : e.FrameSpeed2, 20);
      // The emergency message's stay is set in half seconds.
      HoldTime = emergency ? textmsg::ReadNumber(e.FrameDelay, 2) / 2 : textmsg::ReadNumber(e.FrameDelay2, 2);
      t.Bytes = rawbytes::RawBytesOf(Cp949Of(TrimRightBlanks(emergency ? e.EntData : e.EntData2)));
      t.ColourCodes = boardtext::ColourCodesOfText(Cp949Of(emergency ? e.EntColor : e.EntColor2));
      t.Kind = boardtext::Layout::Full;
      t.MainSize = emergency ? e.FontSize1 : e.FontSize21;
      t.LeftSize = emergency ? e.FontSize2 : e.FontSize22;
      t.Variable = emergency ? e.Vriable : e.Vriable2;
      t.LeftModules = emergency ? e.LModuleCnt : e.LModuleCnt2;
      t.FirstRow = emergency ? e.YStartNum : e.YStartNum2;
      side = std::max(0, t.LeftModules);
      if (!emergency) {
        // The normal message counts its pages by its length: one board width of cells each.
        const int64_t cells = int64_t(t.Bytes.size()) * (boardtext::IsWideSize(t.MainSize) ? 2 : 1);
        const int64_t perPage = int64_t(m.ModuleWidth) * 2;
        pages = perPage > 0 ? int((cells + perPage - 1) / perPage) : 1;
      }
    } else {
      // A schedule's normal message: the server text converted for the chosen board.
      const bool boardList = main_.Settings.User.FlagMultiComm == 1;
      const int selected = main_.cbSign ? main_.cbSign->currentIndex() : -1;
      const int board = boardList && selected >= 0 && selected < main_.Run.BoardCount ? selected : 0;
      side = std::max(0, e.LModuleCnt2);
      if (main_.BuildServerMessages(1, board, kind - 50)) {
        const MessageSendRecord& area = main_.Link.NormalMessage;
        const DecodedEffect mainEffect = DecodeEffectCode(area.Header[textmsg::HdrMainEffect]);
        ItemEffect = mainEffect.Effect;
        ItemDirection = mainEffect.Direction;
        ItemSpeed = area.Header[textmsg::HdrSpeed];
        HoldTime = area.Header[textmsg::HdrHold];
        const auto [w, h] = ServerTextBoardSize(main_);
        const int n = int(std::clamp<int64_t>(int64_t(w) * h * 2, 0, 1 << 20));
        t.Bytes = rawbytes::RawBytesOf(TrimRightBytes(area.Data.left(n)));
        t.ColourCodes = area.Colors.left(n);
        t.Kind = boardtext::Layout::Simple;
      } else {
        laidOut = false;
        pages = 1;
      }
    }
    if (laidOut) {
      const boardtext::LaidOutText layout = boardtext::LayOut(t);
      boardtext::DrawPage(stage, t, layout, 0, face, UserFontBytes(main_));
      ItemRow.Zones[0].Pages = pages < 0 ? layout.Pages : pages;
    } else {
      ItemRow.Zones[0].Pages = pages;
    }
  }

  StageImage = stage;
  QuantiseStage(25);
  ResetStepState();
  const bool message = kind >= 50;
  if (message && side > 0) {
    ItemRow.PaneCount = 2;
    ItemRow.SideWidth = side;
  }
  // The page and zone steps read the split from the item's layout fields.
  ItemScreenKind = ItemRow.PaneCount;
  ItemSideWidth = ItemRow.SideWidth;
  if (ItemRow.PaneCount == 2) {
    ZoneProgress[1] = 1;
    ZoneDone[1] = 0;
    MainZoneWidth = PaintBox->width() - ItemRow.SideWidth * 16 * s;
    SideZoneWidth = ItemRow.SideWidth * 16 * s;
  } else {
    ZoneDone[1] = 1;
  }
  ZoneDone[2] = 1;

  TickInterval = TransitionInterval(ItemSpeed, ItemEffect, main_.Settings.Bright.EffectSpeed);
  if (ItemEffect == 7) SetUpEqualizer();
  StartTimers(HoldInterval(HoldTime));
}

void TFormPreview::MessagePageStep() {
  const PageGate gate = OpenPage(*this);
  if (gate == PageGate::End) EndItem();
  if (gate != PageGate::Build) return;
  QImage page = BlackPicture(PaintBox->size());
  boardtext::DrawPage(page, PageText, boardtext::LayOut(PageText), PageIndex, BoardTextFace(main_),
                      UserFontBytes(main_));
  StageImage = page;
  QuantiseStage(50);
  PageHoldDone = 0;
}

void TFormPreview::MeasurePageStep() {
  const PageGate gate = OpenPage(*this);
  if (gate == PageGate::End) EndItem();
  if (gate != PageGate::Build) return;
  // Every page shows the top-left board area of the background picture.
  const MainSection& m = main_.Settings.Main;
  const QRect board(0, 0, m.ModuleWidth * 16, m.ModuleHeight * 16);
  StageImage =
      BlackPicture(PaintBox->size(), MeasurementBackground(main_, ItemKind, ContentFile, PaintBox->size()), board);
  QuantiseStage(25);
  PageHoldDone = 0;
}
