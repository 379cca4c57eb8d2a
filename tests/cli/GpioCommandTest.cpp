// korvoctl gpio: export, import and show of ".gpio" files against the virtual processor.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "CliRun.h"
#include "files/GpioFile.h"
#include "model/Layout.h"
#include "protocol/Frame.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::cli {
namespace {

using files::GpioBlock;
namespace gpio = files::gpio;
using testing::Lines;

// Pin 1: input route, trigger page form 1, source 3 -> output 5, active. Pin 2: output level on
// output 2 at -20. Pin 3: input command 1A 2B 03. Pin 4: a direction the page has no option for.
// Pin 6: bytes that must travel unchanged.
GpioBlock PageFixture() {
    GpioBlock page{};
    auto pin1 = files::PinRecord(page, 0);
    pin1[gpio::kControlType] = gpio::kInRoute;
    pin1[gpio::kActive] = 1;
    pin1[gpio::kTriggerType] = 1;
    pin1[gpio::kChannelSel] = 0x24;
    auto pin2 = files::PinRecord(page, 1);
    pin2[gpio::kDirection] = gpio::kOutput;
    pin2[gpio::kControlType] = gpio::kOutLevel;
    pin2[gpio::kTriggerType] = 2;
    pin2[gpio::kChannelSel] = 0x11;
    pin2[gpio::kStepLevel] = 52;
    auto pin3 = files::PinRecord(page, 2);
    pin3[gpio::kControlType] = gpio::kInCommand;
    files::SetGpioCommandFromText(pin3, "1a2b3");
    files::PinRecord(page, 3)[gpio::kDirection] = 2;
    auto pin6 = files::PinRecord(page, 5);
    std::fill(pin6.begin() + gpio::kCommand, pin6.end(), std::uint8_t{0x5C});
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        files::PinRecord(page, pin)[gpio::kPinIndex] = static_cast<std::uint8_t>(pin);
    }
    return page;
}

class GpioCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
    }
    testing::CliResult Run(const QStringList& args) {
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(server.TcpPort())} + args);
    }
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    void WriteFile(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray PageFile() const {
        const GpioBlock page = PageFixture();
        return QByteArray(reinterpret_cast<const char*>(page.data()), gpio::kBlockSize);
    }
    GpioBlock DeviceGpio() const {
        GpioBlock block{};
        std::copy_n(device.Image().System().begin() + model::sys::kGpio, gpio::kBlockSize,
                    block.begin());
        return block;
    }

    QTemporaryDir dir;
    sim::VirtualDevice device;
    sim::SimServer server{device};
};

TEST_F(GpioCommandTest, ImportWritesRegister192InDeviceForm) {
    WriteFile(PathOf("room.gpio"), PageFile());
    const auto result = Run({"gpio", "import", PathOf("room.gpio")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const auto frames = device.ReceivedFrames(protocol::code::kWrite, protocol::sub::kRegister);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].head.item, 192);
    GpioBlock expected = PageFixture();
    files::PinRecord(expected, 0)[gpio::kTriggerType] = 3;  // input trigger m is sent as 2m + 1
    files::PinRecord(expected, 2)[gpio::kTriggerType] = 1;
    files::PinRecord(expected, 4)[gpio::kTriggerType] = 1;  // pin 4 (direction 2) keeps its byte
    files::PinRecord(expected, 5)[gpio::kTriggerType] = 1;
    EXPECT_TRUE(std::ranges::equal(frames[0].payload, expected));
    EXPECT_EQ(DeviceGpio(), expected);
}

TEST_F(GpioCommandTest, ShortFileIsRefusedBeforeConnecting) {
    WriteFile(PathOf("short.gpio"), PageFile().left(100));
    const auto result = Run({"gpio", "import", PathOf("short.gpio")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("Gpio File read Error")) << result.err.toStdString();
    EXPECT_TRUE(device.Received().empty());
    EXPECT_EQ(Run({"gpio", "import", PathOf("missing.gpio")}).status, 1);
    EXPECT_EQ(Run({"gpio", "import"}).status, 2);
    EXPECT_EQ(Run({"gpio", "copy", PathOf("x")}).status, 2);
}

TEST_F(GpioCommandTest, ExportWritesPageFormAndAppendsTheExtension) {
    GpioBlock deviceForm{};
    files::PinRecord(deviceForm, 1)[gpio::kTriggerType] = 3;  // input pin 2, device value 3
    files::PinRecord(deviceForm, 2)[gpio::kDirection] = gpio::kOutput;
    files::PinRecord(deviceForm, 2)[gpio::kTriggerType] = 3;  // output mode stays 3
    std::copy(deviceForm.begin(), deviceForm.end(),
              device.Image().System().begin() + model::sys::kGpio);
    const auto result = Run({"gpio", "export", PathOf("room")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), PathOf("room.gpio"));
    QFile file(PathOf("room.gpio"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 144);
    EXPECT_EQ(bytes[24 + gpio::kPinIndex], 1);
    EXPECT_EQ(bytes[24 + gpio::kTriggerType], 1);
    EXPECT_EQ(bytes[48 + gpio::kTriggerType], 3);
}

TEST_F(GpioCommandTest, ShowDescribesThePinsInTheChosenLanguage) {
    WriteFile(PathOf("room.gpio"), PageFile());
    const auto english = testing::RunCli({"gpio", "show", PathOf("room.gpio")});
    ASSERT_EQ(english.status, 0) << english.err.toStdString();
    const QStringList lines = Lines(english.out);
    const QStringList expectedStart{
        "Pin 1",
        "  Direction: Inputs",
        "  Control Type: Route",
        "  Active: ON",
        "  Trigger Type: Triggered by low level,Cancelled by high level",
        "  Inputs: Channel 3",
        "  Outputs: Channel 5",
        "Pin 2",
        "  Direction: Outputs",
        "  Trigger Type: Level",
        "  Active: OFF",
        "  Output type: Positive pulse",
        "  Channel: Outputs Channel 2",
        "  Level: -20",
        "Pin 3",
        "  Direction: Inputs",
        "  Control Type: Command",
        "  Active: OFF",
        "  Trigger Type: Low level trigger",
        "  Command: 1A 2B 03",
        "Pin 4",
        "  Direction: 2"};
    ASSERT_GE(lines.size(), expectedStart.size());
    EXPECT_EQ(lines.mid(0, expectedStart.size()), expectedStart);
    const auto chinese = testing::RunCli({"--lang", "zh", "gpio", "show", PathOf("room.gpio")});
    EXPECT_TRUE(chinese.out.contains(QStringLiteral("方向: 输入"))) << chinese.out.toStdString();
}

}  // namespace
}  // namespace korvo::cli
