/*
 * Reads numbers from the start of a text, and prints or truncates them, without using the locale.
 * Both parsers skip blanks, measure the number with NumberSpan and read 0 if that span holds no
 * digit. ClampToInt builds on TruncTolerant to turn a real number into an int within a range.
 */
#include "text/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace korvo::text {

namespace {

constexpr double kTruncTolerance = 1e-7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the leading "[sign]digits[.digits]" after the blanks at pos.
std::size_t NumberSpan(std::string_view text, std::size_t pos, bool allowPoint) {
    std::size_t end = pos;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) {
        ++end;
    }
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    if (allowPoint && end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && IsDigit(text[end])) {
            ++end;
        }
    }
    return end - pos;
}

std::size_t SkipBlanks(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    return pos;
}

bool HasDigit(std::string_view span) { return std::any_of(span.begin(), span.end(), IsDigit); }

}  // namespace

double ParseLeadingNumber(std::string_view text) {
    const std::size_t pos = SkipBlanks(text);
    std::string_view span = text.substr(pos, NumberSpan(text, pos, true));
    // A lone "-" or "." still has a span, so the length alone cannot tell whether there is a
    // number.
    if (!HasDigit(span)) {
        return 0.0;
    }
    const bool negative = span.front() == '-';
    // from_chars accepts no plus sign, so either sign is taken off here and a minus is applied at
    // the end.
    if (span.front() == '-' || span.front() == '+') {
        span.remove_prefix(1);
    }
    std::string digits(span);
    if (digits.front() == '.') {
        digits.insert(digits.begin(), '0');
    }
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value,
                    std::chars_format::fixed);
    return negative ? -value : value;
}

long long ParseLeadingInteger(std::string_view text) {
    const std::size_t pos = SkipBlanks(text);
    const std::string_view span = text.substr(pos, NumberSpan(text, pos, false));
    if (!HasDigit(span)) {
        return 0;
    }
    const bool negative = span.front() == '-';
    long long value = 0;
    constexpr long long kLimit = std::numeric_limits<int>::max();
    for (char c : span) {
        if (IsDigit(c)) {
            // The cap after each digit keeps the next multiplication within long long and the
            // result within int: "99999999999" reads 2147483647.
            value = std::min(kLimit, value * 10 + (c - '0'));
        }
    }
    return negative ? -value : value;
}

std::string FormatFixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    // A number that needs more than the buffer's 64 characters shows as "0".
    if (result.ec != std::errc{}) {
        return "0";
    }
    std::string text(buffer.data(), result.ptr);
    // -0.04 at one decimal prints "-0.0" and loses its minus; "-0.1" holds a digit other than 0
    // and keeps it.
    if (!text.empty() && text.front() == '-' &&
        text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

long long TruncTolerant(double value) {
    constexpr double kLimit = 9.0e18;
    if (std::isnan(value)) {
        return 0;
    }
    // The nudge goes away from zero on both sides: 2.99999999 gives 3 and -2.99999999 gives -3,
    // but 2.999 still gives 2.
    const double nudged = value >= 0 ? value + kTruncTolerance : value - kTruncTolerance;
    return static_cast<long long>(std::trunc(std::clamp(nudged, -kLimit, kLimit)));
}

int ClampToInt(double value, int lo, int hi) {
    if (std::isnan(value)) {
        return lo;
    }
    // Limiting comes before the conversion, so 1e12 with 0..300 gives 300. The bounds are whole
    // numbers, so truncating cannot carry the value past them.
    const double limited = std::clamp(value, static_cast<double>(lo), static_cast<double>(hi));
    return static_cast<int>(std::clamp<long long>(TruncTolerant(limited), lo, hi));
}

}  // namespace korvo::text
