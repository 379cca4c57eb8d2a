/*
 * Keeps just the typed digits and a caret among them, and works out spaces and line breaks
 * whenever the text or an index into it is asked for. Editing therefore never has to repair
 * separators. The caret stays within 0 and the digit count, which Insert and Backspace rely on.
 */
#include "controls/HexMask.h"

#include <algorithm>

namespace korvo::controls {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
constexpr int kDigitsPerLine = HexMask::kPairsPerLine * 2;
}  // namespace

bool HexMask::IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool HexMask::Insert(char c) {
    if (!IsHexDigit(c) || static_cast<int>(m_digits.size()) >= kDigits) {
        return false;
    }
    // Inserting in the middle shifts the later digits into new pairs: A at caret 1 of "12 34"
    // gives "1A 23 4".
    m_digits.insert(m_digits.begin() + m_caret, c);
    ++m_caret;
    return true;
}

void HexMask::Backspace() {
    if (m_caret == 0) {
        return;
    }
    m_digits.erase(m_digits.begin() + (m_caret - 1));
    --m_caret;
}

void HexMask::SetText(std::string_view text) {
    m_digits.clear();
    for (char c : text) {
        if (IsHexDigit(c) && static_cast<int>(m_digits.size()) < kDigits) {
            m_digits.push_back(c);
        }
    }
    m_caret = static_cast<int>(m_digits.size());
}

std::string HexMask::Text() const {
    std::string text;
    for (std::size_t i = 0; i < m_digits.size(); ++i) {
        // The separator goes before a digit, so the text never ends in one: five digits give "12
        // 34 5".
        if (i > 0 && i % 2 == 0) {
            text += (i % kDigitsPerLine == 0) ? kLineBreak : std::string_view(" ");
        }
        text += m_digits[i];
    }
    return text;
}

void HexMask::SetCaret(int digitIndex) {
    m_caret = std::clamp(digitIndex, 0, static_cast<int>(m_digits.size()));
}

int HexMask::TextIndexOfDigit(int digit) {
    const int line = digit / kDigitsPerLine;
    const int inLine = digit % kDigitsPerLine;
    // For digit 17 the line starts at 16 + 7 + 2 = 25 and the result is 26.
    const int lineStart = line * (kDigitsPerLine + kPairsPerLine - 1 + static_cast<int>(kLineBreak.size()));
    return lineStart + inLine + inLine / 2;
}

int HexMask::CaretTextIndex() const { return m_caret == 0 ? 0 : TextIndexOfDigit(m_caret - 1) + 1; }

}  // namespace korvo::controls
