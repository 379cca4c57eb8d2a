/*
 * Holds the limits that tie one channel setting to another and writes the outcome into the live
 * record. Crossover edits go through the channel's filter section and end with a recompute; gain
 * and output edits write the record bytes directly. The frequency and gain setters return what was
 * stored, which may differ from the request.
 */
#include "model/ChannelEdits.h"

#include <algorithm>

#include "model/ByteOrder.h"

namespace korvo::model {

namespace {

constexpr int kLinkwitzRileySlopes = 4;  // 12, 24, 36, 48 dB/oct
constexpr int kOtherSlopes = 3;          // 12, 18, 24 dB/oct
constexpr std::uint8_t kGlobalOutputOn = 1;

dsp::FilterSection& FilterOf(ParamModel& model, Side side, int channel, Crossover which) {
    auto& set = model.FilterSet(side, channel);
    return which == Crossover::HighPass ? set.HighPass() : set.LowPass();
}

}  // namespace

int CrossoverOffset(Side side, Crossover which) {
    const int highPass = side == Side::Input ? in::kHighPass : out::kHighPass;
    // In both kinds of record the low-pass slot directly follows the high-pass slot.
    return which == Crossover::HighPass ? highPass : highPass + dsp::crossover_slot::kSize;
}

int CrossoverPiece(Side side) {
    return side == Side::Input ? in::kCrossoverPiece : out::kCrossoverPiece;
}

int BandPiece(Side side, int band) {
    return (side == Side::Input ? in::kFirstBandPiece : out::kFirstBandPiece) + band;
}

int CrossoverSlopeCount(int type) {
    switch (type) {
        case dsp::kLinkwitzRiley:
            return kLinkwitzRileySlopes;
        case dsp::kBessel:
        case dsp::kButterworth:
            return kOtherSlopes;
        default:
            return 0;
    }
}

int SetCrossoverFrequency(ParamModel& model, Side side, int channel, Crossover which, int hz) {
    const auto record = model.Live(side, channel);
    const bool highPass = which == Crossover::HighPass;
    const auto other = static_cast<std::size_t>(
        CrossoverOffset(side, highPass ? Crossover::LowPass : Crossover::HighPass));
    // The limit comes from the other slot's stored bytes: with the low-pass at 2000 Hz, a
    // high-pass request of 5000 becomes min(5000, 2000) = 2000.
    const int otherHz = ReadU16(record, other + dsp::crossover_slot::kFrequency);
    const int limited = highPass ? std::min(hz, otherHz) : std::max(hz, otherHz);
    dsp::FilterSection& filter = FilterOf(model, side, channel, which);
    filter.SetFrequency(limited);
    filter.Recompute(true);
    return filter.SlotFrequency();
}

void SetCrossoverType(ParamModel& model, Side side, int channel, Crossover which, int type) {
    dsp::FilterSection& filter = FilterOf(model, side, channel, which);
    filter.SetType(type);
    const int slopes = CrossoverSlopeCount(type);
    // Slope index 3 exists only in the four-entry list (48 dB), so it falls back to 0. Indexes 0
    // to 2 stay, though index 1 then means 18 instead of 24 dB.
    if (slopes == kOtherSlopes && filter.SlotSlope() >= slopes) {
        filter.SetSlope(0);
    }
    filter.Recompute(true);
}

void SetCrossoverSlope(ParamModel& model, Side side, int channel, Crossover which, int slope) {
    dsp::FilterSection& filter = FilterOf(model, side, channel, which);
    filter.SetSlope(slope);
    filter.Recompute(true);
}

int SetAgcThreshold(ParamModel& model, int channel, int raw) {
    auto& record = model.Input(channel);
    // With target raw 10 (-30 dB) the limit is 18 (-30 dB), so a request of 25 stores 18; the
    // target itself is not moved.
    const int limit = record[in::kAgcTarget] + kAgcTargetOverThreshold;
    const int stored = std::clamp(std::min(raw, limit), 0, kAgcThresholdMax);
    record[in::kAgcThreshold] = static_cast<std::uint8_t>(stored);
    return stored;
}

int SetAgcTarget(ParamModel& model, int channel, int raw) {
    auto& record = model.Input(channel);
    // Threshold 28 gives a limit of 20, so a request of 10 stores 20. Threshold 5 gives -3, which
    // has no effect on requests from 0 up.
    const int limit = record[in::kAgcThreshold] - kAgcTargetOverThreshold;
    const int stored = std::clamp(std::max(raw, limit), 0, kAgcTargetMax);
    record[in::kAgcTarget] = static_cast<std::uint8_t>(stored);
    return stored;
}

bool ApplyOutputOnRule(ParamModel& model, int channel) {
    auto& system = model.System();
    // The channel's own on byte must be written before this call, because the rule reads it from
    // the record. A nonzero global switch is left as it is.
    if (model.Output(channel)[out::kOn] == 0 || system[sys::kGlobalOutput] != 0) {
        return false;
    }
    system[sys::kGlobalOutput] = kGlobalOutputOn;
    return true;
}

}  // namespace korvo::model
