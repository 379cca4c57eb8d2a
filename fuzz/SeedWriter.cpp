// Writes the seed inputs of the fuzz targets into fuzz/corpus/TARGET/, made by Korvo's own
// writers: the virtual processor's replies to a real connect, the frames the send engine writes,
// preset, GPIO and device-blocks files. A seed starts with the selector byte its target reads
// first. usage: fuzz_seeds CORPUS_DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/DeviceBlocksFile.h"
#include "files/GpioFile.h"
#include "files/PresetFile.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "model/ParamModel.h"
#include "protocol/Command.h"
#include "protocol/Frame.h"
#include "protocol/ReceiveAssembler.h"
#include "sim/VirtualDevice.h"

#ifdef KORVO_FUZZ_BACKUP
#include <unistd.h>

#include <iterator>

#include "BackupFixture.h"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
namespace gpio = korvo::files::gpio;
using korvo::protocol::LinkKind;

// Save resolves each seed's folder against this path, so main sets it before it calls a writer.
fs::path g_root;

// The file is the selector byte followed directly by the body, with no length or separator, which
// is how the targets split data[0] from the rest. The target's folder is made on demand, and an
// older seed of the same name is truncated, so a second run replaces seeds instead of appending to
// them.
void Save(const std::string& target, const std::string& name, std::uint8_t selector,
          const Bytes& body) {
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

void SaveText(const std::string& target, const std::string& name, std::uint8_t selector,
              std::string_view text) {
    Save(target, name, selector, Bytes(text.begin(), text.end()));
}

// Collects what the engine writes until Take empties it, so Run can hand the bytes to the device
// after the engine's call has returned.
class Wire : public korvo::protocol::Port {
public:
    bool Write(std::span<const std::uint8_t> bytes) override {
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
        return true;
    }
    Bytes Take() { return std::exchange(m_out, {}); }

private:
    Bytes m_out;
};

// A send engine talking to a virtual processor over the network link, every byte recorded.
struct Conversation {
    // The order of the members matters: command is built from model and a clock that reads now, so
    // both stand before it. The clock lambda keeps this object's address, so a Conversation has to
    // stay where it was built.
    korvo::sim::VirtualDevice device;
    std::unique_ptr<korvo::model::ParamModel> model = std::make_unique<korvo::model::ParamModel>();
    std::int64_t now = 0;
    Wire wire;
    korvo::protocol::Command command{*model, [this] { return now; }};
    korvo::protocol::FrameParser parser;
    Bytes sent;
    Bytes replies;

    Conversation() {
        device.LoadDemoImage();
        command.Attach(LinkKind::Network, wire);
    }

    // One tick is 100 ms of the engine's clock, so Run(40) plays four seconds. In each tick the
    // engine sends first, then the device answers every complete frame, and each reply reaches the
    // engine before the next tick.
    void Run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            now += 100;
            command.OnSendTimer();
            // The wire is emptied before replies are fed back. Whatever the engine writes while
            // taking a reply therefore waits in the wire for the next tick, and is not recorded if
            // this was the last one.
            const Bytes out = wire.Take();
            sent.insert(sent.end(), out.begin(), out.end());
            parser.Feed(out, [this](const korvo::protocol::FrameView& frame) {
                for (const auto& reply : device.HandleFrame(frame)) {
                    replies.insert(replies.end(), reply.begin(), reply.end());
                    command.ReceiveBytes(LinkKind::Network, reply);
                }
            });
        }
    }
};

// Receive target selector: bits 0..1 link kind, bit 2 frame records, bits 3..7 chunk size.
constexpr std::uint8_t kSerialWholeChunks = 0x00 | (31 << 3);
// The receive target turns the upper bits into a chunk size of 12 * 8 + 1 = 97 bytes.
constexpr std::uint8_t kNetworkChunks = 0x02 | (12 << 3);

void WriteProtocolSeeds() {
    Conversation connect;
    connect.command.RequestImage(0);
    connect.Run(40);
    // The same replies are saved under two link kinds, so the assembler meets them in chunks of
    // 249 bytes as serial and 97 as network.
    Save("receive", "connect-serial", kSerialWholeChunks, connect.replies);
    Save("receive", "connect-network", kNetworkChunks, connect.replies);
    Save("sim_frames", "connect", 0, connect.sent);

    // Edits, a level poll with a change made at the device, a store and a refused frame.
    Conversation edits;
    edits.command.RequestImage(0);
    edits.Run(40);
    // Drops the recorded connect but keeps the state it left in engine, model and device, so this
    // seed holds only the traffic that follows.
    edits.replies.clear();
    edits.sent.clear();
    // The edit goes straight into the model's record; nothing here tells the engine about it.
    korvo::model::WriteU16(edits.model->Input(2), korvo::model::in::kDelay, 120);
    edits.device.PushChange({3, 4, 0, 0});
    edits.command.StartProgramTransfer(korvo::protocol::code::kStoreProgram, 3);
    edits.Run(30);
    // The refusal is armed before Run, because the request reaches the device only when a tick
    // carries it there.
    edits.device.RefuseNext(korvo::protocol::code::kReadImage);
    edits.command.RequestImage(5);
    edits.Run(10);
    Save("receive", "edits-network", kNetworkChunks, edits.replies);
    Save("sim_frames", "edits", 0, edits.sent);

    // One frame record of each head the device answers, for the frame-building mode.
    Bytes records;
    // Each record is a six-byte head, whose last byte counts payload in units of 32, so 1
    // announces the 32 bytes appended after it. A different count would make BuildFrames take the
    // next head from the wrong place.
    for (const std::uint8_t code : {0xA2, 0xA4, 0xA8, 0xA9, 0xAA, 0xAB}) {
        records.insert(records.end(), {code, 6, 0, 0, 0, 1});
        records.insert(records.end(), 32, 0x11);
    }
    // Selects network, frame records and chunks of 4 * 8 + 1 = 33 bytes, so a frame with 32
    // payload bytes and its head is always split.
    Save("receive", "records", 0x06 | (4 << 3), records);
    Save("sim_frames", "records", 1, records);
}

