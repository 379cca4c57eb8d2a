#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "dsp/FrequencyGrid.h"
#include "dsp/PlotGeometry.h"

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
inline constexpr int kAreaPoints = kGridPoints + 2;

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

// Pointer state the response graph keeps per section.
struct FilterMouseState {
    Point dragOffset;
    bool hovered = false;
    bool lowHandleHot = false;
    bool highHandleHot = false;
    bool dragging = false;
    bool lowHandleDragging = false;
    bool highHandleDragging = false;
};

// One filter section (EQ band, high-pass or low-pass) bound to its bytes in a channel record.
// Every setter writes through to the bound slot; the cached values serve the drawing. Setters
// do not recompute (SetBypass excepted): call Recompute after editing. An unbound filter keeps
// its settings in the cached values. Values read from a slot are limited to their ranges
// (frequency 20..20000, gain raw 0..400, Q index 0..299) before they are drawn.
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

    void Recompute(bool reload);
    void SetPlotSize(int width, int height);
    void CopySettingsFrom(const FilterSection& other, bool reload);

    // Graph dragging; points are graph coordinates.
    void MoveMarkerTo(Point p);
    void MoveHandleTo(int x);
    void MoveCrossoverTo(Point p, int otherFrequency);

    // Called with the new slot gain raw when a marker drag changes the gain (band panel fader).
    void SetGainFaderHook(std::function<void(int)> hook) { m_gainFaderHook = std::move(hook); }
    // Tells the registered gain fader the slot gain (after a gain change outside a marker drag).
    void NotifyGainFader() const;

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
    const std::array<Point, kAreaPoints>& AreaPoints() const { return m_area; }
    const Rect& MarkerRect() const { return m_marker; }
    const Rect& LowHandleRect() const { return m_lowHandle; }
    const Rect& HighHandleRect() const { return m_highHandle; }
    const Rect& InfoRect() const { return m_info; }
    PlotMapping Plot() const { return {m_plotWidth, m_plotHeight}; }

    // Info text lines for the graph: {"EQ1", "PEQ  1000Hz 5.541Q -3.0dB"}; crossovers one line.
    std::array<std::string, 2> InfoLines() const;

    FilterMouseState mouse;

private:
    void LoadGainRaw(int raw);
    void ComputeResponse();
    void ComputeBandResponse();
    void PlaceMarker();
    void UpdateAreaY();
    void CopySlotFrom(const FilterSection& other);

    std::array<double, kGridPoints> m_response{};
    std::array<Point, kAreaPoints> m_area{};
    Rect m_marker, m_lowHandle, m_highHandle, m_info;
    std::function<void(int)> m_gainFaderHook;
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
    int m_plotWidth = 0;
    int m_plotHeight = 0;
};

}  // namespace korvo::dsp
