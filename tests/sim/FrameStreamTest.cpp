/*
 * Feeds a byte stream holding noise, a damaged frame and a header with a huge length to the
 * splitter in small reads, and expects the two intact frames back, in order, with nothing left
 * over.
 */
#include <gtest/gtest.h>

#include "protocol/Frame.h"
#include "sim/FrameStream.h"

namespace korvo::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FrameStream, FindsFramesAmidNoiseSplitsAndDamage) {
    const Bytes a = protocol::EncodeFrame(0xA9, 8, 0, 0, 0, Bytes(8, 0));
    const Bytes b = protocol::EncodeFrame(0xA1, 1, 0, 3, 2, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    Bytes damaged = a;
    // Flips one bit near the end, so the frame keeps its length but must not be reported.
    damaged[damaged.size() - 2] ^= 0x01;
    const Bytes hugeLength = {0x5A, 0x5A, 0x5A, 0, 0, 0xA1, 1, 0, 0, 0, 0xFF, 0x7F};

    Bytes stream = {0x17, 0x5A, 0x00};
    stream.insert(stream.end(), damaged.begin(), damaged.end());
    stream.insert(stream.end(), hugeLength.begin(), hugeLength.end());
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());

    FrameStream frames;
    std::vector<Bytes> found;
    for (std::size_t i = 0; i < stream.size(); i += 5) {  // five bytes per read
        // The last read takes what remains, as subspan() must not reach past the end.
        frames.Append(std::span(stream).subspan(i, std::min<std::size_t>(5, stream.size() - i)));
        while (auto f = frames.Next()) {
            found.push_back(*f);
        }
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], b);
    EXPECT_EQ(frames.Pending(), 0u);
}

}  // namespace
}  // namespace korvo::sim
