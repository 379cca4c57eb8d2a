#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

#include "cli/KeyEdit.h"
#include "cli/KeyTable.h"
#include "cli/Outcome.h"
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
// One JSON object: key -> raw integer (names as strings), in table order.
void PrintJson(QTextStream& out, const model::ParamModel& model,
               const std::vector<const Key*>& keys);
// A JSON string literal.
QString JsonString(const QString& text);

// One "KEY=VALUE" argument of set.
struct Assignment {
    const Key* key = nullptr;
    QString value;
};

// Reads the arguments of set: every key must exist and be settable here.
Outcome ParseAssignments(const QStringList& words, bool presetFile,
                         std::vector<Assignment>& assignments);
// Reads each value against the model as it stands after the previous ones and applies it.
// A bad value stops with a usage error (the model may then hold the earlier assignments).
Outcome ApplyAssignments(model::ParamModel& model, const std::vector<Assignment>& assignments,
                         bool raw, const EditHooks& hooks);

}  // namespace korvo::cli
