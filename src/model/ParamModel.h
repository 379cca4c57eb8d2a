#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "dsp/ChannelFilterSet.h"
#include "model/Layout.h"
#include "model/RegisterTable.h"

namespace korvo::model {

enum class Side { Input, Output };

// True when the device copies a piece written to one channel to the others of its link group:
// every piece but an output's limiter and crosspoint pieces (2, 14, 15, 16).
bool DeviceCopiesToLinked(Side side, int piece);

// Writes the start-up values of the ten EQ bands into a record whose band slots start at bandOffset.
void WriteDefaultBands(std::span<std::uint8_t> record, int bandOffset);

using InputRecord = std::array<std::uint8_t, kInputRecordSize>;
using OutputRecord = std::array<std::uint8_t, kOutputRecordSize>;
using SystemBlock = std::array<std::uint8_t, kSystemBlockSize>;
using AutoMixBlock = std::array<std::uint8_t, automix::kSize>;
using SysExtraBlock = std::array<std::uint8_t, kSysExtraSize>;
using CameraBlock = std::array<std::uint8_t, kCameraBlockSize>;
using LevelBlock = std::array<std::uint8_t, kLevelBlockSize>;
using LinkGroups = std::array<int, kChannels>;

// The in-memory image of every parameter of one device: live channel records with their shadows
// (what the device is believed to hold), the full-image blocks, the system block with its
// register table, link groups, meters and the current program number. It owns the 32 channel
// filter sets, which are bound to the live records; the object is therefore neither copied nor
// moved. Channels are 0-based here (0..15).
class ParamModel {
public:
    ParamModel();
    ParamModel(const ParamModel&) = delete;
    ParamModel& operator=(const ParamModel&) = delete;

    // Start-up values everywhere (channel names "IN%d"/"OUT%d"), filter sets rebuilt.
    void ResetModel();

    // --- records -----------------------------------------------------------------------
    InputRecord& Input(int channel) { return m_input[Index(channel)]; }
    const InputRecord& Input(int channel) const { return m_input[Index(channel)]; }
    InputRecord& InputShadow(int channel) { return m_inputShadow[Index(channel)]; }
    const InputRecord& InputShadow(int channel) const { return m_inputShadow[Index(channel)]; }
    OutputRecord& Output(int channel) { return m_output[Index(channel)]; }
    const OutputRecord& Output(int channel) const { return m_output[Index(channel)]; }
    OutputRecord& OutputShadow(int channel) { return m_outputShadow[Index(channel)]; }
    const OutputRecord& OutputShadow(int channel) const { return m_outputShadow[Index(channel)]; }

    std::span<std::uint8_t> Live(Side side, int channel);
    std::span<const std::uint8_t> Live(Side side, int channel) const;
    std::span<std::uint8_t> Shadow(Side side, int channel);
    std::span<const std::uint8_t> Shadow(Side side, int channel) const;
    static int RecordSize(Side side) { return side == Side::Input ? kInputRecordSize : kOutputRecordSize; }
    static int PieceCount(Side side) { return side == Side::Input ? kInputPieces : kOutputPieces; }

    std::string ChannelName(Side side, int channel) const;
    // Stores at most 7 bytes of the name, NUL-padded to 8.
    void SetChannelName(Side side, int channel, const std::string& name);

    // --- blocks ------------------------------------------------------------------------
    SystemBlock& System() { return m_system; }
    const SystemBlock& System() const { return m_system; }
    AutoMixBlock& AutoMix() { return m_autoMix; }  // the full-image / preset copy
    const AutoMixBlock& AutoMix() const { return m_autoMix; }
    SysExtraBlock& SysExtra() { return m_sysExtra; }
    const SysExtraBlock& SysExtra() const { return m_sysExtra; }
    CameraBlock& Camera() { return m_camera; }
    const CameraBlock& Camera() const { return m_camera; }
    LevelBlock& Levels() { return m_levels; }
    const LevelBlock& Levels() const { return m_levels; }
    RegisterTable& Registers() { return m_registers; }
    const RegisterTable& Registers() const { return m_registers; }

    LinkGroups& Links(Side side) { return side == Side::Input ? m_inputLinks : m_outputLinks; }
    const LinkGroups& Links(Side side) const { return side == Side::Input ? m_inputLinks : m_outputLinks; }
    // Every channel alone again (own index).
    void ResetLinks(Side side);
    // True when another channel of this side is in the channel's link group.
    bool HasLinkedPartner(Side side, int channel) const;

