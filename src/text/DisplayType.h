#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/DelayUnits.h"
#include "text/Language.h"

namespace korvo::text {

// Display types of the numeric fields: how a raw device value is shown and typed.
namespace display {
inline constexpr int kMs = 0;         // delay in milliseconds
inline constexpr int kMetres = 1;     // delay as a distance in metres
inline constexpr int kFeet = 2;       // delay as a distance in feet
inline constexpr int kFreq = 4;       // hertz
inline constexpr int kFdb = 10;       // "%0.1f" + suffix
inline constexpr int kQ = 11;         // Q table index
inline constexpr int kGain = 13;      // whole number + suffix
inline constexpr int kFloatNum = 14;  // (value − offset) / 100, two decimals
inline constexpr int kNumGain = 20;   // whole number + suffix
inline constexpr int kFdbPlain = 25;  // "%0.1f", no suffix
inline constexpr int kGainDb = 27;    // whole number + "dB" + suffix
inline constexpr int kRatio = 41;     // "1:%d" of value + 1, "1:∞" at the maximum
inline constexpr int kGainOff = 42;   // whole number, "OFF" at the minimum
inline constexpr int kCompRatio = 40; // steps like kRatio
}  // namespace display

// Everything a numeric field knows about how to show its raw value.
struct FieldSpec {
    int type = display::kMs;
    int min = 0;
    int max = 0;
    // Multiplier and subtrahend of the linear types: shown = raw × scale − offset. A scale of 0
    // (never set) counts as 1, so an unset scale cannot divide by zero.
    double scale = 0.0;
    double offset = 0.0;
    std::string suffix;
    int temperature = kDefaultTemperature;
};

// The shown text of a raw value. Types this table does not know show the raw value ("%d").
std::string FormatValue(const FieldSpec& spec, int value);

// The raw value committed from a typed text (focus loss): numbers beyond the range are limited,
// text that is not a number reads as 0. The result is always within min..max.
int CommitText(const FieldSpec& spec, std::string_view text);

// True when the whole text reads as a value of the field: blanks around it, the field's own
// decorations (the suffix, "dB" of type 27, the "1:" of a ratio and its "∞") and one plain number
// (an optional minus, digits with at most one decimal point). Anything else in the text (letters,
// signs, a second number) makes it unreadable, however it got into the field.
bool ReadsAsValue(const FieldSpec& spec, std::string_view text);

// The raw value read from a typed text that was not committed yet (the operator typed, then
// clicked an arrow). A number outside the type's span gives no value: the field keeps its value.
std::optional<int> PendingRead(const FieldSpec& spec, std::string_view text);

// One arrow step from base (delta +1 up, −1 down) by the stepping mode of a type, limited to
// min..max: Q steps the index the other way (up = higher Q), ratios step by 5 outside 1..10.
int SpinStep(int type, int base, int delta, int min, int max);

// Name of a type's group, used by the Chinese "Set Pos Error!" message; empty for type 42.
std::string_view TypeGroupName(int type);

// The message shown when a spin is set to a position outside its range.
std::string SetPosErrorText(int type, Language lang);

}  // namespace korvo::text
