// korvoctl run in-process against the virtual processor over loopback TCP.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>

#include "CliRun.h"
#include "cli/KeyTable.h"
#include "model/ByteOrder.h"
#include "protocol/Frame.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::cli {
namespace {

using testing::CliResult;
using testing::Lines;

class DeviceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        device.LoadDemoImage();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0))
            << server.ErrorText().toStdString();
    }

    CliResult Run(const QStringList& args) {
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(server.TcpPort())} + args);
    }

    std::vector<protocol::FrameView> Received(std::uint8_t code, std::uint8_t sub) const {
        return device.ReceivedFrames(code, sub);
    }

    // Codes of every frame the device received that is not a read (system block, image, meters).
    std::vector<int> Writes() const {
        std::vector<int> codes;
        for (const auto& bytes : device.Received()) {
            auto view = protocol::DecodeFrame(bytes);
            const bool read = view && ((view->head.code == 0xA2 && view->head.sub == 6) ||
                                       view->head.code == 0xA6 || view->head.code == 0xA9);
            if (!read) {
                codes.push_back(view ? view->head.code : -1);
            }
        }
        return codes;
    }

    sim::VirtualDevice device;
    sim::SimServer server{device};
};

TEST_F(DeviceCommandsTest, DumpShowsTheDeviceImage) {
    const auto dump = Run({"dump"});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    const QStringList lines = Lines(dump.out);
    EXPECT_EQ(lines.size(), static_cast<qsizetype>(AllKeys().size()));
    for (const char* line :
         {"input.1.name=LECTERN", "output.12.name=HEARING", "input.1.hpf.freq=80",
          "input.1.hpf.slope=24dB", "input.1.comp.ratio=1:3", "output.7.delay=5.000",
          "output.1.mix.17.route=ON", "automix.input.1.mode=AUTO", "system.program.1.name=Meeting",
          "link.input.3=3"}) {
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    }
    const auto json = Run({"dump", "--json"});
    ASSERT_EQ(json.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(object.size(), static_cast<qsizetype>(AllKeys().size()));
    EXPECT_EQ(object["input.1.name"].toString(), "LECTERN");
    EXPECT_EQ(object["input.1.gain"].toInt(), 48);
    EXPECT_EQ(object["input.3.eq.3.gain"].toInt(), 170);
}

TEST_F(DeviceCommandsTest, ReadOnlyCommandsPutOnlyReadsOnTheWire) {
    QTemporaryDir dir;
    const QList<QStringList> commands = {
        {"dump"}, {"get", "input.*"}, {"levels", "--count", "2"}, {"export", dir.filePath("room")}};
    for (const QStringList& command : commands) {
        const auto result = Run(command);
        EXPECT_EQ(result.status, 0)
            << command.join(' ').toStdString() << ": " << result.err.toStdString();
    }
    EXPECT_FALSE(device.Received().empty());
    EXPECT_EQ(Writes(), std::vector<int>{});
}

TEST_F(DeviceCommandsTest, SetSendsTheEditedPieceOnceAndWaitsForTheAnswer) {
    device.ClearReceived();
    const auto set = Run({"set", "input.3.hpf.freq=100"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, "input.3.hpf.freq=100\n");
    const auto pieces = Received(0xA1, 1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].head.channel, 2);
    EXPECT_EQ(pieces[0].head.item, 5);
    const std::vector<std::uint8_t> expected = {100,  0,    0, 1,
                                                0x20, 0x4E, 0, 0};  // 100 Hz LR 24, LP 20 kHz
    EXPECT_TRUE(std::ranges::equal(pieces[0].payload, expected));
    EXPECT_EQ(Writes().size(), 1u);
    EXPECT_EQ(model::ReadU16(device.Image().Input(2), 40), 100);  // answered before korvoctl ended
}

TEST_F(DeviceCommandsTest, SetHonoursTheCrossoverOrder) {
    // Outputs 3..6 of the demo room have a 16 kHz low-pass and a 100 Hz high-pass.
    const auto high = Run({"set", "output.3.hpf.freq=18000"});
    ASSERT_EQ(high.status, 0) << high.err.toStdString();
    EXPECT_EQ(high.out, "output.3.hpf.freq=16000\n");
    EXPECT_EQ(model::ReadU16(device.Image().Output(2), 24), 16000);
    const auto low = Run({"set", "output.4.lpf.freq=50"});
    EXPECT_EQ(low.out, "output.4.lpf.freq=100\n");
    EXPECT_EQ(model::ReadU16(device.Image().Output(3), 28), 100);
}

TEST_F(DeviceCommandsTest, JoiningALinkGroupThenEditingReachesEveryMember) {
    device.ClearReceived();
    const auto set = Run({"set", "link.output.2=1", "output.1.mix.4.route=ON"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, "link.output.2=1\noutput.1.mix.4.route=ON\n");
    // Output 2 is written whole as it joins, the output groups go out as register 64, and then
    // each linked output sends its crosspoint piece itself.
    const auto whole = Received(0xA3, 4);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].head.channel, 1);
    const auto registers = Received(0xA1, 6);
    ASSERT_EQ(registers.size(), 1u);
    EXPECT_EQ(registers[0].head.item, 64);
    const auto pieces = Received(0xA1, 4);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].head.channel, 0);
    EXPECT_EQ(pieces[1].head.channel, 1);
    EXPECT_EQ(pieces[1].head.item, 14);
    EXPECT_EQ(device.Image().Output(1)[115], 0x80 | 0x0F);
    EXPECT_EQ(device.Image().System()[model::sys::kOutputLinks + 1], 0);
}

