/*
 * Answers decoded command frames out of one memory image, m_image, the way a processor would.
 * HandleFrame picks a handler by the frame's code; the handler checks its ranges and sizes before
 * it touches the image, so a rejected request leaves the settings as they were, and Reply builds
 * the answer around the request's own head. Whole programs move between m_programs and the image
 * through Capture and Recall. Changes made on the device side go through ApplyChange and then
 * either wait in m_pending for a level poll or leave at once as a frame of their own.
 */
#include "sim/VirtualDevice.h"

#include <algorithm>

#include "files/PresetFile.h"
#include "model/ByteOrder.h"
#include "model/RegisterMap.h"
#include "protocol/CameraCommands.h"

namespace korvo::sim {

namespace code = protocol::code;
namespace sub = protocol::sub;
using model::kChannels;
using model::kPieceSize;

namespace {
constexpr std::uint8_t kChangeMarker = 0xA5;  // first payload byte of a change notification
constexpr std::size_t kLevelPayload = 32;
}  // namespace

VirtualDevice::VirtualDevice() : m_image(std::make_unique<model::ParamModel>()) {
    LoadFactoryImage();
}

void VirtualDevice::LoadFactoryImage() {
    m_image->ResetModel();
    // Every channel alone in its link group, as a device reports it after a reset.
    for (int ch = 0; ch < model::kChannels; ++ch) {
        m_image->System()[static_cast<std::size_t>(model::sys::kInputLinks + ch)] =
            static_cast<std::uint8_t>(ch);
        m_image->System()[static_cast<std::size_t>(model::sys::kOutputLinks + ch)] =
            static_cast<std::uint8_t>(ch);
    }
    // Taken after the reset, so every program starts as the same factory copy. StoredProgram has
    // no field for the link groups, so recalling a program later does not bring these back.
    const StoredProgram factory = Capture();
    m_programs.fill(factory);
    // Notices still queued describe changes to the image just replaced and must not be reported
    // against this one.
    m_pending.clear();
}

// Reads into the current image only. The stored programs keep what they held, so recalling one
// afterwards replaces the preset's settings.
bool VirtualDevice::LoadPresetFile(const std::string& path) {
    if (files::ReadPreset(path, *m_image) != files::PresetStatus::Ok) {
        return false;
    }
    return true;
}

// Numbers start at 1, so program 12 is index 11. A number out of range throws std::out_of_range; 0
// is caught as well, because -1 turns into a huge std::size_t.
const StoredProgram& VirtualDevice::Program(int number) const {
    return m_programs.at(static_cast<std::size_t>(number - 1));
}

StoredProgram& VirtualDevice::Program(int number) {
    return m_programs.at(static_cast<std::size_t>(number - 1));
}

// Decodes the log afresh on each call and skips entries that do not decode. The views point into
// the bytes held by m_received, so they must not be used after ClearReceived or KeepReceived.
std::vector<protocol::FrameView> VirtualDevice::ReceivedFrames(std::uint8_t frameCode,
                                                               std::uint8_t frameSub) const {
    std::vector<protocol::FrameView> frames;
    for (const auto& bytes : m_received) {
        const auto view = protocol::DecodeFrame(bytes);
        if (view && view->head.code == frameCode && view->head.sub == frameSub) {
            frames.push_back(*view);
        }
    }
    return frames;
}

void VirtualDevice::SetPanelLocked(bool locked) {
    m_image->System()[model::sys::kPanelLock] = locked ? 1 : 0;
}

void VirtualDevice::SetEnglish(bool english) {
    m_image->System()[model::sys::kLanguage] = english ? 1 : 0;
}

// Echoes sub, slot, channel and item of the request, so the sender can match the answer to its
// question; the handler chooses just the code and the payload.
Bytes VirtualDevice::Reply(std::uint8_t replyCode, const protocol::FrameHead& head,
                           std::span<const std::uint8_t> payload) const {
    return protocol::EncodeFrame(replyCode, head.sub, head.slot, head.channel, head.item, payload);
}

std::vector<Bytes> VirtualDevice::HandleFrame(const protocol::FrameView& frame) {
    // Logged ahead of the checks below, so the log also shows frames that got no answer or were
    // refused.
    if (m_keepReceived) {
        m_received.push_back(protocol::EncodeFrame(frame.head, frame.payload));
    }
    if (m_silent) {
        return {};
    }
    // Works once: a frame with the armed code uses the refusal up, while frames with other codes
    // are handled as usual and leave it armed. A silent device returns earlier and keeps it armed
    // too.
    if (m_refuse == frame.head.code) {
        m_refuse.reset();
        return {Reply(code::kDeviceError, frame.head, {})};
    }
    switch (frame.head.code) {
        case code::kWrite:
            return {HandleWrite(frame)};
        case code::kSystem:
            if (frame.head.sub == sub::kSystemBlock) {
                return {Reply(code::kSystem, frame.head, m_image->System())};
            }
            return {Reply(code::kSystem, frame.head, {})};
        case code::kChannelWrite:
            return {HandleChannelWrite(frame)};
        case code::kStoreProgram:
            return {HandleStore(frame)};
        case code::kReadImage:
            return {HandleImageRead(frame)};
        case code::kWriteImage:
            return {HandleImageWrite(frame)};
        case code::kLevels:
            return {HandleLevelPoll(frame)};
        default:
            return {Reply(code::kDeviceError, frame.head, {})};
    }
}

Bytes VirtualDevice::HandleWrite(const protocol::FrameView& frame) {
    const auto& head = frame.head;
    const auto payload = frame.payload;
    const bool validChannel = head.channel < kChannels;
    switch (head.sub) {
        case sub::kInputPiece:
        case sub::kOutputPiece: {
            const auto side =
                head.sub == sub::kInputPiece ? model::Side::Input : model::Side::Output;
            // The payload must be exactly one piece and the item must lie below PieceCount, which
            // keeps the copy at item * kPieceSize inside the record.
            if (!validChannel || head.item >= model::ParamModel::PieceCount(side) ||
                payload.size() != kPieceSize) {
                return Reply(code::kDeviceError, head, {});
            }
            auto record = m_image->Live(side, head.channel);
            std::copy(payload.begin(), payload.end(), record.begin() + head.item * kPieceSize);
            // Must follow the copy above, because the linked channels are filled from this
            // channel's live record and not from the payload.
            CopyPieceToLinked(side, head.channel, head.item);
            return Reply(code::kAck, head, {});
        }
        case sub::kProgramName: {
            // Slot 0, the current settings, may be named here, whereas HandleStore refuses it.
            if (head.slot > model::kPrograms) {
                return Reply(code::kDeviceError, head, {});
            }
            // The name ends at the first zero byte, or at the end of the payload if there is none:
            // the bytes "Hall", 0, 0 give "Hall".
            const std::string name(payload.begin(), std::find(payload.begin(), payload.end(), 0));
            m_image->SetProgramName(head.slot, name);
            return Reply(code::kSystem, head, {});
        }
        case sub::kRegister:
            // The acknowledgement does not depend on the outcome: ApplyRegister ignores an unknown
            // id or a wrong length without reporting it.
            ApplyRegister(head.item, payload);
            return Reply(code::kAck, head, {});
        case sub::kRaw:
            // A microphone entry names its own index 0..15 in byte 1.
            if (head.item == protocol::camera::kKindMicEntry &&
                payload.size() == model::camera::kEntrySize &&
                payload[model::camera::kMicNumber] < kChannels) {
                std::copy(payload.begin(), payload.end(),
                          m_image->Camera().begin() +
                              payload[model::camera::kMicNumber] * model::camera::kEntrySize);
            }
            return Reply(code::kAck, head, {});
        default:
            return Reply(code::kDeviceError, head, {});
    }
}

// The device keeps the channels of a link group alike: a piece written to one goes to the
// others of its group, except an output's limiter and crosspoint pieces (2, 14, 15, 16), which
// every output keeps for itself.
void VirtualDevice::CopyPieceToLinked(model::Side side, int channel, int piece) {
    const bool outputOwnPiece =
        side == model::Side::Output && (piece == 2 || piece == 14 || piece == 15 || piece == 16);
    if (outputOwnPiece) {
        return;
    }
    const int links = side == model::Side::Input ? model::sys::kInputLinks : model::sys::kOutputLinks;
    // Two channels are linked when their link bytes are equal. With link bytes 0, 0, 2 for the
    // first three channels, a piece written to channel 1 also goes to channel 0 but not to channel
    // 2.
    const auto group = [&](int ch) { return m_image->System()[static_cast<std::size_t>(links + ch)]; };
    const auto source = m_image->Live(side, channel).subspan(
        static_cast<std::size_t>(piece) * kPieceSize, kPieceSize);
    for (int other = 0; other < kChannels; ++other) {
        if (other != channel && group(other) == group(channel)) {
            std::ranges::copy(source, m_image->Live(side, other).begin() + piece * kPieceSize);
        }
    }
}

// Copies the payload to the place the register map gives for the id. Changing link groups this way
// moves no settings; channels of a new group become alike only as further pieces are written.
void VirtualDevice::ApplyRegister(int id, std::span<const std::uint8_t> payload) {
    const auto* source = model::FindRegisterSource(id);
    // The exact length is required because the copies below take their size from the payload and
    // would otherwise run past the register's own bytes.
    if (source == nullptr || payload.size() != source->length) {
        return;
    }
    auto& system = m_image->System();
    switch (source->source) {
        case model::RegisterSource::System:
            std::copy(payload.begin(), payload.end(), system.begin() + source->offset);
            break;
        case model::RegisterSource::InputLinks:
            std::copy(payload.begin(), payload.end(), system.begin() + model::sys::kInputLinks);
            break;
        case model::RegisterSource::OutputLinks:
            std::copy(payload.begin(), payload.end(), system.begin() + model::sys::kOutputLinks);
            break;
        case model::RegisterSource::SysExtra:
            std::copy(payload.begin(), payload.end(), m_image->SysExtra().begin());
            break;
    }
}

Bytes VirtualDevice::HandleChannelWrite(const protocol::FrameView& frame) {
    const auto& head = frame.head;
    // Any sub other than the input one yields Output here; the test below then rejects those that
    // are not the output sub either.
    const auto side = head.sub == sub::kInputPiece ? model::Side::Input : model::Side::Output;
    if ((head.sub != sub::kInputPiece && head.sub != sub::kOutputPiece) ||
        head.channel >= kChannels ||
        frame.payload.size() != static_cast<std::size_t>(model::ParamModel::RecordSize(side))) {
        return Reply(code::kDeviceError, head, {});
    }
    auto record = m_image->Live(side, head.channel);
    std::copy(frame.payload.begin(), frame.payload.end(), record.begin());
    // Answers with the record as it now stands in the image, under a reply code of its own, and
    // not with a bare acknowledgement.
    return Reply(code::kChannelReply, head, record);
}

Bytes VirtualDevice::HandleStore(const protocol::FrameView& frame) {
    const int slot = frame.head.slot;
    // Slot 0 stands for the current settings, which are the source of the copy and so cannot be
    // its target.
    if (slot < 1 || slot > model::kPrograms) {
        return Reply(code::kDeviceError, frame.head, {});
    }
    m_programs[static_cast<std::size_t>(slot - 1)] = Capture();
    m_image->SetProgramNumber(slot);
    return Reply(code::kStoreProgram, frame.head, {});
}

// Reading a program also loads it: slots from 1 up are recalled into the current image and become
// the current program before the payload is built. Slot 0 returns the current settings and changes
// nothing.
Bytes VirtualDevice::HandleImageRead(const protocol::FrameView& frame) {
    const int slot = frame.head.slot;
    if (slot > model::kPrograms) {
        return Reply(code::kDeviceError, frame.head, {});
    }
    if (slot >= 1) {
        Recall(m_programs[static_cast<std::size_t>(slot - 1)]);
        m_image->SetProgramNumber(slot);
    }
    return Reply(code::kReadImage, frame.head, ImagePayload());
}

Bytes VirtualDevice::HandleImageWrite(const protocol::FrameView& frame) {
    constexpr std::size_t kWriteSize =
        model::image::kCamera;  // the image write carries no camera block
    if (frame.payload.size() != kWriteSize) {
        return Reply(code::kDeviceError, frame.head, {});
    }
    auto bytes = frame.payload;
    for (int ch = 0; ch < kChannels; ++ch) {
        std::copy_n(bytes.begin() + model::image::kInputs + ch * model::kInputRecordSize,
                    model::kInputRecordSize, m_image->Input(ch).begin());
        std::copy_n(bytes.begin() + model::image::kOutputs + ch * model::kOutputRecordSize,
                    model::kOutputRecordSize, m_image->Output(ch).begin());
    }
    std::copy_n(bytes.begin() + model::image::kAutoMix, model::automix::kSize,
                m_image->AutoMix().begin());
    std::copy_n(bytes.begin() + model::image::kSysExtra, model::kSysExtraSize,
                m_image->SysExtra().begin());
    // Capture and ImagePayload take the auto-mix bytes from the system block, so without this step
    // they would still return the old ones.
    m_image->CopyAutoMixToSystem();
    return Reply(code::kWriteImage, frame.head, {});
}

Bytes VirtualDevice::HandleLevelPoll(const protocol::FrameView& frame) {
    // One notice is handed out per poll, in place of the levels. With two changes queued, the
    // first two polls return them, oldest first, and the third returns levels again.
    if (const auto change = TakePendingChange()) {
        return ChangeFrame(*change);
    }
    StepLevels();
    // Starts as 32 zero bytes; the levels overwrite the front.
    Bytes payload(kLevelPayload, 0);
    std::copy(m_image->Levels().begin(), m_image->Levels().end(), payload.begin());
    return Reply(code::kLevels, frame.head, payload);
}

// The order of the blocks is part of the wire format: inputs, outputs, auto-mix, extra system
// block, camera. HandleImageWrite finds the same blocks by the model::image offsets, so the two
// must change together.
Bytes VirtualDevice::ImagePayload() const {
    Bytes payload;
    payload.reserve(model::image::kSize);
    for (int ch = 0; ch < kChannels; ++ch) {
        payload.insert(payload.end(), m_image->Input(ch).begin(), m_image->Input(ch).end());
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        payload.insert(payload.end(), m_image->Output(ch).begin(), m_image->Output(ch).end());
    }
    const auto automix = m_image->System().begin() + model::sys::kAutoMix;
    payload.insert(payload.end(), automix, automix + model::automix::kSize);
    payload.insert(payload.end(), m_image->SysExtra().begin(), m_image->SysExtra().end());
    payload.insert(payload.end(), m_image->Camera().begin(), m_image->Camera().end());
    return payload;
}

StoredProgram VirtualDevice::Capture() const {
    StoredProgram p;
    for (int ch = 0; ch < kChannels; ++ch) {
        p.inputs[static_cast<std::size_t>(ch)] = m_image->Input(ch);
        p.outputs[static_cast<std::size_t>(ch)] = m_image->Output(ch);
    }
    std::copy_n(m_image->System().begin() + model::sys::kAutoMix, model::automix::kSize,
                p.autoMix.begin());
    p.sysExtra = m_image->SysExtra();
    p.camera = m_image->Camera();
    return p;
}

void VirtualDevice::Recall(const StoredProgram& program) {
    for (int ch = 0; ch < kChannels; ++ch) {
        m_image->Input(ch) = program.inputs[static_cast<std::size_t>(ch)];
        m_image->Output(ch) = program.outputs[static_cast<std::size_t>(ch)];
    }
    m_image->AutoMix() = program.autoMix;
    m_image->CopyAutoMixToSystem();
    m_image->SysExtra() = program.sysExtra;
    m_image->Camera() = program.camera;
}

void VirtualDevice::ApplyChange(const DeviceChange& change) {
    // Handled before the channel check because for this kind the channel byte carries the new mute
    // value, not a channel number.
    if (change.kind == 2) {
        m_image->System()[model::sys::kGlobalOutput] = change.channel;
        return;
    }
    if (change.channel >= kChannels) {
        return;
    }
    switch (change.kind) {
        case 3:
            m_image->Input(change.channel)[model::in::kOn] = change.value1;
            break;
        case 4:
            m_image->Output(change.channel)[model::out::kOn] = change.value1;
            break;
        case 5:
            // The change holds the gain in one byte, which is widened to the record's 16-bit
            // field.
            model::WriteU16(m_image->Input(change.channel), model::in::kGain, change.value1);
            break;
        case 6:
            model::WriteU16(m_image->Output(change.channel), model::out::kGain, change.value1);
            break;
        case 7:
            // value1 is the crosspoint's index and value2 its new setting, so the index is checked
            // before it is added to the offset.
            if (change.value1 < model::out::kCrosspointCount) {
                m_image->Output(change.channel)[model::out::kCrosspoints + change.value1] =
                    change.value2;
            }
            break;
        // Kind 1 ends up here: it changes nothing in the image but is still reported.
        default:
            break;
    }
}

void VirtualDevice::PushChange(const DeviceChange& change) {
    ApplyChange(change);
    m_pending.push_back(change);
}

// Does not queue the change, so a later level poll will not report it a second time.
Bytes VirtualDevice::UnsolicitedChange(const DeviceChange& change) {
    ApplyChange(change);
    return ChangeFrame(change);
}

std::optional<DeviceChange> VirtualDevice::TakePendingChange() {
    if (m_pending.empty()) {
        return std::nullopt;
    }
    const DeviceChange change = m_pending.front();
    m_pending.pop_front();
    return change;
}

Bytes VirtualDevice::ChangeFrame(const DeviceChange& change) {
    // Input 2 switched on (kind 3, channel 2, value1 1) becomes A5 03 02 01 00 00 00 00. The head
    // is the same for a polled and an unsolicited notice, and the marker tells both apart from
    // levels.
    const std::uint8_t payload[] = {
        kChangeMarker, change.kind, change.channel, change.value1, change.value2, 0, 0, 0};
    return protocol::EncodeFrame(code::kLevels, sub::kLevelPoll, 0, 0, 0, payload);
}

}  // namespace korvo::sim
