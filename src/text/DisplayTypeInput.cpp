// Typed text to raw value: the commit rule (focus loss) and the pending-read rule (a value read
// while an edit is still open).
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "dsp/QTable.h"
#include "text/DisplayType.h"
#include "text/NumberText.h"

namespace korvo::text {

namespace {

enum class Mode { Commit, Pending };

constexpr int kFreqLow = 20;
constexpr int kFreqHigh = 20000;
constexpr double kPendingMsSpan = 1000.0;

double Scale(const FieldSpec& spec) { return spec.scale == 0.0 ? 1.0 : spec.scale; }

double Shown(const FieldSpec& spec, int value) { return value * Scale(spec) - spec.offset; }

double MaxMetres(const FieldSpec& spec) {
    return SpeedOfSound(spec.temperature) / 1000.0 * MaxDelayMs(spec.max);
}

// A ratio is shown as "1:N" with N = value + 1. Typing over the shown text keeps the "1:", so
// the number after it is the ratio itself; a bare number is read from the start of the text.
double ReadRatio(const FieldSpec& spec, std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start != std::string_view::npos && text.substr(start).starts_with("1:")) {
        const std::string_view rest = text.substr(start + 2);
        const bool hasNumber = !rest.empty() && rest.front() >= '0' && rest.front() <= '9';
        if (!hasNumber) {
            return Shown(spec, spec.max);
        }
        return Shown(spec, static_cast<int>(ParseLeadingInteger(rest)) - 1);
    }
    return static_cast<double>(ParseLeadingInteger(text));
}

double ReadNumber(const FieldSpec& spec, std::string_view text) {
    switch (spec.type) {
        case display::kFreq: return static_cast<double>(ParseLeadingInteger(text));
        case display::kRatio:
        case display::kCompRatio: return ReadRatio(spec, text);
        default: return ParseLeadingNumber(text);
    }
}

// The span of typed numbers a type accepts, in shown units.
std::pair<double, double> Span(const FieldSpec& spec) {
    const auto& qTable = dsp::QTable();
    switch (spec.type) {
        case display::kMs: return {0.0, MaxDelayMs(spec.max)};
        case display::kMetres: return {0.0, MaxMetres(spec)};
        case display::kFeet: return {0.0, MaxMetres(spec) * kFeetPerMetre};
        case display::kFreq: return {kFreqLow, kFreqHigh};
        case display::kQ: return {qTable.back(), qTable.front()};
        case display::kFloatNum: return {(spec.min - spec.offset) * 0.01, (spec.max - spec.offset) * 0.01};
        default: {
            const double a = Shown(spec, spec.min);
            const double b = Shown(spec, spec.max);
            return {std::min(a, b), std::max(a, b)};
        }
    }
}

// Nearest Q table entry; on an exact tie the higher index.
int NearestQIndex(double q) {
    const auto& table = dsp::QTable();
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < dsp::kQIndexCount; ++i) {
        const double distance = std::fabs(table[static_cast<std::size_t>(i)] - q);
        if (distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

double DistanceToRaw(double metres, const FieldSpec& spec, bool roundHalfStep) {
    const double ms = metres * 1000.0 / SpeedOfSound(spec.temperature);
    if (ms > kDelayFineLimitMs) {
        return ms - kDelayFineLimitMs + kDelayFineLimit;
    }
    return ms * kDelaySamplesPerMs + (roundHalfStep ? 0.5 : 0.0);
}

// Raw value (before the final limit) of a number already within the type's span.
double ToRaw(const FieldSpec& spec, double x, Mode mode) {
    switch (spec.type) {
        case display::kMs:
            if (x > MaxDelayMs(spec.max)) {
                return spec.max;
            }
            // Fine delays are shown with three decimals, which cannot hold 1/48 ms exactly:
            // the nearest sample makes the shown text read back as the value it shows.
            return x > kDelayFineLimitMs ? x - kDelayFineLimitMs + kDelayFineLimit
                                         : x * kDelaySamplesPerMs + 0.5;
        case display::kMetres: return DistanceToRaw(x, spec, true);
        case display::kFeet: return DistanceToRaw(x / kFeetPerMetre, spec, mode == Mode::Commit);
        case display::kFreq: return x;
        case display::kQ: return NearestQIndex(x);
        case display::kFloatNum: return 100.0 * x + spec.offset;
        default: return ((x + spec.offset) * 10.0) / (Scale(spec) * 10.0);
    }
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t start = text.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(kBlanks);
    return text.substr(start, end - start + 1);
}

void DropEnding(std::string_view& text, std::string_view ending) {
    if (!ending.empty() && text.ends_with(ending)) {
        text.remove_suffix(ending.size());
        text = Trimmed(text);
    }
}

// An optional minus, then digits with at most one decimal point; at least one digit.
bool IsPlainNumber(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    return digits > 0 && points <= 1;
}

bool IsRatio(int type) {
    return type == display::kRatio || type == display::kCompRatio;
}

int Limit(const FieldSpec& spec, double raw) {
    return ClampToInt(raw, spec.min, std::max(spec.min, spec.max));
}

}  // namespace

bool ReadsAsValue(const FieldSpec& spec, std::string_view text) {
    std::string_view rest = Trimmed(text);
    if (IsRatio(spec.type) && rest.starts_with("1:")) {
        rest = Trimmed(rest.substr(2));
        if (rest.empty() || rest == "∞") {
            return true;  // the ratio's top position
        }
    }
    DropEnding(rest, spec.suffix);
    if (spec.type == display::kGainDb) {
        DropEnding(rest, "dB");
    }
    return IsPlainNumber(rest);
}

int CommitText(const FieldSpec& spec, std::string_view text) {
    const double x = ReadNumber(spec, text);
    if (spec.type == display::kMs && x < 0.0) {
        return spec.min;
    }
    const auto [lo, hi] = Span(spec);
    return Limit(spec, ToRaw(spec, std::clamp(x, lo, hi), Mode::Commit));
}

std::optional<int> PendingRead(const FieldSpec& spec, std::string_view text) {
    const double x = ReadNumber(spec, text);
    auto [lo, hi] = Span(spec);
    if (spec.type == display::kMs) {
        hi = kPendingMsSpan;  // numbers up to 1000 ms read, those beyond the range give max
    }
    if (std::isnan(x) || x < lo || x > hi) {
        return std::nullopt;
    }
    if (spec.type == display::kFreq && (x < spec.min || x > spec.max)) {
        return std::nullopt;
    }
    return Limit(spec, ToRaw(spec, x, Mode::Pending));
}

}  // namespace korvo::text
