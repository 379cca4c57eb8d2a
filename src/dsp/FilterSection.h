#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dsp/FrequencyGrid.h"

namespace korvo::dsp {

enum FilterKind : int {
    kPeaking = 0,
    kLowShelf = 1,
    kHighShelf = 2,
    kHighPass = 3,
    kLowPass = 4,
};

// Crossover type byte of a crossover slot.
enum CrossoverType : int {
    kLinkwitzRiley = 0,
    kBessel = 1,
    kButterworth = 2,
};

// EQ band slot (8 bytes) inside a channel record.
namespace band_slot {
inline constexpr int kFrequency = 0;  // u16 Hz
inline constexpr int kGain = 2;       // u16 raw, raw * 0.1 - 20 dB
inline constexpr int kQIndex = 4;     // u16 0..299
inline constexpr int kSlope = 6;      // u8 shelf slope 0 = 6 dB, 1 = 12 dB
inline constexpr int kKind = 7;       // u8 FilterKind 0..2
inline constexpr int kSize = 8;
}  // namespace band_slot

// Crossover slot (4 bytes) inside a channel record.
namespace crossover_slot {
inline constexpr int kFrequency = 0;  // u16 Hz; HP 20 and LP 20000 are "off"
inline constexpr int kType = 2;       // u8 0 Linkwitz-Riley, 1 Bessel, 2 Butterworth
inline constexpr int kSlope = 3;      // u8 slope index
inline constexpr int kSize = 4;
}  // namespace crossover_slot

inline constexpr int kGainRawNeutral = 200;
inline constexpr int kGainRawMax = 400;
inline constexpr int kMinFrequency = 20;
inline constexpr int kMaxFrequency = 20000;
inline constexpr int kShelfSplitFrequency = 2000;  // low shelf at most, high shelf at least

// The frequencies a band of a kind may hold: a low shelf keeps to 2000 Hz and below, a high
// shelf to 2000 Hz and above.
struct FrequencyRange {
    int min = kMinFrequency;
    int max = kMaxFrequency;
};
FrequencyRange BandFrequencyRange(int kind);
// The frequency a band keeps when it becomes `kind`: a shelf on the wrong side of 2000 Hz moves
// to 2000 Hz, anything else stays.
int FrequencyForKind(int kind, int hz);

using BandSlot = std::span<std::uint8_t, band_slot::kSize>;
using CrossoverSlot = std::span<std::uint8_t, crossover_slot::kSize>;

// The settings a section's current response was computed from (taken by Recompute), so what
// is drawn of the section agrees with its curve until the next Recompute.
struct ComputedSettings {
    bool computed = false;  // false until the first Recompute
    int kind = kPeaking;
    int frequency = kMaxFrequency;  // slot frequency limited to 20..20000
    double gainDb = 0.0;            // 0 for a neutral band
    double bandwidth = 0.3;         // octaves
    bool cut = false;               // slot gain below 0 dB
};

// One filter section (EQ band, high-pass or low-pass) bound to its bytes in a channel record.
// Every setter writes through to the bound slot; the cached values serve the drawing. Setters
// do not recompute (SetBypass excepted): call Recompute after editing. An unbound filter keeps
// its settings in the cached values. Values read from a slot are limited to their ranges
// (frequency 20..20000, gain raw 0..400, Q index 0..299) before a response is computed.
class FilterSection {
public:
    explicit FilterSection(int kind = kPeaking);

    void BindBand(BandSlot slot, int bandNumber);
    void BindCrossover(CrossoverSlot slot);

    void SetKind(int kind);
    void SetFrequency(int hz);
    void SetGainRaw(int raw);
    void SetQIndex(int index);
    void SetSlope(int slope);
    void SetBypass(bool on);
    void SetType(int type);  // crossover type, kinds 3 and 4

    bool IsNeutral() const { return m_neutral; }
    double GainDb() const;

    // Moves a band to hz (a low shelf at most, a high shelf at least 2000 Hz) and a whole-dB
    // gain limited to +-20 dB, in the slot and the cached values. Returns the new slot gain raw
    // (the slot gain unchanged for a high-pass or low-pass).
    int MoveBand(int hz, int gainDb);
    // Moves the section to hz (limited to 20..20000) in the slot and the cached value.
    void MoveFrequency(int hz);
    // Bandwidth of a band in octaves, limited to 0.01..3; the slot gets the Q index below it.
    void SetBandwidthOctaves(double octaves);

    void Recompute(bool reload);
    void CopySettingsFrom(const FilterSection& other, bool reload);

    int Kind() const { return m_kind; }
    int CachedFrequency() const { return m_frequency; }
    int SlotFrequency() const;
    int SlotGainRaw() const;
    int SlotQIndex() const;
    int SlotSlope() const;
    int SlotType() const;
    int CrossoverType() const { return m_crossoverType; }
    int SlopeIndex() const { return m_slopeIndex; }
    double Bandwidth() const { return m_bandwidth; }
    double StoredGainDb() const { return m_gain; }
    int BandNumber() const { return m_bandNumber; }
    bool IsBand() const { return m_kind <= kHighShelf; }

    const std::array<double, kGridPoints>& Response() const { return m_response; }
    const ComputedSettings& Computed() const { return m_computed; }

private:
    void LoadGainRaw(int raw);
    void ComputeResponse();
    void ComputeBandResponse();
    void TakeComputedSettings();
    void CopySlotFrom(const FilterSection& other);

    std::array<double, kGridPoints> m_response{};
    ComputedSettings m_computed;
    int m_kind = kPeaking;
    int m_frequency = 20000;
    double m_gain = 0.0;
    bool m_neutral = true;
    std::uint8_t* m_bandSlot = nullptr;
    std::uint8_t* m_crossoverSlot = nullptr;
    double m_bandwidth = 0.3;
    int m_crossoverType = 2;
    int m_slopeIndex = 0;
    int m_bandNumber = 0;
};

}  // namespace korvo::dsp
