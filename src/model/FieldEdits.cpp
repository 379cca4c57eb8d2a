/*
 * Reads catalogue fields from the parameter model and applies edits to them. ApplyField sends a
 * key by its area: channel fields go through ApplyChannel, which runs the field's rule and then
 * copies the edited piece to linked channels unless the rule has done so; link keys go to
 * JoinLinkGroup; system fields go to a dedicated setter or, failing that, a plain byte write.
 * Register marks and whole-record writes are requested through the hooks, after or alongside the
 * model change. Values are expected to be within the key's range already.
 */
#include "model/FieldEdits.h"

#include "model/RegisterIds.h"

#include <algorithm>

#include "dsp/FilterSection.h"
#include "model/ByteOrder.h"
#include "model/ChannelEdits.h"
#include "model/Layout.h"
#include "model/MixerRules.h"
#include "model/SettingEdits.h"

namespace korvo::model {

namespace {

namespace slot = dsp::band_slot;

// Highest 0-based band index with a filter object; ApplyBand writes the bytes of a band beyond it
// directly.
constexpr int kLastBandFilter = dsp::ChannelFilterSet::kBandFilters - 1;
constexpr int kGlobalOutputRegister = 4;

// Calling an empty std::function throws, so the test is what lets offline editing pass hooks that
// are not set.
void Mark(const FieldHooks& hooks, int id, int channel) {
    if (hooks.markRegister) {
        hooks.markRegister(id, static_cast<std::uint8_t>(channel));
    }
}

// Stores a raw value in the bytes of a plain field.
void WriteBytes(std::span<std::uint8_t> bytes, const Key& key, int raw) {
    // The value is cut to the field's width without clamping: 300 in a U8 field would be stored as
    // 44. Accesses other than U8 and U16 write nothing, so they need a setter of their own before
    // this point.
    const auto at = static_cast<std::size_t>(key.offset);
    if (key.def->access == Access::U16) {
        WriteU16(bytes, at, static_cast<std::uint16_t>(raw));
    } else if (key.def->access == Access::U8) {
        bytes[at] = static_cast<std::uint8_t>(raw);
    }
}

// Whatever is not Area::Input counts as an output, so the answer means something only for channel
// keys.
Side SideOf(const Key& key) {
    return key.def->area == Area::Input ? Side::Input : Side::Output;
}

Crossover CrossoverOf(const Key& key) {
    // Rounds the offset down to the start of its slot, so that type, frequency and slope keys of
    // one crossover give the same answer. This relies on slots starting at multiples of kSize.
    const int slotStart = key.offset - key.offset % dsp::crossover_slot::kSize;
    return slotStart == CrossoverOffset(SideOf(key), Crossover::HighPass) ? Crossover::HighPass
                                                                          : Crossover::LowPass;
}

void ApplyCrossover(ParamModel& model, const Key& key, int raw) {
    const Side side = SideOf(key);
    const Crossover which = CrossoverOf(key);
    switch (key.def->rule) {
        case Rule::HighPassFreq:
        case Rule::LowPassFreq:
            SetCrossoverFrequency(model, side, key.first, which, raw);
            break;
        case Rule::CrossoverType:
            SetCrossoverType(model, side, key.first, which, raw);
            break;
        // Only the four crossover rules are sent here, so what remains is CrossoverSlope.
        default:
            SetCrossoverSlope(model, side, key.first, which, raw);
            break;
    }
}

// Band 10 has no filter object: its bytes are written as the filter setters would.
void ApplyBandBytes(std::span<std::uint8_t> record, const Key& key, int raw) {
    if (key.def->rule != Rule::BandType) {
        WriteBytes(record, key, raw);
        return;
    }
    // The key of a BandType rule points at the kind byte; stepping back by kKind gives the slot
    // start, from which the frequency is reached.
    const auto start = static_cast<std::size_t>(key.offset - slot::kKind);
    const int hz = ReadU16(record, start + slot::kFrequency);
    // A new kind may not allow the stored frequency, so an edit of the type can change the
    // frequency bytes too.
    WriteU16(record, start + slot::kFrequency,
             static_cast<std::uint16_t>(dsp::FrequencyForKind(raw, hz)));
    record[start + slot::kKind] = static_cast<std::uint8_t>(raw);
}

void ApplyBand(ParamModel& model, const Key& key, int raw) {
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
    // Runs after the setter so that the filter is worked out from the new value; the byte path for
    // band 10 has returned before this.
    filter.Recompute(true);
}

// The setting dialogs' fields go through the model's setting edits, as the dialogs do.
void ApplyInputSetting(ParamModel& model, const Key& key, int raw) {
    auto& record = model.Input(key.first);
    switch (key.def->rule) {
        case Rule::Source:
            SetInputSource(record, raw);
            break;
        case Rule::GenWave:
            SetGeneratorWave(record, raw);
            break;
        case Rule::GenFrequency:
            // 0 is the start-up value (no frequency chosen yet): it is kept as it came.
            if (raw == 0) {
                WriteU16(record, in::kGenFrequency, 0);
            } else {
                SetGeneratorFrequency(record, raw);
            }
            break;
        case Rule::GenLevel:
            SetGeneratorLevel(record, raw);
            break;
        // Feedback takes the model rather than the record, since the choice also has to reach the
        // other inputs of the link group.
        default:
            SetFeedbackSuppressor(model, key.first, raw);
            break;
    }
}

// A crosspoint keeps the other half of its byte: the route bit or the level bits.
void ApplyCrosspoint(ParamModel& model, const Key& key, int raw) {
    const int column = key.offset - out::kCrosspoints;
    if (key.def->access == Access::Route) {
        mixer::SetRoute(model, key.first, column, raw != 0);
    } else {
        mixer::SetLevel(model, key.first, column, raw);
    }
}

// Returns true when a setter has stored the value; false leaves it to the plain write in
// ApplyField. Bit, nibble and echo-role keys are chosen by access alone, without a look at the
// offset, so a new row with one of these accesses would reach the same setter.
bool ApplySystemSetting(ParamModel& model, const Key& key, int raw) {
    switch (key.def->access) {
        case Access::Bit16:
            SetPhantom(model.System(), key.first, raw != 0);
            return true;
        case Access::Nibble:
            SetSensitivity(model.System(), key.first, raw);
            return true;
        case Access::EchoRole:
            // Refused values (remote for the automixer output) are caught by the range check.
            SetEchoRole(model.SysExtra(), key.first, static_cast<EchoRole>(raw));
            return true;
        default:
            break;
    }
    if (key.def->rule == Rule::Meeting) {
        // The offset within the meeting block serves as the index of the choice.
        SetMeetingChoice(model.System(), key.offset - sys::kMeeting, raw);
        return true;
    }
    if (key.def->rule == Rule::WallIcon) {
        SetWallIcon(std::span(model.System()).subspan(sys::kWallIcons), key.first, raw);
        return true;
    }
    return false;
}

// The rule of a channel field; true when the rule has copied the piece to the linked channels.
bool ApplyChannelRule(ParamModel& model, const Key& key, int raw, const FieldHooks& hooks) {
    switch (key.def->rule) {
        case Rule::HighPassFreq:
        case Rule::LowPassFreq:
        case Rule::CrossoverType:
        case Rule::CrossoverSlope:
            ApplyCrossover(model, key, raw);
            return false;
        case Rule::BandFreq:
        case Rule::BandGain:
        case Rule::BandQ:
        case Rule::BandType:
        case Rule::BandSlope:
            ApplyBand(model, key, raw);
            return false;
        case Rule::AgcThreshold:
            SetAgcThreshold(model, key.first, raw);
            return false;
        case Rule::AgcTarget:
            SetAgcTarget(model, key.first, raw);
            return false;
        case Rule::Source:
        case Rule::GenWave:
        case Rule::GenFrequency:
        case Rule::GenLevel:
        case Rule::Feedback:
            ApplyInputSetting(model, key, raw);
            // Only the suppressor setter copies to the link group itself; the other input settings
            // still need the piece copy in ApplyChannel.
            return key.def->rule == Rule::Feedback;
        case Rule::OutputOn:
            // The flag is stored first because ApplyOutputOnRule is given only the channel and has
            // to find the new state in the model.
            WriteBytes(model.Live(SideOf(key), key.first), key, raw);
            if (ApplyOutputOnRule(model, key.first)) {
                Mark(hooks, kGlobalOutputRegister, 0);  // the device learns the outputs are on
            }
            return false;
        default:
            break;
    }
    // Crosspoints are recognised by access, not by rule. Returning true keeps ApplyChannel from
    // copying the whole piece after the mixer functions have dealt with the links.
    if (key.def->access == Access::Route || key.def->access == Access::Level) {
        ApplyCrosspoint(model, key, raw);
        return true;
    }
    WriteBytes(model.Live(SideOf(key), key.first), key, raw);
    return false;
}

void ApplyChannel(ParamModel& model, const Key& key, const FieldValue& value,
                  const FieldHooks& hooks) {
    const Side side = SideOf(key);
    // Returns before the link copy, so linked channels keep their own names.
    if (key.def->rule == Rule::ChannelName) {
        model.SetChannelName(side, key.first, value.text);
        return;
    }
    const bool copied = ApplyChannelRule(model, key, value.raw, hooks);
    if (key.def->linked && !copied) {
        // Comes after the rule, so linked channels receive the value as the rule left it, clamped
        // or adjusted. The division gives the number of the piece that holds the field.
        model.CopyPieceToLinked(side, key.first, key.offset / kPieceSize);
    }
}

}  // namespace

std::span<const std::uint8_t> FieldBytes(const ParamModel& model, const Key& key) {
    switch (key.def->area) {
        case Area::Input:
            return model.Input(key.first);
        case Area::Output:
            return model.Output(key.first);
        case Area::AutoMix:
            // AutoMix offsets are relative to their block, so the span has to start there and not
            // at the start of the system block.
            return std::span(model.System()).subspan(sys::kAutoMix, automix::kSize);
        case Area::SysExtra:
            return model.SysExtra();
        default:
            return model.System();
    }
}

std::span<std::uint8_t> FieldBytes(ParamModel& model, const Key& key) {
    const auto bytes = FieldBytes(static_cast<const ParamModel&>(model), key);
    // The bytes belong to the model passed in as non-const, so const is removed only from the view
    // that the shared overload added.
    return {const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
}

FieldValue ReadField(const ParamModel& model, const Key& key) {
    const auto bytes = FieldBytes(model, key);
    const auto at = static_cast<std::size_t>(key.offset);
    switch (key.def->access) {
        case Access::U8:
            if (key.def->rule == Rule::GlobalMute && bytes[at] != 0) {
                // Any switch but 0 means outputs on: an output unmuted under the global mute
                // turns it on with 1, the Mute button with 255.
                return {kOutputsOn, {}};
            }
            return {bytes[at], {}};
        case Access::U16:
            return {ReadU16(bytes, at), {}};
        case Access::Text:
            if (key.def->area == Area::ProgramName) {
                return {0, model.ProgramName(key.first)};
            }
            return {0, model.ChannelName(SideOf(key), key.first)};
        case Access::Bit16:
            // The first index is the bit number: with the word 0x0005, index 2 gives 1 and index 1
            // gives 0.
            return {(ReadU16(bytes, at) >> key.first) & 1, {}};
        case Access::Nibble:
            // Two entries share a byte, the even index in the low half. Index 5 reads the high
            // half of the third byte: 0x3A gives 3.
            return {(bytes[at + static_cast<std::size_t>(key.first / 2)] >> (4 * (key.first % 2))) &
                        0xF,
                    {}};
        case Access::Route:
            return {mixer::Routed(bytes[at]) ? 1 : 0, {}};
        case Access::Level:
            return {mixer::Level(bytes[at]), {}};
        case Access::EchoRole: {
            const auto local = (ReadU32(bytes, sysextra::kEchoLocalMask) >> key.first) & 1U;
            // Indexes from kChannels up have no remote bit, so they can read only as none or
            // local.
            const auto remote = key.first < kChannels
                                    ? (ReadU32(bytes, sysextra::kEchoRemoteMask) >> key.first) & 1U
                                    : 0U;
            return {static_cast<int>(local | (remote << 1)), {}};
        }
        // The group bytes as the device reports them (registers 48 and 64); the groups that act
        // on edits start afresh with every connection.
        case Access::InputLink:
            return {model.System()[static_cast<std::size_t>(sys::kInputLinks + key.first)], {}};
        case Access::OutputLink:
            return {model.System()[static_cast<std::size_t>(sys::kOutputLinks + key.first)], {}};
    }
    return {};
}

void SetGlobalMute(ParamModel& model, bool muted) {
    // The switch must be written before the call below, which takes the mute state from it.
    model.System()[sys::kGlobalOutput] = muted ? 0 : kOutputsOn;
    FollowGlobalMute(model);
}

void FollowGlobalMute(ParamModel& model) {
    const bool muted = model.System()[sys::kGlobalOutput] == 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        // Overwrites each output's own flag, so outputs muted one by one before a global mute come
        // back on when it is lifted.
        model.Output(ch)[out::kOn] = muted ? 0 : 1;
    }
}

bool JoinLinkGroup(ParamModel& model, Side side, int channel, int group, const FieldHooks& hooks) {
    auto& links = model.Links(side);
    const auto k = static_cast<std::size_t>(channel);
    // The range tests stand before links[k] so that the table is not read with an index outside
    // it.
    if (channel < 0 || channel >= kChannels || group < 0 || group >= kChannels ||
        links[k] == group) {
        return false;
    }
    if (side == Side::Output) {
        // Outputs are marked before the record is queued and inputs after it, so the hooks see a
        // different order for each side.
        Mark(hooks, reg::kOutputLinks, 0);
    }
    links[k] = group;
    model.System()[(side == Side::Input ? sys::kInputLinks : sys::kOutputLinks) + k] =
        static_cast<std::uint8_t>(group);
    // Each member overwrites the copy before it: when channel 5 joins a group holding 2 and 7, it
    // ends with the settings of 7. In an empty group it keeps its own settings but is still
    // queued.
    for (int j = 0; j < kChannels; ++j) {
        if (j != channel && links[static_cast<std::size_t>(j)] == group) {
            side == Side::Input ? model.CopyInputChannel(j, channel)
                                : model.CopyOutputChannel(j, channel);
        }
    }
    // Queued after the copies, so the record is complete when the session is told of it.
    if (hooks.queueChannel) {
        hooks.queueChannel(side, channel);
    }
    if (side == Side::Input) {
        Mark(hooks, reg::kInputLinks, 0);
    }
    return true;
}

void ApplyField(ParamModel& model, const Key& key, const FieldValue& value,
                const FieldHooks& hooks) {
    const FieldDef& def = *key.def;
    switch (def.area) {
        case Area::Input:
        case Area::Output:
            ApplyChannel(model, key, value, hooks);
            return;
        case Area::Links:
            JoinLinkGroup(model, def.access == Access::InputLink ? Side::Input : Side::Output,
                          key.first, value.raw, hooks);
            return;
        case Area::ProgramName:
            model.SetProgramName(key.first, value.text);
            return;
        default:
            break;
    }
    // Any value but 0 means outputs on. The early return keeps the general mark below from marking
    // a register a second time.
    if (def.rule == Rule::GlobalMute) {
        SetGlobalMute(model, value.raw == 0);
        Mark(hooks, kGlobalOutputRegister, 0);
        return;
    }
    if (!ApplySystemSetting(model, key, value.raw)) {
        WriteBytes(FieldBytes(model, key), key, value.raw);
    }
    // A registerId of 0 means there is nothing to mark. For per-channel registers the 0-based
    // index is passed: the third entry marks channel byte 2.
    if (def.registerId != 0) {
        Mark(hooks, def.registerId, def.perChannelMark ? key.first : 0);
    }
}

}  // namespace korvo::model
