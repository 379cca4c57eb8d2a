/*
 * Packs a device's system block and camera blocks into one binary file of named parts and unpacks
 * them again. One pair of functions handles the general container, and the device pair builds on
 * it by choosing part names and sizes. Decoding first reads all parts in file order, then looks
 * them up by name, so their order in the file does not matter. The caller's blocks are assigned
 * only after every required part has been found.
 */
#include "files/DeviceBlocksFile.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "model/ByteOrder.h"

namespace korvo::files {

namespace {

// 12 bytes: the magic at 0, the version at 8 and the part count at 10.
constexpr std::size_t kHeadSize = blocks::kMagicSize + 2 + 2;
constexpr std::size_t kLengthSize = 4;

std::string CameraPartName(int program) {
    return blocks::kCameraPartPrefix + std::to_string(program);
}

void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.resize(out.size() + 2);
    model::WriteU16(out, out.size() - 2, value);
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + kLengthSize);
    model::WriteU32(out, out.size() - kLengthSize, value);
}

// Accepts the characters 0x21 to 0x7E, so spaces and control characters are refused.
bool ValidName(std::span<const std::uint8_t> name) {
    return !name.empty() && name.size() <= blocks::kMaxNameLength &&
           std::ranges::all_of(name, [](std::uint8_t c) { return c > ' ' && c < 0x7F; });
}

// The part's bytes, when exactly one part has the name and it holds `size` bytes.
const NamedPart* Unique(const std::map<std::string, std::vector<const NamedPart*>>& index,
                        const std::string& name, std::size_t size) {
    const auto it = index.find(name);
    if (it == index.end() || it->second.size() != 1 || it->second.front()->bytes.size() != size) {
        return nullptr;
    }
    return it->second.front();
}

}  // namespace

// Lengths and the part count are narrowed without a check: callers must pass at most 65535 parts,
// with names that ValidName accepts, or DecodeNamedParts will not read the result back. A part
// "system" of 644 bytes takes 1 + 6 + 4 + 644 = 655 bytes.
std::vector<std::uint8_t> EncodeNamedParts(const std::vector<NamedPart>& parts) {
    std::vector<std::uint8_t> out(blocks::kMagic, blocks::kMagic + blocks::kMagicSize);
    AppendU16(out, blocks::kVersion);
    AppendU16(out, static_cast<std::uint16_t>(parts.size()));
    for (const NamedPart& part : parts) {
        out.push_back(static_cast<std::uint8_t>(part.name.size()));
        out.insert(out.end(), part.name.begin(), part.name.end());
        AppendU32(out, static_cast<std::uint32_t>(part.bytes.size()));
        out.insert(out.end(), part.bytes.begin(), part.bytes.end());
    }
    return out;
}

bool DecodeNamedParts(std::span<const std::uint8_t> bytes, std::vector<NamedPart>& parts) {
    parts.clear();
    if (bytes.size() < kHeadSize ||
        std::memcmp(bytes.data(), blocks::kMagic, blocks::kMagicSize) != 0 ||
        model::ReadU16(bytes, blocks::kMagicSize) != blocks::kVersion) {
        return false;
    }
    const int count = model::ReadU16(bytes, blocks::kMagicSize + 2);
    std::size_t pos = kHeadSize;
    for (int i = 0; i < count; ++i) {
        if (pos >= bytes.size()) {
            return false;
        }
        const std::size_t nameLength = bytes[pos++];
        // pos never passes the end, so the subtraction cannot wrap. The size test must come first,
        // because subspan needs a range inside the buffer; the name "system" needs 6 + 4 = 10
        // bytes left.
        if (bytes.size() - pos < nameLength + kLengthSize ||
            !ValidName(bytes.subspan(pos, nameLength))) {
            return false;
        }
        NamedPart part;
        part.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                         bytes.begin() + static_cast<std::ptrdiff_t>(pos + nameLength));
        pos += nameLength;
        const std::size_t length = model::ReadU32(bytes, pos);
        pos += kLengthSize;
        // Compared before the copy, so a huge declared length is refused without allocating memory
        // for it.
        if (bytes.size() - pos < length) {
            return false;
        }
        part.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                          bytes.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
        parts.push_back(std::move(part));
    }
    return pos == bytes.size();
}

std::vector<std::uint8_t> EncodeDeviceBlocks(const DeviceBlocks& blocks) {
    std::vector<NamedPart> parts;
    parts.push_back({blocks::kSystemPart, {blocks.system.begin(), blocks.system.end()}});
    // The bound is inclusive: slot 0 comes before the numbered programs, which makes kPrograms + 1
    // camera parts.
    for (int p = 0; p <= model::kPrograms; ++p) {
        const auto& camera = blocks.cameras[static_cast<std::size_t>(p)];
        parts.push_back({CameraPartName(p), {camera.begin(), camera.end()}});
    }
    return EncodeNamedParts(parts);
}

bool DecodeDeviceBlocks(std::span<const std::uint8_t> bytes, DeviceBlocks& blocks) {
    std::vector<NamedPart> parts;
    if (!DecodeNamedParts(bytes, parts)) {
        return false;
    }
    std::map<std::string, std::vector<const NamedPart*>> index;
    for (const NamedPart& part : parts) {
        // Doubled names collect in one list so that Unique can refuse them. The pointers refer
        // into parts, which must not grow or shrink while the index is in use.
        index[part.name].push_back(&part);
    }
    // Filled apart from the caller's blocks, which therefore stay intact when a later part is
    // missing.
    DeviceBlocks read;
    const NamedPart* system = Unique(index, blocks::kSystemPart, read.system.size());
    if (system == nullptr) {
        return false;
    }
    std::ranges::copy(system->bytes, read.system.begin());
    for (int p = 0; p <= model::kPrograms; ++p) {
        auto& camera = read.cameras[static_cast<std::size_t>(p)];
        const NamedPart* part = Unique(index, CameraPartName(p), camera.size());
        if (part == nullptr) {
            return false;
        }
        std::ranges::copy(part->bytes, camera.begin());
    }
    blocks = read;
    return true;
}

}  // namespace korvo::files
