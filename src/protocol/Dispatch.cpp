#include "protocol/Dispatch.h"

#include <algorithm>
#include <cstring>

#include "model/ByteOrder.h"
#include "model/Layout.h"

namespace korvo::protocol {

namespace {

using model::ParamModel;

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

void LoadSystemBlock(const FrameView& frame, ParamModel& model, CommandListener& listener) {
    CopyArrived(frame.payload, 0, model.System());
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
// of the model as it was.
void LoadFullImage(const FrameView& frame, ParamModel& model, CommandListener& listener,
                   LinkKind kind) {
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
    const int program = frame.head.slot;
    if (program != 0) {
        model.CopyAutoMixToSystem();  // a recalled program brings its automixer settings
    }
    model.LoadShadowIntoLive();
    model.SetProgramNumber(program);
    listener.ImageLoaded(kind, program);
}

// Payload byte i, or 0 when the frame is shorter.
std::uint8_t ByteAt(std::span<const std::uint8_t> payload, std::size_t i) {
    return i < payload.size() ? payload[i] : 0;
}

// Writes a change made at the device into the live records; false when the channel or index is
// out of range (nothing changed, nobody told).
bool ApplyDeviceChange(int kind, std::span<const std::uint8_t> payload, ParamModel& model) {
    auto byteAt = [&](std::size_t i) { return ByteAt(payload, i); };
    const int channel = byteAt(change::kChannel);
    const std::uint8_t value = byteAt(change::kValue);
    if (kind == change::kGlobalMute) {
        model.System()[model::sys::kGlobalOutput] = byteAt(change::kChannel);
        return true;
    }
    if (kind < change::kInputOn || kind > change::kCrosspoint) {
        return true;  // no model change
    }
    if (!IsChannel(channel)) {
        return false;
    }
    switch (kind) {
        case change::kInputOn:
            model.Input(channel)[model::in::kOn] = value;
            break;
        case change::kOutputOn:
            model.Output(channel)[model::out::kOn] = value;
            break;
        case change::kInputGain:
            model::WriteU16(model.Input(channel), model::in::kGain, value);
            break;
        case change::kOutputGain:
            model::WriteU16(model.Output(channel), model::out::kGain, value);
            break;
        default: {
            const std::size_t offset = model::out::kCrosspoints + value;
            if (offset >= model::kOutputRecordSize) {
                return false;
            }
            model.Output(channel)[offset] = byteAt(change::kValue2);
        }
    }
    return true;
}

void LoadLevelsOrChange(const FrameView& frame, ParamModel& model, CommandListener& listener,
                        LinkKind kind) {
    const auto payload = frame.payload;
    if (payload.empty() || payload[0] != change::kMarker) {
        CopyArrived(payload, 0, model.Levels());
        listener.LevelsUpdated(kind);
        return;
    }
    const int changeKind = ByteAt(payload, change::kKind);
    if (!ApplyDeviceChange(changeKind, payload, model)) {
        return;
    }
    const bool hasChannel = changeKind >= change::kInputOn && changeKind <= change::kCrosspoint;
    listener.DeviceChanged(changeKind, hasChannel ? ByteAt(payload, change::kChannel) : 0);
}

}  // namespace

bool DispatchFrame(const FrameView& frame, model::ParamModel& model, CommandListener& listener,
                   LinkKind kind, const DiagnosticSink& diagnostic) {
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
            LoadFullImage(frame, model, listener, kind);
            return true;
        case code::kAck:
        case code::kAck2:
            return true;
        case code::kLevels:
            LoadLevelsOrChange(frame, model, listener, kind);
            return true;
        case code::kDeviceError:
            listener.OperationDone();
            if (diagnostic) {
                diagnostic("MCU出错\n");
            }
            return true;
        default:
            return false;  // 0xA3 and everything outside 0xA2..0xAB
    }
}

}  // namespace korvo::protocol
