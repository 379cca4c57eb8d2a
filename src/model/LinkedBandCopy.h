#pragma once

#include <functional>
#include <initializer_list>

#include "dsp/FilterSection.h"
#include "model/ParamModel.h"

namespace korvo::model {

// The bytes of a band slot an edit changes: (offset in the slot, width in bytes).
struct SlotBytes {
    int offset = 0;
    int width = 0;
};

// Band slot offset of band b in a record of a side.
int BandSlotOffset(Side side, int band);

// Applies an EQ band edit made on one channel to every other channel of the same side and link
// group: apply runs on that channel's filter of band b, which is recomputed without reload; then
// the bytes named are written into that channel's last-sent image from the edited channel's live
// slot. So the linked channels follow on screen but only the edited channel's piece is sent.
void CopyBandEditToLinked(ParamModel& model, Side side, int channel, int band,
                          std::initializer_list<SlotBytes> bytes,
                          const std::function<void(dsp::FilterSection&)>& apply);

}  // namespace korvo::model
