// korvoctl camera: the bytes it prints, the commands it refuses and the frame the device receives.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "protocol/Frame.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::cli {
namespace {

using testing::RunCli;

TEST(CameraCommandTest, PrintShowsTheCommandBytesWithoutADevice) {
    struct Case {
        QStringList args;
        const char* bytes;
    };
    // The rows also fix how values are encoded. Presets go out one higher than asked (1 as 02, 64
    // as 41), and pelco-p address 1 goes out as 00. The pelco-d checksum is the sum of the bytes
    // after FF: 01 + 08 + 14 + 14 = 31. The pelco-p one is the XOR of all bytes before it, here
    // 0E. Protocol names match in either case, and --speed takes a space or an equals sign.
    const Case cases[] = {
        {{"pelco-d", "1", "up"}, "FF 01 00 08 14 14 31"},  // speed 20 unless told
        {{"visca", "7", "recall", "--preset", "64"}, "87 01 04 3F 02 41 FF"},
        {{"PELCO-P", "1", "store", "--preset", "1"}, "A0 00 00 03 00 02 AF 0E"},
        {{"samsung", "64", "down-right", "--speed=63"}, "A0 40 01 00 12 3F 3F 00 FF AF 2F"},
        {{"visca", "2", "focus-stop"}, "82 01 04 08 00 FF"},
        {{"pelco-d", "3", "zoom-stop"}, "FF 03 00 00 00 00 03"},
    };
    for (const Case& c : cases) {
        const auto result = RunCli(QStringList{"camera"} + c.args + QStringList{"--print"});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        // The whole output is compared, so nothing but the bytes and one newline may reach
        // standard output.
        EXPECT_EQ(result.out, QString::fromLatin1(c.bytes) + u'\n')
            << c.args.join(' ').toStdString();
    }
}

TEST(CameraCommandTest, RefusesWhatTheProtocolCannotCarry) {
    // Several rows sit just past a limit: visca address 8 where 7 is accepted above, address 65,
    // speed 64 for pelco-d but already 21 for visca, and presets 0 and 65.
    const QStringList cases[] = {
        {"pelco-d", "1", "focus-stop"},
        {"samsung", "1", "focus-stop"},
        {"visca", "8", "up"},
        {"pelco-p", "0", "up"},
        {"pelco-d", "65", "up"},
        {"visca", "1", "up", "--speed", "21"},
        {"pelco-d", "1", "up", "--speed", "64"},
        {"visca", "1", "store", "--preset", "65"},
        {"visca", "1", "store", "--preset", "0"},
        {"sony", "1", "up"},
        {"visca", "1", "jump"},
        {"visca", "1"},
        {"visca", "x", "up"},
        {"visca", "1", "up", "extra"},
        // A preset command names its preset; a move has none.
        {"pelco-p", "1", "store"},
        {"visca", "1", "clear"},
        {"samsung", "1", "recall"},
        {"visca", "1", "up", "--preset", "3"},
        {"pelco-d", "1", "stop", "--preset", "1"},
    };
    for (const QStringList& args : cases) {
        const auto result = RunCli(QStringList{"camera"} + args + QStringList{"--print"});
        // Status 2 marks a command line that was refused. The message goes to standard error, and
        // standard output stays empty so that a caller reading it gets no partial command.
        EXPECT_EQ(result.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty());
    }
}

class CameraDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
    }
    testing::CliResult Run(const QStringList& args) {
        // Port 0 in SetUp lets the system choose a free port, so the address is only known once
        // the server listens.
        return RunCli(QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(server.TcpPort())} +
                      args);
    }
    sim::VirtualDevice device;
    // Refers to device, which must therefore stay declared before it.
    sim::SimServer server{device};
};

TEST_F(CameraDeviceTest, SendsOneKindTwoFrameAndWaitsForTheAnswer) {
    const auto result = Run({"camera", "pelco-d", "1", "up"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const auto frames = device.ReceivedFrames(protocol::code::kWrite, protocol::sub::kRaw);
    // Stops the test here when the count is wrong, since the lines below read frames[0].
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head.item, 2);
    const std::vector<std::uint8_t> expected{0xFF, 0x01, 0x00, 0x08, 0x14, 0x14, 0x31};
    EXPECT_TRUE(std::ranges::equal(frames[0].payload, expected));
}

// Both mistakes can be seen from the arguments alone, so the refusal is expected before any
// connection is made; the connection count is checked as well as the frames.
TEST_F(CameraDeviceTest, AStoreWithoutItsPresetSendsNothing) {
    const auto refused = Run({"camera", "visca", "1", "store"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "korvoctl: store needs --preset P (1..64)\n");
    const auto move = Run({"camera", "visca", "1", "left", "--preset", "4"});
    EXPECT_EQ(move.status, 2);
    EXPECT_EQ(move.err, "korvoctl: --preset goes with recall, store and clear, not with 'left'\n");
    EXPECT_TRUE(device.Received().empty());
    EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(CameraDeviceTest, LockedPanelSendsNothing) {
    device.SetPanelLocked(true);
    const auto result = Run({"camera", "visca", "1", "up"});
    // Status 1 rather than 2: the command line is valid, and it is the state of the device that
    // stops it.
    EXPECT_EQ(result.status, 1);
    // Only raw writes are ruled out, because other frames may be exchanged before the command is
    // given up.
    EXPECT_TRUE(device.ReceivedFrames(protocol::code::kWrite, protocol::sub::kRaw).empty());
}

}  // namespace
}  // namespace korvo::cli
