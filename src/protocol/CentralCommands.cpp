/*
 * Builds the list of control commands a central control system can send, as display rows with
 * their hex text. CentralCommandList appends eight groups in a fixed order to one vector, and the
 * helpers add a heading row before the rows that belong to it. The tree exists only through row
 * order and the level number, so rows must not be sorted or inserted out of place.
 */
#include "protocol/CentralCommands.h"

#include <array>
#include <cstdio>
#include <span>

#include "text/TextIds.h"

namespace korvo::protocol {

namespace {

// Text ids of the list.

constexpr int kChannels = 16;

using Rows = std::vector<CentralCommandRow>;
using TextOf = std::function<std::string(int)>;

std::string ChannelName(bool output, int n) {
    return (output ? "OUT" : "IN") + std::to_string(n);
}

// Inputs 1..16 keep their number and outputs have the base added, so output 16 becomes 0x90.
std::uint8_t ChannelCode(bool output, int n) {
    return static_cast<std::uint8_t>(output ? central::kOutputBase + n : n);
}

std::string LevelName(int index) {
    // Index 0 is a special case, not -36 dB: index 1 reads "-35dB", 36 reads "0dB" and 48 reads
    // "12dB".
    return index == 0 ? std::string("OFF") : std::to_string(index - central::kLevelZeroDb) + "dB";
}

void AddScenes(Rows& rows, const TextOf& text, int groupId, int itemId, std::uint8_t function) {
    rows.push_back({1, text(groupId), {}});
    for (int scene = 1; scene <= central::kScenes; ++scene) {
        rows.push_back({2, text(itemId) + " " + std::to_string(scene),
                        CentralCommandText(function, static_cast<std::uint8_t>(scene), 0)});
    }
}

// A group whose sub-groups are actions, each listing the 16 channels of one side.
void AddActionGroup(Rows& rows, const TextOf& text, int groupId, std::span<const int> actionIds,
                    std::uint8_t function, bool output) {
    rows.push_back({1, text(groupId), {}});
    for (std::size_t a = 0; a < actionIds.size(); ++a) {
        rows.push_back({2, text(actionIds[a]), {}});
        // The action byte is the position in actionIds plus one, so reordering those arrays
        // changes the commands and not just the display. The third mute action on output 3 gives
        // 48 18 00 04 83 03 00 4D.
        const auto action = static_cast<std::uint8_t>(a + 1);
        for (int n = 1; n <= kChannels; ++n) {
            rows.push_back({3, ChannelName(output, n),
                            CentralCommandText(function, ChannelCode(output, n), action)});
        }
    }
}

void AddLevelGroup(Rows& rows, const TextOf& text, int groupId, bool output) {
    rows.push_back({1, text(groupId), {}});
    for (int n = 1; n <= kChannels; ++n) {
        rows.push_back({2, ChannelName(output, n), {}});
        for (int index = 0; index < central::kLevelIndexes; ++index) {
            // The index itself is the last variable byte: input 1 at 0 dB is index 36, giving 48
            // 18 00 06 01 24 00 4D.
            rows.push_back({3, LevelName(index),
                            CentralCommandText(central::kSetVolume, ChannelCode(output, n),
                                               static_cast<std::uint8_t>(index))});
        }
    }
}

}  // namespace

std::string CentralCommandText(std::uint8_t function, std::uint8_t first, std::uint8_t second) {
    // Eight pairs, seven spaces and the terminator take 24 characters, so the text is never cut.
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "48 18 00 %02X %02X %02X 00 4D", function, first,
                  second);
    return buffer.data();
}

std::vector<CentralCommandRow> CentralCommandList(const std::function<std::string(int)>& text) {
    static constexpr std::array kMuteActions = {text::kTextCentralMute, text::kTextCentralNonMute,
                                                text::kTextCentralToggleMute};
    static constexpr std::array kStepActions = {text::kTextCentralVolumeUp,
                                                text::kTextCentralVolumeDown};
    Rows rows;
    // The count is 2 x 13 scene rows, 2 x 52 mute rows, 2 x 35 step rows and 2 x 801 level rows,
    // 1802 in all. It only sizes the allocation.
    rows.reserve(central::kRowCount);
    AddScenes(rows, text, text::kTextCentralCallScenario, text::kTextCentralCallMode,
              central::kRecallScene);
    AddScenes(rows, text, text::kTextCentralSaveScenario, text::kTextCentralSaveMode,
              central::kSaveScene);
    AddActionGroup(rows, text, text::kTextCentralMuteGroupIn, kMuteActions, central::kMuteSwitch,
                   false);
    AddActionGroup(rows, text, text::kTextCentralMuteGroupOut, kMuteActions, central::kMuteSwitch,
                   true);
    AddActionGroup(rows, text, text::kTextCentralStepGroupIn, kStepActions, central::kVolumeStep,
                   false);
    AddActionGroup(rows, text, text::kTextCentralStepGroupOut, kStepActions, central::kVolumeStep,
                   true);
    AddLevelGroup(rows, text, text::kTextCentralLevelGroupIn, false);
    AddLevelGroup(rows, text, text::kTextCentralLevelGroupOut, true);
    return rows;
}

}  // namespace korvo::protocol
