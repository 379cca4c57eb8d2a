/*
 * Finds the bytes that belong together as one value, given an offset anywhere inside it. The
 * answer starts as the single byte asked for and widens to two when the offset falls in a listed
 * word, or to the whole name. Constant tables of offsets drive the search, so a new 16-bit field
 * has to be added to them or its halves count as separate values.
 */
#include "model/ValueSpans.h"

#include <array>

#include "dsp/FilterSection.h"
#include "model/LinkedBandCopy.h"
#include "model/TrackingLayout.h"

namespace korvo::model {

namespace {

constexpr int kWord = 2;

// The u16 values of a record side that are not band or crossover fields.
constexpr std::array kInputWords{in::kGain,      in::kDelay,      in::kAgcAttack,
                                 in::kAgcRelease, in::kGenFrequency};
constexpr std::array kOutputWords{out::kGain, out::kDelay};
constexpr std::array kBandWords{dsp::band_slot::kFrequency, dsp::band_slot::kGain,
                                dsp::band_slot::kQIndex};
// With the threshold at 2, offsets kTracking + 2 and kTracking + 3 both give {kTracking + 2, 2}.
constexpr std::array kSystemWords{sys::kTracking + sys::tracking::kThreshold,
                                  sys::kAutoMix + automix::kResponse,
                                  sys::kAutoMix + automix::kMasterGain};

// Leaves span untouched when nothing matches, so the caller's one-byte default stands.
template <typename Words>
bool InWord(const Words& words, int base, int offset, ValueSpan& span) {
    for (const int word : words) {
        if (offset >= base + word && offset < base + word + kWord) {
            span = {base + word, kWord};
            return true;
        }
    }
    return false;
}

}  // namespace

ValueSpan RecordValueAt(Side side, int offset) {
    ValueSpan span{offset, 1};
    if (offset >= 0 && offset < kNameSize) {
        return {0, kNameSize};
    }
    const bool input = side == Side::Input;
    const bool plain = input ? InWord(kInputWords, 0, offset, span)
                             : InWord(kOutputWords, 0, offset, span);
    if (plain) {
        return span;
    }
    const int highPass = input ? in::kHighPass : out::kHighPass;
    const int lowPass = input ? in::kLowPass : out::kLowPass;
    // Only the frequency of a crossover is a word; its type and slope fall through to one byte
    // each.
    const std::array crossovers{highPass + dsp::crossover_slot::kFrequency,
                                lowPass + dsp::crossover_slot::kFrequency};
    if (InWord(crossovers, 0, offset, span)) {
        return span;
    }
    for (int band = 0; band < kEqBands; ++band) {
        // The band word offsets count from the start of a band's slot, so that start goes in as
        // the base.
        if (InWord(kBandWords, BandSlotOffset(side, band), offset, span)) {
            return span;
        }
    }
    return span;
}

ValueSpan SystemValueAt(int offset) {
    ValueSpan span{offset, 1};
    InWord(kSystemWords, 0, offset, span);
    return span;
}

}  // namespace korvo::model