void WriteFileSeeds() {
    korvo::sim::VirtualDevice device;
    device.LoadDemoImage();
    const Bytes preset = korvo::files::EncodePreset(device.Image());
    Save("preset", "demo", 0, preset);
    // Selector 1 lays the input over a valid file from offset 5, so the seed skips the five
    // version bytes and carries only the first 96 bytes of the body.
    Save("preset", "demo-body-start", 1, Bytes(preset.begin() + 5, preset.begin() + 5 + 96));

    korvo::files::DeviceBlocks blocks;
    blocks.system = device.Image().System();
    // Entry 0 is the camera block of the current image; programs count from 1 and use their own
    // number as index.
    blocks.cameras[0] = device.Image().Camera();
    for (int p = 1; p <= korvo::model::kPrograms; ++p) {
        blocks.cameras[static_cast<std::size_t>(p)] = device.Program(p).camera;
    }
    Save("blocks", "demo", 0, korvo::files::EncodeDeviceBlocks(blocks));
    std::vector<korvo::files::NamedPart> parts;
    korvo::files::DecodeNamedParts(korvo::files::EncodeDeviceBlocks(blocks), parts);
    // Appends one more part behind those the encoder wrote, giving the reader a well-formed file
    // with an extra name.
    parts.push_back({"later.part", {1, 2, 3}});
    Save("blocks", "demo-later-part", 0, korvo::files::EncodeNamedParts(parts));

    const auto demoGpio = korvo::files::ModelGpioPageForm(device.Image());
    // The GPIO target has no selector and reads its whole input as the file. The block's first
    // byte is passed in the selector's place, so the seed is exactly the block.
    Save("gpio", "demo", demoGpio.front(), Bytes(demoGpio.begin() + 1, demoGpio.end()));
    korvo::files::GpioBlock pins{};
    // The row is the pin number; the columns are its direction and its control type.
    const std::uint8_t types[gpio::kPins][2] = {{gpio::kInput, gpio::kInRoute},
                                                {gpio::kInput, gpio::kInGain},
                                                {gpio::kInput, gpio::kInMute},
                                                {gpio::kInput, gpio::kInCommand},
                                                {gpio::kOutput, gpio::kOutLevel},
                                                {gpio::kOutput, gpio::kOutMute}};
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        auto record = korvo::files::PinRecord(pins, pin);
        korvo::files::SetPinDirection(record, types[pin][0]);
        korvo::files::SetPinControlType(record, types[pin][1]);
    }
    // Pin 3 is the one given the command type in the table above.
    korvo::files::SetGpioCommandFromText(korvo::files::PinRecord(pins, 3), "A5 01 02 FF");
    Save("gpio", "every-type", pins.front(), Bytes(pins.begin() + 1, pins.end()));
}

void WriteKeySeeds() {
    // Selector: bit 0 raw values, bit 1 preset-file rules, bit 2 key picked by bytes 1..2.
    SaveText("keyvalue", "gain", 0, "input.3.gain=-6dB");
    SaveText("keyvalue", "hpf", 0, "input.1.hpf.freq=120Hz");
    SaveText("keyvalue", "eq", 0, "output.2.eq.4.type=Lo_Shf");
    SaveText("keyvalue", "ratio", 0, "input.5.comp.ratio=1:inf");
    SaveText("keyvalue", "mix", 2, "output.1.mix.17.route=ON");
    SaveText("keyvalue", "name", 0, "output.16.name=Stage");
    SaveText("keyvalue", "raw-group", 1, "input.2.eq.*=3");
    // The length is explicit because the first two bytes are a key number, not text: 0x10 | 0x02
    // << 8 = 528, taken modulo the number of keys. The remaining four characters, "-3.5", are the
    // value, so no "=" is needed.
    SaveText("keyvalue", "picked", 4, std::string_view("\x10\x02-3.5", 6));
}

#ifdef KORVO_FUZZ_BACKUP
// The backup target's folder: its manifest, a preset and the blocks file, each behind the
// selector byte that puts it in place (the manifest keeps listing the file as it is).
void WriteBackupSeeds() {
    // The process id keeps runs at the same time apart; a folder left under the same id is cleared
    // first.
    const fs::path folder = fs::temp_directory_path() / ("korvo-seeds-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    korvo::session::WriteBackupFiles(QString::fromStdString(folder.string()),
                                     korvo::fuzz::FuzzBackupImage(),
                                     korvo::fuzz::FuzzBackupManifest());
    // A file that cannot be opened reads as empty, which leaves a seed of the selector byte alone.
    const auto read = [&](const char* name) {
        std::ifstream in(folder / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    Save("backup", "manifest", 0x00, read(korvo::session::backup::kManifest));
    Save("backup", "current", 0x01, read("current.qv"));
    Save("backup", "blocks", 0x0E, read(korvo::session::backup::kBlocks));
    fs::remove_all(folder);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR\n");
        return 2;
    }
    g_root = argv[1];
    WriteProtocolSeeds();
    WriteFileSeeds();
    WriteKeySeeds();
#ifdef KORVO_FUZZ_BACKUP
    WriteBackupSeeds();
#endif
    return 0;
}