TEST_F(DeviceCommandsTest, SystemKeysGoOutAsRegisters) {
    device.ClearReceived();
    ASSERT_EQ(Run({"set", "system.phantom.16=ON", "automix.input.5.priority=7"}).status, 0);
    const auto registers = Received(0xA1, 6);
    ASSERT_EQ(registers.size(), 2u);
    EXPECT_EQ(registers[0].head.item, 130);
    EXPECT_EQ(registers[1].head.item, 152);
    EXPECT_EQ(registers[1].head.channel, 4);
    EXPECT_EQ(Run({"get", "system.phantom.16", "automix.input.5.priority"}).out,
              "system.phantom.16=ON\nautomix.input.5.priority=7\n");
}

TEST_F(DeviceCommandsTest, AValueTheDeviceStateRefusesLeavesNothingOnTheWire) {
    ASSERT_EQ(Run({"set", "input.1.hpf.type=Bessel"}).status, 0);
    device.ClearReceived();
    // 48 dB exists for Linkwitz-Riley only: refused once the device's image is known, after
    // the gain was already applied to the model.
    const auto set = Run({"set", "input.1.gain=-3", "input.1.hpf.slope=48dB"});
    EXPECT_EQ(set.status, 2);
    EXPECT_EQ(Lines(set.err).size(), 1);
    EXPECT_TRUE(set.err.contains("input.1.hpf.slope")) << set.err.toStdString();
    EXPECT_FALSE(device.Received().empty());  // it did connect
    EXPECT_EQ(Writes(), std::vector<int>{});
    EXPECT_EQ(model::ReadU16(device.Image().Input(0), 10), 48);
}

TEST_F(DeviceCommandsTest, StoreAndRecallAProgram) {
    const auto store = Run({"store", "4", "Confrnc"});
    ASSERT_EQ(store.status, 0) << store.err.toStdString();
    EXPECT_EQ(store.out, "4 Confrnc\n");
    EXPECT_EQ(device.Image().ProgramName(4), "Confrnc");
    ASSERT_EQ(Run({"set", "output.1.gain=-10"}).status, 0);
    EXPECT_EQ(model::ReadU16(device.Image().Output(0), 10), 26);

    const auto recall = Run({"recall", "4"});
    ASSERT_EQ(recall.status, 0) << recall.err.toStdString();
    EXPECT_EQ(recall.out, "Confrnc\n");
    EXPECT_EQ(Run({"get", "output.1.gain"}).out, "output.1.gain=12\n");
    EXPECT_EQ(Run({"recall", "2"}).out, "Lecture\n");
}

