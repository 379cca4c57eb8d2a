#pragma once

#include "protocol/SendStep.h"

namespace korvo::protocol {

// Network: the whole frame in one send. A healthy device answers within milliseconds, so the wait
// for a reply is short (1.5 s; 4 s for a program store, image read or image write, which restarts
// while the reply's bytes arrive, up to 12 s) and the frame then goes again, as on the other links. After 5
// unanswered attempts (2 for the bulk frames), about 8 s in all, the link fails so that reconnect
// takes over. A send that fails counts as an unanswered attempt and is tried again on the next
// tick. Once the link reported its connection lost, the next step fails the link.
class NetworkStep final : public SendStep {
public:
    static constexpr std::int64_t kWaitMs = 1500;
    static constexpr std::int64_t kBulkWaitMs = 4000;
    static constexpr std::int64_t kLongestBulkWaitMs = 12000;
    static constexpr int kAttempts = 5;
    static constexpr int kBulkAttempts = 2;

    StepOutcome Run(StepContext& context) override;
    void OnBytesReceived(std::int64_t now) override;
    void OnConnectionLost() override { m_connectionLost = true; }
    void Reset() override {
        m_waitSince = 0;
        m_sentAt = 0;
        m_bulk = false;
        m_connectionLost = false;
    }

private:
    std::int64_t m_waitSince = 0;
    std::int64_t m_sentAt = 0;
    bool m_bulk = false;  // the frame in flight is a bulk frame
    bool m_connectionLost = false;
};

}  // namespace korvo::protocol
