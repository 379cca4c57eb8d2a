#include "cli/KeyEdit.h"

#include <algorithm>

#include "dsp/FilterSection.h"
#include "model/ByteOrder.h"
#include "model/ChannelEdits.h"
#include "model/Layout.h"
#include "model/SettingEdits.h"

namespace korvo::cli {

namespace {

using model::Side;
namespace in = model::in;
namespace slot = dsp::band_slot;

constexpr int kLastBandFilter = dsp::ChannelFilterSet::kBandFilters - 1;
constexpr std::uint8_t kOutputsOn = 255;

void Mark(const EditHooks& hooks, int id, int channel) {
    if (hooks.markRegister) {
        hooks.markRegister(id, static_cast<std::uint8_t>(channel));
    }
}

// Stores a raw value in the bytes of its field.
void WriteField(std::span<std::uint8_t> bytes, const Key& key, int raw) {
    const auto at = static_cast<std::size_t>(key.offset);
    const auto byte = static_cast<std::uint8_t>(raw);
    switch (key.def->access) {
        case Access::U8:
            bytes[at] = byte;
            break;
        case Access::U16:
            model::WriteU16(bytes, at, static_cast<std::uint16_t>(raw));
            break;
        case Access::Route:
            bytes[at] = static_cast<std::uint8_t>((bytes[at] & 0x7F) | (raw != 0 ? 0x80 : 0));
            break;
        case Access::Level:
            bytes[at] = static_cast<std::uint8_t>((bytes[at] & 0x80) | (raw & 0x7F));
            break;
        default:
            break;
    }
}

Side SideOf(const Key& key) {
    return key.def->area == Area::Input ? Side::Input : Side::Output;
}

model::Crossover CrossoverOf(const Key& key) {
    const int slotStart = key.offset - key.offset % dsp::crossover_slot::kSize;
    return slotStart == model::CrossoverOffset(SideOf(key), model::Crossover::HighPass)
               ? model::Crossover::HighPass
               : model::Crossover::LowPass;
}

void ApplyCrossover(model::ParamModel& model, const Key& key, int raw) {
    const Side side = SideOf(key);
    const model::Crossover which = CrossoverOf(key);
    switch (key.def->rule) {
        case Rule::HighPassFreq:
        case Rule::LowPassFreq:
            model::SetCrossoverFrequency(model, side, key.first, which, raw);
            break;
        case Rule::CrossoverType:
            model::SetCrossoverType(model, side, key.first, which, raw);
            break;
        default:
            model::SetCrossoverSlope(model, side, key.first, which, raw);
            break;
    }
}

// Band 10 has no filter object: its bytes are written as the filter setters would.
void ApplyBandBytes(std::span<std::uint8_t> record, const Key& key, int raw) {
    if (key.def->rule != Rule::BandType) {
        WriteField(record, key, raw);
        return;
    }
    const auto start = static_cast<std::size_t>(key.offset - slot::kKind);
    const int hz = model::ReadU16(record, start + slot::kFrequency);
    if ((raw == dsp::kLowShelf && hz > dsp::kShelfSplitFrequency) ||
        (raw == dsp::kHighShelf && hz < dsp::kShelfSplitFrequency)) {
        model::WriteU16(record, start + slot::kFrequency, dsp::kShelfSplitFrequency);
    }
    record[start + slot::kKind] = static_cast<std::uint8_t>(raw);
}

void ApplyBand(model::ParamModel& model, const Key& key, int raw) {
    if (key.second > kLastBandFilter) {
        ApplyBandBytes(model.Live(SideOf(key), key.first), key, raw);
        return;
    }
    dsp::FilterSection& filter = model.FilterSet(SideOf(key), key.first).Filter(key.second);
    switch (key.def->rule) {
        case Rule::BandFreq:
            filter.SetFrequency(raw);
            break;
        case Rule::BandGain:
            filter.SetGainRaw(raw);
            break;
        case Rule::BandQ:
            filter.SetQIndex(raw);
            break;
        case Rule::BandType:
            filter.SetKind(raw);
            break;
        default:
            filter.SetSlope(raw);
            break;
    }
    filter.Recompute(true);
}

// The setting dialogs' fields go through the model's setting edits, as the dialogs do.
bool ApplyInputSetting(model::ParamModel& model, const Key& key, int raw) {
    auto& record = model.Input(key.first);
    switch (key.def->rule) {
        case Rule::Source:
            model::SetInputSource(record, raw);
            return true;
        case Rule::GenWave:
            model::SetGeneratorWave(record, raw);
            return true;
        case Rule::Feedback:
            model::SetFeedbackSuppressor(model, key.first, raw);
            return true;
        default:
            return false;
    }
}

bool ApplySystemSetting(model::ParamModel& model, const Key& key, int raw) {
    switch (key.def->access) {
        case Access::Bit16:
            model::SetPhantom(model.System(), key.first, raw != 0);
            return true;
        case Access::Nibble:
            model::SetSensitivity(model.System(), key.first, raw);
            return true;
        case Access::EchoRole:
            // Refused values (remote for the automixer output) are caught by the range check.
            model::SetEchoRole(model.SysExtra(), key.first, static_cast<model::EchoRole>(raw));
            return true;
        default:
            break;
    }
    if (key.def->rule == Rule::Meeting) {
        model::SetMeetingChoice(model.System(), key.offset - model::sys::kMeeting, raw);
        return true;
    }
    if (key.def->rule == Rule::WallIcon) {
        model::SetWallIcon(std::span(model.System()).subspan(model::sys::kWallIcons), key.first,
                           raw);
        return true;
    }
    return false;
}

void ApplyChannel(model::ParamModel& model, const Key& key, const Value& value,
                  const EditHooks& hooks) {
    const Side side = SideOf(key);
    const auto record = model.Live(side, key.first);
    const int raw = value.raw;
    switch (key.def->rule) {
        case Rule::ChannelName:
            model.SetChannelName(side, key.first, value.text);
            return;
        case Rule::HighPassFreq:
        case Rule::LowPassFreq:
        case Rule::CrossoverType:
        case Rule::CrossoverSlope:
            ApplyCrossover(model, key, raw);
            break;
        case Rule::BandFreq:
        case Rule::BandGain:
        case Rule::BandQ:
        case Rule::BandType:
        case Rule::BandSlope:
            ApplyBand(model, key, raw);
            break;
        case Rule::AgcThreshold:
            model::SetAgcThreshold(model, key.first, raw);
            break;
        case Rule::AgcTarget:
            model::SetAgcTarget(model, key.first, raw);
            break;
        case Rule::Source:
        case Rule::GenWave:
        case Rule::Feedback:
            ApplyInputSetting(model, key, raw);
            break;
        case Rule::OutputOn:
            WriteField(record, key, raw);
            if (model::ApplyOutputOnRule(model, key.first)) {
                Mark(hooks, 4, 0);  // the device learns that the outputs are on again
            }
            break;
        default:
            WriteField(record, key, raw);
            break;
    }
    if (key.def->linked) {
        model.CopyPieceToLinked(side, key.first, key.offset / model::kPieceSize);
    }
}

void ApplyGlobalMute(model::ParamModel& model, int raw, const EditHooks& hooks) {
    const bool muted = raw == 0;
    model.System()[model::sys::kGlobalOutput] = muted ? 0 : kOutputsOn;
    for (int ch = 0; ch < model::kChannels; ++ch) {
        model.Output(ch)[model::out::kOn] = muted ? 0 : 1;
    }
    Mark(hooks, 4, 0);
}

// A channel joins a link group: it takes the settings of the group's other members (the
// highest-numbered one last), keeps its name, and is written to the device as a whole record.
void ApplyLinkGroup(model::ParamModel& model, const Key& key, int group, const EditHooks& hooks) {
    const Side side = key.def->access == Access::InputLink ? Side::Input : Side::Output;
    auto& links = model.Links(side);
    const auto k = static_cast<std::size_t>(key.first);
    if (links[k] == group) {
        return;
    }
    if (side == Side::Output) {
        Mark(hooks, 64, 0);
    }
    links[k] = group;
    model.System()[(side == Side::Input ? model::sys::kInputLinks : model::sys::kOutputLinks) + k] =
        static_cast<std::uint8_t>(group);
    for (int j = 0; j < model::kChannels; ++j) {
        if (j != key.first && links[static_cast<std::size_t>(j)] == group) {
            side == Side::Input ? model.CopyInputChannel(j, key.first)
                                : model.CopyOutputChannel(j, key.first);
        }
    }
    if (hooks.queueChannel) {
        hooks.queueChannel(side, key.first);
    }
    if (side == Side::Input) {
        Mark(hooks, 48, 0);
    }
}

}  // namespace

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

void ApplyValue(model::ParamModel& model, const Key& key, const Value& value,
                const EditHooks& hooks) {
    const FieldDef& def = *key.def;
    switch (def.area) {
        case Area::Input:
        case Area::Output:
            ApplyChannel(model, key, value, hooks);
            return;
        case Area::Links:
            ApplyLinkGroup(model, key, value.raw, hooks);
            return;
        case Area::ProgramName:
            model.SetProgramName(key.first, value.text);
            return;
        default:
            break;
    }
    if (def.rule == Rule::GlobalMute) {
        ApplyGlobalMute(model, value.raw, hooks);
        return;
    }
    if (!ApplySystemSetting(model, key, value.raw)) {
        WriteField(AreaBytes(model, key), key, value.raw);
    }
    if (def.registerId != 0) {
        Mark(hooks, def.registerId, def.perChannelMark ? key.first : 0);
    }
}

}  // namespace korvo::cli
