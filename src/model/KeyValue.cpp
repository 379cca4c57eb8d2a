/*
 * Turns parameter values into text and text back into raw numbers or names, in shown units or in
 * raw form. Parsing in shown units picks a reader by how the key is shown, and a refusal comes
 * back as an error string in ParsedValue. Nothing here writes to the model: the caller stores the
 * parsed value and can then ask StoredAsAsked whether it arrived. The model is still needed for
 * parsing, because a slope's range depends on the stored crossover type and a band frequency's
 * range on the stored band kind, so those settings must be stored first.
 */
#include "model/KeyValue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "dsp/FilterSection.h"
#include "model/ByteOrder.h"

namespace korvo::model {

namespace {

// The raw values must stay 0..3 here and 0..2 in the next table, because RawRange repeats these
// limits instead of reading them from the tables.
constexpr std::array kSlopesLinkwitz =
    std::to_array<Choice>({{0, "12dB"}, {1, "24dB"}, {2, "36dB"}, {3, "48dB"}});
constexpr std::array kSlopesOther = std::to_array<Choice>({{0, "12dB"}, {1, "18dB"}, {2, "24dB"}});
// A name field holds 8 bytes and ends in a NUL, which leaves 7 for text.
constexpr std::size_t kMaxNameBytes = 7;
// Finite ratios 1:1..1:127 are stored as n - 1, so raw 0..126, which leaves 127 free to mean
// infinity.
constexpr int kRatioInfinite = 127;
// No value of any key needs more characters; longer ones are refused before they are read.
constexpr std::size_t kMaxNumberLength = 24;
constexpr double kSameNumber =
    1e-9;  // relative tolerance when comparing a typed and a shown number
// No field shows a number this large; a typed number beyond it is out of range at once.
constexpr double kLargestTyped = 1e12;

ParsedValue Fail(std::string why) {
    return {{}, std::move(why)};
}
ParsedValue Raw(int raw) {
    return {{raw, {}}, {}};
}

// Lengths must match too. The casts are needed because std::tolower is undefined for negative
// values, which bytes from 0x80 up give where char is signed.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const char* begin = text.data();
    // std::from_chars does not accept a leading plus, so it is stepped over here.
    if (!text.empty() && text.front() == '+') {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

int CrossoverTypeOf(const ParamModel& model, const Key& key) {
    return AreaBytes(
        model, key)[static_cast<std::size_t>(key.offset - 1)];  // type byte precedes the slope
}

// Valid only for a key whose offset is the frequency field of a band slot: subtracting that
// field's place gives the slot start, from which the kind byte is reached.
int BandKindOf(const ParamModel& model, const Key& key) {
    const int slotStart = key.offset - dsp::band_slot::kFrequency;
    return AreaBytes(model, key)[static_cast<std::size_t>(slotStart + dsp::band_slot::kKind)];
}

// The inclusive raw limits in force now. The catalogue's min and max apply unless the key's rule
// makes them depend on another stored byte, or the key is the automixer output's echo role.
std::pair<int, int> RawRange(const ParamModel& model, const Key& key) {
    const FieldDef& def = *key.def;
    switch (def.rule) {
        case Rule::CrossoverSlope:
            return {0, CrossoverTypeOf(model, key) == 0 ? 3 : 2};
        case Rule::BandFreq: {
            const dsp::FrequencyRange range = dsp::BandFrequencyRange(BandKindOf(model, key));
            return {range.min, range.max};
        }
        default:
            break;
    }
    if (def.access == Access::EchoRole && key.first == kChannels) {
        return {0, 1};  // the automixer output can only be a local input
    }
    return {def.min, def.max};
}

std::string CheckRaw(const ParamModel& model, const Key& key, int raw) {
    const auto [lo, hi] = RawRange(model, key);
    // A choice list may have gaps, so being within lo..hi is not enough: with choices 0 and 2 in
    // the range 0..2, raw 1 is still refused.
    const bool listed =
        key.def->shown != Shown::Choice ||
        std::ranges::any_of(key.def->choices, [raw](const Choice& c) { return c.raw == raw; });
    if (raw < lo || raw > hi || !listed) {
        return "value out of range for " + key.name + " (raw " + std::to_string(lo) + ".." +
               std::to_string(hi) + ")";
    }
    return {};
}

ParsedValue CheckName(const Key& key, std::string_view text) {
    if (text.size() > kMaxNameBytes) {
        return Fail(key.name + " takes at most 7 bytes ('" + std::string(text) + "' has " +
                    std::to_string(text.size()) + " in UTF-8)");
    }
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // be refused as control characters.
    if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return Fail(key.name + " takes no control characters");
    }
    return {{0, std::string(text)}, {}};
}

// The choices of a key that its raw range accepts (the automixer output's echo role offers only
// OFF and LOCAL, no input offers BOTH).
std::span<const Choice> AllChoicesOf(const ParamModel& model, const Key& key) {
    return key.def->shown == Shown::Slope ? CrossoverSlopes(CrossoverTypeOf(model, key))
                                          : key.def->choices;
}

std::vector<Choice> ChoicesOf(const ParamModel& model, const Key& key) {
    const std::span<const Choice> all = AllChoicesOf(model, key);
    const std::pair<int, int> range = RawRange(model, key);
    std::vector<Choice> accepted;
    std::ranges::copy_if(all, std::back_inserter(accepted), [range](const Choice& c) {
        return c.raw >= range.first && c.raw <= range.second;
    });
    return accepted;
}

ParsedValue ParseChoice(const ParamModel& model, const Key& key, std::string_view text) {
    for (const Choice& choice : ChoicesOf(model, key)) {
        if (EqualsIgnoringCase(choice.text, text)) {
            const std::string error = CheckRaw(model, key, choice.raw);
            return error.empty() ? Raw(choice.raw) : Fail(error);
        }
    }
    std::string known;
    for (const Choice& choice : ChoicesOf(model, key)) {
        known += (known.empty() ? "" : ", ") + std::string(choice.text);
    }
    return Fail("value '" + std::string(text) + "' not known for " + key.name + " (one of " +
                known + ")");
}

// The second number n is stored as n - 1: 1:4 gives raw 3 and 1:1 gives raw 0.
ParsedValue ParseRatio(const ParamModel& model, const Key& key, std::string_view text) {
    if (!text.starts_with("1:")) {
        return Fail("value '" + std::string(text) + "' for " + key.name +
                    " is not a ratio like 1:4");
    }
    const std::string_view n = text.substr(2);
    if (n == "∞" || EqualsIgnoringCase(n, "inf")) {
        return Raw(kRatioInfinite);
    }
    const auto value = ParseInteger(n);
    if (!value || *value < 1 || *value > kRatioInfinite) {
        return Fail("value out of range for " + key.name + " (1:1..1:127, 1:inf)");
    }
    const std::string error = CheckRaw(model, key, *value - 1);
    return error.empty() ? Raw(*value - 1) : Fail(error);
}

// Removes the field's unit from the end in any letter case, so with the unit dB, -3DB becomes -3.
// A text that is nothing but the unit is left whole.
std::string_view StripUnit(const FieldDef& def, std::string_view text) {
    if (!def.unit.empty() && text.size() > def.unit.size() &&
        EqualsIgnoringCase(text.substr(text.size() - def.unit.size()), def.unit)) {
        return text.substr(0, text.size() - def.unit.size());
    }
    return text;
}

// A decimal number: an optional sign, digits with at most one point, at least one digit.
bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    const auto digits = std::ranges::count_if(text, [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::ranges::count(text, '.');
    // Digits and points together must account for the full length, so any other character fails:
    // 1.5 has 2 + 1 = 3 characters, while 1,5 has 2 + 0 against 3. Both 5. and .5 pass, a lone
    // point does not.
    return digits > 0 && points <= 1 && digits + points == static_cast<std::ptrdiff_t>(text.size());
}

// A decimal number with an exponent: a plain number, then e or E and an optional sign and digits.
bool IsExponentNumber(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos || !IsPlainNumber(text.substr(0, e))) {
        return false;
    }
    std::string_view exponent = text.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
        exponent.remove_prefix(1);
    }
    return !exponent.empty() &&
           std::ranges::all_of(exponent, [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a plain or exponent number (infinite when it is too large for a double).
std::optional<double> NumberValue(std::string_view text) {
    // The form is checked first because std::from_chars by itself would also read words such as
    // inf and nan.
    if (!IsPlainNumber(text) && !IsExponentNumber(text)) {
        return std::nullopt;
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        return std::numeric_limits<double>::infinity();
    }
    return ec == std::errc() && ptr == text.data() + text.size() ? std::optional(value)
                                                                 : std::nullopt;
}

// The number of a typed value (unit stripped), when it is a number.
std::optional<double> TypedNumber(const FieldDef& def, std::string_view text) {
    const std::string_view number = StripUnit(def, text);
    if (number.size() > kMaxNumberLength) {
        return std::nullopt;
    }
    const std::optional<double> value = NumberValue(number);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// A number written with an exponent as a plain number ("1.5e1" -> "15"); nullopt when it is
// beyond any field's range.
std::optional<std::string> PlainDigits(double value) {
    if (!std::isfinite(value) || std::fabs(value) > kLargestTyped) {
        return std::nullopt;
    }
    // Large enough for the longest text: a sign, 13 digits for 1e12, a point and 6 decimals make
    // 21 characters, within 32 with the closing NUL.
    std::array<char, kMaxNumberLength + 8> digits{};
    const int length = std::snprintf(digits.data(), digits.size(), "%.6f", value);
    std::string text(digits.data(), static_cast<std::size_t>(std::max(length, 0)));
    // The point stops the search for zeros to drop, so 100.000000 becomes 100. and then 100, not
    // 1.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) {
        text.pop_back();
    }
    // A tiny negative number such as -1e-9 prints as -0.000000 and is cut to -0, so its sign is
    // dropped here.
    return text == "-0" ? std::string("0") : text;
}

// "(lo..hi)" of a field in shown units, the smaller number first (a Q index runs from the
// highest Q down).
std::string RangeText(const ParamModel& model, const Key& key) {
    const FieldDef& def = *key.def;
    const auto [lo, hi] = RawRange(model, key);
    std::string first = text::FormatValue(def.spec, std::max(lo, def.spec.min));
    std::string last = text::FormatValue(def.spec, std::min(hi, def.spec.max));
    const auto a = TypedNumber(def, first);
    const auto b = TypedNumber(def, last);
    if (a && b && *a > *b) {
        std::swap(first, last);
    }
    return "(" + first + ".." + last + ")";
}

ParsedValue ParseNumber(const ParamModel& model, const Key& key, std::string_view text) {
    const FieldDef& def = *key.def;
    // OFF stands for the lowest raw value of this display type and has no number, so it is handled
    // before the number checks.
    if (def.spec.type == text::display::kGainOff && EqualsIgnoringCase(text, "OFF")) {
        return Raw(def.spec.min);
    }
    const std::string_view typed = StripUnit(def, text);
    if (typed.size() > kMaxNumberLength) {
        return Fail("value for " + key.name + " is too long (" + std::to_string(text.size()) +
                    " characters)");
    }
    const std::string outOfRange =
        "value out of range for " + key.name + " " + RangeText(model, key);
    std::string number(typed);
    // Only exponent forms need rewriting; a plain number goes to PendingRead as typed. 1.5e3
    // becomes 1500 here.
    if (!IsPlainNumber(typed)) {
        const std::optional<double> value = NumberValue(typed);
        if (!value) {
            return Fail("value '" + std::string(text) + "' for " + key.name + " is not a number");
        }
        const std::optional<std::string> digits = PlainDigits(*value);
        if (!digits) {
            return Fail(outOfRange);
        }
        number = *digits;
    }
    // The test runs on the rewritten number, so for a frequency 1.5e3 passes as 1500 but 1500.5 is
    // refused, and so is 1500.0.
    if (def.spec.type == text::display::kFreq && number.find('.') != std::string::npos) {
        return Fail("value '" + std::string(text) + "' for " + key.name + " is not a whole number");
    }
    const std::optional<int> raw = text::PendingRead(def.spec, number);
    // CheckRaw's message speaks of raw numbers, so it is dropped in favour of the range in shown
    // units.
    if (!raw || !CheckRaw(model, key, *raw).empty()) {
        return Fail(outOfRange);
    }
    return Raw(*raw);
}

}  // namespace

std::span<const Choice> CrossoverSlopes(int type) {
    if (type == 0) {
        return kSlopesLinkwitz;
    }
    return kSlopesOther;
}

bool IsTextKey(const Key& key) {
    return key.def->access == Access::Text;
}

std::string FormatShown(const ParamModel& model, const Key& key) {
    const FieldValue value = ReadValue(model, key);
    switch (key.def->shown) {
        case Shown::Text:
            return value.text;
        case Shown::Field:
        case Shown::Ratio:
            return text::FormatValue(key.def->spec, value.raw);
        case Shown::Choice:
        case Shown::Slope:
            // The full list is searched, not only the accepted choices, so that a stored value
            // outside the present range still shows its name. A value in no list is printed as its
            // number.
            for (const Choice& choice : AllChoicesOf(model, key)) {
                if (choice.raw == value.raw) {
                    return std::string(choice.text);
                }
            }
            return std::to_string(value.raw);
    }
    return {};
}

std::string FormatRaw(const ParamModel& model, const Key& key) {
    const FieldValue value = ReadValue(model, key);
    return IsTextKey(key) ? value.text : std::to_string(value.raw);
}

ParsedValue ParseShown(const ParamModel& model, const Key& key, std::string_view text) {
    switch (key.def->shown) {
        case Shown::Text:
            return CheckName(key, text);
        case Shown::Choice:
        case Shown::Slope:
            return ParseChoice(model, key, text);
        case Shown::Ratio:
            return ParseRatio(model, key, text);
        case Shown::Field:
            return ParseNumber(model, key, text);
    }
    return Fail("cannot read " + key.name);
}

ParsedValue ParseRaw(const ParamModel& model, const Key& key, std::string_view text) {
    if (IsTextKey(key)) {
        return CheckName(key, text);
    }
    if (text.size() > kMaxNumberLength) {
        return Fail("raw value for " + key.name + " is too long (" + std::to_string(text.size()) +
                    " characters)");
    }
    const auto value = ParseInteger(text);
    if (!value) {
        // An overflow is told apart from a wrong form: 99999999999 consists of digits but does not
        // fit an int, so it is out of range, while 1.5 is not an integer.
        const bool digits = IsPlainNumber(text) && text.find('.') == std::string_view::npos;
        return Fail(digits ? "raw value " + std::string(text) + " out of range for " + key.name
                           : "raw value '" + std::string(text) + "' for " + key.name +
                                 " is not an integer");
    }
    const std::string error = CheckRaw(model, key, *value);
    return error.empty() ? Raw(*value) : Fail(error);
}

// Reads the key back, so it is of use only after parsed has been written to the model.
bool StoredAsAsked(const ParamModel& model, const Key& key, std::string_view asked,
                   const FieldValue& parsed, bool raw) {
    const FieldValue stored = ReadValue(model, key);
    if (IsTextKey(key)) {
        return stored.text == parsed.text;
    }
    if (stored.raw != parsed.raw) {
        return false;
    }
    if (raw || key.def->shown != Shown::Field) {
        return true;
    }
    // A typed number can be rounded to the field's step: compare it with the number shown.
    const std::optional<double> typed = TypedNumber(*key.def, asked);
    if (!typed) {
        return true;  // a word such as OFF, read exactly
    }
    const std::string shownText = FormatShown(model, key);
    const std::optional<double> shown = TypedNumber(*key.def, shownText);
    // The tolerance absorbs binary rounding and grows with the number above 1: for 1000 it is
    // 1e-6, for 0.5 it stays 1e-9. Typing 2.5 where 2 is shown differs by 0.5 and gives false.
    return shown && std::fabs(*shown - *typed) <= kSameNumber * std::max(1.0, std::fabs(*typed));
}

}  // namespace korvo::model
