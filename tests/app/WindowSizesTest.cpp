// The main window at the sizes of small laptop screens (taskbar deducted) and larger: every page
// in both languages keeps every visible control inside the window, with no overlaps or clipped
// text, and nothing forces the window past the size it was given.
#include <gtest/gtest.h>

#include <QLayout>
#include <QTest>
#include <QWindow>

#include "WindowFixture.h"
#include "app/TopBar.h"
#include "app/WindowFrame.h"
#include "controls/Fader.h"
#include "controls/SkinButton.h"
#include "panels/AutoGainBlock.h"
#include "panels/ResponseGraph.h"
#include "panels/DelayBlock.h"
#include "panels/DynamicsBlock.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "pages/InputChannelPage.h"
#include "pages/OverviewPage.h"
#include "pages/OutputChannelPage.h"
#include "support/LayoutCheck.h"

namespace korvo::app {
namespace {

struct PageView {
    const char* name;
    int page;
    bool autoMixer;  // the overview's lower half shows the automatic mixer instead of the matrix
};

constexpr PageView kViews[] = {
    {"overview with matrix", MainWindow::kOverview, false},
    {"overview with automatic mixer", MainWindow::kOverview, true},
    {"input page", MainWindow::kInputPage, false},
    {"output page", MainWindow::kOutputPage, false},
};

void Show(MainWindow& window, const PageView& view) {
    window.ShowPage(view.page);
    view.autoMixer ? window.Overview().ShowAutoMixer() : window.Overview().ShowMixer();
    QApplication::sendPostedEvents();
    window.layout()->activate();
}

TEST_F(MainWindowTest, EveryPageFitsSmallAndLargeWindowsInBothLanguages) {
    ConnectToSimulator();  // the demo image: real names and values in every field
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const QSize size :
         {QSize(1280, 720), QSize(1366, 728), QSize(1280, 800), QSize(1920, 1080)}) {
        for (const char* language : {"Chinese", "English"}) {
            window->resize(size);
            for (const PageView& view : kViews) {
                Show(*window, view);
                const std::string where = std::to_string(size.width()) + "x" +
                                          std::to_string(size.height()) + " " + language + " " +
                                          view.name;
                EXPECT_EQ(window->size(), size) << where << ": the window was forced larger";
                const QStringList faults = korvo::testing::LayoutFaults(window.get());
                EXPECT_TRUE(faults.isEmpty()) << where << ":\n" << faults.join('\n').toStdString();
            }
            window->SwitchLanguage();
        }
    }
}

// What a channel page does with a large window's space: the graph and the band and level faders
// grow, the band panels widen and at last spread over their group, and the group beside the
// band panels lines up under the one beside the graph instead of taking all the width left.
TEST_F(MainWindowTest, LargeWindowsGiveTheirSpaceToGraphFadersAndPanels) {
    struct Measure {
        int graphHeight;
        int bandFaderHeight;
        int levelFaderHeight;
        int bandWidth;
        QRect bands;        // from the first band panel's left to the last one's right
        QRect bandGroup;    // the group the panels stand in
        QRect besideGraph;  // the page's group in the column beside the graph
        QRect besideBands;  // the page's group beside the band panels
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const int page : {MainWindow::kInputPage, MainWindow::kOutputPage}) {
        window->ShowPage(page);
        const bool input = page == MainWindow::kInputPage;
        pages::ChannelPage& shown =
            input ? static_cast<pages::ChannelPage&>(window->InputPage()) : window->OutputPage();
        const QWidget* besideGraph = input ? static_cast<QWidget*>(window->InputPage().Dynamics())
                                           : window->OutputPage().Limiter();
        const QWidget* besideBands = input ? static_cast<QWidget*>(window->InputPage().AutoGain())
                                           : window->OutputPage().Delay();
        const auto measure = [&](QSize size) {
            window->resize(size);
            QApplication::sendPostedEvents();
            window->layout()->activate();
            const auto onPage = [&](const QWidget* w) {
                return QRect(w->mapTo(&shown, QPoint(0, 0)), w->size());
            };
            const panels::EqBandPanel* first = shown.BandPanel(0);
            const panels::EqBandPanel* last = shown.BandPanel(dsp::ChannelFilterSet::kBandFilters - 1);
            return Measure{shown.Graph()->height(),
                           first->GainFader()->height(),
                           shown.Levels()->Fader()->height(),
                           first->width(),
                           onPage(first).united(onPage(last)),
                           onPage(first->parentWidget()),
                           onPage(besideGraph),
                           onPage(besideBands)};
        };
        const Measure laptop = measure({1280, 800});
        for (const QSize size : {QSize(1920, 1080), QSize(2560, 1440)}) {
            const Measure large = measure(size);
            const std::string where = (input ? "input page " : "output page ") +
                                      std::to_string(size.width()) + "x" +
                                      std::to_string(size.height());
            EXPECT_GT(large.graphHeight, laptop.graphHeight + 100) << where;
            EXPECT_GT(large.bandFaderHeight, laptop.bandFaderHeight + 60) << where;
            EXPECT_GT(large.levelFaderHeight, laptop.levelFaderHeight + 60) << where;
            EXPECT_GT(large.bandWidth, laptop.bandWidth) << where;
            EXPECT_EQ(large.besideBands.left(), large.besideGraph.left()) << where;
            EXPECT_EQ(large.besideBands.right(), large.besideGraph.right()) << where;
            // The panels fill their group, at most its padding and a gap from either side.
            EXPECT_LE(large.bands.left() - large.bandGroup.left(), 12) << where;
            EXPECT_LE(large.bandGroup.right() - large.bands.right(), 12) << where;
        }
    }
}

TEST_F(MainWindowTest, MaximiseAndRestoreKeepThePageAndChannel) {
    window->resize(1280, 720);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->ShowPage(MainWindow::kOutputPage);
    window->OutputPage().SelectChannel(6);
    const QSize before = window->size();

    window->Bar().MaximiseButton()->click();  // the button beside minimise
    ASSERT_TRUE(korvo::testing::WaitUntil([&] { return window->isMaximized(); }));
    EXPECT_EQ(window->CurrentPage(), MainWindow::kOutputPage);
    EXPECT_EQ(window->OutputPage().CurrentChannel(), 6);

    // A double click on the top bar's free area (right of Setting) gives the size back.
    const QPoint free =
        window->Bar().ButtonAt(TopBar::Setting)->geometry().topRight() + QPoint(20, 4);
    ASSERT_EQ(window->Bar().childAt(free), nullptr) << "the point is not on the bar's free area";
    QTest::mouseDClick(&window->Bar(), Qt::LeftButton, Qt::NoModifier, free);
    ASSERT_TRUE(korvo::testing::WaitUntil([&] { return !window->isMaximized(); }));
    EXPECT_EQ(window->size(), before);
    EXPECT_EQ(window->CurrentPage(), MainWindow::kOutputPage);
    EXPECT_EQ(window->OutputPage().CurrentChannel(), 6);
}

// Where the window system cannot resize (the offscreen platform), the frame follows the mouse;
// it never makes the window smaller than its least size.
TEST_F(MainWindowTest, EdgesResizeTheFramelessWindow) {
    window->setGeometry(100, 100, 1300, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWindow* handle = window->windowHandle();
    const QPoint corner(window->width() - 2, window->height() - 2);
    EXPECT_EQ(WindowFrame::EdgesAt(corner, window->size()), Qt::RightEdge | Qt::BottomEdge);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(handle, corner + QPoint(120, 80));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, corner + QPoint(120, 80));
    EXPECT_EQ(window->geometry(), QRect(100, 100, 1420, 840));

    const QPoint left(1, 300);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, left);
    QTest::mouseMove(handle, left + QPoint(600, 0));  // far past the least width
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, left + QPoint(600, 0));
    EXPECT_EQ(window->width(), window->minimumWidth());
    EXPECT_EQ(window->geometry().right(), 100 + 1420 - 1) << "the right edge stays put";
}

}  // namespace
}  // namespace korvo::app
