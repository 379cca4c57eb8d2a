/*
 * Precomputes the sines, cosines and logarithm that depend only on a grid frequency, so evaluating
 * a curve need not repeat them for every section.
 */
#include "dsp/GridTables.h"

#include <cmath>

namespace korvo::dsp {

namespace {

std::array<GridPointTerms, kGridPoints> MakeTerms() {
    std::array<GridPointTerms, kGridPoints> terms{};
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const double f = kGridFrequencies[i];
        const double w = f * kTwoPi / kSampleRate;
        terms[i] = {std::cos(w), std::sin(w), std::cos(2.0 * w), std::sin(2.0 * w),
                    std::log10(f / 20.0)};
    }
    return terms;
}

}  // namespace

const std::array<GridPointTerms, kGridPoints>& GridTerms() {
    // The language guarantees that concurrent first calls initialise this once.
    static const std::array<GridPointTerms, kGridPoints> terms = MakeTerms();
    return terms;
}

}  // namespace korvo::dsp