TEST_F(DeviceCommandsTest, ExportThenImportRestoresTheSettings) {
    QTemporaryDir dir;
    const auto exported = Run({"export", dir.filePath("room")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, dir.filePath("room.qv") + u'\n');
    EXPECT_EQ(QFileInfo(dir.filePath("room.qv")).size(), 4573);

    ASSERT_EQ(Run({"set", "input.5.name=GUEST", "input.5.gain=-20", "automix.master=0"}).status, 0);
    EXPECT_EQ(device.Image().ChannelName(model::Side::Input, 4), "GUEST");
    device.ClearReceived();
    const auto imported = Run({"import", dir.filePath("room.qv")});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(device.Image().ChannelName(model::Side::Input, 4), "DELEG3");
    EXPECT_EQ(model::ReadU16(device.Image().Input(4), 10), 48);
    EXPECT_EQ(Writes(), (std::vector<int>{0xA1, 0xA7}));  // the name frame, then the image write
    EXPECT_EQ(Run({"get", "automix.master"}).out, "automix.master=-72.0\n");
}

TEST_F(DeviceCommandsTest, ABadPresetIsRefusedBeforeConnecting) {
    QTemporaryDir dir;
    QFile file(dir.filePath("short.qv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "\x04"
        "1.00",
        5);
    file.close();
    device.ClearReceived();
    const auto imported = Run({"import", file.fileName()});
    EXPECT_EQ(imported.status, 1);
    EXPECT_TRUE(imported.err.contains("MusicFile read Error")) << imported.err.toStdString();
    EXPECT_TRUE(device.Received().empty());
}

TEST_F(DeviceCommandsTest, LevelsPrintEachMeterReport) {
    const auto levels = Run({"levels", "--count", "3"});
    ASSERT_EQ(levels.status, 0) << levels.err.toStdString();
    const QStringList lines = Lines(levels.out);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(words.size(), 34) << line.toStdString();
        EXPECT_EQ(words[0], "in");
        EXPECT_EQ(words[17], "out");
    }
    const auto json = Run({"levels", "--count", "1", "--json"});
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(object["inputs"].toArray().size(), 16);
    EXPECT_EQ(object["outputs"].toArray().size(), 16);
    EXPECT_GE(object["inputs"].toArray()[0].toInt(), 64);  // the lectern talks
}

TEST_F(DeviceCommandsTest, ALockedPanelRefusesProgramsAndFiles) {
    device.SetPanelLocked(true);
    device.ClearReceived();
    const auto store = Run({"--lang", "zh", "store", "1", "X"});
    EXPECT_EQ(store.status, 1);
    EXPECT_EQ(store.err, QStringLiteral("korvoctl: 已锁定\n"));
    EXPECT_EQ(Run({"recall", "1"}).err, "korvoctl: Locked\n");
    EXPECT_EQ(Writes(), std::vector<int>{});
}

TEST_F(DeviceCommandsTest, ASilentDeviceEndsInAFailureAfterTheTimeout) {
    device.SetSilent(true);
    const auto dump = Run({"--timeout", "0.3", "dump"});
    EXPECT_EQ(dump.status, 1);
    EXPECT_TRUE(dump.err.startsWith("korvoctl: Unable to Open NetWork")) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.isEmpty());
}

TEST_F(DeviceCommandsTest, DiscoveryFindsTheSimulatorOnALoopbackInterface) {
    ASSERT_TRUE(server.ListenDiscovery(QHostAddress("127.0.0.4"), 0))
        << server.ErrorText().toStdString();
    const auto found =
        testing::RunCli({"discover", "--interface", "127.0.0.4/32", "--discovery-port",
                         QString::number(server.DiscoveryPort()), "--timeout", "0.3"});
    ASSERT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_EQ(found.out, "127.0.0.4\n");
    const auto outside =
        testing::RunCli({"discover", "--interface", "203.0.113.7/24", "--discovery-port",
                         QString::number(server.DiscoveryPort())});
    EXPECT_EQ(outside.status, 2);
    EXPECT_TRUE(outside.out.isEmpty());
}

TEST(DeviceCommandsUnreachable, AClosedPortFailsWithTheNetworkText) {
    korvo::testing::EnsureCoreApp();
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const auto english = testing::RunCli({"--host", host, "get", "input.1.gain"});
    EXPECT_EQ(english.status, 1);
    EXPECT_TRUE(english.err.startsWith("korvoctl: Unable to Open NetWork"))
        << english.err.toStdString();
    EXPECT_EQ(Lines(english.err).size(), 1);
    const auto chinese = testing::RunCli({"--lang", "zh", "--host", host, "dump"});
    EXPECT_EQ(chinese.status, 1);
    EXPECT_TRUE(chinese.err.startsWith(QStringLiteral("korvoctl: 不能打开网络")))
        << chinese.err.toStdString();
}

}  // namespace
}  // namespace korvo::cli
