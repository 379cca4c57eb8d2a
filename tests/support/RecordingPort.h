#pragma once

// A port that keeps every write the send engine makes (one whole frame per write on the serial
// and network links). Given a device, it also answers: each frame written is handed to the
// device at once, and the device's replies wait until DeliverReplies() gives them to the
// command, as a link delivers bytes after the write has returned.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "protocol/Command.h"
#include "protocol/Frame.h"
#include "protocol/LinkKind.h"
#include "protocol/Port.h"

namespace korvo::testing {

class RecordingPort : public protocol::Port {
public:
    using Bytes = std::vector<std::uint8_t>;
    // The device: the replies to one command frame, in wire form.
    using Device = std::function<std::vector<Bytes>(const protocol::FrameView&)>;

    RecordingPort() = default;
    explicit RecordingPort(Device device) : m_device(std::move(device)) {}

    bool Write(std::span<const std::uint8_t> bytes) override {
        frames.emplace_back(bytes.begin(), bytes.end());
        if (!m_device) {
            return true;
        }
        const auto frame = protocol::DecodeFrame(frames.back());
        if (!frame) {
            ADD_FAILURE() << "a write that is no whole frame (" << bytes.size() << " bytes)";
            return true;
        }
        for (Bytes& reply : m_device(*frame)) {
            m_replies.push_back(std::move(reply));
        }
        return true;
    }

    // Hands the device's waiting replies to the command; true when there were any.
    bool DeliverReplies(protocol::Command& command, protocol::LinkKind kind) {
        std::vector<Bytes> replies;
        replies.swap(m_replies);
        for (const Bytes& reply : replies) {
            command.ReceiveBytes(kind, reply);
        }
        return !replies.empty();
    }

    std::vector<Bytes> frames;  // every write, in order

private:
    Device m_device;
    std::vector<Bytes> m_replies;
};

}  // namespace korvo::testing
