/*
 * Carries out a list of key assignments on the model and reports where the result differs from the
 * request. CheckSettable tells whether a key may be set at all and is not called by AssignValues,
 * so callers ask it first. ChangedValues relies on the parsed values that AssignValues leaves in
 * the list.
 */
#include "model/KeyEdit.h"

#include <algorithm>

namespace korvo::model {

std::string CheckSettable(const Key& key, bool presetFile) {
    const FieldDef& def = *key.def;
    if (def.rule == Rule::ReadOnly) {
        return key.name + " is read-only";
    }
    if (presetFile && !def.inPreset) {
        return key.name + " is not stored in a preset file";
    }
    if (def.rule == Rule::DeviceOnlyName) {
        if (!presetFile) {
            return key.name + " changes only with 'store N NAME'";
        }
        if (key.first != 0) {
            return key.name + " is not stored in a preset file (only system.program.0.name is)";
        }
    }
    return {};
}

void ApplyValue(ParamModel& model, const Key& key, const FieldValue& value,
                const EditHooks& hooks) {
    // Only the two session hooks are passed on; the hooks around an assignment are called by
    // AssignValues.
    ApplyField(model, key, value, {hooks.markRegister, hooks.queueChannel});
}

std::string AssignValues(ParamModel& model, std::vector<Assignment>& assignments, bool raw,
                             const EditHooks& hooks) {
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        Assignment& assignment = assignments[i];
        const ParsedValue parsed = raw ? ParseRaw(model, *assignment.key, assignment.value)
                                       : ParseShown(model, *assignment.key, assignment.value);
        // Stops before either hook runs for this index. Earlier assignments stay applied; nothing
        // is rolled back here.
        if (!parsed.ok()) {
            return parsed.error;
        }
        assignment.parsed = parsed.value;
        // Runs once the value has been read but before the model changes, so the hook still sees
        // the old state.
        if (hooks.beforeAssignment) {
            hooks.beforeAssignment(i);
        }
        ApplyValue(model, *assignment.key, parsed.value, hooks);
        if (hooks.afterAssignment) {
            hooks.afterAssignment(i);
        }
    }
    return {};
}

std::vector<ValueChange> ChangedValues(const ParamModel& model,
                                       const std::vector<Assignment>& assignments, bool raw) {
    std::vector<ValueChange> changes;
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const Assignment& assignment = assignments[i];
        const Key& key = *assignment.key;
        // Keys are compared by address. If a key is set to 5 and later to 8, only the 8 is
        // checked, since the 5 was meant to be overwritten.
        const bool assignedLater =
            std::any_of(assignments.begin() + static_cast<std::ptrdiff_t>(i) + 1, assignments.end(),
                        [&key](const Assignment& a) { return a.key == &key; });
        if (assignedLater) {
            continue;
        }
        // Compared after the whole list has run, so a value altered by a later assignment to
        // another key is reported too.
        if (!StoredAsAsked(model, key, assignment.value, assignment.parsed, raw)) {
            changes.push_back({&key, assignment.value,
                               raw ? FormatRaw(model, key) : FormatShown(model, key)});
        }
    }
    return changes;
}

}  // namespace korvo::model
