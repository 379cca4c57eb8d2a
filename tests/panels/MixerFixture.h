#pragma once

// A session with the matrix page on it (as the overview hosts it), "connected" through a port
// that records every frame, so the tests can tick the send engine and read what went out.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/CrosspointCell.h"
#include "controls/SkinButton.h"
#include "model/MixerRules.h"
#include "panels/AppContext.h"
#include "panels/RoutingMatrix.h"
#include "protocol/Frame.h"
#include "session/Session.h"
#include "support/RecordingPort.h"

namespace korvo::panels::testing {

using korvo::testing::RecordingPort;

class MixerTest : public ::testing::Test {
protected:
    MixerTest() {
        session.Commands().Attach(protocol::LinkKind::Network, port);
        mixer.resize(1060, 280);
        mixer.show();
        mixer.RefreshAll();
    }

    model::ParamModel& Model() { return session.Model(); }
    std::uint8_t& Byte(int output, int column) {
        return Model().Output(output)[static_cast<std::size_t>(model::out::kCrosspoints + column)];
    }
    void RouteEverything(bool routed) {
        for (int o = 0; o < model::kChannels; ++o) {
            for (int c = 0; c < model::mixer::kColumns; ++c) {
                Byte(o, c) = model::mixer::WithRoute(Byte(o, c), routed);
            }
        }
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    controls::CrosspointCell& Cell(int row, int column) { return *mixer.Cell(row, column); }

    RecordingPort port;  // outlives the session
    session::Session session;
    AppContext context{session};
    RoutingMatrix mixer{context};
};

}  // namespace korvo::panels::testing
