/*
 * Turns a field's raw integer into its shown text, an arrow step into the next raw value and a bad
 * spin position into its message. FormatValue branches on the field's type, and small helpers pick
 * the decimals before FormatFixed prints the number. It does not limit a value to min and max,
 * while SpinStep limits its result to them.
 */
#include "text/DisplayType.h"

#include <algorithm>

#include "dsp/QTable.h"
#include "text/NumberText.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::text {

namespace {

// Span in DisplayTypeInput.cpp limits typed frequencies with its own copy of these two bounds;
// change both together or typed and shown values part ways.
constexpr int kFreqLow = 20;
constexpr int kFreqHigh = 20000;

double Scale(const FieldSpec& spec) { return spec.scale == 0.0 ? 1.0 : spec.scale; }

double Linear(const FieldSpec& spec, int value) { return value * Scale(spec) - spec.offset; }

std::string WholeNumber(const FieldSpec& spec, int value) {
    // Truncates toward zero instead of rounding: raw 127 with scale 0.1 and offset 10 gives 2.7
    // and shows "2".
    return std::to_string(TruncTolerant(Linear(spec, value)));
}

std::string FormatMs(int value) {
    const double ms = DelayMs(value);
    return FormatFixed(ms, ms >= kDelayFineLimitMs ? 0 : 3);
}

std::string FormatMetres(const FieldSpec& spec, int value) {
    // The raw value, not the distance, decides the decimals, so the switch to whole metres comes
    // at the same raw value at every temperature.
    return FormatFixed(DelayMetres(value, spec.temperature), value > kDelayFineLimit ? 0 : 3);
}

std::string FormatFeet(const FieldSpec& spec, int value) {
    const double feet = DelayFeet(value, spec.temperature);
    if (value > kDelayFineLimit) {
        return FormatFixed(feet, 0);
    }
    return FormatFixed(feet, feet > 10.0 ? 2 : 3);
}

std::string FormatQ(int value) {
    const int index = dsp::ClampQIndex(value);
    // Index 0 holds the largest Q, so the decimals grow as Q falls: one at index 0, two at 1 and
    // 2, three beyond.
    const int decimals = index == 0 ? 1 : (index <= 2 ? 2 : 3);
    return FormatFixed(dsp::QValue(index), decimals);
}

std::string FormatRatio(const FieldSpec& spec, int value) {
    if (value == spec.max) {
        return "1:∞";
    }
    return "1:" + std::to_string(value + 1);
}

}  // namespace

std::string FormatValue(const FieldSpec& spec, int value) {
    switch (spec.type) {
        case display::kMs: return FormatMs(value);
        case display::kMetres: return FormatMetres(spec, value);
        case display::kFeet: return FormatFeet(spec, value);
        // The value held, within the audio band the filters draw (a shelf outside the range
        // its kind allows shows where it is).
        case display::kFreq: return std::to_string(std::clamp(value, kFreqLow, kFreqHigh));
        case display::kFdb: return FormatFixed(Linear(spec, value), 1) + spec.suffix;
        case display::kFdbPlain: return FormatFixed(Linear(spec, value), 1);
        case display::kQ: return FormatQ(value);
        case display::kGain:
        case display::kNumGain: return WholeNumber(spec, value) + spec.suffix;
        case display::kGainDb: return WholeNumber(spec, value) + "dB" + spec.suffix;
        case display::kGainOff: return value == spec.min ? std::string("OFF") : WholeNumber(spec, value);
        // The offset is in raw units here and the scale is not used: raw 250 with offset 100 shows
        // "1.50".
        case display::kFloatNum: return FormatFixed((value - spec.offset) * 0.01, 2) + spec.suffix;
        case display::kRatio:
        case display::kCompRatio: return FormatRatio(spec, value);
        default: return std::to_string(value);
    }
}

int SpinStep(int type, int base, int delta, int min, int max) {
    long long next = static_cast<long long>(base) + delta;
    if (type == display::kQ) {
        next = static_cast<long long>(base) - delta;
    } else if (type == display::kRatio || type == display::kCompRatio) {
        if (base < 1 || base > 10) {
            // Up adds 5, but down takes 5 only from 16 on, so the steps retrace each other: 11
            // goes up to 16, back to 11, then to 10.
            next = delta > 0 ? base + 5LL : (base >= 16 ? base - 5LL : base - 1LL);
        }
    }
    // std::clamp needs low <= high; a range whose max lies below its min collapses to min.
    return static_cast<int>(std::clamp<long long>(next, min, std::max(min, max)));
}

std::string_view TypeGroupName(int type) {
    switch (type) {
        case 0: case 19: return "MS MS2";
        case 1: return "LM";
        case 2: return "LF";
        case 3: return "DB";
        case 4: return "FREQ";
        case 5: return "LimA";
        case 6: return "LimR";
        case 7: return "EQBW";
        case 10: case 23: case 24: case 25: case 26: case 30: case 32: return "FDB FDB2 FDB3--7";
        case 11: return "Q";
        case 13: case 20: case 27: return "NumGain CNum,NumGain";
        case 14: case 21: return "FloatNum  FloatNum2";
        case 15: case 22: return "ETime ,EKTime";
        case 16: return "KTVMS";
        case 17: return "KTVLM";
        case 18: return "KTVLF";
        case 31: return "SpaceRL";
        case 33: case 34: return "FdB-Max_Min_OFF";
        case 40: case 41: return "Comp_Type,Ext_Type";
        default: return {};
    }
}

std::string SetPosErrorText(int type, Language lang) {
    const std::string_view message = Text(kTextSetPosError, lang);
    if (lang == Language::English) {
        return std::string(message);
    }
    // The Chinese message starts with a blank, so type 3 gives "DB 设定Pos错误!"; a type without a
    // group name adds nothing before it.
    return std::string(TypeGroupName(type)) + std::string(message);
}

}  // namespace korvo::text
