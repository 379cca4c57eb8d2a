// The output channel page: delay views, limiter, the global output switch, output pieces.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include "pages/ChannelPageFixture.h"
#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinButton.h"
#include "panels/CrossoverBlock.h"
#include "panels/DelayBlock.h"
#include "panels/DynamicsBlock.h"
#include "panels/GainBlock.h"
#include "pages/OutputChannelPage.h"

namespace korvo::pages::testing {
namespace {

using model::Side;
namespace out = model::out;

// Runs the output channel page against a live model: a test edits a field, list, fader or button,
// then checks the record bytes, the other controls and the outgoing pieces. Setup that writes
// records directly is followed by a page refresh or by selecting the output, so that the controls
// show it. Where the outgoing pieces matter, live data is also copied to the shadow first, which
// leaves the edit as the difference to send. A Piece is written as frame sub code, zero-based
// channel and item.
class OutputChannelPageTest : public ChannelPageTest {
protected:
    void ShowDelay(int raw) {
        model::WriteU16(Model().Output(0), out::kDelay, static_cast<std::uint16_t>(raw));
        page.RefreshFromModel();
    }
    QString View(panels::DelayBlock::View view) { return page.Delay()->Field(view)->Text(); }

    OutputChannelPage page{context};
};

TEST_F(OutputChannelPageTest, DelayFieldsAreThreeViewsOfOneRawValue) {
    struct Case {
        int raw;
        const char *ms, *m, *ft;
    };
    // Up to raw 480 a step is 1/48 ms, so 479 gives 9.979 and 48 gives 1.000. Above that a step is
    // a whole millisecond: 481 is 11 and 1470 is 10 + 990 = 1000. The cases on both sides of 480
    // pin the change of scale. The texts are compared as strings, so the number of decimals counts
    // too.
    for (const Case& c :
         {Case{480, "10", "3.436", "11.27"}, Case{481, "11", "4", "12"},
          Case{479, "9.979", "3.429", "11.25"}, Case{1470, "1000", "344", "1127"},
          Case{48, "1.000", "0.344", "1.127"}, Case{0, "0.000", "0.000", "0.000"}}) {
        ShowDelay(c.raw);
        EXPECT_EQ(View(panels::DelayBlock::kMs), c.ms) << "raw " << c.raw;
        EXPECT_EQ(View(panels::DelayBlock::kMetres), c.m) << "raw " << c.raw;
        EXPECT_EQ(View(panels::DelayBlock::kFeet), c.ft) << "raw " << c.raw;
        EXPECT_EQ(page.Delay()->Fader()->GetInvertPos(), c.raw);
    }
}

TEST_F(OutputChannelPageTest, ADelayTypedInOneViewMovesTheOthersAndGoesOutInPieceOne) {
    // Outputs with the same number in the link table form a group. Output 1 holds 0 here, so
    // output 4 now follows its edits.
    Model().Links(Side::Output)[3] = 0;
    Type(page.Delay()->Field(panels::DelayBlock::kMetres), "3.436");  // 10 ms
    EXPECT_EQ(U16(Side::Output, 0, out::kDelay), 480);
    EXPECT_EQ(U16(Side::Output, 3, out::kDelay), 480) << "linked output";
    EXPECT_EQ(View(panels::DelayBlock::kMs), "10");
    EXPECT_EQ(View(panels::DelayBlock::kFeet), "11.27");
    EXPECT_EQ(page.Delay()->Fader()->GetInvertPos(), 480);
    // The linked output's record changed as well, yet one piece is expected, the one for the
    // edited channel.
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{4, 0, 1}}));

    page.Delay()->Fader()->SetInvertPos(1470);
    // The signal is sent by hand in place of a drag. It carries GetPos, while the raw delay
    // matches the inverted position set above.
    emit page.Delay()->Fader()->PositionChanged(0, page.Delay()->Fader()->GetPos());
    EXPECT_EQ(U16(Side::Output, 0, out::kDelay), 1470);
    EXPECT_EQ(View(panels::DelayBlock::kMs), "1000");
}

TEST_F(OutputChannelPageTest, LimiterStoresPieceTwoAndKeepsTheHiddenRatioByte) {
    Model().Output(0)[out::kLimiterRatio] = 42;
    // With the ratio already in the shadow, the two edits below are what differs from it.
    Model().CopyLiveToShadow();
    page.RefreshFromModel();
    EXPECT_TRUE(page.Limiter()->Ratio(0)->isHidden());
    EXPECT_EQ(page.Limiter()->Ratio(0)->Value(), 42) << "loaded all the same";

    Type(page.Limiter()->Threshold(0), "20");
    emit page.Limiter()->ReleaseList(0)->List()->Chosen(3);

    // The typed "20" is stored as 80 and must read back as "20", so the field converts in both
    // directions.
    EXPECT_EQ(Model().Output(0)[out::kLimiterThreshold], 80);
    EXPECT_EQ(Model().Output(0)[out::kLimiterRelease], 3);
    // The hidden field keeps its loaded 42, so storing the limiter does not overwrite a byte that
    // the operator cannot see.
    EXPECT_EQ(Model().Output(0)[out::kLimiterRatio], 42);
    EXPECT_EQ(page.Limiter()->Threshold(0)->Text(), "20");
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{4, 0, 2}}));
}

