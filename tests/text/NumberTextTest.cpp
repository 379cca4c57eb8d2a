/*
 * Checks the number helpers at their edges: lenient parsing that never fails, fixed-point output,
 * and conversion of a double to a limited int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/NumberText.h"

namespace korvo::text {
namespace {

// Text without leading digits gives 0, so a caller cannot tell it from a real zero. Exponents are
// not read: 1e5 stops at the e and gives 1.
TEST(ParseLeadingNumber, ReadsTheLeadingNumberOnly) {
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("12.5dB"), 12.5);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("  -3"), -3.0);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("7."), 7.0);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("1e5"), 1.0);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("OFF"), 0.0);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("-"), 0.0);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber(""), 0.0);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("1.2.3"), 1.2);
}

TEST(ParseLeadingInteger, StopsAtThePointAndSaturates) {
    EXPECT_EQ(ParseLeadingInteger("1000.7"), 1000);
    EXPECT_EQ(ParseLeadingInteger("1:8"), 1);
    EXPECT_EQ(ParseLeadingInteger("-42x"), -42);
    EXPECT_EQ(ParseLeadingInteger("99999999999999999999"), std::numeric_limits<int>::max());
}

TEST(FormatFixed, RoundsLikePrintfWithoutNegativeZero) {
    EXPECT_EQ(FormatFixed(3.4356, 3), "3.436");
    EXPECT_EQ(FormatFixed(343.6, 0), "344");
    // Plain printf would give -0.0 here; the sign goes only when the rounded digits are all zero.
    EXPECT_EQ(FormatFixed(-0.04, 1), "0.0");
    EXPECT_EQ(FormatFixed(-0.06, 1), "-0.1");
}

TEST(ClampToInt, LimitsAndForgivesRounding) {
    EXPECT_EQ(ClampToInt(1469.9999999999, 0, 1470), 1470);
    EXPECT_EQ(ClampToInt(1e300, 0, 10), 10);
    // NaN compares false with both limits, so it needs a defined result, the lower limit.
    EXPECT_EQ(ClampToInt(std::nan(""), 3, 10), 3);
    EXPECT_EQ(ClampToInt(-5.5, -10, 10), -5);
}

}  // namespace
}  // namespace korvo::text
