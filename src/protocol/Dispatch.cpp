#include "protocol/Dispatch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "model/UnackedEdits.h"

namespace korvo::protocol {

namespace {

using model::ParamModel;
using model::Side;

// Copies the part of payload[offset, offset + target.size()) that arrived.
void CopyArrived(std::span<const std::uint8_t> payload, std::size_t offset,
                 std::span<std::uint8_t> target) {
    if (offset >= payload.size()) {
        return;
    }
    const std::size_t count = std::min(target.size(), payload.size() - offset);
    std::memcpy(target.data(), payload.data() + offset, count);
}

bool IsChannel(int channel) {
    return channel >= 0 && channel < model::kChannels;
}

void Report(const DiagnosticSink& diagnostic, std::string_view line) {
    if (diagnostic) {
        diagnostic(line);
    }
}

// Registers still marked for sending hold the operator's values, which the device's copy of the
// block must not wipe before they went out.
void LoadSystemBlock(const FrameView& frame, ParamModel& model, CommandListener& listener) {
    const auto marked = model::UnackedEdits::OfRegisters(model);
    CopyArrived(frame.payload, 0, model.System());
    model.TakeRegisterShadows();
    marked.Restore(model);
    listener.SystemBlockLoaded();
}

void LoadChannelShadow(const FrameView& frame, ParamModel& model) {
    const int channel = frame.head.channel;
    if (!IsChannel(channel)) {
        return;
    }
    if (frame.head.sub == sub::kInputPiece) {
        CopyArrived(frame.payload, 0, model.InputShadow(channel));
    } else if (frame.head.sub == sub::kOutputPiece) {
        CopyArrived(frame.payload, 0, model.OutputShadow(channel));
    }
}

// Full image: only the bytes that arrived replace their targets; a short image leaves the rest
// of the model as it was. An image of a program the device cannot hold (slot above 12) changes
// nothing and is refused.
bool LoadFullImage(const FrameView& frame, ParamModel& model, CommandListener& listener,
                   LinkKind kind, const DiagnosticSink& diagnostic, const DispatchOptions& options) {
    const int program = frame.head.slot;
    if (!model::IsProgramEntry(program)) {
        if (diagnostic) {  // the line is built only for someone who reads it
            Report(diagnostic, "full image refused: program " + std::to_string(program) +
                                   " is outside 0.." + std::to_string(model::kPrograms) + "\n");
        }
        return false;
    }
    const bool keep = options.keepUnackedEdits && program == 0;
    const auto kept = keep ? model::UnackedEdits::OfRecords(model) : model::UnackedEdits();
    const auto payload = frame.payload;
    for (int ch = 0; ch < model::kChannels; ++ch) {
        const auto c = static_cast<std::size_t>(ch);
        CopyArrived(payload, model::image::kInputs + c * model::kInputRecordSize,
                    model.InputShadow(ch));
        CopyArrived(payload, model::image::kOutputs + c * model::kOutputRecordSize,
                    model.OutputShadow(ch));
    }
    CopyArrived(payload, model::image::kAutoMix, model.AutoMix());
    CopyArrived(payload, model::image::kSysExtra, model.SysExtra());
    CopyArrived(payload, model::image::kCamera, model.Camera());
    if (program != 0) {
        model.CopyAutoMixToSystem();  // a recalled program brings its automixer settings
    }
    model.LoadShadowIntoLive();
    kept.Restore(model);
    if (keep) {
        listener.ImageRefreshed(kind);
        return true;
    }
    model.SetProgramNumber(program);
    listener.ImageLoaded(kind, program);
    return true;
}

// Payload bytes a change notice of this kind needs: marker and kind, then what the kind reads.
std::size_t NoticeLength(DeviceChange kind) {
    if (kind == DeviceChange::GlobalMute) {
        return change::kChannel + 1;
    }
    if (kind >= DeviceChange::InputOn && kind <= DeviceChange::OutputGain) {
        return change::kValue + 1;
    }
    if (kind == DeviceChange::Crosspoint) {
        return change::kValue2 + 1;
    }
    return change::kKind + 1;
}

bool HasChannel(DeviceChange kind) {
    return kind >= DeviceChange::InputOn && kind <= DeviceChange::Crosspoint;
}

// What the device reports it holds is written into the live record and, so that nothing goes
// back, into its last-sent image too. Another client may have changed the rest of that piece
// since this model last read it: sending the piece back would put the old bytes over its work.
// Only a channel of a link group sends the piece again (the shadow keeps the old byte), because
// the device copies a piece written to one channel to the others of its group, and a change made
// at its panel reaches the partners that way (the pages copy it to the partners in the model).
void NoteHeldByDevice(ParamModel& model, Side side, int channel, std::size_t offset, std::size_t size) {
    const int piece = static_cast<int>(offset) / model::kPieceSize;
    if (model::DeviceCopiesToLinked(side, piece) && model.HasLinkedPartner(side, channel)) {
        return;
    }
    const auto live = model.Live(side, channel);
    const auto shadow = model.Shadow(side, channel);
    std::copy_n(live.begin() + static_cast<std::ptrdiff_t>(offset), size,
                shadow.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Writes a change made at the device into the model (above); false when the channel or index is
// out of range (nothing changed, nobody told). The payload holds NoticeLength(kind) bytes.
bool ApplyDeviceChange(DeviceChange kind, std::span<const std::uint8_t> payload,
                       ParamModel& model) {
    if (kind == DeviceChange::GlobalMute) {
        model.System()[model::sys::kGlobalOutput] = payload[change::kChannel];
        return true;
    }
    if (!HasChannel(kind)) {
        return true;  // no model change
    }
    const int channel = payload[change::kChannel];
    const std::uint8_t value = payload[change::kValue];
    if (!IsChannel(channel)) {
        return false;
    }
    switch (kind) {
        case DeviceChange::InputOn:
            model.Input(channel)[model::in::kOn] = value;
            NoteHeldByDevice(model, Side::Input, channel, model::in::kOn, 1);
            break;
        case DeviceChange::OutputOn:
            model.Output(channel)[model::out::kOn] = value;
            NoteHeldByDevice(model, Side::Output, channel, model::out::kOn, 1);
            break;
        case DeviceChange::InputGain:
            model::WriteU16(model.Input(channel), model::in::kGain, value);
            NoteHeldByDevice(model, Side::Input, channel, model::in::kGain, 2);
            break;
        case DeviceChange::OutputGain:
            model::WriteU16(model.Output(channel), model::out::kGain, value);
            NoteHeldByDevice(model, Side::Output, channel, model::out::kGain, 2);
            break;
        default: {
            const std::size_t offset = model::out::kCrosspoints + value;
            if (offset >= model::kOutputRecordSize) {
                return false;
            }
            model.Output(channel)[offset] = payload[change::kValue2];
            NoteHeldByDevice(model, Side::Output, channel, offset, 1);
        }
    }
    return true;
}

// A notice shorter than its kind needs changes nothing and tells nobody.
void ApplyChangeNotice(std::span<const std::uint8_t> payload, ParamModel& model,
                       CommandListener& listener, const DiagnosticSink& diagnostic) {
    const int byte = payload.size() > change::kKind ? payload[change::kKind] : -1;
    const auto kind = static_cast<DeviceChange>(byte);
    if (byte < 0 || payload.size() < NoticeLength(kind)) {
        if (diagnostic) {
            Report(diagnostic, "change notice ignored: " + std::to_string(payload.size()) +
                                   " payload bytes are too few for its kind\n");
        }
        return;
    }
    if (!ApplyDeviceChange(kind, payload, model)) {
        Report(diagnostic, "change notice ignored: channel or index out of range\n");
        return;
    }
    listener.DeviceChanged(kind, HasChannel(kind) ? payload[change::kChannel] : 0);
}

void LoadLevelsOrChange(const FrameView& frame, ParamModel& model, CommandListener& listener,
                        LinkKind kind, const DiagnosticSink& diagnostic) {
    const auto payload = frame.payload;
    if (payload.empty() || payload[0] != change::kMarker) {
        CopyArrived(payload, 0, model.Levels());
        listener.LevelsUpdated(kind);
        return;
    }
    ApplyChangeNotice(payload, model, listener, diagnostic);
}

}  // namespace

bool IsReplyCode(std::uint8_t value) {
    return value == code::kSystem || (value >= code::kChannelReply && value <= code::kDeviceError);
}

bool DispatchFrame(const FrameView& frame, model::ParamModel& model, CommandListener& listener,
                   LinkKind kind, const DiagnosticSink& diagnostic, const DispatchOptions& options) {
    switch (frame.head.code) {
        case code::kSystem:
            if (frame.head.sub == sub::kSystemBlock) {
                LoadSystemBlock(frame, model, listener);
            }
            return true;
        case code::kChannelReply:
            LoadChannelShadow(frame, model);
            return true;
        case code::kStoreProgram:
        case code::kWriteImage:
            listener.OperationDone();
            return true;
        case code::kReadImage:
            return LoadFullImage(frame, model, listener, kind, diagnostic, options);
        case code::kAck:
        case code::kAck2:
            return true;
        case code::kLevels:
            LoadLevelsOrChange(frame, model, listener, kind, diagnostic);
            return true;
        case code::kDeviceError:
            Report(diagnostic, "MCU出错\n");
            return true;
        default:
            return false;  // 0xA3 and everything outside 0xA2..0xAB
    }
}

}  // namespace korvo::protocol
