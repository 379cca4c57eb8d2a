#pragma once

#include <cstdint>
#include <span>

namespace korvo::protocol {

// Where the send engine puts its bytes: a whole frame (serial, network) or one 65-byte report
// (USB). The link behind it never blocks the caller.
class Port {
public:
    virtual ~Port() = default;
    // False when the bytes could not be handed over (only the network step counts it).
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace korvo::protocol
