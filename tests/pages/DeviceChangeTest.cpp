// A change made at the device reaches the page on show through the session's own signal: the
// virtual processor sends the notice over loopback TCP, no window routes it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStackedWidget>

#include "controls/Fader.h"
#include "controls/ValueField.h"
#include "controls/SkinButton.h"
#include "links/NetPort.h"
#include "model/ByteOrder.h"
#include "panels/AppContext.h"
#include "panels/ChannelStrip.h"
#include "panels/GainBlock.h"
#include "pages/InputChannelPage.h"
#include "pages/OverviewPage.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo::pages::testing {
namespace {

using korvo::testing::WaitUntil;
using model::Side;

class DeviceChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.SetMessageSink([](QWidget*, const QString&, const QString&) {});
        stack.addWidget(&overview);
        stack.addWidget(&inputs);
        device.LoadDemoImage();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
        session.SetTickInterval(5);
        auto net = std::make_unique<links::NetPort>();
        net->SetAddress("127.0.0.1");
        net->SetPort(server.TcpPort());
        QSignalSpy loaded(&session, &session::Session::ImageLoaded);
        session.Connect(std::move(net));
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
        // Inputs 3 and 4 form one link group; the pages show what the device holds.
        session.Model().Links(Side::Input)[3] = 2;
        overview.RefreshFromModel();
        inputs.RefreshFromModel();
    }
    void TearDown() override {
        stack.removeWidget(&overview);
        stack.removeWidget(&inputs);
    }

    // The device changes a value at its front panel and says so.
    void ChangeAtTheDevice(sim::DeviceChange change) {
        QSignalSpy changed(&session, &session::Session::DeviceChanged);
        device.PushChange(change);
        ASSERT_TRUE(WaitUntil([&] { return changed.count() > 0; }));
    }
    int ModelGain(int input) {
        return model::ReadU16(session.Model().Input(input), model::in::kGain);
    }

    sim::VirtualDevice device;
    sim::SimServer server{device};
    session::Session session;
    panels::AppContext context{session};
    QStackedWidget stack;
    OverviewPage overview{context};
    InputChannelPage inputs{context};
};

TEST_F(DeviceChangeTest, TheOverviewOnShowTakesAGainAndAMuteForTheWholeLinkGroup) {
    stack.setCurrentWidget(&overview);
    ChangeAtTheDevice({5, 2, 33, 0});  // input 3's gain := 33
    EXPECT_EQ(overview.Strip(2)->FaderGain(), 33);
    EXPECT_EQ(overview.Strip(3)->FaderGain(), 33) << "the linked input shows it too";
    EXPECT_EQ(ModelGain(3), 33);

    ChangeAtTheDevice({3, 3, 0, 0});  // input 4 muted
    EXPECT_TRUE(overview.Strip(3)->Muted());
    EXPECT_TRUE(overview.Strip(2)->Muted());
}

TEST_F(DeviceChangeTest, OnlyThePageOnShowTakesTheChange) {
    stack.setCurrentWidget(&inputs);
    inputs.SelectInput(3);
    const int hiddenBefore = overview.Strip(2)->FaderGain();
    ChangeAtTheDevice({5, 2, 40, 0});
    EXPECT_EQ(inputs.Levels()->Fader()->GetInvertPos(), 40) << "input 4 follows linked input 3";
    EXPECT_EQ(ModelGain(3), 40);
    EXPECT_EQ(overview.Strip(2)->FaderGain(), hiddenBefore) << "the hidden overview waits";

    ChangeAtTheDevice({6, 2, 41, 0});  // an output's gain: not this page's side
    EXPECT_EQ(inputs.Levels()->Fader()->GetInvertPos(), 40);
}

}  // namespace
}  // namespace korvo::pages::testing
