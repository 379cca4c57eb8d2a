#pragma once

// korvoctl's keys are the fields of the model's catalogue, read and printed by model/KeyValue.h.
#include "model/KeyValue.h"

namespace korvo::cli {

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
using model::AreaBytes;
using model::CrossoverSlopes;
using model::FormatRaw;
using model::FormatShown;
using model::IsTextKey;
using model::ParsedValue;
using model::ParseRaw;
using model::ParseShown;
using model::ReadValue;
using model::StoredAsAsked;

}  // namespace korvo::cli
