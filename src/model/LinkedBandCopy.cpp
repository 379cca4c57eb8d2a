/*
 * Mirrors an equalizer band edit to linked channels by changing two things for each: its filter
 * object, and its shadow record, the image of what was last sent. The edited channel's live record
 * is the source, so it must already hold the new bytes on entry.
 */
#include "model/LinkedBandCopy.h"

#include "model/Layout.h"

namespace korvo::model {

int BandSlotOffset(Side side, int band) {
    return (side == Side::Input ? in::kBands : out::kBands) + band * dsp::band_slot::kSize;
}

void CopyBandEditToLinked(ParamModel& model, Side side, int channel, int band,
                          std::initializer_list<SlotBytes> bytes,
                          const std::function<void(dsp::FilterSection&)>& apply) {
    if (channel < 0 || channel >= kChannels || band < 0 || band >= dsp::ChannelFilterSet::kBandFilters) {
        return;
    }
    const auto& links = model.Links(side);
    // Input band 2 starts at 48 + 2 * 8 = 64, so its piece is 64 / 8 = 8.
    const int slot = BandSlotOffset(side, band);
    const auto source = model.Live(side, channel);
    for (int other = 0; other < kChannels; ++other) {
        // Channels belong together when their link values are equal.
        if (other == channel ||
            links[static_cast<std::size_t>(other)] != links[static_cast<std::size_t>(channel)]) {
            continue;
        }
        dsp::FilterSection& filter = model.FilterSet(side, other).Filter(band);
        apply(filter);
        filter.Recompute(false);
        const auto shadow = model.Shadow(side, other);
        for (const SlotBytes& field : bytes) {
            for (int i = slot + field.offset; i < slot + field.offset + field.width; ++i) {
                shadow[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(i)];
            }
        }
        // The device makes this copy itself: an undo of it must not send it either.
        model.NoteShadowEdit({side, other, slot / kPieceSize});
    }
}

}  // namespace korvo::model
