#pragma once
// The information-text dialog: the operator lays out the three information texts (two lines
// of six tokens each, fonts, positions, the analog clock) and the D-Day date, watches one of
// them on a simulated board, and sends all three layouts and the D-Day date to the boards.
// Every choice lives in the main window's "TimeSet" and "D-Day" settings fields; the dialog
// stores them at every preview toggle and send, and its opener writes the settings file.
#include <QDate>
#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>

#include "shell/settings.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
struct ScheduleRow;
class TFormMain;

// The item the live preview plays for information text timeType + 1 (never stored): kind
// 20 + timeType, zone 1 with effect 0, direction 0, speed 20 and a stay of one second,
// played once.
ScheduleRow InfoPreviewItem(int32_t timeType);

class TFormTimeSet : public QDialog {
  Q_OBJECT

 public:
  // The constructor builds the window and its captions; FormCreate then fills the lists and
  // selects the stored settings.
  TFormTimeSet(TFormMain& main, QWidget* owner);
  ~TFormTimeSet() override;

  void FormCreate();

  // --- handlers ---
  void DataSendClick();
  void BitBtnOkClick();
  void ShowInfoPreview();
  void SpeedButtonPreviewClick();
  // The release fallback of the preview button: a first left release only arms it; it toggles
  // only while no click has been seen.
  void SpeedButtonPreviewMouseUp(Qt::MouseButton button);
  void SpeedButtonPreviewMouseMove();
  // n: the information text, 1..3.
  void cbFirstlineClick(int n);
  void cbSecondlineClick(int n);
  void cbTimeTypeChange();
  void cbMonthChange(QObject* sender);
  // Stops a running preview (the board size of a board-list preview is put back first); the
  // close always goes ahead.
  bool FormCloseQuery();

  // The list positions of the three information texts, -1 for a list without a selection.
  std::array<InfoLayoutSettings, 3> Selections() const;
  // Stores the page and every list into the TimeSet fields (a list without a selection keeps
  // its stored value) and the D-Day date from the three texts, taking the fallback's year,
  // month or day for a text that is no number.
  void StoreDialog(const QDate& fallback);

  // The token texts the lists offer (46 or 37).
  const QStringList& TokenTexts() const { return tokenTexts_; }

  // --- state ---
  uint8_t PreviewOn = 0;
  uint8_t PreviewClickSeen = 0;
  uint8_t PreviewMouseUpSeen = 0;
  int32_t SavedModuleWidth = 0;
  int32_t SavedModuleHeight = 0;

  // --- controls (object names are the design names; n = 1..3 at index n - 1, k = 1..6 at k - 1) ---
  QTabWidget* pcInfor = nullptr;
  std::array<QWidget*, 3> tsInfor{};
  std::array<QFrame*, 3> TntGroupBox{};
  std::array<QComboBox*, 3> cbAnalog{}, cbAnalogXPos{};
  std::array<QGroupBox*, 3> gbLine1{}, gbLine2{};
  std::array<QComboBox*, 3> cbFirstXPos{}, cbFirstYPos{}, cbFirstFont{};
  std::array<QComboBox*, 3> cbSecondXPos{}, cbSecondYPos{}, cbSecondFont{};
  using SlotLists = std::array<std::array<QComboBox*, 6>, 3>;
  SlotLists cbFirstCode{}, cbFirstColor{}, cbFirstCount{};
  SlotLists cbSecondCode{}, cbSecondColor{}, cbSecondCount{};
  std::array<QCheckBox*, 3> cbFirstline{}, cbSecondline{};
  QLabel* TeLabel2 = nullptr;
  QComboBox* cbYear = nullptr;
  QLabel* laYear = nullptr;
  QComboBox* cbMonth = nullptr;
  QLabel* laMonth = nullptr;
  QComboBox* cbDay = nullptr;
  QLabel* laDay = nullptr;
  QToolButton* SpeedButtonPreview = nullptr;
  QLabel* Label25 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton* DataSend = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QFrame* PBoardSide = nullptr;
  QFrame* PanelPreMain = nullptr;
  QFrame* PanelBoard = nullptr;
  QFrame* PanelMidBoard = nullptr;
  QFrame* PanelSmlBoard = nullptr;
  QLabel* TeLabel1 = nullptr;
  QComboBox* cbTimeType = nullptr;
  QLabel* TeLabel3 = nullptr;
  QComboBox* cbInforType = nullptr;

  // A list or label by its composed design name: stem, then n, then k when k is not 0
  // ("cbFirstCode", 2, 3 is cbFirstCode23).
  QComboBox* ListByName(const QString& stem, int n, int k = 0) const;
  QLabel* LabelByName(const QString& stem, int n, int m) const;

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPage(int n);
  // Every list of information text i + 1 with the settings field it stands for; byNumber marks
  // the X and Y lists, whose entries are found by their text.
  template <typename Fn>
  void ForEachList(size_t i, InfoLayoutSettings& l, Fn fn) const;
  void BuildLineGroup(int n, int line, QGroupBox* group);
  // The live preview's window: started on the given item inside PanelBoard (kept in the main
  // window's first preview slot), or stopped and destroyed (with allThree the middle and
  // small board previews too). They stay empty until the preview window arrives; the panel
  // then stays black.
  void StartPreviewForm(const ScheduleRow& item);
  void StopPreviewForms(bool allThree);
  // One target of a send: the layout, and after an answer the D-Day date.
  void SendLayoutTo(bool isTcp, uint8_t address, const QString& prefix, const QString& logText,
                    const QByteArray& layout, const QByteArray& dday);
  void UpdateParamFile(const QByteArray& layout);
  void TogglePreview();

  TFormMain& main_;
  QStringList tokenTexts_;
};
