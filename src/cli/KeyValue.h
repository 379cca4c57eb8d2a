#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/FieldCatalogue.h"
#include "model/FieldEdits.h"
#include "model/ParamModel.h"

namespace korvo::cli {

// korvoctl's keys are the fields of the model's catalogue; this file reads and prints them.
using model::Access;
using model::AllKeys;
using model::Area;
using model::Choice;
using model::FieldDef;
using model::FindKey;
using model::Key;
using model::MatchKeys;
using model::Rule;
using model::Shown;
// A key's value: the raw integer, or the text of a name key.
using Value = model::FieldValue;

// A value read from an argument, or why it was refused.
struct ParsedValue {
    Value value;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

bool IsTextKey(const Key& key);

inline Value ReadValue(const model::ParamModel& model, const Key& key) {
    return model::ReadField(model, key);
}
// The value as the window shows it ("-3", "OFF", "1:4", "Bessel", "24dB").
std::string FormatShown(const model::ParamModel& model, const Key& key);
// The raw integer, or the name.
std::string FormatRaw(const model::ParamModel& model, const Key& key);

// A typed value in shown units (an optional unit after a number is accepted).
ParsedValue ParseShown(const model::ParamModel& model, const Key& key, std::string_view text);
// A raw integer (or a name), as dump --json prints it.
ParsedValue ParseRaw(const model::ParamModel& model, const Key& key, std::string_view text);

// Whether the model holds a key as it was asked: the same raw value and, for a typed number,
// the same number as shown (1.7 dB stored as 1 dB is not).
bool StoredAsAsked(const model::ParamModel& model, const Key& key, std::string_view asked,
                   const Value& parsed, bool raw);

// The bytes of the record or block a key's offset refers to.
inline std::span<std::uint8_t> AreaBytes(model::ParamModel& model, const Key& key) {
    return model::FieldBytes(model, key);
}
inline std::span<const std::uint8_t> AreaBytes(const model::ParamModel& model, const Key& key) {
    return model::FieldBytes(model, key);
}

// The slope choices of a crossover type.
std::span<const Choice> CrossoverSlopes(int type);

}  // namespace korvo::cli
