/*
 * Turns parts of the parameter model into closed command frames. Queued commands come back as
 * SendData by value, while the scanner builders write into the caller's send buffer and mark it
 * notFromQueue. Both ways fill the frame first and call FinishFrame afterwards, since closing
 * depends on the length in the head. Payloads are copied into the frame, so later edits to the
 * model do not change a frame already built.
 */
#include "protocol/FrameBuilders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "model/Layout.h"

namespace korvo::protocol {

namespace {

using model::Side;

std::uint8_t U8(int value) {
    // Keeps the low eight bits only, so callers pass values in 0..255 if the head is to carry them
    // unchanged.
    return static_cast<std::uint8_t>(value);
}

SendData Closed(const FrameHead& head, std::span<const std::uint8_t> payload) {
    SendData data;
    SetFrame(data.buffer, head, payload);
    FinishFrame(data.buffer);
    return data;
}

std::uint8_t ChannelSub(Side side) {
    return side == Side::Input ? sub::kInputPiece : sub::kOutputPiece;
}

// Registers whose frame carries the entry's channel byte (the automixer rows and settings).
bool RegisterCarriesChannel(int id) {
    return id == 136 || id == 152 || id == 168 || id == 184;
}

}  // namespace

SendData BuildNameFrame(const model::ParamModel& model, int program) {
    std::array<std::uint8_t, kNameFrameSize> payload{};
    // Keeps the copy inside the name table: a program past the end reads the last entry, a
    // negative one entry 0.
    const int entry = std::clamp(program, 0, model::sys::kProgramEntries - 1);
    const auto offset =
        static_cast<std::size_t>(model::sys::kProgramNames + entry * model::sys::kProgramNameSize);
    // Only the start of the entry is copied; the rest of the payload stays zero from its
    // initialiser.
    std::memcpy(payload.data(), model.System().data() + offset, kNameBytesSent);
    return Closed(FrameHead{code::kWrite, sub::kProgramName, U8(program), 0, 0}, payload);
}

SendData BuildRawFrame(std::uint8_t item, std::span<const std::uint8_t> bytes) {
    return Closed(FrameHead{code::kWrite, sub::kRaw, 0, 0, item}, bytes);
}

SendData BuildSystemReadFrame() {
    const std::array<std::uint8_t, kShortPayload> zeros{};
    return Closed(FrameHead{code::kSystem, sub::kSystemBlock, 0, 0, 0}, zeros);
}

SendData BuildChannelFrame(const model::ParamModel& model, Side side, int channel) {
    return BuildChannelCopyFrame(model, side, channel, channel);
}

SendData BuildChannelCopyFrame(const model::ParamModel& model, Side side, int source, int target) {
    // The source selects the record and the target only fills the head: copying input 2 to 5 sends
    // record 2 under channel byte 5.
    return Closed(FrameHead{code::kChannelWrite, ChannelSub(side), 0, U8(target), 0},
                  model.Live(side, source));
}

SendData BuildProgramFrame(const model::ParamModel& model, std::uint8_t code, int program) {
    const FrameHead head{code, 0, U8(program), 0, 0};
    // The parameter shares its name with the code namespace, but a name before :: is never looked
    // up as a variable, so both can be used here. Every code other than the image write takes this
    // short form.
    if (code != code::kWriteImage) {
        const std::array<std::uint8_t, kShortPayload> zeros{};
        SendData data = Closed(head, zeros);
        data.buffer.bulkRead = 1;
        return data;
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(kImageWriteSize);
    // Nothing in the payload separates or labels the blocks, so a block is known by its position
    // alone. Changing the order of these loops or of the two inserts after them changes what the
    // bytes mean.
    for (int ch = 0; ch < model::kChannels; ++ch) {
        const auto& record = model.Input(ch);
        payload.insert(payload.end(), record.begin(), record.end());
    }
    for (int ch = 0; ch < model::kChannels; ++ch) {
        const auto& record = model.Output(ch);
        payload.insert(payload.end(), record.begin(), record.end());
    }
    payload.insert(payload.end(), model.AutoMix().begin(), model.AutoMix().end());
    payload.insert(payload.end(), model.SysExtra().begin(), model.SysExtra().end());
    SendData data = Closed(head, payload);
    data.buffer.bulkWrite = 1;
    return data;
}

void BuildPieceFrame(FrameBuffer& send, const model::ParamModel& model, Side side, int channel,
                     int piece) {
    // Piece n starts at n * kPieceSize. The span does not check its bounds, so the whole piece
    // must lie within the channel record.
    const auto live =
        model.Live(side, channel)
            .subspan(static_cast<std::size_t>(piece * model::kPieceSize), model::kPieceSize);
    SetFrame(send, FrameHead{code::kWrite, ChannelSub(side), 0, U8(channel), U8(piece)}, live);
    FinishFrame(send);
    send.notFromQueue = 1;
}

void BuildRegisterFrame(FrameBuffer& send, const model::ParamModel& model, int id) {
    const auto& entry = model.Registers().Entry(id);
    // For other registers the channel byte is sent as 0, whatever channel the entry holds.
    const std::uint8_t channel = RegisterCarriesChannel(id) ? entry.channel : 0;
    const std::vector<std::uint8_t> payload = model.RegisterPayload(id);
    SetFrame(send, FrameHead{code::kWrite, sub::kRegister, 0, channel, U8(id)}, payload);
    FinishFrame(send);
    send.notFromQueue = 1;
}

SendData BuildRegisterWriteFrame(const model::ParamModel& model, int id) {
    SendData data;
    BuildRegisterFrame(data.buffer, model, id);
    // The shared builder marks its frame as the scanner's own; this one travels through the queue,
    // so the mark is taken back.
    data.buffer.notFromQueue = 0;
    return data;
}

void BuildLevelPoll(FrameBuffer& send) {
    // Eight zero bytes of payload make a frame of 22 bytes.
    SetZeroFrame(send, FrameHead{code::kLevels, sub::kLevelPoll, 0, 0, 0}, kShortPayload);
    FinishFrame(send);
    send.notFromQueue = 1;
}

}  // namespace korvo::protocol
