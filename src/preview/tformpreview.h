#pragma once
// The preview window: plays one schedule item at a time on a simulated LED board.
//
// SetItemParams stores the item, ShowItem starts or stops it through the loader of its kind.
// A loader builds the item's whole LED picture on the stage (StageImage), resets the play
// state, draws the first step (StepFrame) and starts ImageTimer. Each ImageTimer tick is one
// StepFrame; when every zone has finished its transition DisplayTimer holds the picture for
// the stay time and then reports the end to the main window (WM_PREVIEWDONE), or RePlayTimer
// shows the item again while the main window's repeat count asks for it.
//
// The main window's handlers may stop or destroy this window inside its own timer handlers, so
// every handler checks itself again after a message to the main window, and the window is
// destroyed with deleteLater once its timers are stopped.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "preview/boardtext.h"
#include "platform/localclock.h"
#include "schedule/schedulerow.h"

class PreviewTimer;
class QTextDocument;
class TFormMain;

// The paint box: shows its picture, nothing else.
class PreviewPaintBox : public QWidget {
 public:
  explicit PreviewPaintBox(QWidget* parent);
  QImage Picture;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TFormPreview : public QWidget {
 public:
  TFormPreview(TFormMain& main, QWidget* owner);
  ~TFormPreview() override;

  // Stores a copy of the row to play; the board's last status reply may turn its kind into a
  // measurement or message kind.
  void SetItemParams(uint8_t fromSchedule, const ScheduleRow& row);
  // start 1 starts the stored item, 0 stops it; smallPanel 1 for the small-board preview.
  void ShowItem(uint8_t start, uint8_t smallPanel, int32_t panelKind);
  // 0 for n = 0, else a value in 0 … |n| − 1.
  static int32_t PreviewRandom(int32_t n);
  // The generator behind PreviewRandom (a non-negative integer per call); tests replace it.
  static std::function<uint32_t()> RandomSource;

  // Loaders: start nonzero starts the stored item, zero stops it.
  void LoadAnimationItem(uint8_t start);
  void LoadAnimationFrame(int offset);
  void LoadPictureItem(uint8_t start);
  void LoadTextImageItem(uint8_t start);
  // Measurement and message items (kinds 25 to 100) and time items (information items, kinds
  // 20 to 24).
  void LoadInfoItem(uint8_t start);
  void LoadTimeItem(uint8_t start);

  // One step of the current item; each ImageTimer tick.
  void StepFrame();
  void ImageTimerTimer();
  void DisplayTimerTimer();
  void RePlayTimerTimer();

  // Stops the timers and destroys the window once control returns to the event loop.
  void Dispose();

  // How messages reach the main window (sent, handled before the call returns).
  std::function<void(uint32_t message, intptr_t wParam, intptr_t lParam)> SendToMain;

  // --- controls ---
  PreviewPaintBox* PaintBox = nullptr;
  PreviewTimer* ImageTimer = nullptr;
  PreviewTimer* DisplayTimer = nullptr;
  PreviewTimer* RePlayTimer = nullptr;

  // --- play state ---
  uint8_t RowLoaded = 0;
  uint8_t FromMainWindow = 0;
  std::array<int32_t, 3> ZoneProgress{};
  int32_t PageWidth = 0;
  int32_t MainZoneHeight = 0, MainZoneWidth = 0;
  int32_t SideZoneHeight = 0, SideZoneWidth = 0;
  int32_t PanelKind = 0;
  int32_t TickInterval = 5;
  std::array<uint8_t, 3> ZoneDone{};
  uint8_t ReplayArmed = 0;
  int8_t ItemKind = 0;
  int8_t ItemEffect = 0, ItemDirection = 0;
  int32_t ItemSpeed = 0;
  int32_t HoldTime = 0;
  QString ContentFile;
  int32_t PageIndex = 0;
  int32_t LowerPageIndex = 1;
  int32_t ItemScreenKind = 0, ItemSideWidth = 0;
  uint8_t PageDue = 0;
  QString JpegExtension = QStringLiteral(".jpg");
  int32_t LastFrame = 0, FrameWidth = 0, FrameHeight = 0;
  uint8_t PageHoldActive = 0, PageHoldDone = 0;
  int32_t LowerHoldTime = 0;
  ScheduleRow ItemRow;
  // The stage: the item's whole LED picture, which the stepper copies to the paint box.
  QImage StageImage;
  bool StageBuilt = false;
  // The animation in play (the whole file) and where the last frame read ends.
  QByteArray AnimData;
  int64_t AnimReadPos = 0;
  // The equalizer's bar levels and flags, sized to the bar count.
  std::vector<int32_t> EqualizerLevels;
  std::vector<uint8_t> EqualizerFlags;

  // paged small text: a small-board text whose row asks for several pages is cut into pages of
  // 2 × SmallModuleWidth characters of its rich text, each drawn in a renderer of its own.
  // The text moves inside the program (never through the system clipboard). PageEdit is a
  // child of the preview; null while no such text plays.
  QTextDocument* PageEdit = nullptr;
  // PageStarts[k]: where the page after page k begins; one entry more per page shown.
  std::vector<int32_t> PageStarts;
  // The small board is as wide as the main board (it has no size of its own).
  int SmallModuleWidth() const;
  // Draws the page that begins at character `from` of PageEdit in a pane of paneSize pixels and
  // puts it, through the board's bit planes, on the stage. Returns where the next page begins.
  int32_t MakeSmallTextPage(int32_t from, QSize paneSize);
  // time items and text-image pages
  // The information layout of the time item in play, line 1 at 0 and line 2 at 1: the field
  // code, blank columns after it and colour (0 red, 1 green, 2 yellow) of each of six slots,
  // start column (8 pixels), row (16 pixels) and font of each line, and whether it is shown.
  std::array<uint8_t, 2> InfoLineShown{};
  std::array<std::array<int32_t, 6>, 2> InfoTokenCode{}, InfoTokenCount{}, InfoTokenColor{};
  std::array<int32_t, 2> InfoXPos{}, InfoYPos{}, InfoFont{};
  // Layout cursors of line 1 and line 2 of the page being built, in 8-pixel columns.
  int32_t CursorX = 0, CursorX2 = 0;
  // The local date and time that clock and date fields show: the program's clock, which tests
  // may drive; a test may also replace it for one preview.
  std::function<QDateTime()> LocalClock = [] { return ::LocalClock::Now(); };
  // Writes one clock, date, D-Day or sensor field (code 0 to 45, others draw nothing) with its
  // top-left corner at pixel (x, y) of the image in the colour and font (0 32-pixel, 1 16-pixel,
  // 2 16-pixel double width) and moves the cursor of the line (0 first, 1 second) past it.
  void DrawTimeField(QImage& image, const QColor& colour, int32_t x, int32_t y, int32_t code, int line, int32_t font);
  // Draws the fields of line 1 and, when shown, line 2 of the layout into the image.
  void DrawInfoLines(QImage& image);
  // ORs the analog clock's hands at the clock's time onto the image; nothing when the
  // display list or its hand animation cannot be used.
  void DrawAnalogClock(QImage& image, int32_t analogXPos);
  // A page that waits for the item's hold before it is built.
  void StartPageHold();
  // DisplayTimer's interval for a stay of `hold` units of unitMs: 10 ms for no stay; any value
  // a file holds gives a valid interval.
  static int32_t HoldInterval(int32_t hold, int32_t unitMs = 1000);
  // ImageTimer's interval for a transition of the item speed, effect and board effect speed:
  // 27 ms at speed 0, never under 2 ms, and valid for any value a file holds.
  static int32_t TransitionInterval(int32_t speed, int effect, int32_t effectSpeed);
  // The screen kind and side width of a text image, from the first 128 bytes of the layout file
  // beside its bitmap; false when the layout file cannot be read.
  static bool ReadLayoutKind(const QString& bitmapPath, int32_t& screenKind, int32_t& sideWidth);
  // A text image's bitmap (".bzp"), whole, as QImage::Format_RGB32: read as the Windows bitmap
  // the program writes, as the board data files read it, whatever else the file may hold; null
  // when it is missing or is no such bitmap.
  static QImage ReadTextImageBitmap(const QString& path);
  // The zones of a row of two or three panes: the side panes (the lower zone of a split
  // screen) beside the main zone, their transitions reset. s: screen pixels per LED.
  void SetUpPaneZones(int s);
  // --- information, measurement and message items ---
  // Draws glyph `glyph` of the board's user font (the file part of UserFontFileName, in the
  // font folder) at left, top of picture; nothing when the file or the glyph is missing.
  void DrawUserFontGlyph(QImage& picture, int glyph, int left, int top, const QColor& colour, int sizeCode);
  // The message in play as its loader laid it out, kept for the later pages: the server-text
  // buffers it came from may be refilled by a send meanwhile.
  boardtext::MessageText PageText;

 private:
  void ResetStepState();
  // Sets the hold, starts ImageTimer and draws the first step.
  void StartTimers(int holdMs);
  void StopTimers();
  void ReleaseStage();
  // Stops the timers and frees the stage and the equalizer tables.
  void StopItemPlay();
  // Quantises the stage's top-left paint area through the board's bit planes.
  void QuantiseStage(int mode);
  void PadStageToBoard();
  int PixelScaleOfBoard() const;
  void EndItem();
  // Ends an item whose file is there but cannot be played: a red log line names the file, the
  // board stays dark for the hold (holdMs, at least a second) and the item then ends as usual.
  void EndUnplayableItem(const QString& fileName, int holdMs);
  // A picture of the image folder as the board data files read it, its top-left part as large
  // as the paint area and the board: null when it cannot be used, and then (once per file) a
  // red log line says why.
  QImage ReadStagePicture(const QString& path);
  // The zone's end test at its progress; zone 0 to 2.
  bool ZoneEnds(int zone) const;
  // One zone's progress step; false when the tick ended there.
  bool ZoneProgressStep(int zone);
  void RenderEffect();
  void SetUpEqualizer();
  // Page steps of paged items (they arrive with the text items).
  void SmallTextPageStep();
  void TextImagePageStep();
  void MessagePageStep();
  void MeasurePageStep();

  TFormMain& main_;
  bool disposed_ = false;
  std::set<QString> reportedFiles_;  // unplayable files already named in the log
  int decoderId_ = 0;
};
