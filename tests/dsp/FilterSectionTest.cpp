/*
 * Tests one filter section at a time, either bound to a slot of raw bytes or working unbound on
 * its own cached values. Setters limit a value and store it in the slot; binding reads the slot
 * and computes the response, even from values out of range, without correcting the bytes. Bypass
 * writes a neutral gain and remembers the old one until it is lifted or the filter is reloaded by
 * binding, by Recompute(true) or by a copy with reload. Responses are compared over a fixed
 * frequency grid, often for exact equality, because equal settings must give equal curves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "dsp/FilterSection.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/SlotBytes.h"

namespace korvo::dsp {
namespace {

using test::BandBytes;
using test::CrossoverBytes;
using test::U16At;

// Grid index of 1000 Hz; the next point up is 1030 Hz. Both change if the grid does.
constexpr std::size_t kGrid1000 = 136;
constexpr std::size_t kGrid1030 = 137;

// Exact comparison on purpose: a section that is off must add nothing at all, not just very
// little. A NaN fails it too.
bool AllZero(const std::array<double, kGridPoints>& r) {
    return std::all_of(r.begin(), r.end(), [](double v) { return v == 0.0; });
}

// A band slot inside a larger buffer, so writes outside the slot would show.
struct BoundBand {
    // Eight filler bytes, the eight-byte slot, then eight more filler bytes.
    std::array<std::uint8_t, 24> record{};
    FilterSection filter;
    BoundBand(int hz, int raw, int q, int slope, int kind) {
        record.fill(0xEE);
        const auto bytes = BandBytes(hz, raw, q, slope, kind);
        std::copy(bytes.begin(), bytes.end(), record.begin() + 8);
        // Last, because binding reads the slot and computes the response from it.
        filter.BindBand(Slot(), 3);
    }
    BandSlot Slot() { return BandSlot(record.data() + 8, band_slot::kSize); }
    const std::uint8_t* Bytes() const { return record.data() + 8; }
    bool OutsideUntouched() const {
        return std::all_of(record.begin(), record.begin() + 8, [](auto b) { return b == 0xEE; }) &&
               std::all_of(record.begin() + 16, record.end(), [](auto b) { return b == 0xEE; });
    }
};

TEST(FilterSectionSlots, BandSettersWriteLittleEndianFieldsOnly) {
    BoundBand b(1000, 200, 25, 0, kPeaking);
    b.filter.SetFrequency(0x1234);
    b.filter.SetGainRaw(0x0159);
    b.filter.SetQIndex(0x012B);
    b.filter.SetSlope(1);
    b.filter.SetKind(kHighShelf);
    // In slot order: frequency, gain, Q index, slope, kind. The first three are low byte first.
    // Gain 0x0159 is 345, so (345 - 200) / 10 = 14.5 dB; Q index 0x012B is 299, so (299 + 1) / 100
    // = 3 octaves.
    const std::array<std::uint8_t, 8> expected{0x34, 0x12, 0x59, 0x01, 0x2B, 0x01, 1, 2};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), b.Bytes()));
    EXPECT_TRUE(b.OutsideUntouched());
    EXPECT_DOUBLE_EQ(b.filter.Bandwidth(), 3.0);
    EXPECT_DOUBLE_EQ(b.filter.GainDb(), 14.5);
    // The cached frequency follows the slot only on binding.
    EXPECT_EQ(b.filter.CachedFrequency(), 1000);
    b.filter.BindBand(b.Slot(), 3);
    EXPECT_EQ(b.filter.CachedFrequency(), 0x1234);
}

TEST(FilterSectionSlots, CrossoverSettersWriteTheirSlot) {
    // The filter writes into this array, so it has to outlive the binding.
    auto bytes = CrossoverBytes(20, 2, 0);
    FilterSection hp(kHighPass);
    hp.BindCrossover(CrossoverSlot(bytes));
    hp.SetFrequency(300);
    hp.SetType(kBessel);
    hp.SetSlope(3);
    EXPECT_EQ(U16At(bytes.data()), 300);
    EXPECT_EQ(bytes[crossover_slot::kType], 1);
    EXPECT_EQ(bytes[crossover_slot::kSlope], 3);
    EXPECT_EQ(hp.CrossoverType(), 1);
    EXPECT_EQ(hp.SlopeIndex(), 3);
}

TEST(FilterSectionSlots, SettersLimitValuesToTheirRanges) {
    BoundBand b(1000, 200, 25, 0, kPeaking);
    // Each value lies outside its range and is stored as the nearest limit: 20000 Hz, raw 400 for
    // +20 dB, and index 0.
    b.filter.SetFrequency(30000);
    b.filter.SetGainRaw(900);
    b.filter.SetQIndex(-4);
    EXPECT_EQ(U16At(b.Bytes() + band_slot::kFrequency), 20000);
    EXPECT_EQ(U16At(b.Bytes() + band_slot::kGain), 400);
    EXPECT_EQ(U16At(b.Bytes() + band_slot::kQIndex), 0);
}

TEST(FilterSectionKind, ShelvesKeepToTheirSideOf2kHz) {
    struct Row {
        int kind;
        int hz;
        int expected;
    };
    // Each band starts as peaking at the given frequency. Choosing a low shelf pulls 5000 down to
    // 2000 and a high shelf lifts 500 to 2000; frequencies already on the proper side stay.
    for (const Row& row :
         {Row{kLowShelf, 5000, 2000}, Row{kHighShelf, 500, 2000}, Row{kLowShelf, 1500, 1500},
          Row{kHighShelf, 8000, 8000}, Row{kPeaking, 5000, 5000}}) {
        BoundBand b(row.hz, 230, 25, 0, kPeaking);
        b.filter.SetKind(row.kind);
        EXPECT_EQ(U16At(b.Bytes()), row.expected) << row.kind << " at " << row.hz;
        EXPECT_EQ(b.Bytes()[band_slot::kKind], row.kind);
        EXPECT_EQ(b.filter.Kind(), row.kind);
    }
    BoundBand band(1000, 230, 25, 0, kLowShelf);
    // A crossover kind is refused on a band, leaving both the filter and the slot's kind byte as
    // they were.
    band.filter.SetKind(kHighPass);
    EXPECT_EQ(band.filter.Kind(), kLowShelf);
    EXPECT_EQ(band.Bytes()[band_slot::kKind], kLowShelf);
}

TEST(FilterSectionResponse, NeutralBandIsExactlyFlat) {
    for (int kind : {kPeaking, kLowShelf, kHighShelf}) {
        for (int slope : {0, 1}) {
            BoundBand b(1000, 200, 25, slope, kind);
            EXPECT_TRUE(b.filter.IsNeutral());
            EXPECT_TRUE(AllZero(b.filter.Response())) << "kind " << kind;
        }
    }
}

TEST(FilterSectionResponse, HalfDecibelPeakSitsAtTheBandFrequency) {
    // Raw 205 is five steps above neutral, 0.5 dB.
    BoundBand b(1000, 205, 25, 0, kPeaking);
    const auto& r = b.filter.Response();
    EXPECT_NEAR(r[kGrid1000], 0.5, 1e-9);
    EXPECT_EQ(std::max_element(r.begin(), r.end()) - r.begin(), static_cast<long>(kGrid1000));
}

TEST(FilterSectionResponse, PeakingBandUsesNearestGridFrequency) {
    const auto responseAt = [](int hz) {
        // The lambda returns by value, so the curve is copied out before the temporary band is
        // destroyed.
        return BoundBand(hz, 300, 25, 0, kPeaking).filter.Response();
    };
    EXPECT_EQ(responseAt(1001), responseAt(1000));
    EXPECT_EQ(responseAt(1015), responseAt(1030));  // exactly between 1000 and 1030
    // 1014 is 14 Hz from 1000 and 16 from 1030, so it goes down, whereas the tie at 1015 goes up.
    EXPECT_NE(responseAt(1014), responseAt(1030));
    EXPECT_NEAR(responseAt(1015)[kGrid1030], 10.0, 1e-9);
}

TEST(FilterSectionResponse, CrossoversAtTheirEndsAreOff) {
    for (int type = 0; type <= 2; ++type) {
        for (int slope = 0; slope <= 3; ++slope) {
            // Twenty hertz turns a high-pass off and 20000 a low-pass, whatever the type and
            // slope; all twelve pairs are tried.
            auto hpBytes = CrossoverBytes(20, type, slope);
            auto lpBytes = CrossoverBytes(20000, type, slope);
            FilterSection hp(kHighPass);
            FilterSection lp(kLowPass);
            hp.BindCrossover(CrossoverSlot(hpBytes));
            lp.BindCrossover(CrossoverSlot(lpBytes));
            EXPECT_TRUE(AllZero(hp.Response())) << "type " << type << " slope " << slope;
            EXPECT_TRUE(AllZero(lp.Response())) << "type " << type << " slope " << slope;
        }
    }
}

TEST(FilterSectionResponse, OutOfRangeSlotValuesAreDrawnWithinRange) {
    // Values a device image or preset file may carry; never produced by our own edits.
    BoundBand wideQ(1000, 300, 450, 0, kPeaking);
    // Index 450 must draw the same curve as 299, the last valid one.
    BoundBand maxQ(1000, 300, 299, 0, kPeaking);
    EXPECT_EQ(wideQ.filter.Response(), maxQ.filter.Response());

    // Every field but the Q index is out of range. Kind 9 is taken as peaking and raw 1000 as 400,
    // which is (400 - 200) / 10 = 20 dB.
    BoundBand zeroHz(0, 1000, 25, 7, 9);
    EXPECT_EQ(zeroHz.filter.Kind(), kPeaking);
    EXPECT_NEAR(zeroHz.filter.GainDb(), 20.0, 1e-12);
    for (double v : zeroHz.filter.Response()) {
        EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_TRUE(zeroHz.OutsideUntouched());
    EXPECT_EQ(U16At(zeroHz.Bytes() + band_slot::kGain), 1000);  // binding never writes

    auto odd = CrossoverBytes(0, 9, 200);
    FilterSection hp(kHighPass);
    hp.BindCrossover(CrossoverSlot(odd));
    EXPECT_TRUE(AllZero(hp.Response()));  // 0 Hz is taken as 20 Hz: off
}

TEST(FilterSectionBypass, RemembersGainUntilReloaded) {
    BoundBand b(1000, 140, 25, 0, kPeaking);  // -6.0 dB
    // A copy of the curve, so the recomputing that bypass causes cannot change what is compared at
    // the end.
    const auto cut = b.filter.Response();
    b.filter.SetBypass(true);
    // The slot itself goes neutral, so whoever reads the record sees 0 dB; the -6 dB survives only
    // inside the filter.
    EXPECT_EQ(U16At(b.Bytes() + band_slot::kGain), 200);
    EXPECT_TRUE(b.filter.IsNeutral());
    EXPECT_EQ(b.filter.GainDb(), 0.0);
    EXPECT_DOUBLE_EQ(b.filter.StoredGainDb(), -6.0);
    EXPECT_TRUE(AllZero(b.filter.Response()));
    b.filter.SetBypass(false);
    EXPECT_EQ(U16At(b.Bytes() + band_slot::kGain), 140);
    EXPECT_FALSE(b.filter.IsNeutral());
    EXPECT_EQ(b.filter.Response(), cut);
}

TEST(FilterSectionBypass, FlatBandIgnoresBypass) {
    BoundBand b(1000, 200, 25, 0, kPeaking);
    // Nothing was remembered, so lifting a bypass that was never set must not write some other
    // gain into the slot.
    b.filter.SetBypass(false);
    EXPECT_TRUE(b.filter.IsNeutral());
    EXPECT_EQ(U16At(b.Bytes() + band_slot::kGain), 200);
}

TEST(FilterSectionBypass, ReloadForgetsTheRememberedGain) {
    BoundBand reloaded(1000, 140, 25, 0, kPeaking);
    reloaded.filter.SetBypass(true);
    reloaded.filter.SetFrequency(2000);
    // The true flag asks for a reload: the 200 now in the slot becomes the gain and the remembered
    // 140 is gone. Without it the last SetBypass would restore 140.
    reloaded.filter.Recompute(true);
    reloaded.filter.SetBypass(false);
    EXPECT_EQ(U16At(reloaded.Bytes() + band_slot::kGain), 200);
    EXPECT_TRUE(AllZero(reloaded.filter.Response()));

    BoundBand rebound(1000, 260, 25, 0, kPeaking);
    rebound.filter.SetBypass(true);
    // Binding again, even to the same slot, is also a reload and loses the +6 dB.
    rebound.filter.BindBand(rebound.Slot(), 3);
    rebound.filter.SetBypass(false);
    EXPECT_EQ(U16At(rebound.Bytes() + band_slot::kGain), 200);
    EXPECT_TRUE(rebound.filter.IsNeutral());
}

TEST(FilterSectionCopy, CopiesSlotAndKeepsBypassOnlyWithoutReload) {
    BoundBand source(315, 150, 40, 1, kLowShelf);
    // Now the slot holds 200 while 150, or -5 dB, is remembered. A copy has to deal with both
    // values.
    source.filter.SetBypass(true);
    BoundBand linked(1000, 200, 25, 0, kPeaking);
    // False carries the remembered gain over along with the bytes, so the target can lift the
    // bypass by itself and get 150 back.
    linked.filter.CopySettingsFrom(source.filter, false);
    EXPECT_TRUE(std::equal(source.Bytes(), source.Bytes() + 8, linked.Bytes()));
    EXPECT_TRUE(linked.OutsideUntouched());
    EXPECT_EQ(linked.filter.Kind(), kLowShelf);
    EXPECT_TRUE(linked.filter.IsNeutral());
    EXPECT_DOUBLE_EQ(linked.filter.StoredGainDb(), -5.0);
    linked.filter.SetBypass(false);
    EXPECT_EQ(U16At(linked.Bytes() + band_slot::kGain), 150);
    EXPECT_EQ(linked.filter.Response(), BoundBand(315, 150, 40, 1, kLowShelf).filter.Response());

    BoundBand copied(1000, 200, 25, 0, kPeaking);
    // True takes the bytes alone; the target gets a plain 0 dB band.
    copied.filter.CopySettingsFrom(source.filter, true);
    copied.filter.SetBypass(false);
    EXPECT_EQ(U16At(copied.Bytes() + band_slot::kGain), 200);
}

TEST(FilterSectionCopy, OnlyBetweenFiltersOfTheSamePosition) {
    auto hpBytes = CrossoverBytes(120, 0, 1);
    auto lpBytes = CrossoverBytes(8000, 1, 2);
    FilterSection hp(kHighPass);
    FilterSection lp(kLowPass);
    hp.BindCrossover(CrossoverSlot(hpBytes));
    lp.BindCrossover(CrossoverSlot(lpBytes));
    // A low-pass takes nothing from a high-pass, and below a band takes nothing from a crossover;
    // the targets keep 8000 and 1000 Hz.
    lp.CopySettingsFrom(hp, true);
    EXPECT_EQ(U16At(lpBytes.data()), 8000);
    BoundBand band(1000, 260, 25, 0, kPeaking);
    band.filter.CopySettingsFrom(hp, true);
    EXPECT_EQ(U16At(band.Bytes()), 1000);

    auto otherHp = CrossoverBytes(20, 2, 0);
    FilterSection hp2(kHighPass);
    hp2.BindCrossover(CrossoverSlot(otherHp));
    // Same kind on both sides, so all four slot bytes and the curve are taken over.
    hp2.CopySettingsFrom(hp, false);
    EXPECT_EQ(otherHp, hpBytes);
    EXPECT_EQ(hp2.Response(), hp.Response());
}

TEST(FilterSectionUnbound, WorksOnCachedValues) {
    FilterSection band;
    band.SetGainRaw(260);
    band.SetFrequency(500);
    band.SetQIndex(99);
    // With no slot to reload from, even Recompute(true) keeps the cached settings.
    band.Recompute(true);
    EXPECT_EQ(band.SlotFrequency(), 500);
    EXPECT_EQ(band.SlotGainRaw(), 260);
    EXPECT_EQ(band.SlotQIndex(), 99);
    EXPECT_NEAR(*std::max_element(band.Response().begin(), band.Response().end()), 6.0, 0.05);
    band.SetBypass(true);
    EXPECT_TRUE(band.IsNeutral());

    FilterSection lp(kLowPass);
    lp.SetFrequency(1000);
    lp.Recompute(true);
    // The last grid point is 20 kHz, far above the 1000 Hz cutoff.
    EXPECT_LT(lp.Response().back(), -10.0);
}

}  // namespace
}  // namespace korvo::dsp
