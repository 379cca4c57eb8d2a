// The automatic mixer page: mode buttons, gains, priority, the global values, switch and mute.
#include <gtest/gtest.h>

#include <QTest>

#include "panels/MixerFixture.h"
#include "controls/Fader.h"
#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "controls/SkinLabel.h"
#include "controls/ValueField.h"
#include "model/ByteOrder.h"
#include "panels/AutoMixerPanel.h"
#include "text/Language.h"

namespace korvo::panels::testing {
namespace {

namespace block = model::automix;

// Shows a bare panel on a fresh session that is already linked to a recording port, so edits mark
// registers. Port, session, context and page are built in this order and destroyed in reverse; the
// later ones use the earlier ones, so the order must stay.
class AutoMixTest : public ::testing::Test {
protected:
    AutoMixTest() {
        Connect();
        page.resize(1060, 280);
        page.show();
    }
    void Connect() { session.Commands().Attach(protocol::LinkKind::Network, port); }
    // Returns a reference, so tests both set and read the byte. The offset counts from the start
    // of the automatic mixer block; for a per-input value the zero-based input is added.
    std::uint8_t& Byte(int offset) {
        return session.Model().System()[static_cast<std::size_t>(model::sys::kAutoMix + offset)];
    }
    int Word(int offset) {
        return model::ReadU16(session.Model().System(), model::sys::kAutoMix + offset);
    }
    const model::RegisterEntry& Register(int id) { return session.Model().Registers().Entry(id); }
    static void Type(controls::ValueField* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
        field->Commit();
    }

    RecordingPort port;
    session::Session session;
    AppContext context{session};
    AutoMixerPanel page{context};
};

// Each start mode, then a click on auto or mute: the mode byte follows the two lit states.
TEST_F(AutoMixTest, ModeButtonsStoreTheModeByteOfTheirInput) {
    struct Case {
        std::uint8_t before;
        bool clickMute;  // else auto
        std::uint8_t after;
    };
    // Bit 1 is set while auto is lit, and bit 0 is set while mute is dark; a click flips its own
    // bit and leaves the other. From 3, mute gives 2 (both lit) and auto gives 1 (both dark).
    for (const Case& c : {Case{3, true, 2}, Case{2, true, 3}, Case{1, true, 0}, Case{0, true, 1},
                          Case{3, false, 1}, Case{1, false, 3}, Case{0, false, 2}}) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << int(c.before) << (c.clickMute ? " mute" : " auto"));
        Byte(block::kInputFlags + 6) = c.before;
        page.RefreshAll();
        // Drops the marks of earlier rounds, so the checks on register 136 see the mark of this
        // click.
        session.Model().Registers().ClearAll();
        QTest::mouseClick(c.clickMute ? page.MuteButton(6) : page.AutoButton(6), Qt::LeftButton);
        EXPECT_EQ(Byte(block::kInputFlags + 6), c.after);
        EXPECT_EQ(page.AutoButton(6)->IsOn(), (c.after & 2) != 0);
        EXPECT_EQ(page.MuteButton(6)->IsOn(), (c.after & 1) == 0);
        EXPECT_TRUE(Register(136).changed);
        EXPECT_EQ(Register(136).channel, 6);
    }
}

TEST_F(AutoMixTest, InputGainShowsRawMinus72AndFaderAndFieldFollowEachOther) {
    // The byte counts whole dB from -72, so 0 to 84 covers -72 to +12. A typed -10 is stored as
    // -10 + 72 = 62.
    for (auto [raw, shown] : {std::pair{0, "-72"}, std::pair{84, "12"}, std::pair{72, "0"}}) {
        Byte(block::kGain + 2) = static_cast<std::uint8_t>(raw);
        page.RefreshAll();
        EXPECT_EQ(page.GainField(2)->text(), shown);
        EXPECT_EQ(page.GainFader(2)->GetInvertPos(), raw);
    }
    Type(page.GainField(2), "-10");
    EXPECT_EQ(Byte(block::kGain + 2), 62);
    EXPECT_EQ(page.GainFader(2)->GetInvertPos(), 62);
    EXPECT_EQ(Register(168).channel, 2);

    page.GainFader(9)->setFocus();
    QTest::keyClick(page.GainFader(9), Qt::Key_Home);  // top of the fader: +12 dB
    EXPECT_EQ(Byte(block::kGain + 9), 84);
    EXPECT_EQ(page.GainField(9)->text(), "12");
    EXPECT_EQ(Register(168).channel, 9);
}

