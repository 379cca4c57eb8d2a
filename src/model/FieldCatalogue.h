#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/DisplayType.h"

namespace korvo::model {

// The field catalogue: every field of the device once, with where it lives, its raw range, how
// it is shown, the register that carries it, whether it is copied to linked channels and the
// rule an edit of it follows. korvoctl's keys, the pages' controls, undo step names and the
// unsent-work list all read it; FieldEdits.h applies an edit by it.

// Where a key's value lives in the parameter model.
enum class Area {
    Input,        // live InputChannelRecord of the key's channel
    Output,       // live OutputChannelRecord
    AutoMix,      // SystemBlock copy of the AutoMixBlock (offsets within the block)
    System,       // SystemBlock
    SysExtra,     // SysExtraBlock
    Links,        // link-group tables (first index = channel)
    ProgramName,  // program name table entry (first index 0..12)
};

// How the raw value is stored.
enum class Access {
    U8,
    U16,
    Text,      // NUL-padded name
    Bit16,     // bit (first index) of the u16 at offset
    Nibble,    // 4 bits per first index from offset
    Route,     // crosspoint byte bit 7
    Level,     // crosspoint byte bits 0..6
    EchoRole,  // 0 none, 1 local, 2 remote: the two echo-canceller masks
    InputLink,
    OutputLink,
};

// How a raw value is shown and read back.
enum class Shown {
    Field,   // FieldSpec display type
    Choice,  // choice list
    Slope,   // crossover slope list of the slot's type
    Ratio,   // "1:N", "1:∞" at the maximum
    Text,    // name
};

// What an edit does besides storing the value.
enum class Rule {
    None,
    HighPassFreq,   // never above the low-pass frequency
    LowPassFreq,    // never below the high-pass frequency
    CrossoverType,  // types 1, 2 take slope indexes 0..2 only
    CrossoverSlope,
    BandFreq,  // through the band filter; shelves keep to their half
    BandGain,
    BandQ,
    BandType,
    BandSlope,
    AgcThreshold,  // threshold never above target (in dB)
    AgcTarget,
    Source,        // input source buttons
    GenWave,       // waveform buttons
    GenFrequency,  // 20..20000 Hz; 0 (nothing chosen yet) is kept
    GenLevel,      // 0..72
    Feedback,      // suppressor choice, copied to the input's link group
    WallIcon,      // icon 0..19 of a wall-panel key
    Meeting,       // meeting block choice, limited to its list
    OutputOn,      // unmuting an output turns the global output switch on
    GlobalMute,    // register 4 and every output's on flag
    ChannelName,   // piece 0, never copied to linked channels
    ReadOnly,
    DeviceOnlyName,  // program names 1..12 change only by storing a program
};

struct Choice {
    int raw;
    std::string_view text;
};

// One row of the catalogue. The pattern's "{}" are the first index (channel, input, entry)
// and, when present, the second (EQ band 1..10 or mixer column 1..18).
struct FieldDef {
    std::string_view pattern{};
    Area area = Area::Input;
    Access access = Access::U8;
    int offset = 0;        // byte offset of first index 1 / second index 1
    int firstCount = 16;   // number of first-index values
    int firstBase = 1;     // value of the first first index (1, or 0 for program entries)
    int firstStride = 0;   // offset step per first index within a block (0 for channel records)
    int secondCount = 0;   // number of second-index values (0: none)
    int secondStride = 0;  // offset step per second index
    int min = 0;
    int max = 1;
    Shown shown = Shown::Field;
    text::FieldSpec spec{};             // Shown::Field and Shown::Ratio
    std::span<const Choice> choices{};  // Shown::Choice
    Rule rule = Rule::None;
    int registerId = 0;  // System / AutoMix / SysExtra areas: register marked after an edit
    bool perChannelMark = false;  // register channel byte = first index - 1 (automixer arrays)
    bool linked = true;           // channel pieces: copied to the channel's link group
    bool inPreset = true;         // stored in a preset file
    std::string_view unit{};      // accepted after a typed number ("dB", "Hz", "ms")
};

// One concrete key, e.g. "input.3.hpf.freq".
struct Key {
    std::string name;
    const FieldDef* def = nullptr;
    int first = 0;   // 0-based first index (channel for records)
    int second = 0;  // 0-based second index
    int offset = 0;  // resolved byte offset in the record or block
};

// Every key, in table order.
const std::vector<Key>& AllKeys();
// The key of a name, or nullptr.
const Key* FindKey(std::string_view name);
// Keys by name, or by a prefix ending in ".*" ("input.3.eq.*"); empty when nothing matches.
std::vector<const Key*> MatchKeys(std::string_view pattern);
// The row of a pattern ("input.{}.agc.threshold"), or nullptr.
const FieldDef* FindRow(std::string_view pattern);
// The key of a row pattern at 0-based indexes ("input.{}.gain", 2 gives "input.3.gain"), or
// nullptr when the row has no such key.
const Key* FieldKey(std::string_view pattern, int first = 0, int second = 0);
// The key whose bytes hold `offset` of a channel record (Input or Output area), or nullptr.
const Key* RecordKeyAt(Area area, int channel, int offset);
// The key of a system-block byte (System and AutoMix areas), or nullptr.
const Key* SystemKeyAt(int offset);

}  // namespace korvo::model
