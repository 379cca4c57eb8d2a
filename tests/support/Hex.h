#pragma once

// Bytes written down as hex text, the way a frame is read off a wire trace:
//   Hex("5a5a5a 0000 a1 06 00 00 04 0100 01 f9 aa")
// Spaces, tabs and line breaks are ignored and both cases are accepted. Any other character, or
// a digit left without its pair, fails the test that asked (the bytes read so far come back).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::testing {

namespace hex_detail {

// 0..15, or −1 for a character that is no hex digit.
inline int DigitValue(char c) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    const auto at = kDigits.find(lower);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace hex_detail

inline std::vector<std::uint8_t> Hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (hex_detail::IsSpace(c)) {
            continue;
        }
        const int digit = hex_detail::DigitValue(c);
        if (digit < 0) {
            ADD_FAILURE() << "Hex: '" << c << "' at " << i << " is no hex digit in \"" << text
                          << "\"";
            return bytes;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        ADD_FAILURE() << "Hex: an odd number of digits in \"" << text << "\"";
    }
    return bytes;
}

// The bytes as lower-case pairs separated by spaces: what a failure message shows.
inline std::string HexText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// Each frame as HexText, so that EXPECT_EQ over two lists of frames shows them readably.
inline std::vector<std::string> HexFrames(const std::vector<std::vector<std::uint8_t>>& frames) {
    std::vector<std::string> texts;
    texts.reserve(frames.size());
    for (const auto& frame : frames) {
        texts.push_back(HexText(frame));
    }
    return texts;
}

}  // namespace korvo::testing
