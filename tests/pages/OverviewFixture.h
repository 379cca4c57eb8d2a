#pragma once

// A session with an overview page on it, optionally "connected" through a port that swallows
// every frame (registers are only marked while a link is active), and a message sink that
// records instead of opening boxes.
#include <gtest/gtest.h>

#include <QStringList>

#include "controls/Selector.h"
#include "controls/SelectorPopup.h"
#include "model/ByteOrder.h"
#include "panels/AppContext.h"
#include "panels/ChannelStrip.h"
#include "pages/OverviewPage.h"
#include "session/Session.h"
#include "support/RecordingPort.h"

namespace korvo::pages::testing {

class OverviewTest : public ::testing::Test {
protected:
    OverviewTest() {
        context.SetMessageSink(
            [this](QWidget*, const QString&, const QString& text) { messages << text; });
    }

    void Connect() { session.Commands().Attach(protocol::LinkKind::Network, port); }
    void Disconnect() { session.Commands().Detach(); }

    model::ParamModel& Model() { return session.Model(); }
    model::RegisterTable& Registers() { return session.Model().Registers(); }
    panels::ChannelStrip& Strip(int k) { return *page.Strip(k); }

    // The operator picks entry `group` in strip k's link selector.
    void ChooseLink(int k, int group) { emit Strip(k).LinkSelector()->List()->Chosen(group); }

    int Gain(model::Side side, int channel) {
        return model::ReadU16(Model().Live(side, channel), 10);
    }
    void SetGain(model::Side side, int channel, int raw) {
        model::WriteU16(Model().Live(side, channel), 10, static_cast<std::uint16_t>(raw));
    }
    int OnFlag(model::Side side, int channel) { return Model().Live(side, channel)[8]; }

    korvo::testing::RecordingPort port;  // outlives the session, which detaches on destruction
    session::Session session;
    panels::AppContext context{session};
    OverviewPage page{context};
    QStringList messages;
};

}  // namespace korvo::pages::testing
