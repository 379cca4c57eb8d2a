#pragma once

#include <cstdint>
#include <span>

namespace korvo::model {

// Where the payload of a register write comes from. Register ids above 128 do not coincide with
// system block offsets (register 131 lives at offset 135); this table is the only mapping.
enum class RegisterSource {
    System,       // SystemBlock bytes at offset .. offset + length
    InputLinks,   // low byte of each of the 16 input link-group values
    OutputLinks,  // same for the outputs
    SysExtra,     // the 16-byte SysExtraBlock
};

struct RegisterSourceEntry {
    int id;
    std::uint16_t length;
    RegisterSource source;
    int offset;  // system block offset for RegisterSource::System
};

// Every register that can be sent, in id order.
std::span<const RegisterSourceEntry> RegisterSources();
// The entry of id, or nullptr for an id that is never sent.
const RegisterSourceEntry* FindRegisterSource(int id);

}  // namespace korvo::model
