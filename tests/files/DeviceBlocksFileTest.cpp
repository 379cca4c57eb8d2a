// The file of named parts that holds what presets do not carry.
#include <gtest/gtest.h>

#include <functional>

#include "files/DeviceBlocksFile.h"

namespace korvo::files {
namespace {

// The patterns differ between blocks, so a mix-up shows in a comparison: system bytes step by 7
// and wrap at 256 (byte 37 is 259, stored as 3), while camera block p is filled with p + 1.
DeviceBlocks Sample() {
    DeviceBlocks blocks;
    for (std::size_t i = 0; i < blocks.system.size(); ++i) {
        blocks.system[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (std::size_t p = 0; p < blocks.cameras.size(); ++p) {
        blocks.cameras[p].fill(static_cast<std::uint8_t>(p + 1));
    }
    return blocks;
}

// Goes through the encoder and back, which gives tests a valid list of parts they can alter one at
// a time before encoding it again.
std::vector<NamedPart> SampleParts() {
    std::vector<NamedPart> parts;
    EXPECT_TRUE(DecodeNamedParts(EncodeDeviceBlocks(Sample()), parts));
    return parts;
}

TEST(DeviceBlocksFileTest, RoundTripKeepsEveryBlockAndSkipsUnknownParts) {
    auto parts = SampleParts();
    ASSERT_EQ(parts.size(), 14u);
    EXPECT_EQ(parts[0].name, "system");
    EXPECT_EQ(parts[13].name, "camera.12");
    // Placed among the known parts rather than at the end, so the parts behind it shift by one and
    // a decoder that went by position would fail.
    parts.insert(parts.begin() + 3, NamedPart{"later.part", {1, 2, 3}});
    DeviceBlocks read;
    ASSERT_TRUE(DecodeDeviceBlocks(EncodeNamedParts(parts), read));
    EXPECT_EQ(read.system, Sample().system);
    EXPECT_EQ(read.cameras, Sample().cameras);
}

TEST(DeviceBlocksFileTest, DamagedFilesAreRefusedAndChangeNothing) {
    using Bytes = std::vector<std::uint8_t>;
    const Bytes good = EncodeDeviceBlocks(Sample());
    // Re-encodes the altered list, so the container around it is written afresh and the fault lies
    // in the parts themselves. The other cases damage the encoded bytes directly.
    auto withParts = [](const std::function<void(std::vector<NamedPart>&)>& change) {
        auto parts = SampleParts();
        change(parts);
        return EncodeNamedParts(parts);
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"a byte after the last part",
         [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"wrong magic",
         [&] {
             Bytes b = good;
             b[0] = 'X';
             return b;
         }()},
        {"other version",
         [&] {
             Bytes b = good;
             b[8] = 2;
             return b;
         }()},
        {"part count beyond the parts",
         [&] {
             // Byte 10 holds the part count. It says 15 here while 14 parts follow.
             Bytes b = good;
             b[10] = 15;
             return b;
         }()},
        {"a camera block missing", withParts([](auto& p) { p.pop_back(); })},
        {"the system block twice", withParts([](auto& p) { p.push_back(p[0]); })},
        {"a short camera block", withParts([](auto& p) { p[5].bytes.pop_back(); })},
        {"a name with a space", withParts([](auto& p) { p[1].name = "camera 0"; })},
    };
    for (const auto& [name, bytes] : cases) {
        DeviceBlocks blocks;
        // Sample's first system byte is 0, so a decoder that stored parts before finding the fault
        // would replace this 0xEE. The doubled system block is such a case, as its fault comes
        // last.
        blocks.system.fill(0xEE);
        EXPECT_FALSE(DecodeDeviceBlocks(bytes, blocks)) << name;
        EXPECT_EQ(blocks.system[0], 0xEE) << name;
    }
}

}  // namespace
}  // namespace korvo::files