    int ProgramNumber() const { return m_programNumber; }
    // 0 (current settings) or a stored program 1..12; any other number is refused (false).
    bool SetProgramNumber(int program);

    // Program name table entry 0..12: text up to the first NUL, at most 16 bytes; empty for an
    // entry outside the table.
    std::string ProgramName(int entry) const;
    // Writes at most 16 bytes, NUL-padded; false (nothing written) outside entries 0..12.
    bool SetProgramName(int entry, const std::string& name);

    dsp::ChannelFilterSet& FilterSet(Side side, int channel);
    const dsp::ChannelFilterSet& FilterSet(Side side, int channel) const;

    // --- operations ----------------------------------------------------------------------
    void CopyLiveToShadow();
    void LoadShadowIntoLive();
    void CopyAutoMixToSystem();
    void CopyAutoMixToImage();
    // Whole-channel copy: bytes 8..end (the name stays), filter set, then target live -> shadow
    // (the whole record goes to the device as one frame). With shadowFollows false the shadow
    // stays, so the copy counts as an edit the device does not hold yet.
    void CopyInputChannel(int source, int target, bool shadowFollows = true);
    void CopyOutputChannel(int source, int target, bool shadowFollows = true);
    // Start-up band values for the ten bands, band filters rebuilt, linked channels follow.
    void ResetChannelEq(Side side, int channel);
    void CopyInputPieceToLinked(int channel, int piece);
    void CopyOutputPieceToLinked(int channel, int piece);
    void CopyPieceToLinked(Side side, int channel, int piece);

    // A piece of one channel record.
    struct PieceRef {
        Side side = Side::Input;
        int channel = 0;
        int piece = 0;
        auto operator<=>(const PieceRef&) const = default;
    };
    // The pieces whose last-sent image an edit wrote directly since the last call (the copies to
    // linked channels, which the device makes itself), then forgets them. The undo record reads
    // them after every operator action.
    std::set<PieceRef> TakeShadowEdits();
    // Notes that an edit wrote a piece's last-sent image directly (a linked copy made elsewhere).
    void NoteShadowEdit(const PieceRef& piece);

    // The bytes a register write (0xA1/6) carries for id; empty for ids without a length.
    std::vector<std::uint8_t> RegisterPayload(int id) const;
    // The inverse: writes a register's bytes back where RegisterPayload takes them from. False
    // for an unknown id or a payload of the wrong length (nothing written).
    bool ApplyRegisterPayload(int id, std::span<const std::uint8_t> payload);
    // What the device was last seen to hold for each register (the system registers' "shadow"):
    // taken from the model when a system block arrived, and moved by the device's answer to a
    // register write. Empty for an id never seen.
    std::vector<std::uint8_t> RegisterShadow(int id) const;
    void SetRegisterShadow(int id, std::span<const std::uint8_t> payload);
    // Every register's shadow := its payload in the model now.
    void TakeRegisterShadows();

private:
    static std::size_t Index(int channel) { return static_cast<std::size_t>(channel); }
    void ResetChannels();
    void ResetSystem();
    void BindFilterSets();
    void CopyChannel(Side side, int source, int target, bool shadowFollows);
    // Copies the filter objects a piece holds (crossovers or one band); false for other pieces.
    bool CopyFiltersOfPiece(Side side, int source, int target, int piece);

    std::array<InputRecord, kChannels> m_input{};
    std::array<InputRecord, kChannels> m_inputShadow{};
    std::array<OutputRecord, kChannels> m_output{};
    std::array<OutputRecord, kChannels> m_outputShadow{};
    SystemBlock m_system{};
    AutoMixBlock m_autoMix{};
    SysExtraBlock m_sysExtra{};
    CameraBlock m_camera{};
    LevelBlock m_levels{};
    RegisterTable m_registers;
    LinkGroups m_inputLinks{};
    LinkGroups m_outputLinks{};
    int m_programNumber = 0;
    std::set<PieceRef> m_shadowEdits;
    std::map<int, std::vector<std::uint8_t>> m_registerShadows;
    std::array<dsp::ChannelFilterSet, kChannels> m_inputFilters{};
    std::array<dsp::ChannelFilterSet, kChannels> m_outputFilters{};
};

}  // namespace korvo::model
