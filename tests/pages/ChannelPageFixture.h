#pragma once

// A session whose device is believed to hold the model as it stands (shadows equal the live
// records, nothing marked), a message sink that records, and Outgoing(): the frames the change
// scanner sends for what a page edited, in order.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <span>
#include <vector>

#include "protocol/Acknowledgement.h"
#include "controls/ValueField.h"
#include "model/ByteOrder.h"
#include "panels/AppContext.h"
#include "panels/SpinField.h"
#include "protocol/ChangeScanner.h"
#include "protocol/FrameBuffer.h"
#include "session/Session.h"
#include "support/RecordingPort.h"

namespace korvo::pages::testing {

struct Piece {
    int sub;      // 1 input piece, 4 output piece, 6 register
    int channel;  // 0-based
    int item;     // piece number or register id
    friend bool operator==(const Piece&, const Piece&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Piece& p) {
        return os << "{sub " << p.sub << ", channel " << p.channel << ", item " << p.item << "}";
    }
};

inline std::vector<Piece> InputPieces(int channel, int first, int last) {
    std::vector<Piece> pieces;
    for (int item = first; item <= last; ++item) {
        pieces.push_back({1, channel, item});
    }
    return pieces;
}

class ChannelPageTest : public ::testing::Test {
protected:
    ChannelPageTest() {
        context.SetMessageSink(
            [this](QWidget*, const QString&, const QString& text) { messages << text; });
        Model().CopyLiveToShadow();
        Model().Registers().ClearAll();
    }

    model::ParamModel& Model() { return session.Model(); }
    void Connect() { session.Commands().Attach(protocol::LinkKind::Network, port); }

    // What the change scanner sends next, until it has nothing left but a level poll.
    std::vector<Piece> Outgoing() {
        std::vector<Piece> sent;
        for (int guard = 0; guard < 1000; ++guard) {
            protocol::FrameBuffer buffer;
            protocol::ScanForChanges(Model(), buffer);
            const auto head = protocol::HeadOf(buffer);
            if (head.code != 0xA1 || (head.sub != 1 && head.sub != 4 && head.sub != 6)) {
                break;
            }
            sent.push_back({head.sub, head.channel, head.item});
            protocol::ApplyAcknowledged(buffer, Model());  // the device takes it
        }
        return sent;
    }

    // The operator types text into a field and leaves it.
    static void Type(panels::SpinField* field, const QString& text) {
        field->Edit()->selectAll();
        QTest::keyClicks(field->Edit(), text);
        field->Edit()->Commit();
    }

    int U16(model::Side side, int channel, int offset) {
        return model::ReadU16(Model().Live(side, channel), static_cast<std::size_t>(offset));
    }

    korvo::testing::RecordingPort port;  // outlives the session, which detaches on destruction
    session::Session session;
    panels::AppContext context{session};
    QStringList messages;
};

}  // namespace korvo::pages::testing
