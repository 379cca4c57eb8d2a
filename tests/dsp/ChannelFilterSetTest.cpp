/*
 * Checks that a set of nine band filters and two crossovers reads and writes the right bytes of a
 * channel record, and that its summed curve matches its sections. Each test builds a Channel,
 * whose set is bound to the record beside it: setters on a filter show up in the record, while
 * bytes written straight into the record reach the filters only after Rebind. Band and crossover
 * responses are computed per filter, and SumCurve must run after them for the sum to be current.
 * Gains are raw tenths of a decibel with 200 as 0 dB.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "dsp/ChannelFilterSet.h"
#include "dsp/SlotBytes.h"

namespace korvo::dsp {
namespace {

using test::BandBytes;
using test::CrossoverBytes;
using test::U16At;

// Filter part of an input-like record: crossovers at 40 and 44, ten band slots from 48.
constexpr std::size_t kHpOffset = 40;
constexpr std::size_t kLpOffset = 44;
constexpr std::size_t kBandOffset = 48;

// A record with a filter set bound to it. The set writes into the record, so both live and die
// together.
struct Channel {
    // The band slots end at 48 + 10 * 8 = 128, leaving sixteen filler bytes after them.
    std::array<std::uint8_t, 144> record{};
    ChannelFilterSet set;

    // The slots are filled before Create so that the filters bind to known values: flat bands at
    // 100 to 1000 Hz and both crossovers at their off ends.
    explicit Channel(int index) {
        record.fill(0xEE);
        for (int b = 0; b < ChannelFilterSet::kBandSlots; ++b) {
            WriteBand(b, BandBytes(100 * (b + 1), 200, 25, 0, kPeaking));
        }
        WriteCrossovers(CrossoverBytes(20, 2, 0), CrossoverBytes(20000, 2, 0));
        set.Create(index, std::span<std::uint8_t, 80>(record.data() + kBandOffset, 80),
                   CrossoverSlot(record.data() + kHpOffset, 4),
                   CrossoverSlot(record.data() + kLpOffset, 4));
    }
    // Bypasses the filters, so a Rebind is needed before they see the bytes. Slot 9 starts at 48 +
    // 72 = 120.
    void WriteBand(int b, const std::array<std::uint8_t, 8>& bytes) {
        std::copy(bytes.begin(), bytes.end(), record.begin() + kBandOffset + 8 * b);
    }
    void WriteCrossovers(const std::array<std::uint8_t, 4>& hp,
                         const std::array<std::uint8_t, 4>& lp) {
        std::copy(hp.begin(), hp.end(), record.begin() + kHpOffset);
        std::copy(lp.begin(), lp.end(), record.begin() + kLpOffset);
    }
    const std::uint8_t* Band(int b) const { return record.data() + kBandOffset + 8 * b; }
};

TEST(ChannelFilterSet, CreateBindsNineBandsAndTheCrossovers) {
    Channel ch(3);
    EXPECT_EQ(ch.set.Channel(), 3);
    for (int b = 0; b < ChannelFilterSet::kBandFilters; ++b) {
        EXPECT_EQ(ch.set.Filter(b).BandNumber(), b + 1);
        EXPECT_EQ(ch.set.Filter(b).SlotFrequency(), 100 * (b + 1));
        // A different gain for each band shows a filter bound to its neighbour's slot.
        ch.set.Filter(b).SetGainRaw(300 + b);
        EXPECT_EQ(U16At(ch.Band(b) + band_slot::kGain), 300 + b);
    }
    EXPECT_EQ(ch.set.HighPass().Kind(), kHighPass);
    EXPECT_EQ(ch.set.LowPass().Kind(), kLowPass);
    ch.set.HighPass().SetFrequency(150);
    ch.set.LowPass().SetFrequency(9000);
    EXPECT_EQ(U16At(ch.record.data() + kHpOffset), 150);
    EXPECT_EQ(U16At(ch.record.data() + kLpOffset), 9000);
    // The tenth band slot has no filter.
    EXPECT_EQ(U16At(ch.Band(9)), 1000);
    EXPECT_EQ(U16At(ch.Band(9) + band_slot::kGain), 200);
    // Bytes before the first crossover must keep their filler, so no setter reached outside its
    // slot.
    EXPECT_TRUE(std::all_of(ch.record.begin(), ch.record.begin() + kHpOffset,
                            [](auto v) { return v == 0xEE; }));
}

TEST(ChannelFilterSet, SumCurveAddsAllElevenSections) {
    Channel ch(0);
    ch.WriteBand(0, BandBytes(100, 260, 25, 0, kPeaking));
    ch.WriteBand(4, BandBytes(1000, 150, 10, 1, kLowShelf));
    ch.WriteBand(8, BandBytes(8000, 320, 99, 0, kHighShelf));
    ch.WriteCrossovers(CrossoverBytes(80, 0, 3), CrossoverBytes(12000, 1, 1));
    ch.set.Rebind();
    ch.set.SumCurve();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kGridPoints); ++i) {
        double sum = 0.0;
        // Filter(k) covers the crossovers as well as the nine bands, eleven sections in all.
        for (int k = 0; k < ChannelFilterSet::kFilterCount; ++k) {
            sum += ch.set.Filter(k).Response()[i];
        }
        EXPECT_NEAR(ch.set.SumDb()[i], sum, 1e-12);
    }
    EXPECT_LT(ch.set.SumDb().front(), -40.0);  // 48 dB/oct high-pass at 80 Hz

    // A band edit is seen after the band's recompute and the next SumCurve: band 2 at 200 Hz
    // peaks on the grid point 198 Hz (index 80).
    const double before = ch.set.SumDb()[80];
    // Raw 200 to 100 is (100 - 200) / 10 = -10 dB, and the sum must fall by just that at the
    // band's centre.
    ch.set.Filter(1).SetGainRaw(100);
    ch.set.Filter(1).Recompute(false);
    ch.set.SumCurve();
    EXPECT_NEAR(ch.set.SumDb()[80] - before, -10.0, 1e-9);
}

TEST(ChannelFilterSet, AllBandsNeutralIgnoresCrossoversAndTenthSlot) {
    Channel ch(0);
    ch.WriteCrossovers(CrossoverBytes(300, 0, 0), CrossoverBytes(3000, 0, 0));
    // The tenth slot holds +10 dB and the crossovers cut into the range, yet neither counts as a
    // band that is not neutral.
    ch.WriteBand(9, BandBytes(1000, 300, 25, 0, kPeaking));
    ch.set.Rebind();
    EXPECT_TRUE(ch.set.AllBandsNeutral());
    // One raw step, 0.1 dB, is enough to end neutrality; bypass restores it.
    ch.set.Filter(8).SetGainRaw(201);
    EXPECT_FALSE(ch.set.AllBandsNeutral());
    ch.set.Filter(8).SetBypass(true);
    EXPECT_TRUE(ch.set.AllBandsNeutral());
}

TEST(ChannelFilterSet, RebindTakesTheReplacedRecordAndForgetsBypass) {
    Channel ch(0);
    ch.set.Filter(2).SetGainRaw(140);
    // Bypass puts 200 in the slot and keeps 140 aside. Rebind reads the 200 and drops the 140, so
    // lifting the bypass later brings nothing back.
    ch.set.Filter(2).SetBypass(true);
    ch.WriteBand(3, BandBytes(4000, 250, 60, 1, kHighShelf));
    ch.WriteCrossovers(CrossoverBytes(120, 1, 2), CrossoverBytes(20000, 0, 0));
    ch.set.Rebind();
    EXPECT_EQ(ch.set.Filter(3).Kind(), kHighShelf);
    EXPECT_EQ(ch.set.Filter(3).CachedFrequency(), 4000);
    EXPECT_EQ(ch.set.HighPass().CrossoverType(), 1);
    EXPECT_EQ(ch.set.HighPass().SlopeIndex(), 2);
    ch.set.Filter(2).SetBypass(false);
    EXPECT_EQ(U16At(ch.Band(2) + band_slot::kGain), 200);
}

TEST(ChannelFilterSet, CopyFromWritesTheTargetRecord) {
    Channel source(0);
    Channel target(5);
    source.WriteBand(1, BandBytes(630, 330, 12, 0, kPeaking));
    source.WriteCrossovers(CrossoverBytes(90, 2, 1), CrossoverBytes(15000, 1, 3));
    source.set.Rebind();
    // Done before the copy, so the source slot holds 200 instead of 330 when its bytes are taken.
    source.set.Filter(1).SetBypass(true);
    target.set.CopyFrom(source.set);
    // Covers bytes 40 to 119: both crossovers and nine bands of eight bytes, stopping short of the
    // tenth slot.
    EXPECT_TRUE(std::equal(source.record.begin() + kHpOffset,
                           source.record.begin() + kBandOffset + 72,
                           target.record.begin() + kHpOffset));
    EXPECT_EQ(U16At(target.Band(9)), 1000);  // untouched tenth slot
    EXPECT_EQ(target.set.Channel(), 5);
    // Channel copy reloads: the bypassed band arrives as a plain 0 dB band.
    target.set.Filter(1).SetBypass(false);
    EXPECT_EQ(U16At(target.Band(1) + band_slot::kGain), 200);
    EXPECT_EQ(target.set.LowPass().Response(), source.set.LowPass().Response());
}

TEST(ChannelFilterSet, UncreatedSetIsSafe) {
    // Create is never called, so every call below works without a record behind it.
    ChannelFilterSet set;
    set.Rebind();
    set.SumCurve();
    EXPECT_EQ(set.HighPass().Kind(), kHighPass);
    EXPECT_EQ(set.LowPass().Kind(), kLowPass);
    EXPECT_TRUE(set.AllBandsNeutral());
    for (double v : set.SumDb()) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace korvo::dsp
