#pragma once

#include <cstdint>

namespace korvo::dsp {

// Multi-byte fields of the channel records are little-endian.
inline int ReadU16(const std::uint8_t* p) {
    return static_cast<int>(p[0]) | (static_cast<int>(p[1]) << 8);
}

inline void WriteU16(std::uint8_t* p, int value) {
    const auto v = static_cast<std::uint16_t>(value);
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace korvo::dsp
