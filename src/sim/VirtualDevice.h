#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ParamModel.h"
#include "protocol/Frame.h"

namespace korvo::sim {

using Bytes = std::vector<std::uint8_t>;

// A change made at the device itself (wall panel, GPIO, front panel), reported to the
// application in the reply to its next level poll, or pushed on its own.
struct DeviceChange {
    std::uint8_t kind = 0;  // 1 reload, 2 global mute, 3/4 input/output on, 5/6 gain, 7 crosspoint
    std::uint8_t channel = 0;
    std::uint8_t value1 = 0;
    std::uint8_t value2 = 0;
};

// One stored program: everything a full image holds.
struct StoredProgram {
    std::array<model::InputRecord, model::kChannels> inputs{};
    std::array<model::OutputRecord, model::kChannels> outputs{};
    model::AutoMixBlock autoMix{};
    model::SysExtraBlock sysExtra{};
    model::CameraBlock camera{};
};

// The memory image of a processor and its answers to every command frame. It does no I/O:
// HandleFrame takes one command frame and returns the reply frames in wire form.
class VirtualDevice {
public:
    VirtualDevice();

    // Start-up state of a real device: factory values, programs stored as the factory image.
    void LoadFactoryImage();
    // A demo room with meaningful names and settings in the image and the twelve programs.
    void LoadDemoImage();
    // Current settings (program 0) from a preset file; false with the model untouched on error.
    bool LoadPresetFile(const std::string& path);

    // Replies to one decoded command frame (usually one; none for a silent device).
    std::vector<Bytes> HandleFrame(const protocol::FrameView& frame);

    // Applies a device-side change to the image and queues its notification for the reply to the
    // next level poll.
    void PushChange(const DeviceChange& change);
    // Applies a change and returns its notification frame to be sent on its own.
    Bytes UnsolicitedChange(const DeviceChange& change);
    // The notification frame of a change (0xA9 with the change marker), nothing applied.
    static Bytes ChangeFrame(const DeviceChange& change);
    // Takes the oldest queued notification, if any (it was applied when it was pushed).
    std::optional<DeviceChange> TakePendingChange();

    void SetPanelLocked(bool locked);
    void SetEnglish(bool english);
    void SetSilent(bool silent) { m_silent = silent; }
    bool Silent() const { return m_silent; }
    // Answers the next command frame with this code by a device error (0xAB) and does nothing.
    void RefuseNext(std::uint8_t frameCode) { m_refuse = frameCode; }

    model::ParamModel& Image() { return *m_image; }
    const model::ParamModel& Image() const { return *m_image; }
    const StoredProgram& Program(int number) const;  // 1..12
    StoredProgram& Program(int number);
    // Every command frame received so far, in order (for tests and the trace).
    const std::vector<Bytes>& Received() const { return m_received; }
    void ClearReceived() { m_received.clear(); }
    // A device that runs for hours keeps no log of what it received (tests keep it).
    void KeepReceived(bool keep) {
        m_keepReceived = keep;
        m_received.clear();
    }
    // The received command frames with this code and sub, in order (views into Received()).
    std::vector<protocol::FrameView> ReceivedFrames(std::uint8_t code, std::uint8_t sub) const;

private:
    Bytes Reply(std::uint8_t code, const protocol::FrameHead& head, std::span<const std::uint8_t> payload) const;
    Bytes HandleWrite(const protocol::FrameView& frame);
    Bytes HandleChannelWrite(const protocol::FrameView& frame);
    Bytes HandleStore(const protocol::FrameView& frame);
    Bytes HandleImageRead(const protocol::FrameView& frame);
    Bytes HandleImageWrite(const protocol::FrameView& frame);
    Bytes HandleLevelPoll(const protocol::FrameView& frame);
    void ApplyRegister(int id, std::span<const std::uint8_t> payload);
    void CopyPieceToLinked(model::Side side, int channel, int piece);
    void ApplyChange(const DeviceChange& change);
    Bytes ImagePayload() const;
    StoredProgram Capture() const;
    void Recall(const StoredProgram& program);
    void StepLevels();

    std::unique_ptr<model::ParamModel> m_image;
    std::array<StoredProgram, model::kPrograms> m_programs{};
    std::deque<DeviceChange> m_pending;
    std::vector<Bytes> m_received;
    bool m_keepReceived = true;
    std::uint32_t m_levelPhase = 0;
    bool m_silent = false;
    std::optional<std::uint8_t> m_refuse;
};

}  // namespace korvo::sim
