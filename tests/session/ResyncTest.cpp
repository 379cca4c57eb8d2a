// The work a lost link leaves behind: kept for the device it was made against across outages, the
// operator's latest value per byte, conflicts with changes the device made meanwhile shown and
// chosen, sent byte by byte over the device's image, never offered to another device.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <memory>

#include "links/LinkUrl.h"
#include "model/ByteOrder.h"
#include "session/Session.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo {
namespace {

using korvo::testing::Spin;
using korvo::testing::WaitUntil;
using model::Side;
using session::Session;
using session::UnsentEdit;

class ResyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        device.LoadDemoImage();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
        session.SetTickInterval(5);
        session.SetReconnectDelays(150, 150);
        session.SetAutoReconnect(true);
        url.host = QStringLiteral("127.0.0.1");
        url.port = server.TcpPort();
        QSignalSpy loaded(&session, &Session::ImageLoaded);
        session.Connect(url);
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
    }

    // Cuts the link; returns once the session saw it and is not connected (the next attempt is
    // 150 ms away).
    void Lose() {
        QSignalSpy failed(&session, &Session::LinkFailed);
        server.DropClients();
        ASSERT_TRUE(WaitUntil([&] { return failed.count() > 0; }));
        ASSERT_FALSE(session.IsConnected());
    }
    // Waits for the link to be back with its image read again; true when work was offered.
    bool Back() {
        QSignalSpy resynced(&session, &Session::Resynced);
        QSignalSpy offered(&session, &Session::UnsentEditsFound);
        EXPECT_TRUE(WaitUntil([&] { return resynced.count() > 0; }, 10000));
        Spin(20);
        return offered.count() > 0;
    }
    const UnsentEdit* Listed(Side side, int channel, int piece) const {
        const auto& list = session.UnsentEditList();
        const auto it = std::ranges::find_if(list, [&](const UnsentEdit& e) {
            return e.kind == UnsentEdit::Kind::Piece && e.side == side && e.channel == channel &&
                   e.piece == piece;
        });
        return it == list.end() ? nullptr : &*it;
    }
    model::ParamModel& Model() { return session.Model(); }
    bool DeviceSettled() {
        return WaitUntil([&] {
            for (const Side side : {Side::Input, Side::Output}) {
                for (int ch = 0; ch < model::kChannels; ++ch) {
                    if (!std::ranges::equal(Model().Live(side, ch), Model().Shadow(side, ch))) {
                        return false;
                    }
                }
            }
            return Model().Registers().FirstMarked() == 0;
        });
    }

    sim::VirtualDevice device;
    sim::SimServer server{device};
    links::LinkUrl url;
    Session session;
};

constexpr int kLevelPiece = model::in::kGain / model::kPieceSize;

// Mute while the link is down, the device then silent at the first attempt (which fails), unmute
// in the second stretch: the latest value wins and nothing mutes the output.
TEST_F(ResyncTest, TheLatestValueOfEveryByteWinsAcrossTwoLosses) {
    Lose();
    device.SetSilent(true);
    Model().Output(2)[model::out::kOn] = 0;
    model::WriteU16(Model().Output(3), model::out::kGain, 20);
    QSignalSpy attempts(&session, &Session::Reconnecting);
    ASSERT_TRUE(WaitUntil([&] { return attempts.count() >= 1; }, 10000));  // one that failed
    Model().Output(2)[model::out::kOn] = 1;
    model::WriteU16(Model().Output(3), model::out::kGain, 22);
    device.SetSilent(false);
    ASSERT_TRUE(Back());
    EXPECT_EQ(Listed(Side::Output, 2, kLevelPiece), nullptr) << "the device holds the unmute";
    const UnsentEdit* gain = Listed(Side::Output, 3, kLevelPiece);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(model::ReadU16(gain->bytes, model::out::kGain % model::kPieceSize), 22);
    session.SendUnsentEditsAgain();
    ASSERT_TRUE(DeviceSettled());
    EXPECT_EQ(device.Image().Output(2)[model::out::kOn], 1);
    EXPECT_EQ(model::ReadU16(device.Image().Output(3), model::out::kGain), 22);
}

