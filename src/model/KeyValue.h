#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/FieldCatalogue.h"
#include "model/FieldEdits.h"
#include "model/ParamModel.h"

namespace korvo::model {

// The keys of the catalogue as text: a value read from text (shown units or raw) and printed
// back, as korvoctl and korvod take and give them.

// A value read from an argument, or why it was refused.
struct ParsedValue {
    FieldValue value;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

bool IsTextKey(const Key& key);

inline FieldValue ReadValue(const ParamModel& model, const Key& key) {
    return ReadField(model, key);
}
// The value as the window shows it ("-3", "OFF", "1:4", "Bessel", "24dB").
std::string FormatShown(const ParamModel& model, const Key& key);
// The raw integer, or the name.
std::string FormatRaw(const ParamModel& model, const Key& key);

// A typed value in shown units (an optional unit after a number is accepted).
ParsedValue ParseShown(const ParamModel& model, const Key& key, std::string_view text);
// A raw integer (or a name), as dump --json prints it.
ParsedValue ParseRaw(const ParamModel& model, const Key& key, std::string_view text);

// Whether the model holds a key as it was asked: the same raw value and, for a typed number,
// the same number as shown (1.7 dB stored as 1 dB is not).
bool StoredAsAsked(const ParamModel& model, const Key& key, std::string_view asked,
                   const FieldValue& parsed, bool raw);

// The bytes of the record or block a key's offset refers to.
inline std::span<std::uint8_t> AreaBytes(ParamModel& model, const Key& key) {
    return FieldBytes(model, key);
}
inline std::span<const std::uint8_t> AreaBytes(const ParamModel& model, const Key& key) {
    return FieldBytes(model, key);
}

// The slope choices of a crossover type.
std::span<const Choice> CrossoverSlopes(int type);

}  // namespace korvo::model
