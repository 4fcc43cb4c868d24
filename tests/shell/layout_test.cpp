// The main window's option layout, its resize rules and its message map.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "platform/tick.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace {

bool shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

class LayoutTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    testenv::ProgramFolderTest::SetUp();
    form = std::make_unique<TFormMain>();
    form->FormCreate();
    form->show();
    settle();
  }
  void TearDown() override {
    form->CloseWithoutAsking();
    form.reset();
    testenv::ProgramFolderTest::TearDown();
  }
  void settle() {
    for (int i = 0; i < 5; ++i) ProcessMessages();
  }
  std::unique_ptr<TFormMain> form;
};

// Every visible control of a panel keeps clear of its visible siblings and inside its parent.
void expectNoOverlap(const QWidget* parent) {
  QList<const QWidget*> children;
  for (const QObject* o : parent->children())
    if (auto* w = qobject_cast<const QWidget*>(o); w && !w->isWindow() && shown(w) && !qobject_cast<const QSplitterHandle*>(w))
      children.append(w);
  for (int i = 0; i < children.size(); ++i) {
    const QWidget* a = children[i];
    EXPECT_TRUE(parent->rect().contains(a->geometry()))
        << a->objectName().toStdString() << " leaves " << parent->objectName().toStdString();
    for (int j = i + 1; j < children.size(); ++j) {
      const QWidget* b = children[j];
      EXPECT_FALSE(a->geometry().intersects(b->geometry()))
          << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString() << " in "
          << parent->objectName().toStdString();
    }
    expectNoOverlap(a);
  }
}

TEST_F(LayoutTest, DefaultWindowShowsEveryControlWithoutOverlap) {
  EXPECT_EQ(form->width(), 885);
  EXPECT_EQ(form->height(), 796);
  EXPECT_EQ(form->ToolbarMain->height(), 30);
  EXPECT_EQ(form->PanelBitBtn->width(), 126);
  for (QWidget* w : std::initializer_list<QWidget*>{
           form->NFile, form->NEdit, form->NOption, form->NFormat, form->NOnline, form->NQuality, form->NHelp,
           form->BitBtnPClose, form->SpeedButtonSchTransfer, form->SpeedButtonPreview, form->BitBtnQIRASetup,
           form->BitBtnText, form->BitBtnQualityText, form->BtnGrapic, form->BtnInfor, form->BNew, form->BOpen,
           form->BUp, form->BAdd, form->BDelete, form->BLogClear, form->BSave, form->BSaveAs, form->BDown,
           form->BModify, form->BDupe, form->StringGrid, form->RichEditLog, form->PBoardSide, form->PanelShowName,
           form->PanelSchName})
    EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
  expectNoOverlap(form.get());

  // Under a real display (Xvfb) the screen's own pixels; offscreen the window's rendering.
  if (const QByteArray file = qgetenv("ORVELKAM_SCREENSHOT"); !file.isEmpty()) {
    // Until the language texts come, the buttons show their names so that the picture tells them apart.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
      if (b->text().isEmpty()) b->setText(b->objectName());
    settle();
    const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QPixmap shot = display ? form->screen()->grabWindow(form->winId()) : form->grab();
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(file)));
  }
}

struct OptionCase {
  const char* name;
  int flagMultiComm, showQiraAddress, moduleWidth, showFormAni, showQiraView, serverDataSetup, qidrType;
  // expectations
  bool sign, address, quality, infor, frame, ledScreen;
  bool show;
  int panel3, frameTop, panelControl, previewTop, setupTop, formWidth;
};

