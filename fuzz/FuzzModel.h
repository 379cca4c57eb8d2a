#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_set>

#include "dsp/ChannelFilterSet.h"
#include "model/Layout.h"
#include "model/ParamModel.h"

namespace korvo::fuzz {

// A model whose filters read only the filter settings not read before.
//
// Loading an image re-binds all 32 filter sets, 352 response curves, and that took nine tenths
// of a target's time although an input changes a few settings. Here the model's own sets are
// left unbound, so loading copies bytes only; after each input every band and crossover slot
// of every record is bound to a filter of its own kind, unless the same bytes were bound to it
// before in this process. A filter reads nothing but its slot, so a slot seen once has shown all
// it can; every new setting an input leaves in a record still goes through the filter code,
// under the same sanitizers.
class FilterProbe {
public:
    explicit FilterProbe(model::ParamModel& model) : m_model(model) {
        for (int ch = 0; ch < model::kChannels; ++ch) {
            m_model.FilterSet(model::Side::Input, ch) = dsp::ChannelFilterSet();
            m_model.FilterSet(model::Side::Output, ch) = dsp::ChannelFilterSet();
        }
    }

    // Binds the slots not seen before; returns how many.
    int BindNew() {
        int bound = 0;
        for (int ch = 0; ch < model::kChannels; ++ch) {
            const auto index = static_cast<std::size_t>(ch);
            bound += BindRecord(m_model.Input(ch).data() + model::in::kHighPass, m_lastInput[index]);
            bound +=
                BindRecord(m_model.Output(ch).data() + model::out::kHighPass, m_lastOutput[index]);
        }
        m_looked = true;
        return bound;
    }

private:
    // Crossover slots (high-pass, low-pass) and the band slots lie in a row in both records.
    static_assert(model::in::kLowPass == model::in::kHighPass + 4 &&
                  model::in::kBands == model::in::kHighPass + 8);
    static_assert(model::out::kLowPass == model::out::kHighPass + 4 &&
                  model::out::kBands == model::out::kHighPass + 8);
    static_assert(dsp::band_slot::kSize == 8 && dsp::crossover_slot::kSize == 4);
    static constexpr std::size_t kForget = std::size_t{1} << 20;  // slots kept per filter

    static constexpr std::size_t kFilterBytes = 4 + 4 + 8 * dsp::ChannelFilterSet::kBandSlots;
    using FilterBytes = std::array<std::uint8_t, kFilterBytes>;

    // A record whose filter bytes are those of the last look at it has nothing new.
    int BindRecord(std::uint8_t* crossover, FilterBytes& last) {
        if (m_looked && std::memcmp(last.data(), crossover, kFilterBytes) == 0) {
            return 0;
        }
        std::memcpy(last.data(), crossover, kFilterBytes);
        int bound = 0;
        for (int which = 0; which < 2; ++which) {
            std::uint8_t* slot = crossover + 4 * which;
            std::uint32_t key = 0;
            std::memcpy(&key, slot, sizeof key);
            if (Fresh(m_crossoverSeen[static_cast<std::size_t>(which)], key)) {
                m_scratch.Filter(dsp::ChannelFilterSet::kHighPassIndex + which)
                    .BindCrossover(dsp::CrossoverSlot(slot, 4));
                ++bound;
            }
        }
        for (int b = 0; b < dsp::ChannelFilterSet::kBandFilters; ++b) {
            std::uint8_t* slot = crossover + 8 + 8 * b;
            std::uint64_t key = 0;
            std::memcpy(&key, slot, sizeof key);
            if (Fresh(m_bandSeen[static_cast<std::size_t>(b)], key)) {
                m_scratch.Filter(b).BindBand(dsp::BandSlot(slot, 8), b + 1);
                ++bound;
            }
        }
        return bound;
    }

    template <typename Set>
    static bool Fresh(Set& seen, typename Set::value_type key) {
        if (seen.size() >= kForget) {
            seen.clear();
        }
        return seen.insert(key).second;
    }

    model::ParamModel& m_model;
    dsp::ChannelFilterSet m_scratch;  // elements 9 and 10 are the crossover filters
    std::array<FilterBytes, model::kChannels> m_lastInput{};
    std::array<FilterBytes, model::kChannels> m_lastOutput{};
    bool m_looked = false;  // every record was looked at once
    std::array<std::unordered_set<std::uint32_t>, 2> m_crossoverSeen;
    std::array<std::unordered_set<std::uint64_t>, dsp::ChannelFilterSet::kBandFilters> m_bandSeen;
};

}  // namespace korvo::fuzz
