#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

#include "cli/KeyEdit.h"
#include "cli/Outcome.h"
#include "model/FieldCatalogue.h"
#include "model/ParamModel.h"

namespace korvo::cli {

// Every key a device has, or every key a preset file holds, in table order.
std::vector<const Key*> DeviceKeys();
std::vector<const Key*> PresetKeys();

// Keys named on the command line (names or prefixes ending in ".*"); unknown ones are a usage
// error.
Outcome ResolveKeys(const QStringList& names, bool presetFile, std::vector<const Key*>& keys);

// "KEY=VALUE" lines, values in shown units or raw.
void PrintKeys(QTextStream& out, const model::ParamModel& model,
               const std::vector<const Key*>& keys, bool raw);
// "PREFIXKEY: A -> B" for every key whose value differs between the two models, in shown units
// or raw; returns the number of lines printed.
int PrintDifferences(QTextStream& out, const model::ParamModel& a, const model::ParamModel& b,
                     const std::vector<const Key*>& keys, bool raw, const QString& prefix = {});
// One JSON object: key -> raw integer (names as strings), in table order.
void PrintJson(QTextStream& out, const model::ParamModel& model,
               const std::vector<const Key*>& keys);
// A JSON string literal.
QString JsonString(const QString& text);
// A text from the device or a file for a line of plain output: control characters (line breaks
// among them) as \xNN (\uNNNN above 0xFF) and a backslash as \\, so that no name can start a
// line of its own.
QString PlainText(const QString& text);

// One "KEY=VALUE" argument of set, and a value stored otherwise than asked.
using model::Assignment;
using model::ValueChange;

// Reads the arguments of set: every key must exist and be settable here.
Outcome ParseAssignments(const QStringList& words, bool presetFile,
                         std::vector<Assignment>& assignments);
// Reads each value against the model as it stands after the previous ones and applies it.
// A bad value stops with a usage error (the model may then hold the earlier assignments).
Outcome ApplyAssignments(model::ParamModel& model, std::vector<Assignment>& assignments, bool raw,
                         const EditHooks& hooks);
// After ApplyAssignments: every key (its last assignment) whose stored value differs from the
// value asked (model/KeyEdit.h).
using model::ChangedValues;
// Prints each change as a warning line; with strict, the first one is a usage error instead.
Outcome ReportChanges(QTextStream& err, const std::vector<ValueChange>& changes, bool strict);

}  // namespace korvo::cli
