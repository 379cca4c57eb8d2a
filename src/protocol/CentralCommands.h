#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvo::protocol {

// The fixed 8-byte commands by which a room's central control system drives the processor:
// 48 18 00 <function> <first> <second> 00 4D.
namespace central {
inline constexpr std::uint8_t kRecallScene = 0x02;
inline constexpr std::uint8_t kSaveScene = 0x03;
inline constexpr std::uint8_t kMuteSwitch = 0x04;
inline constexpr std::uint8_t kVolumeStep = 0x05;
inline constexpr std::uint8_t kSetVolume = 0x06;
inline constexpr int kScenes = 12;
inline constexpr int kLevelIndexes = 49;  // 0 = off, 1..48 = index - 36 dB
inline constexpr int kLevelZeroDb = 36;
inline constexpr std::uint8_t kOutputBase = 0x80;  // channel code of output n is 0x80 + n
inline constexpr int kRowCount = 1802;
}  // namespace central

// The command as the list shows it: eight upper-case hex numbers separated by single spaces.
std::string CentralCommandText(std::uint8_t function, std::uint8_t first, std::uint8_t second);

// One row of the command list: level 1 group, 2 sub-group or item, 3 item; groups and sub-groups
// without a command have an empty command text.
struct CentralCommandRow {
    int level = 1;
    std::string name;
    std::string command;
};

// The whole list in display order (1802 rows in eight groups). text(id) supplies the string-table
// text of an id (300..314) in the caller's language.
std::vector<CentralCommandRow> CentralCommandList(const std::function<std::string(int)>& text);

}  // namespace korvo::protocol
