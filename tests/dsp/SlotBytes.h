/*
 * Packs plain integers into the byte layouts filters are bound to, low byte first, and reads a
 * 16-bit value back the same way.
 */
#pragma once

#include <array>
#include <cstdint>

#include "dsp/FilterSection.h"

namespace korvo::dsp::test {

// Little-endian slot images for binding filters in tests.
inline std::array<std::uint8_t, band_slot::kSize> BandBytes(int hz, int gainRaw, int qIndex,
                                                            int slope, int kind) {
    // A hz of 1000 (0x03E8) becomes E8 03. A negative gainRaw keeps its two's complement bytes, so
    // -60 becomes C4 FF.
    return {static_cast<std::uint8_t>(hz & 0xFF),      static_cast<std::uint8_t>(hz >> 8),
            static_cast<std::uint8_t>(gainRaw & 0xFF), static_cast<std::uint8_t>(gainRaw >> 8),
            static_cast<std::uint8_t>(qIndex & 0xFF),  static_cast<std::uint8_t>(qIndex >> 8),
            static_cast<std::uint8_t>(slope),          static_cast<std::uint8_t>(kind)};
}

inline std::array<std::uint8_t, crossover_slot::kSize> CrossoverBytes(int hz, int type, int slope) {
    return {static_cast<std::uint8_t>(hz & 0xFF), static_cast<std::uint8_t>(hz >> 8),
            static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(slope)};
}

// The result is unsigned: C4 FF reads as 65476, not -60.
inline int U16At(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

}  // namespace korvo::dsp::test
