#pragma once

#include "protocol/SendStep.h"

namespace korvo::protocol {

// Serial: the whole frame in one write; 42 wait ticks per attempt, then the same frame again
// (receive buffer cleared); 41 attempts. For bulk frames (image write, program store, image
// read) every wait tick also spans the 1.5 s bulk pause: a tick only counts once 1.5 s passed
// since the previous counted one (or the write).
class SerialStep final : public SendStep {
public:
    static constexpr int kWaitLimit = 40;  // waitTicks may grow while <= 40
    static constexpr std::int64_t kBulkPauseMs = 1500;

    StepOutcome Run(StepContext& context) override;
    void Reset() override { m_nextWaitAt = 0; }

private:
    std::int64_t m_nextWaitAt = 0;
};

}  // namespace korvo::protocol