TEST_F(AutoMixTest, GlobalFieldsShowTheirExtremes) {
    struct Case {
        AutoMixerPanel::Global global;
        int offset;
        bool wide;
        int raw;
        const char* shown;
    };
    using G = AutoMixerPanel;
    // Master gain counts tenths of a dB from -72 (840 / 10 - 72 = 12.0), slope counts hundredths
    // from 1 (1 + 200 / 100 = 3.00), and response is offset by 5 (4995 + 5 = 5000).
    for (const Case& c : {Case{G::MasterGain, block::kMasterGain, true, 0, "-72.0"},
                          Case{G::MasterGain, block::kMasterGain, true, 840, "12.0"},
                          Case{G::Slope, block::kSlope, false, 0, "1.00"},
                          Case{G::Slope, block::kSlope, false, 200, "3.00"},
                          Case{G::Response, block::kResponse, true, 0, "5"},
                          Case{G::Response, block::kResponse, true, 4995, "5000"}}) {
        SCOPED_TRACE(c.shown);
        // 840 and 4995 do not fit in a byte, so master gain and response take a 16-bit word; slope
        // goes no higher than 200 here and takes one byte.
        if (c.wide) {
            model::WriteU16(session.Model().System(), model::sys::kAutoMix + c.offset,
                            static_cast<std::uint16_t>(c.raw));
        } else {
            Byte(c.offset) = static_cast<std::uint8_t>(c.raw);
        }
        page.RefreshAll();
        EXPECT_EQ(page.GlobalField(c.global)->text(), c.shown);
        EXPECT_EQ(page.GlobalSlider(c.global)->GetPos(), c.raw);
    }
}

TEST_F(AutoMixTest, SliderPositionsBeyondTheRangeAreLimitedBeforeTheyAreStored) {
    // Emitting the signal directly gets past the slider's own range, so it is the panel's limit
    // that is tested: 900 becomes 840.
    emit page.GlobalSlider(AutoMixerPanel::MasterGain)->PositionChanged(0, 900);
    EXPECT_EQ(Word(block::kMasterGain), 840);
    EXPECT_EQ(page.GlobalField(AutoMixerPanel::MasterGain)->text(), "12.0");
    EXPECT_TRUE(Register(184).changed);

    emit page.GlobalSlider(AutoMixerPanel::Response)->PositionChanging(0, 6000);
    EXPECT_EQ(Word(block::kResponse), 4995);
    // Without the lower limit, -3 cast to the unsigned byte would be stored as 253.
    emit page.GlobalSlider(AutoMixerPanel::Slope)->PositionChanged(0, -3);
    EXPECT_EQ(Byte(block::kSlope), 0);

    Type(page.GlobalField(AutoMixerPanel::Slope), "2.5");
    EXPECT_EQ(Byte(block::kSlope), 150);
    EXPECT_EQ(page.GlobalSlider(AutoMixerPanel::Slope)->GetPos(), 150);
}

