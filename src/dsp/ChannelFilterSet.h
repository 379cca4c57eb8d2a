#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dsp/FilterSection.h"

namespace korvo::dsp {

// The filter set of one channel: nine band filters bound to band slots 0..8, the high-pass
// (element 9) and the low-pass (element 10). The tenth band slot of a record has no filter.
class ChannelFilterSet {
public:
    static constexpr int kBandFilters = 9;
    static constexpr int kHighPassIndex = 9;
    static constexpr int kLowPassIndex = 10;
    static constexpr int kFilterCount = 11;
    static constexpr int kBandSlots = 10;

    // Elements 9 and 10 are the high-pass and low-pass filters from the start; all unbound.
    ChannelFilterSet();

    // bands: the ten 8-byte band slots in a row; highPass / lowPass: the 4-byte crossover slots.
    void Create(int channel, std::span<std::uint8_t, kBandSlots * band_slot::kSize> bands,
                CrossoverSlot highPass, CrossoverSlot lowPass);
    // Re-binds every filter from its slot (after the record was replaced as a whole).
    void Rebind();

    FilterSection& Filter(int index) { return m_filters[static_cast<std::size_t>(index)]; }
    const FilterSection& Filter(int index) const { return m_filters[static_cast<std::size_t>(index)]; }
    FilterSection& HighPass();
    FilterSection& LowPass();
    const FilterSection& HighPass() const;
    const FilterSection& LowPass() const;

    int Channel() const { return m_channel; }
    // Sums the eleven sections' responses (after a section's Recompute).
    void SumCurve();
    bool AllBandsNeutral() const;
    // Element by element CopySettingsFrom with reload (channel copy).
    void CopyFrom(const ChannelFilterSet& other);

    // Summed response in dB at each grid point (valid after SumCurve).
    const std::array<double, kGridPoints>& SumDb() const { return m_sumDb; }

private:
    std::array<FilterSection, kFilterCount> m_filters;
    std::array<double, kGridPoints> m_sumDb{};
    std::uint8_t* m_bands = nullptr;
    std::uint8_t* m_highPass = nullptr;
    std::uint8_t* m_lowPass = nullptr;
    int m_channel = 0;
};

}  // namespace korvo::dsp
