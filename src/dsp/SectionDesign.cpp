/*
 * Turns filter settings into biquad coefficients, ordered a0, a1, a2, b0, b1, b2 and not divided
 * by a0. Peaking and shelf bands yield one section each. For crossovers, OrderClass maps type and
 * slope index to a class, the class selects a table row, and each non-zero entry of the row fills
 * one section of the cascade. Bessel low-pass filters take a separate path with their own table of
 * polynomial pairs.
 */
#include "dsp/SectionDesign.h"

#include <cmath>

#include "dsp/FilterSection.h"
#include "dsp/GridTables.h"

namespace korvo::dsp {

namespace {

// Section constants K = 1 / (2Q) of one order class; 0 makes that section a pass-through.
struct ClassConstants {
    // Entries a table row leaves out are zero-initialised, so a short row gives a shorter cascade.
    std::array<double, kMaxSections> k{};
    bool firstOrder = false;  // the first section is first-order (class 1)
    double hpDivisor = 1.0;   // high-pass corner divisor (Bessel)
};

// Bessel low-pass: sections 1 / (B s^2 + A s + 1), with the class's corner divisor.
struct BesselLowPass {
    std::array<std::array<double, 2>, kMaxSections> ab{};
    double divisor = 1.0;
};

// K = 0.70422535 corresponds to Q = 1 / (2 * 0.70422535) = 0.71, and class 2 cascades two such
// sections into a fourth-order filter. The default row is a single section with Q = 0.5, the
// second-order form.
ClassConstants LinkwitzRiley(int cls) {
    switch (cls) {
        case 2:
            return {{0.70422535211, 0.70422535211}, false, 1.0};
        case 4:
            return {{1.0, 0.5, 0.5}, false, 1.0};
        case 6:
            return {{0.92592592593, 0.373134315, 0.92592592593, 0.373134315}, false, 1.0};
        default:
            return {{1.0}, false, 1.0};
    }
}

// These rows serve the high-pass only, since DesignLowPass sends Bessel to BesselLowPassPairs.
ClassConstants Bessel(int cls) {
    switch (cls) {
        case 1:
            return {{0.756, 0.72463768}, true, 1.2854981442};
        case 2:
            return {{0.96153846, 0.61728395}, false, 1.5006420029};
        case 6:
            return {{0.98039216, 0.89285714, 0.70422535, 0.40650406}, false, 1.679120141};
        default:
            return {{0.70422535}, false, 1.2683112435};
    }
}

// Class 1 pairs a first-order section with a second-order one of Q = 1, giving third order. Class
// 2 is fourth order and class 6 eighth.
ClassConstants Butterworth(int cls) {
    switch (cls) {
        case 1:
            return {{1.0, 0.5}, true, 1.0};
        case 2:
            return {{0.92592593, 0.38167939}, false, 1.0};
        case 6:
            return {{0.98039126, 0.83333333, 0.55555556, 0.1953125}, false, 1.0};
        default:
            return {{0.70422535}, false, 1.0};
    }
}

BesselLowPass BesselLowPassPairs(int cls) {
    switch (cls) {
        case 1:
            return {{{{0.5693712514, 0.154812441}, {0.430628846, 0.0}}}, 1.75567236868};
        // A pair is {A, B}. In the class 1 row above, the second pair has B = 0, which reduces
        // that section to first order.
        case 2:
            return {{{{0.369, 0.087858766}, {0.6278294896, 0.109408}}}, 2.1139176749};
        case 6:
            return {{{{0.117235677, 0.02064747},
                      {0.226516664, 0.0259273886},
                      {0.3067559, 0.0294683265},
                      {0.3494916166, 0.031272257}}},
                    3.17961723751};
        default:
            return {{{{1.0, 0.3333333333}}}, 1.3616541287};
    }
}

// Types above 2 never come from the application's own edits; they are drawn as Butterworth.
int NormalizedType(int type) {
    return (type == kLinkwitzRiley || type == kBessel) ? type : kButterworth;
}

ClassConstants Constants(int type, int cls) {
    switch (NormalizedType(type)) {
        case kLinkwitzRiley:
            return LinkwitzRiley(cls);
        case kBessel:
            return Bessel(cls);
        default:
            return Butterworth(cls);
    }
}

double GuardA0(double a0) {
    // Keeps a later division by a0 defined.
    return a0 == 0.0 ? 1e-10 : a0;
}

// With K = 1 / (2Q), alpha is the usual sin(w0) / (2Q). The numerator sums to zero at DC, and the
// gain at half the sample rate is 1.
Biquad HighPassSection(double k, double w0) {
    const double alpha = k * std::sin(w0);
    const double c = std::cos(w0);
    const double b0 = (1.0 + c) / 2.0;
    return {GuardA0(1.0 + alpha), -2.0 * c, 1.0 - alpha, b0, -2.0 * b0, b0};
}

Biquad LowPassSection(double k, double w0) {
    const double alpha = k * std::sin(w0);
    const double c = std::cos(w0);
    // The mirror image of the high-pass: the gain is 1 at DC and 0 at half the sample rate.
    const double b0 = (1.0 - c) / 2.0;
    return {GuardA0(1.0 + alpha), -2.0 * c, 1.0 - alpha, b0, 2.0 * b0, b0};
}

SectionList BesselLowPassSections(int cls, int hz) {
    const BesselLowPass table = BesselLowPassPairs(cls);
    // The divisor lowers the design frequency so that the finished filter has its corner near hz.
    // The class 0 prototype 1 / (s^2 / 3 + s + 1) is 3 dB down at 1.3617 times its design
    // frequency, so a 1000 Hz corner is designed at about 734.4 Hz.
    const double w0 = hz / table.divisor * kCornerScale;
    const double t = std::tan(w0 / 2.0);
    const double t2 = t * t;
    SectionList out;
    for (std::size_t s = 0; s < kMaxSections; ++s) {
        const double a = table.ab[s][0];
        const double b = table.ab[s][1];
        if (a == 0.0) {
            continue;
        }
        // Bilinear transform of the pair: s becomes (1 - z^-1) / (t * (1 + z^-1)), and both sides
        // are multiplied by t^2 * (1 + z^-1)^2.
        out.sections[s] = {a * t + t2 + b, 2.0 * t2 - 2.0 * b, t2 - a * t + b, t2, 2.0 * t2, t2};
    }
    return out;
}

}  // namespace

double NearestGridFrequency(int hz) {
    const auto& f = kGridFrequencies;
    std::size_t k = 0;
    // Relies on the grid rising. The loop stops at the first point not below hz, which is then
    // compared with its lower neighbour.
    while (k < f.size() && f[k] < hz) {
        ++k;
    }
    if (k == f.size()) {
        k = f.size() - 1;
    }
    // A tie goes to the upper point: between neighbours 100 and 110, 105 gives 110 and 104 gives
    // 100. Below the first point k is 0 and the first is returned; above the last, the right side
    // is negative and the last is returned.
    if (k >= 1 && hz - f[k - 1] < f[k] - hz) {
        return f[k - 1];
    }
    return f[k];
}

// The same slope index means a different order per type: index 1 gives fourth order for
// Linkwitz-Riley but third for the other two. Index 0 and unknown indexes give class 0, the
// second-order rows.
int OrderClass(int type, int slopeIndex) {
    const bool lr = NormalizedType(type) == kLinkwitzRiley;
    switch (slopeIndex) {
        case 1:
            return lr ? 2 : 1;
        case 2:
            return lr ? 4 : 2;
        case 3:
            return 6;
        default:
            return 0;
    }
}

Biquad DesignPeaking(double f0, double q, double gainDb) {
    // The gain at the centre is a squared, hence the 40: +6 dB gives a = 1.4125 and a peak of
    // 1.995. Using alpha * a above and alpha / a below makes equal boost and cut exact inverses.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = f0 * kTwoPi / kSampleRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double c = std::cos(w0);
    // Coefficients in Biquad order: a0, a1, a2, b0, b1, b2.
    return {1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a, 1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a};
}

Biquad DesignShelf(bool lowShelf, int hz, int slope, double gainDb) {
    const bool steep = slope != 0;
    const double s = steep ? 1.05 : 0.5;
    // Shifts the design frequency away from the set one, upwards for a low shelf and downwards for
    // a high shelf. At 1000 Hz with the gentle slope, a low shelf is designed at 2000 Hz and a
    // high shelf at about 454.5 Hz.
    double scale = steep ? 1.2727272727 : 2.0;
    if (!lowShelf) {
        scale = steep ? 0.76923076923 : 0.4545454546;
    }
    const double w0 = hz * kCornerScale * scale;
    const double a = std::pow(10.0, gainDb / 40.0);
    // With s = 1.05 the factor 1 / s - 1 is negative, so the root needs a limited gain. At +-20
    // dB, a + 1 / a is 3.478 and the radicand is still about 1.83.
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / s - 1.0) + 2.0);
    const double k = 2.0 * std::sqrt(a) * alpha;
    const double c = std::cos(w0);
    const double ap = a + 1.0;
    const double am = a - 1.0;
    // Coefficients in Biquad order: a0, a1, a2, b0, b1, b2.
    if (lowShelf) {
        return {ap + am * c + k,       -2.0 * (am + ap * c),    ap + am * c - k,
                a * (ap - am * c + k), 2.0 * a * (am - ap * c), a * (ap - am * c - k)};
    }
    return {ap - am * c + k,       2.0 * (am - ap * c),      ap - am * c - k,
            a * (ap + am * c + k), -2.0 * a * (am + ap * c), a * (ap + am * c - k)};
}

