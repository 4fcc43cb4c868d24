#pragma once
// Sizes of the main window's design that the option layout and the resize rules work with.
//
// Every size is a Qt client size: the window's width is QMainWindow::width() (the frame
// belongs to the window manager). The rules were made for the outer size of a Windows frame;
// they are applied here unchanged to the client width, which with the splitter handles of
// this window keeps the schedule button panel at 745 pixels when the window snaps back.
namespace MainDesign {
constexpr int kWindowWidth = 885;   // client area at start
constexpr int kWindowHeight = 796;
constexpr int kToolbarHeight = 30;
constexpr int kToolButtonWidth = 80;
constexpr int kToolButtonHeight = 26;
constexpr int kCaptionHeight = 22;      // caption strips of the group panels
constexpr int kSplitterWidth = 3;
constexpr int kRightColumnMin = 126;    // PanelBitBtn
constexpr int kColumnButtonWidth = 122;
constexpr int kSchButtonPanelMin = 738;   // PanelSchButton narrower than this snaps the window
constexpr int kRightColumnReserve = 901;  // window width the right column's growth is measured from
constexpr int kWindowOverColumn = 748;    // window width beyond the right column after a snap
constexpr int kWindowMinWidth = kRightColumnMin + kWindowOverColumn;  // 874
constexpr int kPreviewMinHeight = 128;
constexpr int kSchButtonPanelHeight = 110;
constexpr int kSchButtonWidth = 130;
constexpr int kSchButtonHeight = 36;
constexpr int kSchButtonRow1 = 16;
constexpr int kSchButtonRow2 = 57;
constexpr int kLogPanelHeight = 100;
// The room the schedule keeps however large the board: caption strip, a few grid rows and
// the button panel.
constexpr int kScheduleMinHeight = kCaptionHeight + 150 + kSchButtonPanelHeight;
}  // namespace MainDesign

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>

class QWidget;

// Runs `rules` once more after any of the panels has been resized (their children are placed
// by hand, so they must follow every change of their own size, also the ones a splitter or
// the first show makes). The pass runs from the event loop, after the resizing is over.
// The watcher belongs to `owner`.
void RunOnResize(QObject* owner, std::initializer_list<QWidget*> panels, std::function<void()> rules);

// State of the layout passes (the resize rules move the window, which resizes it again).
struct LayoutState {
  bool InResize = false;
  // The screen area the window must stay in; empty: the available area of the window's screen.
  std::function<QRect()> ScreenArea;
  // A settings value the start-up replaced, logged in red after the start banner.
  QString SettingsNote;
};
