#pragma once

#include "model/ParamModel.h"

namespace korvo::model {

// The bytes that hold one value. A multi-byte number (gain, delay, a crossover or band
// frequency, a band's gain or Q, an automatic-gain time, a generator frequency, the tracking
// threshold, the automatic mixer's response and master gain) and a channel name are one value
// each; every other byte is a value of its own. Masks whose bits belong to different channels
// (phantom power, echo-canceller inputs, sensitivity nibbles) are taken a byte at a time.
struct ValueSpan {
    int first = 0;
    int size = 1;
    bool operator==(const ValueSpan&) const = default;
};

// The value that byte `offset` of a channel record belongs to.
ValueSpan RecordValueAt(Side side, int offset);
// The value that byte `offset` of the system block belongs to.
ValueSpan SystemValueAt(int offset);

}  // namespace korvo::model
