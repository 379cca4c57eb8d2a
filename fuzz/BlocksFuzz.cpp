// Feeds arbitrary bytes to the device-blocks reader ("device.blocks" of a backup). Byte 0 picks
// the run: the rest as a whole file, or laid over a valid file from its first part on (magic and
// version kept), so the parts are read too.
// The part reader either refuses or has read the whole file, which its writer gives back byte
// for byte. The blocks reader leaves its blocks untouched on a refusal; what it accepts writes
// back to a file it reads to the same blocks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "files/DeviceBlocksFile.h"

namespace {

using korvo::files::DeviceBlocks;

constexpr std::size_t kHead = 12;  // magic, version, number of parts
constexpr std::uint8_t kUntouched = 0x5A;

DeviceBlocks Filled(std::uint8_t value) {
    DeviceBlocks blocks;
    blocks.system.fill(value);
    for (auto& camera : blocks.cameras) {
        camera.fill(value);
    }
    return blocks;
}

bool Same(const DeviceBlocks& a, const DeviceBlocks& b) {
    return a.system == b.system && a.cameras == b.cameras;
}

// A valid file whose blocks count up, so a part read into the wrong place shows.
std::vector<std::uint8_t> ValidFile() {
    DeviceBlocks blocks;
    for (std::size_t i = 0; i < blocks.system.size(); ++i) {
        blocks.system[i] = static_cast<std::uint8_t>(i);
    }
    for (std::size_t p = 0; p < blocks.cameras.size(); ++p) {
        for (std::size_t i = 0; i < blocks.cameras[p].size(); ++i) {
            blocks.cameras[p][i] = static_cast<std::uint8_t>(p * 7 + i);
        }
    }
    return korvo::files::EncodeDeviceBlocks(blocks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> valid = ValidFile();
    // Room for the parts of a valid file and a few more.
    if (size < 1 || size > valid.size() + 512) {
        return -1;
    }
    static std::vector<std::uint8_t> file;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    if ((data[0] & 1) != 0) {
        file = valid;
        std::copy_n(input.begin(), std::min(input.size(), file.size() - kHead), file.begin() + kHead);
    } else {
        file.assign(input.begin(), input.end());
    }

    std::vector<korvo::files::NamedPart> parts;
    if (korvo::files::DecodeNamedParts(file, parts) &&
        korvo::files::EncodeNamedParts(parts) != file) {
        std::abort();  // every byte of an accepted file belongs to a part
    }

    DeviceBlocks blocks = Filled(kUntouched);
    if (!korvo::files::DecodeDeviceBlocks(file, blocks)) {
        if (!Same(blocks, Filled(kUntouched))) {
            std::abort();  // a refused file changes nothing
        }
        return 0;
    }
    // What it took is what the parts of those names hold (other parts are skipped).
    for (const auto& part : parts) {
        const auto held = [&]() -> std::span<const std::uint8_t> {
            if (part.name == "system") {
                return blocks.system;
            }
            for (std::size_t p = 0; p < blocks.cameras.size(); ++p) {
                if (part.name == "camera." + std::to_string(p)) {
                    return blocks.cameras[p];
                }
            }
            return part.bytes;
        }();
        if (!std::ranges::equal(held, part.bytes)) {
            std::abort();
        }
    }
    DeviceBlocks again = Filled(kUntouched);
    if (!korvo::files::DecodeDeviceBlocks(korvo::files::EncodeDeviceBlocks(blocks), again) ||
        !Same(again, blocks)) {
        std::abort();
    }
    return 0;
}
