// The channel edit rules shared by the channel pages and korvoctl.
#include <gtest/gtest.h>

#include <memory>

#include "dsp/FilterSection.h"
#include "model/ByteOrder.h"
#include "model/ChannelEdits.h"

namespace korvo::model {
namespace {

// Each test puts raw bytes into the model, applies one edit rule, and compares the rule's return
// value with what the model then holds.
class ChannelEditsTest : public ::testing::Test {
protected:
    // Writes both frequencies straight into the record, past the rules under test, so a case can
    // start from any pair.
    void SetCrossovers(Side side, int channel, int hp, int lp) {
        const auto record = model.Live(side, channel);
        WriteU16(record, static_cast<std::size_t>(CrossoverOffset(side, Crossover::HighPass)),
                 static_cast<std::uint16_t>(hp));
        WriteU16(record, static_cast<std::size_t>(CrossoverOffset(side, Crossover::LowPass)),
                 static_cast<std::uint16_t>(lp));
        // The filters do not see bytes written behind them, so they are bound to the record again.
        model.FilterSet(side, channel).Rebind();
    }
    int Frequency(Side side, int channel, Crossover which) {
        return ReadU16(model.Live(side, channel),
                       static_cast<std::size_t>(CrossoverOffset(side, which)));
    }

    std::unique_ptr<ParamModel> m_model = std::make_unique<ParamModel>();
    // A reference to the object held above, so it has to be declared after it.
    ParamModel& model = *m_model;
};

TEST_F(ChannelEditsTest, CrossoversNeverPassEachOtherOnEitherSide) {
    struct Case {
        Side side;
        Crossover which;
        int hz, stored;
    };
    for (const Case& c : {Case{Side::Input, Crossover::HighPass, 3000, 1000},
                          Case{Side::Input, Crossover::HighPass, 999, 999},
                          Case{Side::Output, Crossover::LowPass, 100, 200},
                          Case{Side::Output, Crossover::LowPass, 30000, 20000},
                          Case{Side::Output, Crossover::HighPass, 5, 20}}) {
        // Every case starts from 200 and 1000. High-pass 3000 stops at the low-pass, 1000, and
        // low-pass 100 stops at the high-pass, 200. Asking for 30000 or 5 meets the outer limits,
        // 20000 and 20.
        SetCrossovers(c.side, 2, 200, 1000);
        EXPECT_EQ(SetCrossoverFrequency(model, c.side, 2, c.which, c.hz), c.stored) << c.hz;
        EXPECT_EQ(Frequency(c.side, 2, c.which), c.stored);
        // The rule has to update the filter as well as the record. The crossovers are filters 9
        // and 10 of the set.
        EXPECT_EQ(model.FilterSet(c.side, 2)
                      .Filter(c.which == Crossover::HighPass ? 9 : 10)
                      .SlotFrequency(),
                  c.stored);
    }
}

TEST_F(ChannelEditsTest, TypeChangeKeepsOnlySlopesTheNewTypeOffers) {
    struct Case {
        int type, slopeBefore, slopeAfter;
    };
    const auto slot = static_cast<std::size_t>(CrossoverOffset(Side::Output, Crossover::LowPass));
    // Slopes are indexes from 0. Bessel offers three, so index 3 falls back to 0, while
    // Linkwitz-Riley offers four and keeps it. Type 7 is stored with its slope left alone.
    for (const Case& c :
         {Case{dsp::kBessel, 3, 0}, Case{dsp::kButterworth, 2, 2}, Case{dsp::kButterworth, 3, 0},
          Case{dsp::kLinkwitzRiley, 3, 3}, Case{7, 3, 3}}) {
        model.Output(1)[slot + dsp::crossover_slot::kSlope] =
            static_cast<std::uint8_t>(c.slopeBefore);
        model.FilterSet(Side::Output, 1).Rebind();
        SetCrossoverType(model, Side::Output, 1, Crossover::LowPass, c.type);
        EXPECT_EQ(model.Output(1)[slot + dsp::crossover_slot::kType], c.type);
        EXPECT_EQ(model.Output(1)[slot + dsp::crossover_slot::kSlope], c.slopeAfter)
            << "type " << c.type;
    }
    EXPECT_EQ(CrossoverSlopeCount(dsp::kLinkwitzRiley), 4);
    EXPECT_EQ(CrossoverSlopeCount(dsp::kBessel), 3);
    EXPECT_EQ(CrossoverSlopeCount(3), 0);
}

TEST_F(ChannelEditsTest, AutoGainThresholdNeverEndsAboveTheTarget) {
    struct Case {
        bool threshold;  // which one is set
        int thresholdRaw, targetRaw, raw, stored;
    };
    // In these numbers a threshold equals a target 8 lower. With threshold 18, target 5 is raised
    // to 18 - 8 = 10; with target 10, threshold 23 is cut to 10 + 8 = 18, while 17 stays.
    // Threshold 2 would give -6, so target 0 is allowed.
    for (const Case& c : {Case{false, 18, 20, 5, 10}, Case{true, 10, 10, 23, 18},
                          Case{true, 10, 10, 17, 17}, Case{false, 2, 20, 0, 0},
                          // bytes the device sent outside their ranges still give values in range
                          Case{true, 0, 250, 40, 28}, Case{false, 200, 0, 0, 40}}) {
        // Written directly, so values such as 200 get in. 200 - 8 = 192 is then held to the
        // target's top, 40.
        model.Input(4)[in::kAgcThreshold] = static_cast<std::uint8_t>(c.thresholdRaw);
        model.Input(4)[in::kAgcTarget] = static_cast<std::uint8_t>(c.targetRaw);
        const int stored =
            c.threshold ? SetAgcThreshold(model, 4, c.raw) : SetAgcTarget(model, 4, c.raw);
        EXPECT_EQ(stored, c.stored) << (c.threshold ? "threshold " : "target ") << c.raw;
        EXPECT_EQ(model.Input(4)[c.threshold ? in::kAgcThreshold : in::kAgcTarget], c.stored);
    }
}

TEST_F(ChannelEditsTest, SwitchingAnOutputOnWhileAllAreOffSwitchesTheOutputsOn) {
    model.System()[sys::kGlobalOutput] = 0;
    model.Output(3)[out::kOn] = 0;
    EXPECT_FALSE(ApplyOutputOnRule(model, 3)) << "a muted output leaves the switch";
    EXPECT_EQ(model.System()[sys::kGlobalOutput], 0);
    // The flag is stored before the rule is called, because the rule reads it from the record. It
    // returns true only when it has turned the global switch on, so a repeated call gives false.
    model.Output(3)[out::kOn] = 1;
    EXPECT_TRUE(ApplyOutputOnRule(model, 3));
    EXPECT_EQ(model.System()[sys::kGlobalOutput], 1);
    EXPECT_FALSE(ApplyOutputOnRule(model, 3)) << "already on";
}

}  // namespace
}  // namespace korvo::model
