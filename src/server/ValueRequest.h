#pragma once

// The way from an HTTP request to the keys of the field catalogue: reading a PUT body and a
// keys query, the room panel's rights, and the trial of a whole set of values against a copy of
// the model before any of it may reach the device. Qt Core only, so the fuzz build takes it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "model/FieldCatalogue.h"
#include "model/KeyEdit.h"
#include "model/ParamModel.h"

namespace korvo::server {

// Why a request was refused before anything was sent (HTTP status and the detail), or not.
struct Refusal {
    int status = 0;  // 0: accepted; 400 bad input, 403 outside the panel's rights
    QString detail;
    bool Refused() const { return status != 0; }
};

// The outputs (1-based) the room panel may control.
using PanelOutputs = std::vector<int>;

// The room panel may read global mute, lock and language, the program names, the wall-panel
// icons and the gain, on flag and name of its outputs.
bool PanelMayRead(const model::Key& key, const PanelOutputs& outputs);
// The room panel may set global mute and the gain and on flag of its outputs.
bool PanelMaySet(const model::Key& key, const PanelOutputs& outputs);

// Keys of a "keys=PATTERN,PATTERN" query (korvoctl's names and ".*" prefixes), each once, in
// catalogue order per pattern; an unknown pattern is refused (400), one matching only keys the
// panel may not read is refused (403).
Refusal ResolvePatterns(const QString& patterns, bool panel, const PanelOutputs& outputs,
                        std::vector<const model::Key*>& keys);

// A PUT body: a JSON object of key -> value (a string in shown form or a number; with raw, the
// stored integer, names as strings), in the order written. Malformed JSON, an unknown or
// read-only key, a value of the wrong JSON type are refused (400); a key outside the panel's
// rights 403.
Refusal ReadPutBody(const QByteArray& body, bool raw, bool panel, const PanelOutputs& outputs,
                    std::vector<model::Assignment>& assignments);

// Tries the assignments on `scratch`, which the caller has made a copy of the model: a value
// out of range, or one the model would store otherwise than asked (rounded, or changed by a
// rule or a later assignment), is refused (400). On success every assignment's parsed value is
// filled in.
Refusal TryAssignments(model::ParamModel& scratch, std::vector<model::Assignment>& assignments,
                       bool raw);

}  // namespace korvo::server
