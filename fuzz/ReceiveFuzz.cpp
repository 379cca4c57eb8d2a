// Feeds arbitrary byte streams to the receive assembler and dispatch of a start-up model.
// Input byte 0 picks the run: bits 0..1 the link kind (serial, USB, network, serial again);
// bit 2 the mode: raw bytes, or a list of frames with correct checksums built from the input
// (so the dispatch is reached); bits 3..7 the chunk size. USB always gets 64-byte zero-padded
// reports. Between chunks the send engine ticks, so replies meet frames in flight as well.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "FuzzModel.h"
#include "model/Layout.h"
#include "model/ParamModel.h"
#include "protocol/Command.h"
#include "protocol/Frame.h"

namespace {

using korvo::model::ParamModel;
using korvo::protocol::LinkKind;

class NullPort : public korvo::protocol::Port {
public:
    bool Write(std::span<const std::uint8_t>) override { return true; }
};

// The start-up model, built once: building one rebinds 32 filter sets, far too slow per input.
// Restoring the byte images brings a used model back to start-up values. Its filters read only
// the settings no input showed before (see FilterProbe).
class StartupModel {
public:
    StartupModel()
        : m_pristine(std::make_unique<ParamModel>()),
          m_model(std::make_unique<ParamModel>()),
          m_filters(*m_model) {}

    korvo::fuzz::FilterProbe& Filters() { return m_filters; }

    ParamModel& Fresh() {
        const ParamModel& p = *m_pristine;
        ParamModel& m = *m_model;
        for (int ch = 0; ch < korvo::model::kChannels; ++ch) {
            m.Input(ch) = p.Input(ch);
            m.InputShadow(ch) = p.InputShadow(ch);
            m.Output(ch) = p.Output(ch);
            m.OutputShadow(ch) = p.OutputShadow(ch);
        }
        m.System() = p.System();
        m.AutoMix() = p.AutoMix();
        m.SysExtra() = p.SysExtra();
        m.Camera() = p.Camera();
        m.Levels() = p.Levels();
        m.Registers() = p.Registers();
        m.Links(korvo::model::Side::Input) = p.Links(korvo::model::Side::Input);
        m.Links(korvo::model::Side::Output) = p.Links(korvo::model::Side::Output);
        m.SetProgramNumber(0);
        return m;
    }

private:
    std::unique_ptr<ParamModel> m_pristine;
    std::unique_ptr<ParamModel> m_model;
    korvo::fuzz::FilterProbe m_filters;
};

// The window reads the name of the loaded program and the record of a changed channel: a number
// from the device that would index past those tables must never reach it.
class WindowLikeListener : public korvo::protocol::CommandListener {
public:
    explicit WindowLikeListener(const ParamModel& model) : m_model(model) {}
    void ImageLoaded(LinkKind /*kind*/, int program) override {
        if (!korvo::model::IsProgramEntry(program) ||
            !korvo::model::IsProgramEntry(m_model.ProgramNumber())) {
            std::abort();
        }
    }
    void DeviceChanged(korvo::protocol::DeviceChange kind, int channel) override {
        using korvo::protocol::DeviceChange;
        if (kind >= DeviceChange::InputOn && kind <= DeviceChange::Crosspoint &&
            (channel < 0 || channel >= korvo::model::kChannels)) {
            std::abort();
        }
    }

private:
    const ParamModel& m_model;
};

LinkKind KindOf(std::uint8_t selector) {
    switch (selector & 0x03) {
        case 1:
            return LinkKind::Usb;
        case 2:
            return LinkKind::Network;
        default:
            return LinkKind::Serial;
    }
}

// Records of code, sub, slot, channel, item, length byte (x 32), payload -> well-formed frames,
// into `stream` (emptied first).
void BuildFrames(std::span<const std::uint8_t> records, std::vector<std::uint8_t>& stream) {
    stream.clear();
    while (records.size() >= 6) {
        const std::size_t length = std::min<std::size_t>(records[5] * 32u, records.size() - 6);
        const auto frame = korvo::protocol::EncodeFrame(
            records[0], records[1], records[2], records[3], records[4], records.subspan(6, length));
        stream.insert(stream.end(), frame.begin(), frame.end());
        records = records.subspan(6 + length);
    }
}

// The model, the listener and the send engine, built once; each input starts from the start-up
// model and a reset engine (Command::Reset gives back a new one), so inputs stay independent.
struct Rig {
    StartupModel startup;
    ParamModel& model = startup.Fresh();
    std::int64_t now = 0;
    NullPort port;
    WindowLikeListener listener{model};
    korvo::protocol::Command command{model, [this] { return now; }, &listener};
    std::vector<std::uint8_t> frames;

    korvo::protocol::Command& Start(LinkKind kind) {
        startup.Fresh();
        now = 0;
        command.Reset();
        command.Attach(kind, port);
        command.RequestImage(0);
        return command;
    }
};

constexpr std::size_t kMaxInput = 16384;
constexpr std::size_t kMaxTicks = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Room for the replies of a whole connect (system block, image) and some more frames.
    if (size < 1 || size > kMaxInput) {
        return -1;
    }
    static Rig rig;
    const LinkKind kind = KindOf(data[0]);
    korvo::protocol::Command& command = rig.Start(kind);
    // Small chunks split frames anywhere; a long input gets larger ones, so that no input ticks
    // the engine more than kMaxTicks times (each tick is 100 ms of the engine's time).
    const std::size_t chunk = std::max<std::size_t>((data[0] >> 3) * 8u + 1u, size / kMaxTicks + 1);

    const std::span<const std::uint8_t> input(data + 1, size - 1);
    std::span<const std::uint8_t> rest = input;
    if ((data[0] & 0x04) != 0) {
        BuildFrames(input, rig.frames);
        rest = rig.frames;
    }
    while (!rest.empty()) {
        if (kind == LinkKind::Usb) {
            std::array<std::uint8_t, 64> report{};
            const std::size_t take = std::min<std::size_t>(report.size(), rest.size());
            std::copy_n(rest.begin(), take, report.begin());
            command.ReceiveBytes(kind, report);
            rest = rest.subspan(take);
        } else {
            const std::size_t take = std::min(chunk, rest.size());
            command.ReceiveBytes(kind, rest.first(take));
            rest = rest.subspan(take);
        }
        rig.now += 100;
        command.OnSendTimer();
    }
    rig.startup.Filters().BindNew();
    return 0;
}