TEST_F(LayoutTest, OptionSettingsDecideVisibilityAndPlaces) {
  const OptionCase cases[] = {
      // name          FMC addr  MW ani view srv typ  sign  addr   qual   infor  frame  led    show   P3  frm  PC  prv  set FW
      {"single",         0, 1,   6, 1, 1, 1, 1,   false, true,  true,  true,  true,  true,  true,  343, 279, 316, 186, 248, 2},
      {"board list",     1, 1,   6, 1, 1, 1, 1,   true,  false, true,  true,  true,  true,  true,  343, 279, 316, 186, 248, 2},
      {"divided",        2, 0,   6, 1, 1, 1, 1,   false, false, false, false, true,  true,  true,  217, 153, 316, 186, 248, 2},
      {"wide board",     0, 0,  33, 1, 0, 0, 1,   false, false, false, true,  true,  false, false, 280, 216, 250, 122, 184, 2},
      {"32 wide",        0, 0,  32, 0, 0, 0, 0,   false, false, true,  true,  false, false, false, 280, 279, 250, 122, 184, 1},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& s = form->Settings;
    s.User.FlagMultiComm = c.flagMultiComm;
    s.User.ShowQiraAddress = c.showQiraAddress;
    s.Main.ModuleWidth = c.moduleWidth;
    s.User.ShowFormAni = c.showFormAni;
    s.User.ShowQiraView = c.showQiraView;
    s.Main.ServerDataSetup = c.serverDataSetup;
    s.Main.QIDRType = c.qidrType;
    s.Main.QiraAddress = 7;
    form->ApplyOptionLayout();
    settle();

    EXPECT_EQ(shown(form->cbSign), c.sign);
    EXPECT_EQ(form->NSignMulti->isVisible(), c.sign);
    EXPECT_EQ(form->NPort->isVisible(), !c.sign);
    EXPECT_EQ(shown(form->cbQIDRAddress), c.address);
    EXPECT_EQ(form->cbQIDRAddress->currentIndex(), 7);
    EXPECT_EQ(shown(form->BitBtnQualityText), c.quality);
    EXPECT_EQ(form->mmQualityText->isVisible(), c.quality);
    EXPECT_EQ(shown(form->BtnInfor), c.infor);
    EXPECT_EQ(shown(form->BtnFrame), c.frame);
    EXPECT_EQ(form->mmConverter->isVisible(), c.frame);
    EXPECT_EQ(shown(form->SpeedButtonLEDScreen), c.ledScreen);
    EXPECT_EQ(form->mmQIRAShow->isVisible(), c.ledScreen);
    EXPECT_EQ(form->Panel3->height(), c.panel3);
    EXPECT_EQ(form->BtnFrame->y(), c.frameTop);
    EXPECT_EQ(form->PanelControl->height(), c.panelControl);
    EXPECT_EQ(form->SpeedButtonPreview->y(), c.previewTop);
    EXPECT_EQ(form->BitBtnQIRASetup->y(), c.setupTop);
    EXPECT_EQ(shown(form->NShow), c.show);
    EXPECT_FALSE(shown(form->NSchedule));
    // The visible toolbar buttons stand side by side from the left, each at least 80 wide.
    {
      int left = 0;
      for (QToolButton* b : {form->NFile, form->NEdit, form->NOption, form->NFormat, form->NShow, form->NOnline,
                             form->NQuality, form->NHelp}) {
        if (!shown(b)) continue;
        EXPECT_EQ(b->x(), left) << b->objectName().toStdString();
        EXPECT_GE(b->width(), 80) << b->objectName().toStdString();
        left += b->width();
      }
    }
    EXPECT_EQ(s.Main.FormWidth, c.formWidth);
    for (QAction* a : {form->NTempSetup, form->mmQIRAImage, form->mmFont})
      EXPECT_EQ(a->isVisible(), c.formWidth == 2) << a->objectName().toStdString();
    // Whatever the options, the visible buttons of the right column stay apart.
    expectNoOverlap(form->PanelBitBtn);
  }
}

// The drop-down arrow sits in the bottom right corner of a toolbar button; the centred caption
// ends before it, in either language.
TEST_F(LayoutTest, ToolbarCaptionsEndBeforeTheirArrows) {
  for (const char* language : {"korea", "english"}) {
    SCOPED_TRACE(language);
    form->LoadLanguage(language);
    settle();
    int left = 0;
    for (QToolButton* b : {form->NFile, form->NEdit, form->NOption, form->NFormat, form->NShow, form->NOnline,
                           form->NQuality, form->NHelp}) {
      if (!shown(b)) continue;
      ASSERT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
      const int arrowLeft = b->width() + 4 - b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
      const int textRight = (b->width() + b->fontMetrics().horizontalAdvance(b->text())) / 2;
      EXPECT_LT(textRight, arrowLeft) << b->text().toStdString();
      EXPECT_EQ(b->x(), left) << b->text().toStdString();
      left += b->width();
    }
  }
}