// Output mute and the global output switch (register 4): muting never changes it, switching an
// output on while every output is off switches the outputs on and the window redraws Mute.
struct SwitchCase {
    const char* name;
    std::uint8_t onFlag;     // output 6 before the click
    std::uint8_t switchWas;  // register 4 before
    std::uint8_t switchIs;   // register 4 after
    // True when the click changes register 4. The test then expects one redraw signal and a
    // register frame ahead of the output's own piece.
    bool redrawn;
};

// The hidden ratio column takes no width: the three shown fields spread over the group, as the
// crossover's do above it.
TEST_F(OutputChannelPageTest, LimiterFieldsSpreadOverTheGroup) {
    page.resize(1366, 660);
    page.show();
    // Geometry is read only after the window is exposed, when the layout has given the fields
    // their final places.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const panels::DynamicsBlock* limiter = page.Limiter();
    const QRect release = limiter->ReleaseList(0)->geometry();
    // QRect::right() is the last pixel inside the list, hence the - 1. In a group 400 wide with
    // the list ending at 391, the gap is 400 - 1 - 391 = 8.
    EXPECT_LE(limiter->width() - 1 - release.right(), panels::PagePanel::kPadding + 1)
        << "release list ends at " << release.right() << " in a group " << limiter->width()
        << " wide";
}

class OutputSwitchTest : public OutputChannelPageTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(OutputSwitchTest, MuteButtonOfOutput6) {
    const SwitchCase& c = GetParam();
    Connect();
    Model().Output(5)[out::kOn] = c.onFlag;
    Model().System()[model::sys::kGlobalOutput] = c.switchWas;
    // Keeps the flag and switch values set above out of the expected pieces, so that just the
    // effects of the click are counted.
    Model().CopyLiveToShadow();
    page.SelectOutput(5);
    // The spy is attached after the output is selected, so signals from loading the page are not
    // counted.
    QSignalSpy redraw(&page, &ChannelPage::GlobalOutputSwitchChanged);

    QTest::mouseClick(page.Levels()->MuteButton(), Qt::LeftButton);

    EXPECT_EQ(Model().Output(5)[out::kOn], c.onFlag == 0 ? 1 : 0);
    // The button and the flag have opposite senses: flag 0 means muted and the button lit. A click
    // on a muted output leaves the flag at 1 and the button off.
    EXPECT_EQ(page.Levels()->MuteButton()->IsOn(), c.onFlag != 0);
    EXPECT_EQ(Model().System()[model::sys::kGlobalOutput], c.switchIs);
    EXPECT_EQ(redraw.count(), c.redrawn ? 1 : 0);
    std::vector<Piece> expected;
    if (c.redrawn) {
        expected.push_back({6, 0, 4});  // the register goes first
    }
    expected.push_back({4, 5, 1});
    EXPECT_EQ(Outgoing(), expected);
}

// UnmuteWhileAllOff starts with flag 0 and switch 0: the click sets the flag to 1 and the switch
// to 1, and the window is told. In UnmuteWhileOn the switch holds 255, which counts as on and
// stays 255 instead of becoming 1.
INSTANTIATE_TEST_SUITE_P(Cases, OutputSwitchTest,
                         ::testing::Values(SwitchCase{"MuteWhileOn", 1, 255, 255, false},
                                           SwitchCase{"MuteWhileAllOff", 1, 0, 0, false},
                                           SwitchCase{"UnmuteWhileAllOff", 0, 0, 1, true},
                                           SwitchCase{"UnmuteWhileOn", 0, 255, 255, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputChannelPageTest, EqResetOfAnOutputSendsItsTenBandPieces) {
    for (int band = 0; band < model::kEqBands; ++band) {
        // Bands are 8 bytes apart, and the 16-bit value changed here sits 2 bytes into each.
        // Changing it in every band gives the reset something to send for all ten pieces.
        model::WriteU16(Model().Output(9), static_cast<std::size_t>(out::kBands + 8 * band + 2),
                        150);
    }
    // The bytes were written past the filter set, so it is rebound to the record before the page
    // uses it.
    Model().FilterSet(Side::Output, 9).Rebind();
    Model().CopyLiveToShadow();
    page.SelectOutput(9);
    page.EqResetButton()->click();
    // The click returns while the question is still open, so the test can answer it through its
    // first button.
    ASSERT_NE(page.EqResetQuestion(), nullptr);
    page.EqResetQuestion()->buttons().at(0)->click();
    std::vector<Piece> expected;
    // Band b travels as item 4 + b, so bands 0 to 9 give items 4 to 13.
    for (int item = 4; item <= 13; ++item) {
        expected.push_back({4, 9, item});
    }
    EXPECT_EQ(Outgoing(), expected);
}

TEST_F(OutputChannelPageTest, CrossoverEditsGoOutInPieceThree) {
    model::WriteU16(Model().Output(0), out::kLowPass, 5000);
    Model().FilterSet(Side::Output, 0).Rebind();
    Model().CopyLiveToShadow();
    page.RefreshFromModel();
    Type(page.Crossovers()->Frequency(model::Crossover::HighPass), "9000");
    // The high-pass may not pass the low-pass: with the low-pass at 5000, the typed 9000 is stored
    // as 5000.
    EXPECT_EQ(U16(Side::Output, 0, out::kHighPass), 5000);
    EXPECT_EQ(Outgoing(), (std::vector<Piece>{{4, 0, 3}}));
}

}  // namespace
}  // namespace korvo::pages::testing
