#pragma once

// korvoctl's edits of keys, as model/KeyEdit.h applies them.
#include "cli/KeyValue.h"
#include "model/KeyEdit.h"

namespace korvo::cli {

using model::ApplyValue;
using model::CheckSettable;
using model::EditHooks;

}  // namespace korvo::cli
