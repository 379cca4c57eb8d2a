#include "dsp/ChannelFilterSet.h"

#include "dsp/GridTables.h"

namespace korvo::dsp {

ChannelFilterSet::ChannelFilterSet() {
    m_filters[kHighPassIndex] = FilterSection(kHighPass);
    m_filters[kLowPassIndex] = FilterSection(kLowPass);
    m_sumPoints.fill({kPlotOrigin, kPlotOrigin});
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
    if (m_bands == nullptr) {
        return;
    }
    for (int b = 0; b < kBandFilters; ++b) {
        const BandSlot slot(m_bands + b * band_slot::kSize, band_slot::kSize);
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

void ChannelFilterSet::SetPlotRect(int width, int height) {
    m_plotWidth = width;
    m_plotHeight = height;
    const PlotMapping plot{width, height};
    const auto& terms = GridTerms();
    for (std::size_t i = 0; i < terms.size(); ++i) {
        m_sumPoints[i].x = plot.W3() <= 0 ? kPlotOrigin : plot.XOfLogRel(terms[i].log10Rel);
    }
    for (FilterSection& filter : m_filters) {
        filter.SetPlotSize(width, height);
    }
    SumCurve();
}

void ChannelFilterSet::SumCurve() {
    m_sumDb.fill(0.0);
    for (const FilterSection& filter : m_filters) {
        const auto& response = filter.Response();
        for (std::size_t i = 0; i < m_sumDb.size(); ++i) {
            m_sumDb[i] += response[i];
        }
    }
    const PlotMapping plot{m_plotWidth, m_plotHeight};
    for (std::size_t i = 0; i < m_sumDb.size(); ++i) {
        m_sumPoints[i].y = plot.YOfDb(m_sumDb[i]);
    }
}

bool ChannelFilterSet::AllBandsNeutral() const {
    for (int b = 0; b < kBandFilters; ++b) {
        if (!Filter(b).IsNeutral()) {
            return false;
        }
    }
    return true;
}

void ChannelFilterSet::CopyFrom(const ChannelFilterSet& other) {
    for (int i = 0; i < kFilterCount; ++i) {
        Filter(i).CopySettingsFrom(other.Filter(i), true);
    }
}

}  // namespace korvo::dsp
