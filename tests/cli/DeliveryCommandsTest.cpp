// korvoctl against a device that refuses, loses replies, drops the link or reboots: success only
// for what the device acknowledged, and --retry as one budget for the whole command.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "CliRun.h"
#include "model/ByteOrder.h"
#include "protocol/Frame.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::cli {
namespace {

using testing::CliResult;

class DeliveryCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        device.LoadDemoImage();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(folder.isValid());
    }
    CliResult Run(const QStringList& args, int tickMs = 10) {
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(server.TcpPort())} + args,
            tickMs);
    }
    // Calls act once, as the device is about to handle the nth frame of this code.
    void OnNthFrame(std::uint8_t code, int nth, std::function<void()> act) {
        QObject::connect(&server, &sim::SimServer::FrameHandled, &server,
                         [code, nth, act = std::move(act), seen = 0](int handled) mutable {
                             if (handled == code && ++seen == nth) {
                                 act();
                             }
                         });
    }
    std::size_t Received(std::uint8_t code, std::uint8_t sub) const {
        return device.ReceivedFrames(code, sub).size();
    }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    sim::VirtualDevice device;
    sim::SimServer server{device};
    QTemporaryDir folder;
};

// Every command that asks the device to take something fails when the device refuses it, says so
// in the language asked for, and never reads as success.
TEST_F(DeliveryCommandsTest, ARefusalFailsEveryCommandInItsLanguage) {
    ASSERT_EQ(Run({"export", Path("room.qv")}).status, 0);
    ASSERT_EQ(Run({"gpio", "export", Path("room.gpio")}).status, 0);
    struct Case {
        const char* name;
        QStringList args;
        std::uint8_t refused;
        int nth;  // which frame of that code (the connect reads one image first)
    };
    const Case cases[] = {
        {"set", {"set", "input.1.gain=2"}, 0xA1, 1},
        {"store", {"store", "4", "Lecture"}, 0xA5, 1},
        {"store name", {"store", "4", "Lecture"}, 0xA1, 1},
        {"recall", {"recall", "3"}, 0xA6, 2},
        {"import", {"import", Path("room.qv")}, 0xA7, 1},
        {"camera", {"camera", "visca", "1", "up"}, 0xA1, 1},
        {"gpio import", {"gpio", "import", Path("room.gpio")}, 0xA1, 1},
    };
    for (const Case& c : cases) {
        for (const char* lang : {"en", "zh"}) {
            QObject::disconnect(&server, &sim::SimServer::FrameHandled, nullptr, nullptr);
            OnNthFrame(c.refused, c.nth, [this, code = c.refused] { device.RefuseNext(code); });
            const CliResult result = Run(QStringList{"--lang", QString::fromLatin1(lang)} + c.args);
            EXPECT_EQ(result.status, 1) << c.name << " " << lang << ": " << result.err.toStdString();
            const QString refused = lang == QStringLiteral("en") ? QStringLiteral("the device refused it")
                                                                 : QStringLiteral("设备拒绝了命令");
            EXPECT_TRUE(result.err.contains(refused)) << c.name << " " << lang << ": "
                                                      << result.err.toStdString();
        }
    }
}

// A store whose name was refused goes no further: the device never stores.
TEST_F(DeliveryCommandsTest, ARefusedNameStopsItsStore) {
    const auto before = device.Program(4).inputs;
    OnNthFrame(0xA1, 1, [this] { device.RefuseNext(0xA1); });
    const CliResult store = Run({"store", "4", "Lecture"});
    EXPECT_EQ(store.status, 1);
    EXPECT_EQ(Received(0xA5, 0), 0u);
    EXPECT_EQ(device.Program(4).inputs, before);
}

// A device that closes every connection: --retry 2 opens at most three connections in all, and
// the command fails in the end.
TEST_F(DeliveryCommandsTest, RetryIsOneBudgetForTheWholeCommand) {
    QTcpServer closer;
    ASSERT_TRUE(closer.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&closer, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = closer.nextPendingConnection()) {
            ++connections;
            socket->close();
            socket->deleteLater();
        }
    });
    const CliResult result = testing::RunCli(
        {"--host", QStringLiteral("127.0.0.1:%1").arg(closer.serverPort()), "--retry", "2",
         "--timeout", "1", "dump"},
        10);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(connections, 3);
}

