/*
 * Settles the model once the device has answered a write. The model keeps live values beside
 * shadows, which stand for what the device holds: an acknowledgement moves the shadow to the bytes
 * sent, and a refusal moves live piece bytes back to the shadow. Both entry points read the
 * frame's head to tell pieces from registers, and both compare with the current values so that an
 * edit made after sending is not lost.
 */
#include "protocol/Acknowledgement.h"

#include <algorithm>
#include <cstring>

#include "protocol/Frame.h"
#include "protocol/FrameBuilders.h"
#include "model/RegisterIds.h"

namespace korvo::protocol {

namespace {

using model::Side;

// The side is set before the range check because the number of pieces depends on it. Only a true
// result makes channel and item fit to index the model.
bool PieceOf(const FrameHead& head, Side& side) {
    if (head.code != code::kWrite ||
        (head.sub != sub::kInputPiece && head.sub != sub::kOutputPiece)) {
        return false;
    }
    side = head.sub == sub::kInputPiece ? Side::Input : Side::Output;
    return head.channel < model::kChannels && head.item < model::ParamModel::PieceCount(side);
}

std::size_t PieceStart(const FrameHead& head) {
    return static_cast<std::size_t>(head.item) * model::kPieceSize;
}

bool IsRegisterWrite(const FrameHead& head) {
    return head.code == code::kWrite && head.sub == sub::kRegister;
}

// Tells whether the value is still the one sent; a difference in length counts as a difference.
bool SameRegisterValue(const model::ParamModel& model, const FrameHead& head,
                       std::span<const std::uint8_t> payload) {
    const auto now = model.RegisterPayload(head.item);
    return std::ranges::equal(now, payload);
}

void StoreImageWritten(std::span<const std::uint8_t> payload, model::ParamModel& model) {
    // A short image is ignored as a whole, so the copies below never read past the payload and no
    // channel is stored without the others.
    if (payload.size() < static_cast<std::size_t>(kImageWriteSize)) {
        return;
    }
    for (int ch = 0; ch < model::kChannels; ++ch) {
        const auto c = static_cast<std::size_t>(ch);
        std::memcpy(model.InputShadow(ch).data(),
                    payload.data() + model::image::kInputs + c * model::kInputRecordSize,
                    model::kInputRecordSize);
        std::memcpy(model.OutputShadow(ch).data(),
                    payload.data() + model::image::kOutputs + c * model::kOutputRecordSize,
                    model::kOutputRecordSize);
    }
}

// The device keeps an acknowledged link table in its system block (bytes 48-63 inputs, 64-79
// outputs), where it reports its groups: the model's copy of those bytes follows.
void MirrorLinkTable(int id, std::span<const std::uint8_t> payload, model::ParamModel& model) {
    int offset = -1;
    if (id == model::reg::kInputLinks) {
        offset = model::sys::kInputLinks;
    } else if (id == model::reg::kOutputLinks) {
        offset = model::sys::kOutputLinks;
    }
    // The offset stays -1 for any other register. The length must match exactly, as the copy
    // writes one byte per channel.
    if (offset < 0 || payload.size() != static_cast<std::size_t>(model::kChannels)) {
        return;
    }
    std::ranges::copy(payload, model.System().begin() + offset);
}

}  // namespace

void ApplyAcknowledged(const FrameBuffer& sent, model::ParamModel& model) {
    const FrameHead head = HeadOf(sent);
    const auto payload = Payload(sent);
    Side side = Side::Input;
    // A piece of the wrong length matches no branch that stores it, so the shadow stays as it was.
    if (PieceOf(head, side) && payload.size() == model::kPieceSize) {
        std::ranges::copy(payload, model.Shadow(side, head.channel).begin() +
                                       static_cast<std::ptrdiff_t>(PieceStart(head)));
    } else if (IsRegisterWrite(head)) {
        model.SetRegisterShadow(head.item, payload);
        MirrorLinkTable(head.item, payload, model);
        // If 5 was sent and the operator has since set 7, the shadow becomes 5 but the mark stays
        // for the 7.
        if (SameRegisterValue(model, head, payload)) {
            model.Registers().Clear(head.item);
        }
    } else if (head.code == code::kWriteImage) {
        StoreImageWritten(payload, model);
    }
}

void RevertRefused(const FrameBuffer& sent, model::ParamModel& model) {
    const FrameHead head = HeadOf(sent);
    const auto payload = Payload(sent);
    Side side = Side::Input;
    if (PieceOf(head, side) && payload.size() == model::kPieceSize) {
        const auto start = PieceStart(head);
        auto live = model.Live(side, head.channel);
        const auto shadow = model.Shadow(side, head.channel);
        for (std::size_t i = 0; i < model::kPieceSize; ++i) {
            // With shadow 10 and 20 sent, a live 20 returns to 10, but a live 30 is a newer edit
            // and stays. Bytes sent equal to the shadow need no change.
            if (live[start + i] == payload[i] && payload[i] != shadow[start + i]) {
                live[start + i] = shadow[start + i];
            }
        }
        // Follows the loop so that it runs on the restored bytes.
        model.FilterSet(side, head.channel).Rebind();
    } else if (IsRegisterWrite(head) && SameRegisterValue(model, head, payload)) {
        // Only the mark goes; the register's value itself is not put back to the shadow.
        model.Registers().Clear(head.item);
    }
}

}  // namespace korvo::protocol
