/*
 * Turns a time, a direction and raw bytes into one line of text for the wire trace.
 */
#include "protocol/Trace.h"

#include <cstdio>

namespace korvo::protocol {

std::string FormatTraceLine(std::int64_t timeMs, std::string_view direction,
                            std::span<const std::uint8_t> bytes) {
    char stamp[32];
    // The remainder is padded to three digits so it reads as a fraction: 12345 gives 12.345 and 5
    // gives 0.005.
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(timeMs / 1000),
                  static_cast<long long>(timeMs % 1000));
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line(stamp);
    line.append(direction);
    line.reserve(line.size() + bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        line.push_back(' ');
        line.push_back(kHex[byte >> 4]);
        line.push_back(kHex[byte & 0x0F]);
    }
    return line;
}

}  // namespace korvo::protocol
