// The overview page's strips: mute, gain, meters, device reports, side and lower page.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "pages/OverviewFixture.h"
#include "controls/Fader.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "controls/SkinButton.h"
#include "text/Language.h"

namespace korvo::pages::testing {
namespace {

using model::Side;

// Exercises the strips from both ends: mouse and keyboard input as the operator gives it, and the
// OnDevice calls that follow a device report already written to the model. In both cases the
// change is expected in the channel's record, in the records of its link group, and in the strips
// if that side is shown. Strips show one side at a time, so ShowInputs and ShowOutputs reload them
// from the model. Further cases cover the global output switch, meters, names, captions and the
// exchangeable lower pages.
TEST_F(OverviewTest, MutingALinkedInputMutesItsPartnerAndItsStrip) {
    Model().Links(Side::Input)[6] = 2;
    QTest::mouseClick(Strip(2).MuteButton(), Qt::LeftButton);
    EXPECT_EQ(OnFlag(Side::Input, 2), 0);
    EXPECT_EQ(OnFlag(Side::Input, 6), 0);
    EXPECT_TRUE(Strip(2).Muted());
    EXPECT_TRUE(Strip(6).Muted());
    EXPECT_FALSE(Strip(3).Muted());
    EXPECT_EQ(OnFlag(Side::Input, 3), 1);

    QTest::mouseClick(Strip(6).MuteButton(), Qt::LeftButton);
    EXPECT_EQ(OnFlag(Side::Input, 2), 1);
    EXPECT_FALSE(Strip(2).Muted());
    EXPECT_FALSE(Strip(6).Muted());
}

// Output mute and the global output switch (register 4): muting never changes it, unmuting
// while every output is off switches the outputs on again.
struct GlobalSwitchCase {
    const char* name;
    std::uint8_t onFlag;     // output 5 before the click
    std::uint8_t switchWas;  // register 4 before the click
    std::uint8_t switchIs;   // register 4 after the click
    // True when the click changes register 4; the test then expects both the signal to the window
    // and the mark on the register.
    bool notified;
};

class GlobalSwitchTest : public OverviewTest,
                         public ::testing::WithParamInterface<GlobalSwitchCase> {};

TEST_P(GlobalSwitchTest, MuteButtonOfOutput5) {
    const GlobalSwitchCase& c = GetParam();
    // Registers are marked only while a link is active, so the check of register 4 at the end
    // needs this.
    Connect();
    Model().Live(Side::Output, 4)[8] = c.onFlag;
    Model().System()[model::sys::kGlobalOutput] = c.switchWas;
    // Comes after the writes so that strip 5 loads the prepared flag, and before the spy so that
    // the switch of side is not counted.
    page.ShowOutputs();
    QSignalSpy redraw(&page, &OverviewPage::GlobalOutputSwitchChanged);

    QTest::mouseClick(Strip(4).MuteButton(), Qt::LeftButton);

    EXPECT_EQ(OnFlag(Side::Output, 4), c.onFlag == 0 ? 1 : 0);
    // The flag says on and the strip says muted, so the two are opposite: after a click on flag 1
    // the flag is 0 and the strip is muted.
    EXPECT_EQ(Strip(4).Muted(), c.onFlag != 0);
    EXPECT_EQ(Model().System()[model::sys::kGlobalOutput], c.switchIs);
    EXPECT_EQ(redraw.count(), c.notified ? 1 : 0);
    EXPECT_EQ(Registers().IsMarked(4), c.notified);
}

// In UnmuteWhileAllOff the click takes the flag from 0 to 1 and the switch from 0 to 1, with a
// signal. A switch at 255 already counts as on, so UnmuteWhileOn leaves it at 255 and sends none.
INSTANTIATE_TEST_SUITE_P(Cases, GlobalSwitchTest,
                         ::testing::Values(GlobalSwitchCase{"MuteWhileOn", 1, 255, 255, false},
                                           GlobalSwitchCase{"MuteWhileAllOff", 1, 0, 0, false},
                                           GlobalSwitchCase{"UnmuteWhileAllOff", 0, 0, 1, true},
                                           GlobalSwitchCase{"UnmuteWhileOn", 0, 255, 255, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverviewTest, InputMuteNeverTouchesTheGlobalOutputSwitch) {
    Model().Live(Side::Input, 4)[8] = 0;
    Model().System()[model::sys::kGlobalOutput] = 0;
    // The strip was not refreshed after the flag was set to 0. The click still gives 1, so it
    // inverts the stored flag and not the state drawn before.
    QTest::mouseClick(Strip(4).MuteButton(), Qt::LeftButton);
    EXPECT_EQ(OnFlag(Side::Input, 4), 1);
    EXPECT_EQ(Model().System()[model::sys::kGlobalOutput], 0);
}

// Links inputs 2 and 10 at the same raw gain of 20, so that a step on either strip has a known
// result on both.
class GainTest : public OverviewTest {
protected:
    void SetUp() override {
        Model().Links(Side::Input)[9] = 1;
        SetGain(Side::Input, 1, 20);
        SetGain(Side::Input, 9, 20);
        page.RefreshFromModel();
    }
    // A gain is held in three places, the record, the fader and the number field, and a change
    // must reach them all. The messages name the channel counting from 1.
    void ExpectGain(int channel, int raw) {
        EXPECT_EQ(Gain(Side::Input, channel), raw) << "record of input " << channel + 1;
        EXPECT_EQ(Strip(channel).FaderGain(), raw) << "fader of strip " << channel + 1;
        EXPECT_EQ(Strip(channel).FieldGain(), raw) << "field of strip " << channel + 1;
    }
};

TEST_F(GainTest, TheFaderSetsTheFieldTheRecordAndTheLinkedStrip) {
    QTest::keyClick(Strip(1).Fader(), Qt::Key_Up);  // one step toward the top: +1
    ExpectGain(1, 21);
    ExpectGain(9, 21);
    // The field shows the raw gain minus 36, so 21 reads "-15".
    EXPECT_EQ(Strip(1).Field()->text(), "-15");
    EXPECT_EQ(Gain(Side::Input, 2), 48) << "an unlinked input keeps its gain";
}

TEST_F(GainTest, TheArrowsAndTheTypedFieldMoveTheFaderAndTheLinkedStrip) {
    // This step starts at strip 10, the member with the higher number, to show that the link works
    // in both directions.
    Strip(9).Spin()->StepOnce(-1);
    ExpectGain(9, 19);
    ExpectGain(1, 19);

    // With the old text selected, the typed digits replace it instead of being added to it.
    Strip(1).Field()->selectAll();
    QTest::keyClicks(Strip(1).Field(), "-36");  // typed, committed when the field loses the focus
    // Commits directly, because the field does not lose the focus in this test.
    Strip(1).Field()->Commit();
    ExpectGain(1, 0);
    ExpectGain(9, 0);
    // -36 is raw 0, the lowest gain, which is shown as a word and not as a number.
    EXPECT_EQ(Strip(9).Field()->text(), "OFF");
}

TEST_F(OverviewTest, MetersFollowTheLevelsOfTheSideShown) {
    Connect();
    auto& levels = Model().Levels();
    // 64 is the empty level, giving meter frame 0; 112 gives frame 17.
    levels.fill(64);
    levels[3] = 112;       // input 4 at full scale
    // The levels hold the 16 inputs first and then the outputs, so output 6 is at 16 + 5 = 21.
    levels[16 + 5] = 112;  // output 6 at full scale
    for (int i = 0; i < 20; ++i) {
        page.OnLevels();
    }
    EXPECT_EQ(Strip(3).MeterFrame(), 17);
    // Strip 6 stays empty while inputs are shown, although output 6 is at full scale.
    EXPECT_EQ(Strip(5).MeterFrame(), 0);

    page.ShowOutputs();
    for (int i = 0; i < 20; ++i) {
        page.OnLevels();
    }
    EXPECT_EQ(Strip(3).MeterFrame(), 0);
    EXPECT_EQ(Strip(5).MeterFrame(), 17);

    Disconnect();
    // One call is enough here, where the meters above were given twenty rounds.
    page.RefreshMeters();
    EXPECT_EQ(Strip(5).MeterFrame(), 0) << "without a link the meters drop at once";
}

TEST_F(OverviewTest, ADeviceInputGainChangeWithOutputsShownUpdatesOnlyTheModel) {
    Model().Links(Side::Input)[1] = 0;
    SetGain(Side::Output, 0, 5);
    SetGain(Side::Output, 1, 6);
    page.ShowOutputs();
    // The linked input 2 is left alone, so the 11 found there later must come from the page's
    // handler.
    SetGain(Side::Input, 0, 11);  // what the dispatch wrote

    page.OnDeviceGainChanged(Side::Input, 0);

    EXPECT_EQ(Gain(Side::Input, 1), 11) << "the linked input follows";
    // The strips show outputs, so they must keep 5 and 6 although the inputs with the same numbers
    // changed.
    EXPECT_EQ(Strip(0).FaderGain(), 5);
    EXPECT_EQ(Strip(1).FaderGain(), 6);
    page.ShowInputs();
    EXPECT_EQ(Strip(0).FaderGain(), 11);
    EXPECT_EQ(Strip(1).FieldGain(), 11);
}

TEST_F(OverviewTest, ADeviceMuteOnTheSideShownUpdatesTheLinkedStrips) {
    Model().Links(Side::Input)[12] = 3;
    Model().Live(Side::Input, 3)[8] = 0;
    // The report's flag is already in input 4's record. The call passes it on to the linked input
    // 13 and redraws both strips.
    page.OnDeviceMuteChanged(Side::Input, 3);
    EXPECT_EQ(OnFlag(Side::Input, 12), 0);
    EXPECT_TRUE(Strip(3).Muted());
    EXPECT_TRUE(Strip(12).Muted());
}

TEST_F(OverviewTest, ADeviceUnmuteOfAnOutputSwitchesTheOutputsOnAgain) {
    Model().System()[model::sys::kGlobalOutput] = 0;
    Model().Live(Side::Output, 2)[8] = 0;
    // The page sees the output as off before the flag changes, so the report below is a real
    // switch from off to on.
    page.RefreshFromModel();
    QSignalSpy redraw(&page, &OverviewPage::GlobalOutputSwitchChanged);
    Model().Live(Side::Output, 2)[8] = 1;
    page.OnDeviceMuteChanged(Side::Output, 2);
    // The same rule as for a click on Mute: switching one output on while the global switch is 0
    // sets it to 1.
    EXPECT_EQ(Model().System()[model::sys::kGlobalOutput], 1);
    EXPECT_EQ(redraw.count(), 1);
    EXPECT_FALSE(Strip(2).Muted()) << "the strips show inputs, whose on flags are 1";
}

TEST_F(OverviewTest, DeviceReportsOutsideTheChannelsAndGainsOutsideTheRangeAreHarmless) {
    // Valid channels are 0 to 15, so 16 and -1 are the nearest values outside on either side.
    page.OnDeviceGainChanged(Side::Input, 16);
    page.OnDeviceMuteChanged(Side::Output, -1);
    SetGain(Side::Input, 0, 200);  // the device reports one byte; the field holds 0..48
    page.OnDeviceGainChanged(Side::Input, 0);
    // The raw 200 is limited to 48, the top of the range, on both fader and field.
    EXPECT_EQ(Strip(0).FaderGain(), 48);
    EXPECT_EQ(Strip(0).FieldGain(), 48);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(OverviewTest, StripsShowTheChannelNamesOfTheSideShown) {
    Model().SetChannelName(model::Side::Input, 0, "LECTERN");
    Model().SetChannelName(model::Side::Output, 0, "MAIN-L");
    page.RefreshFromModel();
    EXPECT_EQ(Strip(0).ChannelName(), QStringLiteral("LECTERN"));
    // A channel that was given no name shows a default made of its side and number.
    EXPECT_EQ(Strip(15).ChannelName(), QStringLiteral("IN16"));
    page.ShowOutputs();
    EXPECT_EQ(Strip(0).ChannelName(), QStringLiteral("MAIN-L"));
}

TEST_F(OverviewTest, SideButtonsSwitchCaptionAndStrips) {
    context.SetLanguage(text::Language::English);
    page.OnLanguageChanged();
    SetGain(Side::Output, 7, 3);
    // Output 8 is muted and input 8 is not, so strip 8 tells which side it was loaded from.
    Model().Live(Side::Output, 7)[8] = 0;
    EXPECT_EQ(page.SideCaption(), "IN (1-16)");
    for (int k = 0; k < model::kChannels; ++k) {
        EXPECT_EQ(Strip(k).NumberText(), QString::number(k + 1));
    }
    page.ShowOutputs();
    EXPECT_EQ(page.CurrentSide(), Side::Output);
    EXPECT_EQ(page.SideCaption(), "OUT (1-16)");
    EXPECT_EQ(Strip(7).FaderGain(), 3);
    EXPECT_TRUE(Strip(7).Muted());
    page.ShowInputs();
    EXPECT_EQ(page.SideCaption(), "IN (1-16)");
    EXPECT_FALSE(Strip(7).Muted());
}

// A stand-in for the matrix and automatic mixer pages.
class RecordingPage : public panels::Page {
public:
    using panels::Page::Page;
    // Counts the call and does nothing else, so a test can tell one forwarded refresh from none or
    // two.
    void RefreshFromModel() override { ++refreshes; }
    void OnLanguageChanged() override { ++relabels; }
    int refreshes = 0;
    int relabels = 0;
};

TEST_F(OverviewTest, LowerPagesSwitchAndFollowRefreshesOnceInPlace) {
    page.resize(1240, 640);
    // isVisible is true only if the parents are shown too, so the page must be on screen for the
    // checks below.
    page.show();
    ASSERT_TRUE(page.ShowingMixer());
    EXPECT_TRUE(page.MixerPage()->isVisible());
    EXPECT_FALSE(page.AutoMixerPage()->isVisible());

    auto* mixer = new RecordingPage(context);
    auto* autoMixer = new RecordingPage(context);
    // The automatic mixer is chosen before the pages are replaced, so the replacement must keep
    // that choice and show the new page in its place.
    page.ShowAutoMixer();
    page.SetLowerPages(mixer, autoMixer);
    EXPECT_FALSE(page.ShowingMixer());
    EXPECT_TRUE(autoMixer->isVisible());
    EXPECT_FALSE(mixer->isVisible());
    page.ShowMixer();
    EXPECT_TRUE(mixer->isVisible());
    EXPECT_FALSE(autoMixer->isVisible());

    page.RefreshFromModel();
    page.OnLanguageChanged();
    // Exactly one: the exchange and the switch of page before it must not have refreshed the mixer
    // themselves.
    EXPECT_EQ(mixer->refreshes, 1);
    // The automatic mixer is hidden at this point and must still be relabelled, or it would show
    // old texts when it is next opened.
    EXPECT_EQ(autoMixer->relabels, 1);
}

}  // namespace
}  // namespace korvo::pages::testing
