#pragma once

#include <string>
#include <string_view>

namespace korvo::text {

// The leading number of a typed text: optional blanks, an optional sign, digits with an optional
// decimal point. Text that does not start with a number reads as 0. Independent of the locale.
double ParseLeadingNumber(std::string_view text);

// As ParseLeadingNumber but stops at the decimal point ("5.7" reads 5); saturates at the int range.
long long ParseLeadingInteger(std::string_view text);

// printf-style "%0.<decimals>f" without the locale; a result that rounds to zero never shows a
// minus sign.
std::string FormatFixed(double value, int decimals);

// Truncation toward zero that forgives the last bits of binary rounding, so that a quotient
// which is whole in exact arithmetic (999.9999999999 for 1000) does not fall one short.
long long TruncTolerant(double value);

// Limits a real value to lo..hi (lo <= hi) and truncates it to an int; NaN gives lo.
int ClampToInt(double value, int lo, int hi);

}  // namespace korvo::text
