/*
 * Binds eleven filter sections to one channel's record and adds their responses into a single
 * curve. Create stores raw pointers into the caller's record and Rebind hands each section its
 * slot, so that memory must outlive the set. The sum is a cache: it changes only when SumCurve is
 * called, after the sections have been recomputed.
 */
#include "dsp/ChannelFilterSet.h"

namespace korvo::dsp {

ChannelFilterSet::ChannelFilterSet() {
    m_filters[kHighPassIndex] = FilterSection(kHighPass);
    m_filters[kLowPassIndex] = FilterSection(kLowPass);
}

void ChannelFilterSet::Create(int channel, std::span<std::uint8_t, kBandSlots * band_slot::kSize> bands,
                    CrossoverSlot highPass, CrossoverSlot lowPass) {
    m_channel = channel;
    m_bands = bands.data();
    m_highPass = highPass.data();
    m_lowPass = lowPass.data();
    Rebind();
}

void ChannelFilterSet::Rebind() {
    // Does nothing before Create has supplied the slots.
    if (m_bands == nullptr) {
        return;
    }
    for (int b = 0; b < kBandFilters; ++b) {
        const BandSlot slot(m_bands + b * band_slot::kSize, band_slot::kSize);
        // Slots count from 0 but the number passed on from 1: the last filter, b = 8, reads the
        // slot at byte 64 and is bound as 9.
        Filter(b).BindBand(slot, b + 1);
    }
    HighPass().BindCrossover(CrossoverSlot(m_highPass, crossover_slot::kSize));
    LowPass().BindCrossover(CrossoverSlot(m_lowPass, crossover_slot::kSize));
}

FilterSection& ChannelFilterSet::HighPass() {
    return Filter(kHighPassIndex);
}
FilterSection& ChannelFilterSet::LowPass() {
    return Filter(kLowPassIndex);
}
const FilterSection& ChannelFilterSet::HighPass() const {
    return Filter(kHighPassIndex);
}
const FilterSection& ChannelFilterSet::LowPass() const {
    return Filter(kLowPassIndex);
}

// Adding decibels equals multiplying magnitudes, so sections in series just add up: +6 dB and -2
// dB at a point give +4 dB.
void ChannelFilterSet::SumCurve() {
    m_sumDb.fill(0.0);
    for (const FilterSection& filter : m_filters) {
        const auto& response = filter.Response();
        for (std::size_t i = 0; i < m_sumDb.size(); ++i) {
            m_sumDb[i] += response[i];
        }
    }
}

// The high-pass and low-pass are not considered.
bool ChannelFilterSet::AllBandsNeutral() const {
    for (int b = 0; b < kBandFilters; ++b) {
        if (!Filter(b).IsNeutral()) {
            return false;
        }
    }
    return true;
}

// The slot pointers, channel number and summed curve of this set stay as they were, so SumCurve is
// needed before SumDb reflects the copy.
void ChannelFilterSet::CopyFrom(const ChannelFilterSet& other) {
    for (int i = 0; i < kFilterCount; ++i) {
        Filter(i).CopySettingsFrom(other.Filter(i), true);
    }
}

}  // namespace korvo::dsp