SectionList DesignHighPass(int type, int slopeIndex, int hz) {
    const ClassConstants cc = Constants(type, OrderClass(type, slopeIndex));
    const double w0 = hz / cc.hpDivisor * kCornerScale;
    const double t = std::tan(w0 / 2.0);
    SectionList out;
    for (std::size_t s = 0; s < kMaxSections; ++s) {
        const double k = cc.k[s];
        // Skipped sections keep the SectionList default and pass the signal through.
        if (k == 0.0) {
            continue;
        }
        if (s == 0 && cc.firstOrder) {
            // First-order form with gain 0 at DC and 1 at half the sample rate; the unused
            // second-order terms are zero.
            out.sections[s] = {GuardA0(k * t + 1.0), k * t - 1.0, 0.0, 1.0, -1.0, 0.0};
        } else {
            out.sections[s] = HighPassSection(k, w0);
        }
    }
    return out;
}

SectionList DesignLowPass(int type, int slopeIndex, int hz) {
    const int cls = OrderClass(type, slopeIndex);
    // Has to come before Constants, whose Bessel rows hold high-pass values.
    if (NormalizedType(type) == kBessel) {
        return BesselLowPassSections(cls, hz);
    }
    const ClassConstants cc = Constants(type, cls);
    const double w0 = hz * kCornerScale;
    const double t = std::tan(w0 / 2.0);
    SectionList out;
    for (std::size_t s = 0; s < kMaxSections; ++s) {
        const double k = cc.k[s];
        if (k == 0.0) {
            continue;
        }
        if (s == 0 && cc.firstOrder) {
            // Only Butterworth class 1 gets here, because Linkwitz-Riley has no class 1 and Bessel
            // has already returned. The gain at DC is 2t / 2t = 1.
            out.sections[s] = {GuardA0(t + k), t - k, 0.0, t, t, 0.0};
        } else {
            out.sections[s] = LowPassSection(k, w0);
        }
    }
    return out;
}

}  // namespace korvo::dsp
