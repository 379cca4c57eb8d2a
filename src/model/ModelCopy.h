#pragma once

// Copies of a parameter model for readers that must not disturb it: a scratch model on which a
// list of edits is tried before any of it reaches the device, and the image of what the device
// acknowledged (no edit in flight), from which values are served.

#include "model/ParamModel.h"

namespace korvo::model {

// `to` holds `from` as it stands: live records and their shadows, blocks, link groups, register
// marks and the program number. Filter sets are rebuilt for the channels whose records changed.
void CopyModel(const ParamModel& from, ParamModel& to);

// `to` holds what the device acknowledged: every channel record as its last-sent image (the
// shadow), and every system register still marked for sending as the device last held it.
// Everything else (blocks no edit has touched, link groups, names) as in `from`.
void CopyAcknowledged(const ParamModel& from, ParamModel& to);

// The two models hold the same settings: live records, blocks and link groups (not the shadows,
// the levels or the register marks).
bool SameSettings(const ParamModel& a, const ParamModel& b);

}  // namespace korvo::model