// A wall-panel mute during the outage shares its piece with the operator's gain: only the gain
// goes back, so the mute stays. Where the wall panel changed the very byte the operator edited,
// both values are listed and the operator's choice decides.
TEST_F(ResyncTest, OnlyTheOperatorsBytesGoAndConflictsAreChosen) {
    Lose();
    model::WriteU16(Model().Input(0), model::in::kGain, 40);
    model::WriteU16(Model().Input(1), model::in::kGain, 30);
    model::WriteU16(Model().Input(2), model::in::kGain, 31);
    device.Image().Input(0)[model::in::kOn] = 0;                // muted at the wall panel
    model::WriteU16(device.Image().Input(1), model::in::kGain, 20);  // and two gains turned
    model::WriteU16(device.Image().Input(2), model::in::kGain, 21);
    ASSERT_TRUE(Back());
    const UnsentEdit* first = Listed(Side::Input, 0, kLevelPiece);
    const UnsentEdit* second = Listed(Side::Input, 1, kLevelPiece);
    const UnsentEdit* third = Listed(Side::Input, 2, kLevelPiece);
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(first->conflict);
    EXPECT_TRUE(second->conflict);
    EXPECT_EQ(second->deviceBytes[model::in::kGain % model::kPieceSize], 20);
    EXPECT_EQ(second->bytes[model::in::kGain % model::kPieceSize], 30);

    std::vector<UnsentEdit> chosen = session.UnsentEditList();
    for (UnsentEdit& edit : chosen) {
        edit.useDevice = edit.kind == UnsentEdit::Kind::Piece && edit.channel == 1;  // keep 20
    }
    session.SendUnsentEditsAgain(chosen);
    ASSERT_TRUE(DeviceSettled());
    EXPECT_EQ(model::ReadU16(device.Image().Input(0), model::in::kGain), 40);
    EXPECT_EQ(device.Image().Input(0)[model::in::kOn], 0) << "the wall panel's mute was undone";
    EXPECT_EQ(model::ReadU16(device.Image().Input(1), model::in::kGain), 20);
    EXPECT_EQ(model::ReadU16(device.Image().Input(2), model::in::kGain), 31);
}

// A program recalled at the device during the outage: only the bytes the operator changed go
// into it, none of the old program's neighbours.
TEST_F(ResyncTest, AfterAProgramChangeOnlyTheEditedBytesGoIntoTheNewProgram) {
    const auto recalledDelay = device.Program(5).outputs[4][model::out::kDelay];
    Lose();
    Model().Output(4)[model::out::kDelay + 1] ^= 0x01;  // one byte of a piece
    sim::StoredProgram program = device.Program(5);
    device.Image().Output(4) = program.outputs[4];  // the device recalls program 5
    ASSERT_TRUE(Back());
    session.SendUnsentEditsAgain();
    ASSERT_TRUE(DeviceSettled());
    EXPECT_EQ(device.Image().Output(4)[model::out::kDelay], recalledDelay);
}

// The work is kept for the device it was made against: another device connected next is not
// offered it; the first one, back again, is.
TEST_F(ResyncTest, AnotherDeviceIsNotOfferedTheWork) {
    Lose();
    model::WriteU16(Model().Input(5), model::in::kGain, 44);
    session.Disconnect();
    sim::VirtualDevice other;
    other.LoadFactoryImage();
    sim::SimServer otherServer(other);
    ASSERT_TRUE(otherServer.ListenTcp(QHostAddress::LocalHost, 0));
    links::LinkUrl otherUrl = url;
    otherUrl.port = otherServer.TcpPort();
    QSignalSpy offered(&session, &Session::UnsentEditsFound);
    QSignalSpy loaded(&session, &Session::ImageLoaded);
    session.Connect(otherUrl);
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
    Spin(50);
    EXPECT_EQ(offered.count(), 0);
    EXPECT_NE(model::ReadU16(other.Image().Input(5), model::in::kGain), 44);

    model::WriteU16(Model().Input(5), model::in::kGain, 44);  // so the first device is owed it
    session.Disconnect();
    loaded.clear();
    session.Connect(url);
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }));
    Spin(50);
    ASSERT_EQ(offered.count(), 1);
    EXPECT_NE(Listed(Side::Input, 5, kLevelPiece), nullptr);
}

