/*
 * Turns the changed bytes of an edit step into changes of catalogue fields. KeyOfByte finds the
 * key that owns a byte, FieldChangesOf gathers the before and after bytes of that key from the
 * step, and RawFromBytes decodes each set into a number. Crosspoint bytes take their own path,
 * since one byte there can mean two changed fields. Nothing here alters the model.
 */
#include "model/FieldChanges.h"

#include <algorithm>
#include <array>

#include "model/Layout.h"
#include "model/MixerRules.h"

namespace korvo::model {

namespace {

// Offset of a key's first byte in its record or in the system block.
int StartOf(const Key& key) {
    // AutoMix keys count from the start of their block, while byte changes count from the start of
    // the system block; the shift puts both on one scale.
    return key.def->area == Area::AutoMix ? sys::kAutoMix + key.offset : key.offset;
}

int SizeOf(const Key& key) {
    return key.def->access == Access::U16 ? 2 : 1;
}

// Compares only the record, not the offset. The channel is ignored for system changes, which
// belong to one shared block.
bool SameField(const ByteChange& c, EditArea area, int channel) {
    return c.area == area && (area == EditArea::System || c.channel == channel);
}

// A crosspoint byte holds two fields: the route bit and the level; each that changed counts.
void AddCrosspoint(const ByteChange& c, std::vector<FieldChange>& found) {
    const int column = c.offset - out::kCrosspoints;
    const auto before = static_cast<std::uint8_t>(c.before);
    const auto after = static_cast<std::uint8_t>(c.after);
    if (mixer::Routed(before) != mixer::Routed(after)) {
        found.push_back({FieldKey("output.{}.mix.{}.route", c.channel, column),
                         mixer::Routed(before) ? 1 : 0, mixer::Routed(after) ? 1 : 0});
    }
    if (mixer::Level(before) != mixer::Level(after)) {
        found.push_back({FieldKey("output.{}.mix.{}.level", c.channel, column),
                         mixer::Level(before), mixer::Level(after)});
    }
}

}  // namespace

const Key* KeyOfByte(EditArea area, int channel, int offset) {
    switch (area) {
        case EditArea::Input:
            return RecordKeyAt(Area::Input, channel, offset);
        case EditArea::Output:
            return RecordKeyAt(Area::Output, channel, offset);
        case EditArea::System:
            return SystemKeyAt(offset);
        default:
            return nullptr;
    }
}

// With a U16 key at offset 10 and `first` 8, the value is read from bytes[2] and bytes[3], low
// byte first: 0x34, 0x12 gives 0x1234.
std::optional<int> RawFromBytes(const Key& key, std::span<const std::uint8_t> bytes, int first) {
    const int at = StartOf(key) - first;
    if (at < 0 || at + SizeOf(key) > static_cast<int>(bytes.size())) {
        return std::nullopt;
    }
    const auto i = static_cast<std::size_t>(at);
    switch (key.def->access) {
        case Access::U8:
            return bytes[i];
        case Access::U16:
            return bytes[i] | (bytes[i + 1] << 8);
        case Access::Route:
            return mixer::Routed(bytes[i]) ? 1 : 0;
        case Access::Level:
            return mixer::Level(bytes[i]);
        default:
            return std::nullopt;
    }
}

std::vector<FieldChange> FieldChangesOf(const EditStep& step) {
    std::vector<FieldChange> found;
    for (const ByteChange& c : step.Changes()) {
        const Key* key = KeyOfByte(c.area, c.channel, c.offset);
        // Tested before the duplicate check below, because a single crosspoint byte may add both a
        // route and a level change.
        if (key != nullptr &&
            (key->def->access == Access::Route || key->def->access == Access::Level)) {
            AddCrosspoint(c, found);
            continue;
        }
        // The second byte of a U16 leads to the key already recorded for the first, so it is
        // skipped here.
        if (key == nullptr ||
            std::ranges::any_of(found, [key](const FieldChange& f) { return f.key == key; })) {
            continue;
        }
        // The step holds every byte of a value it changed: gather them.
        std::array<std::uint8_t, 2> before{};
        std::array<std::uint8_t, 2> after{};
        int held = 0;
        for (const ByteChange& b : step.Changes()) {
            const int at = b.offset - StartOf(*key);
            if (SameField(b, c.area, c.channel) && at >= 0 && at < SizeOf(*key)) {
                before.at(static_cast<std::size_t>(at)) = static_cast<std::uint8_t>(b.before);
                after.at(static_cast<std::size_t>(at)) = static_cast<std::uint8_t>(b.after);
                ++held;
            }
        }
        const auto from = RawFromBytes(*key, before, StartOf(*key));
        const auto to = RawFromBytes(*key, after, StartOf(*key));
        // A U16 with only one byte in the step is dropped, as the other half would read as 0. Bit
        // masks and names drop out because RawFromBytes gives nothing for them.
        if (held == SizeOf(*key) && from && to) {
            found.push_back({key, *from, *to});
        }
    }
    return found;
}

}  // namespace korvo::model