TEST_F(AutoMixTest, PriorityOfInput5SendsAllSixteenBytesWithIndex4) {
    for (int i = 0; i < 16; ++i) {
        // Neighbouring values differ, so a shifted or partly sent block would show in the payload
        // below.
        Byte(block::kPriority + i) = static_cast<std::uint8_t>(i % 11);
    }
    page.RefreshAll();
    emit page.Priority(4)->List()->Chosen(9);
    EXPECT_EQ(page.Priority(4)->CurrentText(), "9");
    EXPECT_EQ(Byte(block::kPriority + 4), 9);

    // The choice has marked the register, and one tick turns that mark into a single frame. Its
    // channel names the changed input, while its payload carries the whole block.
    session.Tick();
    ASSERT_EQ(port.frames.size(), 1u);
    const auto frame = protocol::DecodeFrame(port.frames[0]);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->head.code, protocol::code::kWrite);
    EXPECT_EQ(frame->head.sub, 6);
    EXPECT_EQ(frame->head.item, 152);
    EXPECT_EQ(frame->head.channel, 4);
    const std::vector<std::uint8_t> expected{0, 1, 2, 3, 9, 5, 6, 7, 8, 9, 10, 0, 1, 2, 3, 4};
    EXPECT_EQ(std::vector(frame->payload.begin(), frame->payload.end()), expected);
}

TEST_F(AutoMixTest, SwitchStoresOnlyAFinishedMoveAndOutputMuteFlips) {
    // Unlike the response slider, which stores on PositionChanging too, the switch waits for
    // PositionChanged.
    emit page.Switch()->PositionChanging(0, 1);
    EXPECT_EQ(Byte(block::kOn), 0) << "nothing stored while dragged";
    EXPECT_FALSE(Register(184).changed);
    emit page.Switch()->PositionChanged(0, 1);
    EXPECT_EQ(Byte(block::kOn), 1);
    EXPECT_TRUE(Register(184).changed);

    // The byte means output on and the button means muted, so the two are inverse: a fresh model
    // has 1 and a dark button.
    ASSERT_EQ(Byte(block::kOutputOn), 1);
    EXPECT_FALSE(page.OutputMuteButton()->IsOn());
    QTest::mouseClick(page.OutputMuteButton(), Qt::LeftButton);
    EXPECT_EQ(Byte(block::kOutputOn), 0);
    EXPECT_TRUE(page.OutputMuteButton()->IsOn()) << "lit red while muted";
    QTest::mouseClick(page.OutputMuteButton(), Qt::LeftButton);
    EXPECT_EQ(Byte(block::kOutputOn), 1);
}

TEST_F(AutoMixTest, WithoutALinkEditsChangeTheModelButQueueNothing) {
    session.Commands().Detach();
    QTest::mouseClick(page.MuteButton(0), Qt::LeftButton);
    Type(page.GainField(1), "3");
    emit page.Priority(2)->List()->Chosen(4);
    emit page.GlobalSlider(AutoMixerPanel::Slope)->PositionChanged(0, 20);
    emit page.Switch()->PositionChanged(0, 1);

    // The model takes the same values as with a link: mute clears bit 0 of the mode byte, and a
    // typed 3 is stored as 3 + 72 = 75.
    EXPECT_EQ(Byte(block::kInputFlags), 0);
    EXPECT_EQ(Byte(block::kGain + 1), 75);
    EXPECT_EQ(Byte(block::kPriority + 2), 4);
    EXPECT_EQ(Byte(block::kSlope), 20);
    EXPECT_EQ(session.Model().Registers().FirstMarked(), 0);
    EXPECT_EQ(session.Commands().Queue().Size(), 0u);
}

TEST_F(AutoMixTest, LanguageSwitchRelabelsStripsAndMuteButtons) {
    EXPECT_EQ(page.StripLabel(15)->Text(), "CH16");
    EXPECT_EQ(page.AutoButton(0)->Caption(), "自动");
    EXPECT_EQ(page.MuteButton(0)->Caption(), "") << "a loudspeaker in Chinese";
    context.SetLanguage(text::Language::English);
    // The context holds the language and the panel its captions, so the panel is told separately
    // after the switch.
    page.OnLanguageChanged();
    EXPECT_EQ(page.AutoButton(0)->Caption(), "Auto");
    EXPECT_EQ(page.MuteButton(0)->Caption(), "Mute");
    EXPECT_EQ(page.OutputMuteButton()->Caption(), "Mute");
}

}  // namespace
}  // namespace korvo::panels::testing
