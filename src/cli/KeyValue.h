#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/KeyTable.h"
#include "model/ParamModel.h"

namespace korvo::cli {

// A key's value: the raw integer, or the text of a name key.
struct Value {
    int raw = 0;
    std::string text;
    friend bool operator==(const Value&, const Value&) = default;
};

// A value read from an argument, or why it was refused.
struct ParsedValue {
    Value value;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

bool IsTextKey(const Key& key);

Value ReadValue(const model::ParamModel& model, const Key& key);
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
std::span<std::uint8_t> AreaBytes(model::ParamModel& model, const Key& key);
std::span<const std::uint8_t> AreaBytes(const model::ParamModel& model, const Key& key);

// The slope choices of a crossover type.
std::span<const Choice> CrossoverSlopes(int type);

}  // namespace korvo::cli
