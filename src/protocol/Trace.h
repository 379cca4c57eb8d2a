#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/Port.h"

namespace korvo::protocol {

// Receives wire trace lines ("12.345 TX 5A 5A 5A ...") and diagnostic lines; off when empty.
using TraceSink = std::function<void(std::string_view)>;

// "<seconds>.<ms> <direction> <hex bytes>"
std::string FormatTraceLine(std::int64_t timeMs, std::string_view direction,
                            std::span<const std::uint8_t> bytes);

// Writes through to a port and traces each write as a TX line.
class TracingPort final : public Port {
public:
    TracingPort(Port& target, const TraceSink& sink, std::int64_t now)
        : m_target(target), m_sink(sink), m_now(now) {}

    bool Write(std::span<const std::uint8_t> bytes) override {
        if (m_sink) {
            m_sink(FormatTraceLine(m_now, "TX", bytes));
        }
        return m_target.Write(bytes);
    }

private:
    Port& m_target;
    const TraceSink& m_sink;
    std::int64_t m_now;
};

}  // namespace korvo::protocol
