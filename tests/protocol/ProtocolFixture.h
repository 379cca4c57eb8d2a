#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ParamModel.h"
#include "protocol/Command.h"
#include "protocol/Frame.h"
#include "protocol/FrameBuffer.h"
#include "protocol/ReceiveAssembler.h"
#include "protocol/SendDataQueue.h"

namespace korvo::protocol::test {

using Bytes = std::vector<std::uint8_t>;

struct FakeClock {
    std::int64_t now = 0;
    Clock AsClock() {
        return [this] { return now; };
    }
};

// Keeps every write; a write can be made to fail (network send errors).
class FakePort : public Port {
public:
    bool Write(std::span<const std::uint8_t> bytes) override {
        writes.emplace_back(bytes.begin(), bytes.end());
        return result;
    }
    std::vector<Bytes> writes;
    bool result = true;
};

// Records every notification as a short text: "ImageLoaded 2 3", "DeviceChanged 4 1" ...
class RecordingListener : public CommandListener {
public:
    void ImageLoaded(LinkKind kind, int program) override {
        Add("ImageLoaded", static_cast<int>(kind), program);
    }
    void LevelsUpdated(LinkKind kind) override { Add("LevelsUpdated", static_cast<int>(kind)); }
    void SystemBlockLoaded() override { events.emplace_back("SystemBlockLoaded"); }
    void DeviceChanged(protocol::DeviceChange kind, int channel) override {
        Add("DeviceChanged", static_cast<int>(kind), channel);
    }
    void OperationDone() override { events.emplace_back("OperationDone"); }
    void LinkFailed(LinkKind kind) override { Add("LinkFailed", static_cast<int>(kind)); }

    std::vector<std::string> events;

private:
    void Add(const char* name, int a) {
        events.push_back(std::string(name) + " " + std::to_string(a));
    }
    void Add(const char* name, int a, int b) {
        events.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

inline Bytes Frame(std::uint8_t code, std::uint8_t sub, std::uint8_t slot, std::uint8_t channel,
                   std::uint8_t item, const Bytes& payload) {
    return EncodeFrame(code, sub, slot, channel, item, payload);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The wire bytes of a built command frame.
inline Bytes Wire(const SendData& data) {
    const auto bytes = FrameBytes(data.buffer);
    return Bytes(bytes.begin(), bytes.end());
}

// The level reply the device gives to a poll: 32 meter bytes.
inline Bytes LevelReply(std::uint8_t fill = 0x10) {
    return Frame(0xA9, 8, 0, 0, 0, Bytes(32, fill));
}
// A change made at the device (0xA9, payload A5 kind channel value value2).
inline Bytes ChangeNotice(std::uint8_t kind, std::uint8_t channel, std::uint8_t value,
                          std::uint8_t value2 = 0) {
    return Frame(0xA9, 8, 0, 0, 0, Bytes{0xA5, kind, channel, value, value2, 0, 0, 0});
}
inline Bytes Ack() {
    return Frame(0xA8, 0, 0, 0, 0, {});
}

// A model, a command attached to nothing yet, a fake clock, port and listener.
class ProtocolFixture : public ::testing::Test {
protected:
    void Open(LinkKind kind) { command.Attach(kind, port); }
    // One 100 ms timer tick.
    void Tick() {
        clock.now += 100;
        command.OnSendTimer();
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            Tick();
        }
    }
    bool Deliver(LinkKind kind, const Bytes& bytes) { return command.ReceiveBytes(kind, bytes); }
    // Puts in flight on `kind` a command frame that `reply` answers (as if it had just gone out
    // whole), so the reply is taken as its answer.
    void AwaitReplyTo(LinkKind kind, const Bytes& reply) {
        const FrameHead r = HeadOfBytes(reply);
        FrameHead sent{0xA1, r.sub, r.slot, r.channel, r.item};  // acknowledgements: a write
        switch (r.code) {
            case 0xA2:
                sent = r.sub == 5 ? FrameHead{0xA1, 5, r.slot, 0, 0} : FrameHead{0xA2, 6, 0, 0, 0};
                break;
            case 0xA4:
                sent = FrameHead{0xA3, r.sub, 0, r.channel, 0};
                break;
            case 0xA5:
            case 0xA6:
            case 0xA7:
                sent = FrameHead{r.code, 0, r.slot, 0, 0};
                break;
            case 0xA9:
                sent = FrameHead{0xA9, 8, 0, 0, 0};
                break;
            default:
                break;
        }
        FrameBuffer& send = command.SendBuffer(kind);
        SetZeroFrame(send, sent, 8);
        FinishFrame(send);
        send.readyToSend = 0;
        send.awaitingReply = 1;
        send.notFromQueue = 1;
    }
    // AwaitReplyTo, then the reply.
    bool Answer(LinkKind kind, const Bytes& reply) {
        AwaitReplyTo(kind, reply);
        return Deliver(kind, reply);
    }
    // What the port saw, as frames; USB reports lose their report id first.
    std::vector<Bytes> SentFrames() const {
        Bytes stream;
        for (const Bytes& write : port.writes) {
            const bool usbReport = write.size() == kUsbReportSize && write[0] == 0;
            stream.insert(stream.end(), write.begin() + (usbReport ? 1 : 0), write.end());
        }
        std::vector<Bytes> frames;
        FrameParser parser;
        parser.Feed(stream, [&](const FrameView& view) {
            frames.push_back(EncodeFrame(view.head, view.payload));
        });
        return frames;
    }
    static FrameHead HeadOfBytes(const Bytes& frame) {
        return FrameHead{frame[5], frame[6], frame[7], frame[8], frame[9]};
    }
    FrameHead LastSentHead() const {
        auto frames = SentFrames();
        return frames.empty() ? FrameHead{} : HeadOfBytes(frames.back());
    }

    std::unique_ptr<model::ParamModel> m_model = std::make_unique<model::ParamModel>();
    model::ParamModel& model = *m_model;
    FakeClock clock;
    FakePort port;
    RecordingListener listener;
    std::unique_ptr<Command> m_command =
        std::make_unique<Command>(model, clock.AsClock(), &listener);
    Command& command = *m_command;
};

}  // namespace korvo::protocol::test
