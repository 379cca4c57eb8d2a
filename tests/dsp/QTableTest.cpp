/*
 * Pins the Q table to its bandwidth formula, the limiting of its indexes, and the rising frequency
 * grid that responses are drawn on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/FrequencyGrid.h"
#include "dsp/QTable.h"

namespace korvo::dsp {
namespace {

TEST(QTable, MatchesBandwidthFormulaBeyondFixedHead) {
    const auto& q = QTable();
    EXPECT_DOUBLE_EQ(q[0], 144.3);
    EXPECT_DOUBLE_EQ(q[1], 72.13);
    EXPECT_DOUBLE_EQ(q[2], 48.09);
    EXPECT_DOUBLE_EQ(q[3], 36.07);
    // The first four entries are fixed numbers checked above. The rest are rounded to three
    // decimals, hence the tolerance of 0.0005: index 99 is one octave, 1 / 0.70711 = 1.41421,
    // stored as 1.414.
    for (int i = 4; i < kQIndexCount; ++i) {
        const double bw = (i + 1) / 100.0;
        const double exact = 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * bw));
        EXPECT_NEAR(q[static_cast<std::size_t>(i)], exact, 0.0005 + 1e-12) << "index " << i;
    }
    EXPECT_DOUBLE_EQ(q[25], 5.541);
    EXPECT_DOUBLE_EQ(q[99], 1.414);
    EXPECT_DOUBLE_EQ(q[299], 0.404);
}

TEST(QTable, OutOfRangeIndexesAreLimited) {
    EXPECT_DOUBLE_EQ(QValue(-5), 144.3);
    EXPECT_DOUBLE_EQ(QValue(1000), 0.404);
    // Index 0 is (0 + 1) / 100 octaves.
    EXPECT_DOUBLE_EQ(BandwidthOctaves(0), 0.01);
    EXPECT_DOUBLE_EQ(BandwidthOctaves(299), 3.0);
}

TEST(FrequencyGrid, RisesFromJustBelow20HzTo20kHz) {
    EXPECT_DOUBLE_EQ(kGridFrequencies.front(), 19.71);
    EXPECT_DOUBLE_EQ(kGridFrequencies[136], 1000);
    EXPECT_DOUBLE_EQ(kGridFrequencies.back(), 20000);
    for (int i = 1; i < kGridPoints; ++i) {
        EXPECT_LT(kGridFrequencies[static_cast<std::size_t>(i - 1)],
                  kGridFrequencies[static_cast<std::size_t>(i)]);
    }
}

}  // namespace
}  // namespace korvo::dsp
