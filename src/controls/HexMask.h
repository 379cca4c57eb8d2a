#pragma once

#include <string>
#include <string_view>

namespace korvo::controls {

// The hex byte template of the command field: sixteen byte places "00" in two lines of eight,
// pairs separated by single spaces, lines by "\r\n". The text ends after the last typed digit.
class HexMask {
public:
    static constexpr int kPairs = 16;
    static constexpr int kDigits = kPairs * 2;
    static constexpr int kPairsPerLine = 8;

    // Inserts a hex digit at the caret; refused (false) when not a hex digit or the template is
    // full.
    bool Insert(char c);
    // Removes the digit before the caret.
    void Backspace();
    // Takes the hex digits of any text (separators and other characters dropped), caret at end.
    void SetText(std::string_view text);
    // The laid text.
    std::string Text() const;
    const std::string& Digits() const { return m_digits; }
    // Caret as a digit index 0..digit count.
    int Caret() const { return m_caret; }
    void SetCaret(int digitIndex);
    // Caret as an index into Text(): after the digit before it.
    int CaretTextIndex() const;
    // Index into Text() of digit i.
    static int TextIndexOfDigit(int digit);

    static bool IsHexDigit(char c);

private:
    std::string m_digits;
    int m_caret = 0;
};

}  // namespace korvo::controls
