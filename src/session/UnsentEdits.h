#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "model/ParamModel.h"
#include "protocol/Command.h"

namespace korvo::session {

// One piece of work the device may not hold, as the resync dialog lists it: a piece of a channel
// record or a system register with the bytes the operator changed, or a store or image write the
// loss cut off.
struct UnsentEdit {
    enum class Kind { Piece, Register, Store, Import, CameraEntry };
    Kind kind = Kind::Piece;
    model::Side side = model::Side::Input;
    int channel = 0;     // 0..15 (pieces; the microphone of a camera entry)
    int piece = 0;       // 0..17 inputs, 0..16 outputs
    int registerId = 0;  // registers
    std::uint8_t registerChannel = 0;
    int program = 0;                  // stores
    std::vector<std::uint8_t> bytes;  // the operator's values of the whole piece or register
    // Per byte of `bytes`: 1 where the operator changed it; the device's value when the operator
    // changed it; the device's value as read after the link came back.
    std::vector<std::uint8_t> edited;
    std::vector<std::uint8_t> baseBytes;
    std::vector<std::uint8_t> deviceBytes;
    // The device changed an edited byte during the outage (wall panel, another operator, a
    // program change): the operator chooses which value goes.
    bool conflict = false;
    bool useDevice = false;  // the operator's choice for a conflict: keep the device's value
};

// The operator's work the device did not take, kept across outages for the device it was made
// against. When a link is lost, what was being stored or written is noted; when it comes back,
// before the device's image replaces the model, every byte the operator changed and the device
// was not seen to take (a live record byte that differs from its shadow, a register whose value
// differs from what the device last held, and the same bytes on channels linked to an edited one,
// which the device would have copied) joins the work, the operator's latest value per byte
// winning. Once the device's system block and image are read, Settle lists what that device does
// not hold; a device with another address or other program names is not offered the work.
class UnsentEdits {
public:
    // The link is failing: notes the stores and image writes it cuts off (pending, queued or in
    // flight). Call before the queue is dropped. `device` names the device it was.
    void NoteLinkLost(const protocol::Command& command, const model::ParamModel& model,
                      const std::string& device);
    // A microphone's camera entry edited while the link is down (its 8 bytes).
    void NoteCameraEntry(int mic, std::span<const std::uint8_t> entry);
    // The link is back, before the connect sequence overwrites the shadows.
    void TakeOperatorValues(const model::ParamModel& model);
    // After the device's system block and image were read: the work the device `device` does
    // not hold, each edit with the device's value now (empty for another device; the work is
    // kept for its own). The work stays until Clear.
    std::vector<UnsentEdit> Settle(const model::ParamModel& model, const std::string& device) const;

    // A loss was noted and the work not yet cleared.
    bool Tracking() const { return m_lost; }
    bool Empty() const { return m_bytes.empty() && m_operations.empty(); }
    void Clear();

    // The device a model's link talks to, as far as it can tell: its link address and its program
    // names 1..12.
    static std::string Identity(const std::string& link, const model::ParamModel& model);

    // Writes the chosen values of the edits into the live model, byte by byte over what the
    // device holds now, marks their registers, and starts the stores, so the change scanner sends
    // them; each linked channel gets its own piece.
    static void Apply(const std::vector<UnsentEdit>& edits, model::ParamModel& model,
                      protocol::Command& command);

private:
    enum class Area { Input, Output, Register };
    using Key = std::tuple<Area, int, std::size_t>;  // area, channel or register id, offset
    struct ByteWork {
        std::uint8_t value = 0;  // the operator's
        std::uint8_t base = 0;   // the device's when the operator changed it
    };
    void Note(const Key& key, std::uint8_t value, std::uint8_t base);
    void TakeRecords(const model::ParamModel& model);
    void TakeLinkedCopies(const model::ParamModel& model);
    void TakeRegisters(const model::ParamModel& model);

    std::map<Key, ByteWork> m_bytes;
    std::map<int, std::uint8_t> m_registerChannels;
    std::vector<UnsentEdit> m_operations;  // stores and image writes cut off
    std::map<int, std::vector<std::uint8_t>> m_cameraEntries;  // by microphone
    std::string m_device;                  // the device the work belongs to
    bool m_lost = false;
};

}  // namespace korvo::session