// Edits on linked inputs: the partner took the edit from the page, trusting the device to copy
// it; the device never saw it, so the partner has its own entry and gets its own piece.
TEST_F(ResyncTest, LinkedChannelsGetTheirOwnEntries) {
    for (int ch : {0, 1}) {
        Model().Links(Side::Input)[static_cast<std::size_t>(ch)] = 0;
    }
    device.SetSilent(true);  // the edit goes out unanswered
    Model().Input(0)[model::in::kDelay] = 66;
    Model().CopyInputPieceToLinked(0, model::in::kDelay / model::kPieceSize);
    Spin(50);
    device.SetSilent(false);
    Lose();
    ASSERT_TRUE(Back());
    const int piece = model::in::kDelay / model::kPieceSize;
    EXPECT_NE(Listed(Side::Input, 0, piece), nullptr);
    EXPECT_NE(Listed(Side::Input, 1, piece), nullptr);
    for (int ch : {0, 1}) {
        Model().Links(Side::Input)[static_cast<std::size_t>(ch)] = ch;  // as the window resets them
    }
    session.SendUnsentEditsAgain();
    ASSERT_TRUE(DeviceSettled());
    EXPECT_EQ(device.Image().Input(0)[model::in::kDelay], 66);
    EXPECT_EQ(device.Image().Input(1)[model::in::kDelay], 66);
}

// A store cut off by the loss is named, and goes again with the name it was given.
TEST_F(ResyncTest, AStoreCutOffByTheLossIsNamedAndGoesAgain) {
    device.SetSilent(true);
    Model().SetProgramName(6, "Panel  ");
    ASSERT_TRUE(session.StartProgramTransfer(0xA5, 6));
    Spin(50);
    device.SetSilent(false);
    Lose();
    ASSERT_TRUE(Back());
    const auto& list = session.UnsentEditList();
    ASSERT_TRUE(std::ranges::any_of(list, [](const UnsentEdit& e) {
        return e.kind == UnsentEdit::Kind::Store && e.program == 6;
    }));
    device.ClearReceived();
    session.SendUnsentEditsAgain();
    ASSERT_TRUE(WaitUntil([&] { return !device.ReceivedFrames(0xA5, 0).empty(); }));
    EXPECT_EQ(device.Image().ProgramName(6).substr(0, 5), "Panel");
}

// A device that stays silent behind a link that opens (a serial adapter whose device is off):
// each attempt that gets no answer counts as a failed attempt, with no "connected" in between
// and one failure message for the whole outage.
TEST(ResyncSerialTest, ASilentDeviceBehindAnOpenLinkCountsAsAFailedAttempt) {
    korvo::testing::EnsureCoreApp();
    sim::VirtualDevice device;
    device.LoadDemoImage();
    sim::SimServer server(device);
    ASSERT_TRUE(server.OpenPty()) << server.ErrorText().toStdString();
    auto real = std::make_shared<QElapsedTimer>();
    real->start();
    Session session(nullptr, [real] { return real->elapsed() * 200; });
    session.SetTickInterval(2);
    session.SetReconnectDelays(20, 20);
    session.SetAutoReconnect(true);
    links::LinkUrl url;
    url.scheme = links::LinkScheme::Serial;
    url.serialPort = server.SerialPath();
    QSignalSpy loaded(&session, &Session::ImageLoaded);
    session.Connect(url);
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() > 0; }, 10000));

    QSignalSpy failed(&session, &Session::LinkFailed);
    QSignalSpy attempts(&session, &Session::Reconnecting);
    QSignalSpy connected(&session, &Session::Connected);
    QSignalSpy resynced(&session, &Session::Resynced);
    device.SetSilent(true);
    ASSERT_TRUE(WaitUntil([&] { return attempts.count() >= 3; }, 30000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(resynced.count(), 0);
    EXPECT_EQ(attempts.last().at(0).toInt(), attempts.count());  // the count goes on
    device.SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return resynced.count() > 0; }, 30000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(session.IsReconnecting());
}

}  // namespace
}  // namespace korvo