TEST_F(LayoutTest, MenuItemsFollowTheirSwitches) {
  auto& s = form->Settings;
  struct Item {
    QAction* action;
    uint8_t* flag;
  } items[] = {{form->mmIOState, &s.User.ShowIOState},           {form->NGolfData, &s.Main.ShowInfomation},
               {form->NMeasure, &s.User.ShowFormMeasure},        {form->NReceiveTime, &s.User.ShowFormServerCtl},
               {form->mmBaseball, &s.Main.Baseball}};
  for (uint8_t value : {1, 0}) {
    for (Item& i : items) *i.flag = value;
    form->ApplyOptionLayout();
    for (const Item& i : items) EXPECT_EQ(i.action->isVisible(), value == 1) << i.action->objectName().toStdString();
  }
}

TEST_F(LayoutTest, InformationButtonReturnsAfterTheDividedDisplay) {
  form->Settings.User.FlagMultiComm = 2;
  form->ApplyOptionLayout();
  EXPECT_FALSE(shown(form->BtnInfor));
  form->Settings.User.FlagMultiComm = 0;
  form->ApplyOptionLayout();
  EXPECT_TRUE(shown(form->BtnInfor));
  EXPECT_EQ(form->BtnInfor->y(), form->BtnGrapic->y() + 63);
  EXPECT_EQ(form->BtnFrame->y(), form->BtnInfor->y() + 63);
}

TEST_F(LayoutTest, LayoutStartsANewScheduleWithTheGridOfTheModel) {
  form->Run.ScheduleSaved = 1;
  form->Settings.Main.QIDRType = 0;
  form->ApplyOptionLayout();
  EXPECT_EQ(form->Settings.Main.FormWidth, 1);
  EXPECT_EQ(form->Run.ScheduleSaved, 0);  // a new, unsaved schedule
  EXPECT_TRUE(shown(form->StringGrid));
}

TEST_F(LayoutTest, WindowNeverGetsNarrowerThanTheButtonsNeed) {
  form->resize(700, form->height());
  settle();
  EXPECT_EQ(form->width(), 874);
  EXPECT_GE(form->PanelSchButton->width(), 738);
}

TEST_F(LayoutTest, WideningTheRightColumnSnapsBack) {
  // The right column dragged wide leaves the schedule buttons too little room: the column
  // goes back to its minimum and the window takes the width the rules give it.
  form->Splitter1->setSizes({885 - 300 - 3, 300});
  settle();
  EXPECT_EQ(form->PanelBitBtn->width(), 126);
  EXPECT_EQ(form->width(), 874);
  EXPECT_GE(form->PanelSchButton->width(), 738);

  // On a wide window the column keeps what exceeds the reserve.
  form->resize(1200, form->height());
  settle();
  form->Splitter1->setSizes({1200 - 600 - 3, 600});
  settle();
  EXPECT_EQ(form->PanelBitBtn->width(), 1200 - 901);
  EXPECT_EQ(form->width(), 1200 - 901 + 748);
}

