/*
 * Decides whether set may change a key, on a device or in a preset file, and hands accepted values
 * with the caller's hooks to the model. A refusal comes back as its message; an empty string means
 * the key may be set.
 */
#include "cli/KeyEdit.h"

namespace korvo::cli {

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
        // Index 0 is the name of the current settings, so a preset file accepts
        // system.program.0.name and refuses system.program.4.name.
        if (key.first != 0) {
            return key.name + " is not stored in a preset file (only system.program.0.name is)";
        }
    }
    return {};
}

void ApplyValue(model::ParamModel& model, const Key& key, const Value& value,
                const EditHooks& hooks) {
    model::ApplyField(model, key, value, {hooks.markRegister, hooks.queueChannel});
}

}  // namespace korvo::cli
