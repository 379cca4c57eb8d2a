#pragma once

#include "protocol/SendStep.h"

namespace korvo::protocol {

// USB: one 65-byte report per tick (a 4566-byte image write takes 72 ticks); 32 wait ticks per
// attempt, 122 for bulk frames; then the frame again from its first chunk (receive buffer
// cleared); 41 attempts.
class UsbStep final : public SendStep {
public:
    static constexpr int kWaitLimit = 30;
    static constexpr int kBulkWaitLimit = 120;

    StepOutcome Run(StepContext& context) override;
};

}  // namespace korvo::protocol
