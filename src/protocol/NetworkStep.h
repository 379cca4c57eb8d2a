#pragma once

#include "protocol/SendStep.h"

namespace korvo::protocol {

// Network: the whole frame is sent once (a failed send counts a retry and is tried again on the
// next tick). The reply wait is a read that gives up after 12 s without a byte; each give-up
// counts a retry and a new read begins. The frame is never resent. More than 40 failures fail
// the link. After the link reported the connection lost, every waiting tick is a failed read.
class NetworkStep final : public SendStep {
public:
    static constexpr std::int64_t kReadTimeoutMs = 12000;

    StepOutcome Run(StepContext& context) override;
    void OnBytesReceived(std::int64_t now) override { m_readSince = now; }
    void OnConnectionLost() override { m_connectionLost = true; }
    void Reset() override {
        m_readSince = 0;
        m_connectionLost = false;
    }

private:
    std::int64_t m_readSince = 0;
    bool m_connectionLost = false;
};

}  // namespace korvo::protocol