// The link drops just before the device takes the store: with --retry the store goes again once
// the link is back, and the command succeeds with the program stored.
TEST_F(DeliveryCommandsTest, AStoreSurvivesALostConnectionWithRetry) {
    OnNthFrame(0xA5, 1, [this] {
        device.SetSilent(true);  // this store is lost with the link
        QTimer::singleShot(0, &server, [this] {
            server.DropClients();
            device.SetSilent(false);
        });
    });
    device.Image().Input(2)[model::in::kDelay] = 55;  // what program 4 must hold
    const CliResult store = Run({"--retry", "1", "store", "4", "Lecture"});
    ASSERT_EQ(store.status, 0) << store.err.toStdString();
    EXPECT_EQ(Received(0xA5, 0), 2u);
    EXPECT_EQ(device.Program(4).inputs[2][model::in::kDelay], 55);
    EXPECT_EQ(device.Image().ProgramName(4).substr(0, 7), "Lecture");
}

// A value the device acknowledged and then lost to a reboot with other settings is checked when
// the link is back and sent again.
TEST_F(DeliveryCommandsTest, AValueLostToARebootIsSentAgain) {
    OnNthFrame(0xA1, 2, [this] {
        // The first key was taken; the device reboots to other settings before the second.
        model::WriteU16(device.Image().Input(0), model::in::kGain, 20);
        server.Restart(100);
    });
    const CliResult set = Run({"--retry", "2", "set", "input.1.gain=3", "input.5.gain=4"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(model::ReadU16(device.Image().Input(0), model::in::kGain), 39);
    EXPECT_EQ(model::ReadU16(device.Image().Input(4), model::in::kGain), 40);
}

// The link is lost while korvoctl opens it (the image read is cut off) and comes back before the
// set begins: the set's values still go out and are answered, never taken as held because the
// model shows them.
TEST_F(DeliveryCommandsTest, ALinkLostWhileOpeningDoesNotPassTheSetOffAsHeld) {
    OnNthFrame(0xA6, 1, [this] {
        device.SetSilent(true);  // this image read is lost with the link
        QTimer::singleShot(0, &server, [this] {
            server.DropClients();
            device.SetSilent(false);
        });
    });
    const CliResult set = Run({"--retry", "2", "set", "--raw", "input.13.comp.attack=4",
                               "output.13.mix.5.level=99"},
                              100);  // the real tick: the image ends the wait before anything else
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(device.Image().Input(12)[model::in::kCompAttack], 4);
    EXPECT_EQ(device.Image().Output(12)[model::out::kCrosspoints + 4] & 0x7F, 99);
}

// A set that joins a link group and edits the group: the device reboots with every channel alone
// just as the group's register write arrives. When the link is back the join goes again (it was
// never held, so it is never listed applied), and the edit of the group reaches the partner
// through the device's own copy.
TEST_F(DeliveryCommandsTest, AGroupJoinLostToARebootIsJoinedAgain) {
    OnNthFrame(0xA1, 1, [this] {
        for (int ch = 0; ch < model::kChannels; ++ch) {  // a reboot puts every channel alone
            device.Image().System()[static_cast<std::size_t>(model::sys::kInputLinks + ch)] =
                static_cast<std::uint8_t>(ch);
        }
        server.Restart(100);
    });
    const CliResult set =
        Run({"--retry", "2", "--timeout", "5", "set", "link.input.3=1", "input.1.hpf.freq=120"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(device.Image().System()[model::sys::kInputLinks + 2], 0) << "input 3 is not in group 1";
    EXPECT_EQ(model::ReadU16(device.Image().Input(0), model::in::kHighPass), 120);
    EXPECT_EQ(model::ReadU16(device.Image().Input(2), model::in::kHighPass), 120);
}

// A device that loses every third reply over TCP: the lost frames go again, so a five-key set
// ends well and every value is on the device.
TEST_F(DeliveryCommandsTest, AFiveKeySetWinsOverEveryThirdReplyLost) {
    for (const bool corrupt : {false, true}) {
        sim::DeliveryFaults faults;
        (corrupt ? faults.corruptEvery : faults.dropEvery) = 3;
        server.SetFaults(faults);
        QStringList keys{"set"};
        for (int i = 1; i <= 5; ++i) {
            keys << QStringLiteral("input.%1.gain=%2").arg(i).arg(corrupt ? 5 : 6);
        }
        const CliResult set = Run(keys, 100);  // the real tick and waits
        ASSERT_EQ(set.status, 0) << corrupt << ": " << set.err.toStdString();
        for (int ch = 0; ch < 5; ++ch) {
            EXPECT_EQ(model::ReadU16(device.Image().Input(ch), model::in::kGain), corrupt ? 41 : 42);
        }
    }
}

}  // namespace
}  // namespace korvo::cli
