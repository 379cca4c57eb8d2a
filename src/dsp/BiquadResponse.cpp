#include "dsp/BiquadResponse.h"

#include <cmath>

#include "dsp/GridTables.h"

namespace korvo::dsp {

namespace {

// |c0 + c1 e^-jw + c2 e^-2jw|^2 with the grid point's precomputed unit-circle terms.
inline double MagnitudeSquared(double c0, double c1, double c2, const GridPointTerms& t) {
    const double re = c0 + c1 * t.cos1 + c2 * t.cos2;
    const double im = c1 * t.sin1 + c2 * t.sin2;
    return re * re + im * im;
}

}  // namespace

void EvaluateSections(std::span<const Biquad> sections, GridResponse& out) {
    const auto& terms = GridTerms();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const GridPointTerms& t = terms[i];
        double num = 1.0;
        double den = 1.0;
        for (const Biquad& s : sections) {
            num *= MagnitudeSquared(s.b0, s.b1, s.b2, t);
            den *= MagnitudeSquared(s.a0, s.a1, s.a2, t);
        }
        // 20 log10 |H| = 10 log10 |H|^2, summed over the sections in one logarithm.
        out[i] = 10.0 * std::log10(num / den);
    }
}

}  // namespace korvo::dsp