TEST_F(LayoutTest, ResizeRulesPlaceButtonsGridAndBoard) {
  form->resize(1000, 800);
  settle();
  form->FormResize();

  // Schedule buttons: two rows centred in their panel, 4 pixels apart.
  const int panel = form->PanelSchButton->width();
  const int left = (panel - 5 * 130 - 83 - 20) / 2;
  EXPECT_EQ(form->BNew->x(), left);
  EXPECT_EQ(form->BOpen->x(), left + 134);
  EXPECT_EQ(form->BDelete->x(), left + 4 * 134);
  EXPECT_EQ(form->BLogClear->x(), left + 5 * 134);
  EXPECT_EQ(form->BSave->x(), left);
  EXPECT_EQ(form->BDupe->x(), left + 4 * 134);
  EXPECT_EQ(form->BClose->x(), form->BLogClear->x());
  EXPECT_EQ(form->SendForm->x(), left + 5 * 134 - 2);
  EXPECT_LT(form->BNew->y() + form->BNew->height(), form->BSave->y());

  // Grid: nine columns (two effect zones); the name columns get 15 more, column 8 gets 60 more,
  // and when that leaves the Display Time text cut, column 8 takes the text's width from the
  // other seven in equal shares.
  QTableWidget* grid = form->StringGrid;
  ASSERT_EQ(form->Settings.Main.FormWidth, 2);
  grid->setColumnCount(9);
  grid->setColumnWidth(0, 40);
  form->FormResize();
  const int w = (grid->width() - 40 - 102) / 8;
  const int needed = grid->fontMetrics().horizontalAdvance(QStringLiteral("00/00-00:00 ~ 00/00-00:00_000")) + 12;
  const int share = std::max(0, (needed - (w + 60) + 6) / 7);
  ASSERT_GT(share, 0) << "the Display Time text fits at this width";
  EXPECT_EQ(grid->columnWidth(1), w + 15 - share);
  EXPECT_EQ(grid->columnWidth(2), w + 15 - share);
  for (int c = 3; c <= 7; ++c) EXPECT_EQ(grid->columnWidth(c), w - share) << c;
  EXPECT_EQ(grid->columnWidth(8), w + 60 + 7 * share);
  EXPECT_GE(grid->columnWidth(8), needed);
  // The header strip spans the same columns; columns past the grid count with the default width.
  const int d = grid->horizontalHeader()->defaultSectionSize();
  EXPECT_EQ(form->pnNo->width(), 41);
  EXPECT_EQ(form->pnFileKind->width(), 2 * (w + 15 - share) + 2);
  EXPECT_EQ(form->pnLarge->width(), 4 * (w - share) + 4);
  EXPECT_EQ(form->pnSmall->width(), (w - share) + (w + 60 + 7 * share) + 2 * d + 4);
  // At a width that leaves room, the columns follow the plain rule.
  form->resize(1900, form->height());
  settle();
  form->FormResize();
  const int wide = (grid->width() - 40 - 102) / 8;
  if (wide + 60 >= needed) {
    EXPECT_EQ(grid->columnWidth(3), wide);
    EXPECT_EQ(grid->columnWidth(8), wide + 60);
  }

  // Board frame centred below the preview's caption strip.
  const int frameLeft = (form->PanelBoardMain->width() - form->PBoardSide->width()) / 2;
  const QPoint frame = form->PBoardSide->mapTo(form->PanelBoardMain, QPoint(0, 0));
  EXPECT_EQ(frame.x(), std::max(0, frameLeft));
  EXPECT_GT(frame.y(), form->PanelShowName->height());
  EXPECT_EQ(form->PanelPreView->height(),
            std::max(128, form->PBoardSide->height() + form->PanelShowName->height() + 14));

  // Right column buttons centred in the column.
  const int centred = (form->PanelBitBtn->width() - 122) / 2;
  for (QWidget* b : std::initializer_list<QWidget*>{form->SpeedButtonSchTransfer, form->BitBtnPClose, form->BtnGrapic,
                                                    form->BtnFrame, form->cbSign})
    EXPECT_EQ(b->x(), centred) << b->objectName().toStdString();
}

TEST_F(LayoutTest, PlayRowIsCentredWhilePreviewIsDown) {
  form->PanelPreviewButton->resize(400, 34);
  form->SpeedButtonPreview->setEnabled(true);
  form->SpeedButtonPreview->setChecked(true);
  form->FormResize();
  EXPECT_FALSE(form->SpeedButtonSlide->isHidden());
  const int left = (400 - 6 * 32) / 2;
  EXPECT_EQ(form->SpeedButtonPlay->x(), left);
  EXPECT_EQ(form->BitBtnLast->x(), left + 4 * 32);
  EXPECT_EQ(form->SpeedButtonSlide->x(), left + 5 * 32);
}

TEST(MessageMap, RoutesThePrivateMessages) {
  EXPECT_EQ(RouteOf(273), MessageRoute::Command);
  EXPECT_EQ(RouteOf(2026), MessageRoute::PreviewShow);
  EXPECT_EQ(RouteOf(2028), MessageRoute::PreviewDone);
  EXPECT_EQ(RouteOf(2027), MessageRoute::Inherited);
  EXPECT_EQ(RouteOf(0), MessageRoute::Inherited);
}

TEST_F(LayoutTest, MessagesReachTheMainWindowSynchronously) {
  EXPECT_TRUE(SendMainMessage(WM_PREVIEWSHOW, 1, 2));
  EXPECT_TRUE(SendMainMessage(WM_PREVIEWDONE, 0, 0));
  EXPECT_TRUE(SendMainMessage(WM_COMMAND, 0, 0));
  EXPECT_FALSE(SendMainMessage(2027));
}

TEST(MessageMap, NoMainWindowNoHandler) {
  ASSERT_EQ(FormMain, nullptr);
  EXPECT_FALSE(SendMainMessage(WM_PREVIEWSHOW, 1, 0));
}

}  // namespace
