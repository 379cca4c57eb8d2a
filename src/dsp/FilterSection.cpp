/*
 * Keeps a filter's settings both in cached members and, when bound, in the raw bytes of a channel
 * slot, and turns them into a response curve. The slot getters read the bound bytes first and fall
 * back to the cached members. An edit goes through a setter and then Recompute, which may reload
 * the gain, evaluates the curve and records the settings behind it. The slot pointers are
 * borrowed, so the channel record must outlive the binding.
 */
#include "dsp/FilterSection.h"

#include <algorithm>
#include <cmath>

#include "dsp/BiquadResponse.h"
#include "dsp/LittleEndian.h"
#include "dsp/QTable.h"
#include "dsp/SectionDesign.h"

namespace korvo::dsp {

namespace {

int ClampFrequency(int hz) {
    return std::clamp(hz, kMinFrequency, kMaxFrequency);
}
int ClampGainRaw(int raw) {
    return std::clamp(raw, 0, kGainRawMax);
}
// Saturates instead of wrapping: 300 becomes 255, where a plain cast would give 44.
std::uint8_t ToByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Gain raw of a dB value: (dB + 20) * 10 rounded half up.
int GainRawOfDb(double db) {
    // For example, 3.26 dB gives floor(233.1) = 233, which DbOfGainRaw turns back into 3.3 dB.
    return static_cast<int>(std::floor((db + 20.0) * 10.0 + 0.5));
}

double DbOfGainRaw(int raw) {
    return raw * 0.1 - 20.0;
}

}  // namespace

FilterSection::FilterSection(int kind) : m_kind(kind) {}

// --- slot access -------------------------------------------------------------------------

int FilterSection::SlotFrequency() const {
    if (m_bandSlot != nullptr) {
        return ReadU16(m_bandSlot + band_slot::kFrequency);
    }
    if (m_crossoverSlot != nullptr) {
        return ReadU16(m_crossoverSlot + crossover_slot::kFrequency);
    }
    return m_frequency;
}

int FilterSection::SlotGainRaw() const {
    if (m_bandSlot != nullptr) {
        return ReadU16(m_bandSlot + band_slot::kGain);
    }
    // A bypassed band reports 200 here although m_gain still holds its remembered gain, so an
    // unbound filter reads the same as one whose slot was set to 0 dB.
    return m_neutral ? kGainRawNeutral : GainRawOfDb(m_gain);
}

int FilterSection::SlotQIndex() const {
    if (m_bandSlot != nullptr) {
        return ReadU16(m_bandSlot + band_slot::kQIndex);
    }
    // Inverse of BandwidthOctaves: 0.3 octave gives (0.3 - 0.01) * 100 = 29. Rounding absorbs the
    // floating-point error that truncation could turn into 28.
    return ClampQIndex(static_cast<int>(std::lround((m_bandwidth - 0.01) * 100.0)));
}

int FilterSection::SlotSlope() const {
    if (m_bandSlot != nullptr) {
        return m_bandSlot[band_slot::kSlope];
    }
    if (m_crossoverSlot != nullptr) {
        return m_crossoverSlot[crossover_slot::kSlope];
    }
    return m_slopeIndex;
}

int FilterSection::SlotType() const {
    if (m_crossoverSlot != nullptr) {
        return m_crossoverSlot[crossover_slot::kType];
    }
    return m_crossoverType;
}

double FilterSection::GainDb() const {
    return m_neutral ? 0.0 : m_gain;
}

// --- binding -----------------------------------------------------------------------------

void FilterSection::BindBand(BandSlot slot, int bandNumber) {
    m_bandSlot = slot.data();
    m_crossoverSlot = nullptr;
    m_bandNumber = bandNumber;
    m_frequency = ReadU16(m_bandSlot + band_slot::kFrequency);
    m_bandwidth = BandwidthOctaves(ReadU16(m_bandSlot + band_slot::kQIndex));
    m_slopeIndex = m_bandSlot[band_slot::kSlope];
    // Kind bytes above 2 never come from our own edits; such bands are drawn as peaking.
    const int kind = m_bandSlot[band_slot::kKind];
    // The kind has to be settled before Recompute, which uses it to tell bands from crossovers.
    // Only the cached kind is corrected; the slot byte stays as it was.
    m_kind = kind <= kHighShelf ? kind : kPeaking;
    Recompute(true);
}

void FilterSection::BindCrossover(CrossoverSlot slot) {
    // A crossover slot has no kind byte, so high-pass or low-pass must already be chosen through
    // the constructor or SetKind.
    if (IsBand()) {
        return;
    }
    m_crossoverSlot = slot.data();
    m_bandSlot = nullptr;
    m_frequency = ReadU16(m_crossoverSlot + crossover_slot::kFrequency);
    m_crossoverType = m_crossoverSlot[crossover_slot::kType];
    m_slopeIndex = m_crossoverSlot[crossover_slot::kSlope];
    Recompute(true);
}

// --- setters -----------------------------------------------------------------------------

FrequencyRange BandFrequencyRange(int kind) {
    switch (kind) {
        case kLowShelf:
            return {kMinFrequency, kShelfSplitFrequency};
        case kHighShelf:
            return {kShelfSplitFrequency, kMaxFrequency};
        default:
            return {};
    }
}

int FrequencyForKind(int kind, int hz) {
    // Exactly 2000 Hz suits both shelves. A low shelf asked to hold 5000 Hz gets 2000, while a
    // peaking band keeps 5000.
    const bool wrongSide = (kind == kLowShelf && hz > kShelfSplitFrequency) ||
                           (kind == kHighShelf && hz < kShelfSplitFrequency);
    return wrongSide ? kShelfSplitFrequency : hz;
}

void FilterSection::SetKind(int kind) {
    if (kind < kPeaking || kind > kLowPass) {
        return;
    }
    // A bound filter stays in its group: band kinds on a band slot, crossover kinds on a
    // crossover slot.
    const bool bandKind = kind <= kHighShelf;
    if ((m_bandSlot != nullptr && !bandKind) || (m_crossoverSlot != nullptr && bandKind)) {
        return;
    }
    m_kind = kind;
    if (!IsBand()) {
        return;
    }
    const int hz = SlotFrequency();
    // The frequency is written only when the new kind forces it to move, so switching a 1000 Hz
    // peaking band to a low shelf leaves its frequency bytes alone.
    if (const int kept = FrequencyForKind(kind, hz); kept != hz) {
        m_frequency = kept;
        if (m_bandSlot != nullptr) {
            WriteU16(m_bandSlot + band_slot::kFrequency, kept);
        }
    }
    if (m_bandSlot != nullptr) {
        m_bandSlot[band_slot::kKind] = ToByte(kind);
    }
}

void FilterSection::SetFrequency(int hz) {
    hz = ClampFrequency(hz);
    // While a slot is bound only its bytes change and m_frequency keeps its old value.
    // MoveFrequency updates both.
    if (m_bandSlot != nullptr) {
        WriteU16(m_bandSlot + band_slot::kFrequency, hz);
    } else if (m_crossoverSlot != nullptr) {
        WriteU16(m_crossoverSlot + crossover_slot::kFrequency, hz);
    } else {
        m_frequency = hz;
    }
}

void FilterSection::LoadGainRaw(int raw) {
    raw = ClampGainRaw(raw);
    // Raw 200 is the single value that means neutral, so loading it also clears any gain
    // remembered for a bypass.
    m_neutral = raw == kGainRawNeutral;
    m_gain = m_neutral ? 0.0 : DbOfGainRaw(raw);
}

void FilterSection::SetGainRaw(int raw) {
    raw = ClampGainRaw(raw);
    LoadGainRaw(raw);
    if (m_bandSlot != nullptr) {
        WriteU16(m_bandSlot + band_slot::kGain, raw);
    }
}

void FilterSection::SetQIndex(int index) {
    index = ClampQIndex(index);
    m_bandwidth = index * 0.01 + 0.01;
    if (m_bandSlot != nullptr) {
        WriteU16(m_bandSlot + band_slot::kQIndex, index);
    }
}

void FilterSection::SetSlope(int slope) {
    m_slopeIndex = ToByte(slope);
    if (m_bandSlot != nullptr) {
        m_bandSlot[band_slot::kSlope] = ToByte(slope);
    } else if (m_crossoverSlot != nullptr) {
        m_crossoverSlot[crossover_slot::kSlope] = ToByte(slope);
    }
}

void FilterSection::SetType(int type) {
    if (IsBand()) {
        return;
    }
    m_crossoverType = ToByte(type);
    if (m_crossoverSlot != nullptr) {
        m_crossoverSlot[crossover_slot::kType] = ToByte(type);
    }
}

// Bypass lives only here: the device sees a 0 dB band, the filter remembers the gain.
void FilterSection::SetBypass(bool on) {
    // With a stored gain of 0 there is nothing to bypass or restore. This also keeps an ordinary 0
    // dB band, which is neutral already, from being switched out of that state.
    if (!IsBand() || on == m_neutral || m_gain == 0.0) {
        return;
    }
    m_neutral = on;
    if (m_bandSlot != nullptr) {
        WriteU16(m_bandSlot + band_slot::kGain, on ? kGainRawNeutral : GainRawOfDb(m_gain));
    }
    // Reloading here would read the 200 just written and wipe the remembered gain. For example,
    // bypassing a +6 dB band changes the slot from 260 to 200 while m_gain stays 6.0, so switching
    // bypass off can write 260 again.
    Recompute(false);
}

// --- response ----------------------------------------------------------------------------

void FilterSection::Recompute(bool reload) {
    // The gain must be loaded before the curve is computed, because shelves take it from the
    // cached members. Pass false to keep the stored gain of a bypassed band.
    if (reload && IsBand()) {
        LoadGainRaw(SlotGainRaw());
    }
    ComputeResponse();
    TakeComputedSettings();
}

void FilterSection::ComputeBandResponse() {
    const int hz = ClampFrequency(SlotFrequency());
    const int raw = ClampGainRaw(SlotGainRaw());
    Biquad section;
    if (m_kind == kPeaking) {
        if (m_neutral || raw == kGainRawNeutral) {
            m_response.fill(0.0);
            return;
        }
        // Centring the peak on a grid point makes the sampled curve reach its full height even
        // when the band is narrower than the grid spacing. Shelves have no such peak and use the
        // exact frequency.
        section = DesignPeaking(NearestGridFrequency(hz), QValue(SlotQIndex()), DbOfGainRaw(raw));
    } else {
        if (m_neutral) {
            m_response.fill(0.0);
            return;
        }
        section = DesignShelf(m_kind == kLowShelf, hz, SlotSlope(), GainDb());
    }
    EvaluateSections(std::span<const Biquad>(&section, 1), m_response);
}

void FilterSection::ComputeResponse() {
    if (IsBand()) {
        ComputeBandResponse();
        return;
    }
    const int hz = ClampFrequency(SlotFrequency());
    const bool highPass = m_kind == kHighPass;
    // The test follows the clamp, so a high-pass slot holding 0 Hz counts as 20 and is drawn flat
    // too.
    if (hz == (highPass ? kMinFrequency : kMaxFrequency)) {
        m_response.fill(0.0);  // "off"
        return;
    }
    const SectionList list = highPass ? DesignHighPass(SlotType(), SlotSlope(), hz)
                                      : DesignLowPass(SlotType(), SlotSlope(), hz);
    EvaluateSections(list.sections, m_response);
}

void FilterSection::TakeComputedSettings() {
    m_computed.computed = true;
    m_computed.kind = m_kind;
    m_computed.frequency = ClampFrequency(SlotFrequency());
    m_computed.gainDb = GainDb();
    m_computed.bandwidth = m_bandwidth;
    // Taken from the slot gain, so a bypassed cut is not reported as a cut. High-pass and low-pass
    // sections have no gain bytes and fall back to the cached gain.
    m_computed.cut = SlotGainRaw() < kGainRawNeutral;
}

// --- copying -----------------------------------------------------------------------------

void FilterSection::CopySlotFrom(const FilterSection& other) {
    if (m_bandSlot != nullptr) {
        // The bytes are gathered in a local buffer first, so the copy also works when both filters
        // are bound to the same slot. An unbound source has its bytes built from its getters.
        std::array<std::uint8_t, band_slot::kSize> bytes{};
        if (other.m_bandSlot != nullptr) {
            std::copy_n(other.m_bandSlot, bytes.size(), bytes.begin());
        } else {
            WriteU16(&bytes[band_slot::kFrequency], other.SlotFrequency());
            WriteU16(&bytes[band_slot::kGain], other.SlotGainRaw());
            WriteU16(&bytes[band_slot::kQIndex], other.SlotQIndex());
            bytes[band_slot::kSlope] = ToByte(other.SlotSlope());
            bytes[band_slot::kKind] = ToByte(other.m_kind);
        }
        std::copy(bytes.begin(), bytes.end(), m_bandSlot);
    } else if (m_crossoverSlot != nullptr) {
        std::array<std::uint8_t, crossover_slot::kSize> bytes{};
        if (other.m_crossoverSlot != nullptr) {
            std::copy_n(other.m_crossoverSlot, bytes.size(), bytes.begin());
        } else {
            WriteU16(&bytes[crossover_slot::kFrequency], other.SlotFrequency());
            bytes[crossover_slot::kType] = ToByte(other.SlotType());
            bytes[crossover_slot::kSlope] = ToByte(other.SlotSlope());
        }
        std::copy(bytes.begin(), bytes.end(), m_crossoverSlot);
    }
}

void FilterSection::CopySettingsFrom(const FilterSection& other, bool reload) {
    // Only a filter of the same position: band to band, high-pass to high-pass, ...
    if (IsBand() != other.IsBand() || (!IsBand() && m_kind != other.m_kind)) {
        return;
    }
    // The slot pointers and the band number are not copied: this filter keeps its own place in the
    // record and takes over only the settings.
    m_kind = other.m_kind;
    m_gain = other.m_gain;
    m_neutral = other.m_neutral;
    m_bandwidth = other.m_bandwidth;
    m_crossoverType = other.m_crossoverType;
    m_slopeIndex = other.m_slopeIndex;
    m_frequency = other.m_frequency;
    CopySlotFrom(other);
    // With reload false, a copied bypass keeps its remembered gain. With true, the gain is read
    // back from the slot, where a bypassed band holds 200, and the remembered value is dropped.
    Recompute(reload);
}

// --- moving -----------------------------------------------------------------------------

int FilterSection::MoveBand(int hz, int gainDb) {
    if (!IsBand()) {
        return SlotGainRaw();
    }
    const FrequencyRange range = BandFrequencyRange(m_kind);
    if (m_kind == kLowShelf) {
        hz = std::min(hz, range.max);
    } else if (m_kind == kHighShelf) {
        hz = std::max(hz, range.min);
    }
    MoveFrequency(hz);
    const int raw = GainRawOfDb(std::clamp(gainDb, -20, 20));
    // This ends a bypass as well, since SetGainRaw derives the neutral state from the new raw
    // value: +3 dB gives 230 and an active band, 0 dB gives 200 and a neutral one. The caller
    // still has to recompute.
    SetGainRaw(raw);
    return raw;
}

void FilterSection::MoveFrequency(int hz) {
    hz = ClampFrequency(hz);
    m_frequency = hz;
    SetFrequency(hz);
}

void FilterSection::SetBandwidthOctaves(double octaves) {
    m_bandwidth = std::clamp(octaves, 0.01, 3.0);
    // Truncation picks the step at or below the width, and the added 0.01 of a step keeps exact
    // steps from slipping down through floating-point error. A width of 0.305 octave gives 29.51
    // and so index 29, while m_bandwidth keeps 0.305.
    const int index = ClampQIndex(static_cast<int>((m_bandwidth - 0.01) / 0.01 + 0.01));
    if (m_bandSlot != nullptr) {
        WriteU16(m_bandSlot + band_slot::kQIndex, index);
    }
}

}  // namespace korvo::dsp
