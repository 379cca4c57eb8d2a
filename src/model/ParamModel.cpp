/*
 * Holds the start-up values of the parameter model and the access paths to its bytes. A reset
 * writes defaults into the records and blocks first and binds the filter sets to the live records
 * last. Channel accessors hand out spans over the stored arrays, so a write through them changes
 * the model directly. Register payloads are cut from the system block, the link groups or the
 * extra block as the register map directs, and ApplyRegisterPayload puts them back by the same
 * map.
 */
#include "model/ParamModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/ByteOrder.h"
#include "model/RegisterMap.h"

namespace korvo::model {

namespace {

constexpr std::array<std::uint16_t, kEqBands> kBandFrequencies = {24,  48,   97,   195,  389,
                                                                  779, 1560, 3110, 6230, 12500};
constexpr std::uint16_t kBandGainDefault = 200;  // 0 dB
constexpr std::uint16_t kBandQDefault = 25;      // Q 5.541
constexpr std::uint16_t kHighPassDefault = 20;
constexpr std::uint16_t kLowPassDefault = 20000;
constexpr std::uint16_t kGainDefault = 48;  // 12 dB shown as raw - 36

std::string TextField(std::span<const std::uint8_t> bytes) {
    // A field filled to its last byte has no NUL; the search then ends at the field's end and the
    // whole field is the text.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return {bytes.begin(), end};
}

void WriteTextField(std::span<std::uint8_t> field, const std::string& text, std::size_t maxChars) {
    // Clearing first keeps the tail of a longer old name from showing after a shorter new one.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    // The limit counts bytes, so a multi-byte character can be cut. Channel names pass one less
    // than the field size and so keep a final NUL; program names may fill their field completely.
    const std::size_t n = std::min({text.size(), maxChars, field.size()});
    std::memcpy(field.data(), text.data(), n);
}

std::size_t ProgramNameOffset(int entry) {
    return static_cast<std::size_t>(sys::kProgramNames + entry * sys::kProgramNameSize);
}

}  // namespace

// Writes the start-up values of the ten EQ bands into a record at bandOffset.
void WriteDefaultBands(std::span<std::uint8_t> record, int bandOffset) {
    for (int b = 0; b < kEqBands; ++b) {
        // Slots lie kPieceSize bytes apart: band 3 starts at bandOffset + 3 * kPieceSize and gets
        // frequency 195. Just record bytes are written here, so the caller has to rebuild the
        // filter set afterwards, as ResetChannelEq does with Rebind.
        const auto slot = static_cast<std::size_t>(bandOffset + b * kPieceSize);
        WriteU16(record, slot + dsp::band_slot::kFrequency, kBandFrequencies[static_cast<std::size_t>(b)]);
        WriteU16(record, slot + dsp::band_slot::kGain, kBandGainDefault);
        WriteU16(record, slot + dsp::band_slot::kQIndex, kBandQDefault);
        record[slot + dsp::band_slot::kSlope] = 0;
        record[slot + dsp::band_slot::kKind] = 0;
    }
}

ParamModel::ParamModel() { ResetModel(); }

void ParamModel::ResetModel() {
    ResetChannels();
    ResetSystem();
    m_levels.fill(0);
    m_registers.Reset();
    ResetLinks(Side::Input);
    ResetLinks(Side::Output);
    m_programNumber = 0;
    // With the map empty, RegisterShadow answers with an empty vector for every id until shadows
    // are set or taken again.
    m_registerShadows.clear();
    // Binding comes after the defaults are in place, so the filter sets are created over finished
    // records.
    BindFilterSets();
}

std::vector<std::uint8_t> ParamModel::RegisterShadow(int id) const {
    // A lookup with find leaves the map unchanged, so asking for an unknown id does not create an
    // entry that would look like a register seen with no bytes.
    const auto it = m_registerShadows.find(id);
    return it == m_registerShadows.end() ? std::vector<std::uint8_t>{} : it->second;
}

void ParamModel::SetRegisterShadow(int id, std::span<const std::uint8_t> payload) {
    // Creates the entry on first use and replaces the earlier bytes otherwise. Neither the id nor
    // the length is checked against the register map.
    m_registerShadows[id].assign(payload.begin(), payload.end());
}

void ParamModel::TakeRegisterShadows() {
    for (const auto& source : RegisterSources()) {
        m_registerShadows[source.id] = RegisterPayload(source.id);
    }
}

void ParamModel::ResetChannels() {
    for (int ch = 0; ch < kChannels; ++ch) {
        auto& in = m_input[Index(ch)];
        in.fill(0);
        in[in::kOn] = 1;
        WriteU16(in, in::kGain, kGainDefault);
        WriteU16(in, in::kHighPass, kHighPassDefault);
        WriteU16(in, in::kLowPass, kLowPassDefault);
        WriteDefaultBands(in, in::kBands);

        auto& out = m_output[Index(ch)];
        out.fill(0);
        out[out::kOn] = 1;
        WriteU16(out, out::kGain, kGainDefault);
        WriteU16(out, out::kHighPass, kHighPassDefault);
        WriteU16(out, out::kLowPass, kLowPassDefault);
        WriteDefaultBands(out, out::kBands);
        // Everything from the first crosspoint to the end of the record gets the default,
        // replacing the zeros written above.
        std::fill(out.begin() + out::kCrosspoints, out.end(), out::kCrosspointDefault);

        char name[kNameSize + 4];
        // Channels count from 0 in the model but from 1 in names: channel 0 becomes "IN1" and
        // channel 15 "IN16".
        std::snprintf(name, sizeof name, "IN%d", ch + 1);
        SetChannelName(Side::Input, ch, name);
        std::snprintf(name, sizeof name, "OUT%d", ch + 1);
        SetChannelName(Side::Output, ch, name);
    }
    // The shadows are taken last, names included, so after a reset no channel record shows a
    // difference between live and shadow.
    m_inputShadow = m_input;
    m_outputShadow = m_output;
}

void ParamModel::ResetSystem() {
    m_autoMix.fill(0);
    std::fill_n(m_autoMix.begin() + automix::kInputFlags, kChannels, std::uint8_t{1});
    std::fill_n(m_autoMix.begin() + automix::kGain, kChannels, std::uint8_t{72});
    m_autoMix[automix::kOutputOn] = 1;
    WriteU16(m_autoMix, automix::kResponse, 5);

    m_system.fill(0);
    m_system[sys::kGlobalOutput] = 255;
    WriteU16(m_system, sys::kPhantom, 0x0001);
    m_system[sys::kMeeting] = 1;
    // The automixer defaults have to be complete, and the system block already zeroed, before this
    // copy; clearing the block later would wipe them. The program name below is written into the
    // same block and depends on that order too.
    CopyAutoMixToSystem();
    SetProgramName(0, "NULL");

    m_sysExtra.fill(0);
    for (int i = 0; i < kChannels; ++i) {
        // Byte offset of entry i, one entry per channel; the three preset bytes are set after the
        // entry is cleared.
        const auto e = static_cast<std::size_t>(i * camera::kEntrySize);
        std::fill_n(m_camera.begin() + static_cast<std::ptrdiff_t>(e), camera::kEntrySize, std::uint8_t{0});
        m_camera[e + camera::kPreset] = 1;
        m_camera[e + camera::kCameraNumber] = 1;
        m_camera[e + camera::kProtocol] = 1;
    }
}

void ParamModel::BindFilterSets() {
    for (int ch = 0; ch < kChannels; ++ch) {
        auto& in = m_input[Index(ch)];
        // The spans point into the live arrays, whose storage stays in place for the life of the
        // object. Assigning a whole record therefore keeps the binding intact, but the filter set
        // needs a Rebind to follow the new bytes. The literal 80 must equal kBandSlots *
        // band_slot::kSize, because the span has a fixed extent.
        m_inputFilters[Index(ch)].Create(
            ch, std::span<std::uint8_t, dsp::ChannelFilterSet::kBandSlots * dsp::band_slot::kSize>(in.data() + in::kBands, 80),
            dsp::CrossoverSlot(in.data() + in::kHighPass, 4), dsp::CrossoverSlot(in.data() + in::kLowPass, 4));
        auto& out = m_output[Index(ch)];
        m_outputFilters[Index(ch)].Create(
            ch, std::span<std::uint8_t, dsp::ChannelFilterSet::kBandSlots * dsp::band_slot::kSize>(out.data() + out::kBands, 80),
            dsp::CrossoverSlot(out.data() + out::kHighPass, 4), dsp::CrossoverSlot(out.data() + out::kLowPass, 4));
    }
}

std::span<std::uint8_t> ParamModel::Live(Side side, int channel) {
    // The channel must be within 0..kChannels - 1, as the index is used without a check. The span
    // refers to the record itself and stays valid as long as the model exists.
    if (side == Side::Input) {
        return m_input[Index(channel)];
    }
    return m_output[Index(channel)];
}

std::span<const std::uint8_t> ParamModel::Live(Side side, int channel) const {
    if (side == Side::Input) {
        return m_input[Index(channel)];
    }
    return m_output[Index(channel)];
}

std::span<std::uint8_t> ParamModel::Shadow(Side side, int channel) {
    if (side == Side::Input) {
        return m_inputShadow[Index(channel)];
    }
    return m_outputShadow[Index(channel)];
}

std::span<const std::uint8_t> ParamModel::Shadow(Side side, int channel) const {
    if (side == Side::Input) {
        return m_inputShadow[Index(channel)];
    }
    return m_outputShadow[Index(channel)];
}

std::string ParamModel::ChannelName(Side side, int channel) const {
    return TextField(Live(side, channel).subspan(0, kNameSize));
}

void ParamModel::SetChannelName(Side side, int channel, const std::string& name) {
    // Writes the live record alone; the shadow keeps the old name, which leaves the change visible
    // as a difference.
    WriteTextField(Live(side, channel).subspan(0, kNameSize), name, kNameSize - 1);
}

void ParamModel::ResetLinks(Side side) {
    auto& links = Links(side);
    for (int i = 0; i < kChannels; ++i) {
        // A group is a number shared by its members, and only equality counts. With links 0, 0, 2
        // the first two channels are linked and the third is alone; giving each channel its own
        // index puts no two together.
        links[Index(i)] = i;
    }
}

bool ParamModel::HasLinkedPartner(Side side, int channel) const {
    if (channel < 0 || channel >= kChannels) {
        return false;
    }
    const auto& links = Links(side);
    for (int other = 0; other < kChannels; ++other) {
        if (other != channel && links[Index(other)] == links[Index(channel)]) {
            return true;
        }
    }
    return false;
}

bool ParamModel::SetProgramNumber(int program) {
    if (!IsProgramEntry(program)) {
        return false;
    }
    m_programNumber = program;
    return true;
}

std::string ParamModel::ProgramName(int entry) const {
    if (!IsProgramEntry(entry)) {
        return {};
    }
    return TextField(std::span<const std::uint8_t>(m_system).subspan(ProgramNameOffset(entry),
                                                                      sys::kProgramNameSize));
}

bool ParamModel::SetProgramName(int entry, const std::string& name) {
    if (!IsProgramEntry(entry)) {
        return false;
    }
    WriteTextField(
        std::span<std::uint8_t>(m_system).subspan(ProgramNameOffset(entry), sys::kProgramNameSize),
        name, sys::kProgramNameSize);
    return true;
}

dsp::ChannelFilterSet& ParamModel::FilterSet(Side side, int channel) {
    return side == Side::Input ? m_inputFilters[Index(channel)] : m_outputFilters[Index(channel)];
}

const dsp::ChannelFilterSet& ParamModel::FilterSet(Side side, int channel) const {
    return side == Side::Input ? m_inputFilters[Index(channel)] : m_outputFilters[Index(channel)];
}

std::vector<std::uint8_t> ParamModel::RegisterPayload(int id) const {
    const RegisterSourceEntry* source = FindRegisterSource(id);
    if (source == nullptr) {
        return {};
    }
    switch (source->source) {
        case RegisterSource::System: {
            // Register 70, for example, has length 72 and offset 552, so it carries system bytes
            // 552 to 623.
            const auto begin = m_system.begin() + source->offset;
            return {begin, begin + source->length};
        }
        case RegisterSource::InputLinks:
        case RegisterSource::OutputLinks: {
            const auto& links = source->source == RegisterSource::InputLinks ? m_inputLinks : m_outputLinks;
            std::vector<std::uint8_t> bytes;
            for (int value : links) {
                // One byte per channel in channel order. Only the low eight bits of a group number
                // travel, so a group number must stay within 0..255 to come back unchanged.
                bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
            }
            return bytes;
        }
        case RegisterSource::SysExtra:
            return {m_sysExtra.begin(), m_sysExtra.end()};
    }
    return {};
}

bool ParamModel::ApplyRegisterPayload(int id, std::span<const std::uint8_t> payload) {
    const RegisterSourceEntry* source = FindRegisterSource(id);
    // The exact length is required before anything is written, so a refused payload leaves the
    // model as it was and an accepted one covers the register completely.
    if (source == nullptr || payload.size() != source->length) {
        return false;
    }
    switch (source->source) {
        case RegisterSource::System:
            // Only the system block changes. The separate automixer copy in m_autoMix follows when
            // CopyAutoMixToImage is called, and the register's shadow and mark are left to the
            // caller.
            std::ranges::copy(payload, m_system.begin() + source->offset);
            return true;
        case RegisterSource::InputLinks:
        case RegisterSource::OutputLinks: {
            auto& links =
                source->source == RegisterSource::InputLinks ? m_inputLinks : m_outputLinks;
            for (std::size_t i = 0; i < links.size() && i < payload.size(); ++i) {
                links[i] = payload[i];
            }
            return true;
        }
        case RegisterSource::SysExtra:
            std::ranges::copy(payload, m_sysExtra.begin());
            return true;
    }
    return false;
}

}  // namespace korvo::model
