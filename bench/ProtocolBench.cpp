/*
 * Measures two costs of the protocol layer: taking in a long run of reply bytes, and one scan for
 * changes when nothing has changed. The receive case builds its stream of encoded frames once,
 * outside the timed loop, and feeds it to a Command in network-sized reads. The scan case reuses
 * one send buffer and attaches no port. Both give Command a clock fixed at 0, so no time passes
 * for it.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/ParamModel.h"
#include "protocol/Command.h"
#include "protocol/Frame.h"

namespace {

using korvo::protocol::Command;
using korvo::protocol::LinkKind;

class NullPort : public korvo::protocol::Port {
public:
    // Drops the bytes and reports success, so a write adds next to nothing to the timing.
    bool Write(std::span<const std::uint8_t>) override { return true; }
};

// A stream of valid replies as an idle and an editing session see them: level replies, piece
// acknowledgements and channel records, delivered in 8192-byte network reads.
std::vector<std::uint8_t> ReplyStream() {
    std::vector<std::uint8_t> stream;
    const std::vector<std::uint8_t> levels(32, 0x40);
    const std::vector<std::uint8_t> record(144, 0x11);
    // The size is tested before a whole round of three frames is added, so the stream ends on a
    // frame boundary, at or just past 1 MiB, and each replay starts with a whole frame.
    while (stream.size() < (1u << 20)) {
        for (const auto& frame : {korvo::protocol::EncodeFrame(0xA9, 8, 0, 0, 0, levels),
                                  korvo::protocol::EncodeFrame(0xA8, 0, 0, 0, 0, {}),
                                  korvo::protocol::EncodeFrame(0xA4, 1, 0, 3, 0, record)}) {
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
    }
    return stream;
}

void BM_ReceiveAssembler(benchmark::State& state) {
    auto model = std::make_unique<korvo::model::ParamModel>();
    NullPort port;
    auto command = std::make_unique<Command>(*model, [] { return std::int64_t{0}; });
    command->Attach(LinkKind::Network, port);
    const std::vector<std::uint8_t> stream = ReplyStream();
    constexpr std::size_t kRead = 8192;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += kRead) {
            // The last read is shorter when the stream is no multiple of 8192.
            const std::size_t take = std::min(kRead, stream.size() - at);
            benchmark::DoNotOptimize(
                command->ReceiveBytes(LinkKind::Network, std::span(stream).subspan(at, take)));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_ReceiveAssembler);

// One idle scan: no register marked, all 32 records equal to their shadows -> a level poll.
void BM_IdleScanForChanges(benchmark::State& state) {
    auto model = std::make_unique<korvo::model::ParamModel>();
    auto command = std::make_unique<Command>(*model, [] { return std::int64_t{0}; });
    auto send = std::make_unique<korvo::protocol::FrameBuffer>();
    for (auto _ : state) {
        command->ScanForChanges(*send);
        benchmark::DoNotOptimize(send->frameBytes.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdleScanForChanges);

}  // namespace
