// Feeds arbitrary byte streams to the virtual processor's frame input, as a client of korvosim
// would send them. Byte 0 picks raw bytes or well-formed frames built from records of code, sub,
// slot, channel, item, length byte (x 32) and payload, so the command handlers are reached.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "protocol/Frame.h"
#include "protocol/ReceiveAssembler.h"
#include "sim/VirtualDevice.h"

namespace {

std::vector<std::uint8_t> BuildFrames(std::span<const std::uint8_t> records) {
    std::vector<std::uint8_t> stream;
    while (records.size() >= 6) {
        const std::size_t length = std::min<std::size_t>(records[5] * 32u, records.size() - 6);
        const auto frame = korvo::protocol::EncodeFrame(records[0], records[1], records[2], records[3],
                                                        records[4], records.subspan(6, length));
        stream.insert(stream.end(), frame.begin(), frame.end());
        records = records.subspan(6 + length);
    }
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Room for an image write and the frames around it.
    if (size < 1 || size > 16384) {
        return -1;
    }
    // One device for every input (building one builds 13 images); its memory carries over,
    // as a real device's does between clients.
    static auto device = [] {
        auto d = std::make_unique<korvo::sim::VirtualDevice>();
        d->LoadDemoImage();
        return d;
    }();
    device->ClearReceived();
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const bool frames = (data[0] & 1) != 0;
    const std::vector<std::uint8_t> stream = frames ? BuildFrames(input) : std::vector<std::uint8_t>(input.begin(), input.end());
    korvo::protocol::FrameParser parser;
    parser.Feed(stream, [](const korvo::protocol::FrameView& frame) {
        for (const auto& reply : device->HandleFrame(frame)) {
            (void)reply;
        }
        while (device->TakePendingChange()) {
        }
    });
    // The frame log is for tests; emptied here too, so an input frees what it took.
    device->ClearReceived();
    return 0;
}
