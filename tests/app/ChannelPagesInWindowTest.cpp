// The channel pages inside the 1280 x 800 window against the virtual processor: every group, band
// panel and label in its place in both languages; a graph drag reaches the device and the panel.
#include <gtest/gtest.h>

#include <QLayout>
#include <QTest>

#include "WindowFixture.h"
#include "app/TopBar.h"
#include "controls/ValueField.h"
#include "controls/SkinButton.h"
#include "model/ByteOrder.h"
#include "panels/ResponseGraph.h"
#include "panels/CompareButton.h"
#include "panels/EqBandPanel.h"
#include "pages/InputChannelPage.h"
#include "pages/OutputChannelPage.h"
#include "support/LayoutCheck.h"

namespace korvo::app {
namespace {

using korvo::testing::WaitUntil;

// Lays out the two channel pages in a real main window and works them as an operator would. The
// layout test measures geometry once per language and page, and the drag test follows one gain
// from the graph to the simulated device and back to the band panel. Both resize to the same
// window size, so positions are repeatable. The last test emits the image signal itself and looks
// at the shared comparison flags and at the buttons that show them.
constexpr QSize kWindowSize{1280, 800};

TEST_F(MainWindowTest, ChannelPagesFitTheWindowWithoutOverlapsOrClippedTextInBothLanguages) {
    ConnectToSimulator();  // the demo image: real names and values in every field
    window->resize(kWindowSize);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The names only label failures; the language itself changes at the end of each pass, so the
    // window has to start in Chinese for the labels to be true.
    for (const char* language : {"Chinese", "English"}) {
        for (int page : {MainWindow::kInputPage, MainWindow::kOutputPage}) {
            window->ShowPage(page);
            QWidget* shown = page == MainWindow::kInputPage
                                 ? static_cast<QWidget*>(&window->InputPage())
                                 : static_cast<QWidget*>(&window->OutputPage());
            // Pending layout work is applied now, outer layout first, because the page's own
            // layout depends on the size the window gives it.
            window->layout()->activate();
            shown->layout()->activate();
            EXPECT_EQ(window->size(), kWindowSize) << language << ": nothing widens the window";
            EXPECT_LE(shown->minimumSizeHint().width(), shown->width()) << language;
            // The page's rectangle is in its parent's coordinates, so it is mapped to the window
            // before the two are compared.
            const QRect placed(shown->mapTo(window.get(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(window->rect().contains(placed)) << language;
            const QStringList faults = korvo::testing::LayoutFaults(shown);
            EXPECT_TRUE(faults.isEmpty()) << language << " page " << page << ":\n"
                                          << faults.join('\n').toStdString();
        }
        window->SwitchLanguage();
    }
}

TEST_F(MainWindowTest, GraphDragOnTheInputPageReachesTheDeviceAndThePanel) {
    ConnectToSimulator();
    window->resize(kWindowSize);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->Bar().ButtonAt(TopBar::InputPage)->click();
    window->InputPage().SelectInput(4);
    panels::ResponseGraph* graph = window->InputPage().Graph();
    constexpr int kBand = 2;
    const graph::Point c = graph->Pointer().Marker(kBand).marker.Center();
    const QPoint from(c.x, c.y);
    const int before = graph->CurrentSet()->Filter(kBand).SlotGainRaw();
    QTest::mouseMove(graph, from);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
    // Widget y grows downwards, so -40 drags the marker up and must raise the gain.
    QTest::mouseMove(graph, from + QPoint(0, -40));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -40));

    const int gain = graph->CurrentSet()->Filter(kBand).SlotGainRaw();
    ASSERT_GT(gain, before);
    // The gain's place in the channel block is the band's start plus the gain's offset within a
    // band.
    const auto gainAt = static_cast<std::size_t>(model::BandSlotOffset(model::Side::Input, kBand) +
                                                 dsp::band_slot::kGain);
    // The edit travels over the link, so the device's copy is polled rather than read once.
    ASSERT_TRUE(WaitUntil([&] { return model::ReadU16(device.Image().Input(4), gainAt) == gain; }))
        << "the device never received the dragged band";
    ASSERT_TRUE(WaitUntil([&] {
        return window->InputPage().BandPanel(kBand)->GainField()->StoredValue() == gain;
    })) << "the panel never heard of the drag";
}

TEST_F(MainWindowTest, ArrivingImageClearsBothGraphsComparisons) {
    ConnectToSimulator();
    window->InputPage().Graph()->ToggleComparison(3);
    window->OutputPage().Graph()->ToggleComparison(5);
    ASSERT_TRUE(window->InputPage().Graph()->ComparisonButton(3)->IsPressed());
    // Emitting the signal directly runs the window's handlers without needing a device to send an
    // image.
    emit window->Session().ImageLoaded(0);
    for (bool flag : window->Context().Comparisons()) {
        EXPECT_FALSE(flag);
    }
    EXPECT_FALSE(window->InputPage().Graph()->ComparisonButton(3)->IsPressed());
    EXPECT_FALSE(window->OutputPage().Graph()->ComparisonButton(5)->IsPressed());
}

}  // namespace
}  // namespace korvo::app
