// Filter model costs: a drag (one band recompute plus the channel sum and its graph points),
// one channel rebuild, and all 32 channels rebuilt after a whole image arrives.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/ChannelFilterSet.h"
#include "graph/SectionMarker.h"

namespace {

using korvo::dsp::ChannelFilterSet;
using korvo::dsp::CrossoverSlot;

constexpr korvo::graph::PlotMapping kPlot{900, 320};

void Put16(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A record with crossovers at hpOffset / hpOffset + 4 and ten band slots at bandOffset,
// filled with non-neutral settings that vary with the channel.
struct Record {
    std::vector<std::uint8_t> bytes;
    int hpOffset;
    int bandOffset;

    Record(int size, int hp, int bands, int channel)
        : bytes(size), hpOffset(hp), bandOffset(bands) {
        Put16(&bytes[hp], 40 + 5 * channel);
        bytes[hp + 2] = static_cast<std::uint8_t>(channel % 3);
        bytes[hp + 3] = static_cast<std::uint8_t>(channel % 4);
        Put16(&bytes[hp + 4], 16000 - 100 * channel);
        bytes[hp + 6] = static_cast<std::uint8_t>((channel + 1) % 3);
        bytes[hp + 7] = static_cast<std::uint8_t>((channel + 2) % 4);
        for (int b = 0; b < ChannelFilterSet::kBandSlots; ++b) {
            std::uint8_t* s = &bytes[bands + 8 * b];
            const int kind = b == 0 ? 1 : (b == 8 ? 2 : 0);
            Put16(s, kind == 1 ? 120 : (kind == 2 ? 6000 : 60 * (b + 1) * (b + 1)));
            Put16(s + 2, 120 + 17 * ((b + channel) % 11));
            Put16(s + 4, 10 + 25 * b);
            s[6] = static_cast<std::uint8_t>(b & 1);
            s[7] = static_cast<std::uint8_t>(kind);
        }
    }

    void Bind(ChannelFilterSet& set, int channel) {
        set.Create(channel, std::span<std::uint8_t, 80>(&bytes[bandOffset], 80),
                   CrossoverSlot(&bytes[hpOffset], 4), CrossoverSlot(&bytes[hpOffset + 4], 4));
        set.SumCurve();
    }
};

Record InputRecord(int channel) {
    return Record(144, 40, 48, channel);
}
Record OutputRecord(int channel) {
    return Record(136, 24, 32, channel);
}

// One mouse movement while dragging a band: the band recomputes, then the channel sum.
void BM_BandRecomputeAndSum(benchmark::State& state) {
    Record record = InputRecord(2);
    ChannelFilterSet set;
    record.Bind(set, 2);
    int raw = 100;
    for (auto _ : state) {
        raw = raw == 100 ? 300 : 100;
        set.Filter(4).SetGainRaw(raw);
        set.Filter(4).Recompute(true);
        set.SumCurve();
        const auto points = korvo::graph::SumPoints(set, kPlot);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_BandRecomputeAndSum);

// A channel refresh: all eleven sections re-bound from the record, then the sum.
void BM_ChannelRebind(benchmark::State& state) {
    Record record = InputRecord(5);
    ChannelFilterSet set;
    record.Bind(set, 5);
    for (auto _ : state) {
        set.Rebind();
        set.SumCurve();
        const auto points = korvo::graph::SumPoints(set, kPlot);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_ChannelRebind);

// A whole image arrived: 16 input and 16 output sets re-bound.
void BM_AllChannelsRebind(benchmark::State& state) {
    std::vector<Record> records;
    for (int ch = 0; ch < 16; ++ch) {
        records.push_back(InputRecord(ch));
    }
    for (int ch = 0; ch < 16; ++ch) {
        records.push_back(OutputRecord(ch));
    }
    std::vector<ChannelFilterSet> sets(records.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        records[i].Bind(sets[i], static_cast<int>(i % 16));
    }
    for (auto _ : state) {
        for (ChannelFilterSet& set : sets) {
            set.Rebind();
            set.SumCurve();
        }
        benchmark::DoNotOptimize(sets.data());
    }
}
BENCHMARK(BM_AllChannelsRebind)->Unit(benchmark::kMicrosecond);

}  // namespace
