#pragma once

#include <cstdint>
#include <vector>

#include "model/ParamModel.h"

namespace korvo::model {

// The operator's edits the device has not acknowledged yet: every byte where a live channel
// record differs from what the device was last seen to hold (its shadow), and every system
// register still marked for sending, with the operator's values. Taken before something the
// device sends replaces the model (an image read again, the system block), and put back over it,
// so the edits still go out.
class UnackedEdits {
public:
    static UnackedEdits OfRecords(const ParamModel& model);
    static UnackedEdits OfRegisters(const ParamModel& model);

    bool Empty() const { return m_bytes.empty() && m_registers.empty(); }
    // Writes the kept values back into the live records (filter sets of the channels touched
    // rebuilt) and the kept register values back into the model, marks left as they are.
    void Restore(ParamModel& model) const;

private:
    struct Byte {
        Side side;
        int channel;
        std::size_t offset;
        std::uint8_t value;
    };
    struct Register {
        int id;
        std::vector<std::uint8_t> payload;
    };
    std::vector<Byte> m_bytes;
    std::vector<Register> m_registers;
};

// True while an edit waits to be sent or acknowledged: a marked register or a live record that
// differs from its shadow.
bool HasUnackedEdits(const ParamModel& model);

}  // namespace korvo::model
