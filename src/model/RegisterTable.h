#pragma once

#include <array>
#include <cstdint>

namespace korvo::model {

// One entry per register id 1..224, in table order. System parameters are written to the
// device by register id; the table holds which ids have a length (can be sent), which are marked
// as changed, and the channel byte a marked entry carries in its frame.
struct RegisterEntry {
    std::uint8_t id = 0;
    std::uint8_t changed = 0;
    std::uint8_t channel = 0;
    std::uint16_t length = 0;
};

class RegisterTable {
public:
    static constexpr int kCount = 224;

    RegisterTable();

    // Start-up state: every id unmarked, channel 0, the fixed lengths.
    void Reset();
    // Clears every changed flag (when a link opens).
    void ClearAll();

    // Marks id for sending with a channel byte. Ids outside 1..224 or of length 0 are ignored
    // (returns false).
    bool Mark(int id, std::uint8_t channel = 0);
    void Clear(int id);
    bool IsMarked(int id) const;
    int Length(int id) const;
    const RegisterEntry& Entry(int id) const;  // id 1..224
    // First marked id in table order, or 0 when none is marked.
    int FirstMarked() const;

private:
    std::array<RegisterEntry, kCount> m_entries{};
};

}  // namespace korvo::model
