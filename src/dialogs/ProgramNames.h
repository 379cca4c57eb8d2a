#pragma once

#include <QString>

#include "model/ParamModel.h"

namespace korvo::dialogs {

// Characters of a program name the list shows, the name field starts with, and that are
// stored (padded with spaces) when a program is saved.
inline constexpr int kProgramListLength = 7;
inline constexpr int kProgramNameFieldLength = 8;
inline constexpr int kProgramStoredLength = 8;

// The first `length` characters of program name entry `program` (0..12), spaces trimmed.
QString ProgramNameText(const model::ParamModel& model, int program, int length);

// Writes a typed name (at most 7 characters) into entry `program` padded with spaces to
// 8 bytes; bytes 8..15 of the entry keep their values.
void StoreProgramName(model::ParamModel& model, int program, const QString& name);

}  // namespace korvo::dialogs
