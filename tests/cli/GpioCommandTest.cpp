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
// output 2 at -20. Pin 3: input command 1A 2B 03. Pin 4: output mute of input 7. Pin 6: a command
// of sixteen bytes that must travel unchanged.
GpioBlock PageFixture() {
    // The braces zero the whole block, so pin 5 and the bytes not set below stay 0. A direction of
    // 0 means an input, and an input pin with trigger 0 still changes on import.
    GpioBlock page{};
    auto pin1 = files::PinRecord(page, 0);
    pin1[gpio::kControlType] = gpio::kInRoute;
    pin1[gpio::kActive] = 1;
    pin1[gpio::kTriggerType] = 1;
    // Two zero-based channels share this byte. The high four bits hold the source and the low four
    // the output, so 0x24 gives source 2 + 1 = 3 and output 4 + 1 = 5.
    pin1[gpio::kChannelSel] = 0x24;
    auto pin2 = files::PinRecord(page, 1);
    pin2[gpio::kDirection] = gpio::kOutput;
    pin2[gpio::kControlType] = gpio::kOutLevel;
    pin2[gpio::kTriggerType] = 2;
    pin2[gpio::kChannelSel] = 0x11;
    // Levels are stored as 0..72 and shown 72 lower: 52 - 72 = -20.
    pin2[gpio::kStepLevel] = 52;
    auto pin3 = files::PinRecord(page, 2);
    pin3[gpio::kControlType] = gpio::kInCommand;
    // The text has an odd number of digits, so the last one makes a byte of its own: 1A, 2B, 03.
    files::SetGpioCommandFromText(pin3, "1a2b3");
    auto pin4 = files::PinRecord(page, 3);
    pin4[gpio::kDirection] = gpio::kOutput;
    pin4[gpio::kControlType] = gpio::kOutMute;
    pin4[gpio::kChannelSel] = 0x06;
    auto pin6 = files::PinRecord(page, 5);
    pin6[gpio::kControlType] = gpio::kInCommand;
    // For a command pin this byte is the length, so sixteen is accepted here although the same
    // byte on pin 5, which is no command pin, is limited to 12.
    pin6[gpio::kSceneOrCount] = gpio::kCommandBytes;
    std::fill(pin6.begin() + gpio::kCommand, pin6.end(), std::uint8_t{0x5C});
    // Import numbers the pins itself, so the fixture needs the same indexes for a comparison of
    // whole blocks to hold.
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        files::PinRecord(page, pin)[gpio::kPinIndex] = static_cast<std::uint8_t>(pin);
    }
    return page;
}

// Runs korvoctl against a virtual device: Run reaches it through the TCP server, while DeviceGpio
// reads the device's image directly, so a test can compare what was sent with what was stored.
class GpioCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        // Port 0 lets the system pick a free port. Run asks the server for the number, so it can
        // only be used once this call has succeeded.
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0));
    }
    testing::CliResult Run(const QStringList& args) {
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(server.TcpPort())} + args);
    }
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    // A failed assertion here leaves only this helper, not the calling test. The file is closed,
    // and so flushed, when it goes out of scope, before korvoctl reads it.
    void WriteFile(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray PageFile() const {
        const GpioBlock page = PageFixture();
        // This QByteArray constructor copies the bytes, so the result outlives the local page.
        return QByteArray(reinterpret_cast<const char*>(page.data()), gpio::kBlockSize);
    }
    GpioBlock DeviceGpio() const {
        GpioBlock block{};
        std::copy_n(device.Image().System().begin() + model::sys::kGpio, gpio::kBlockSize,
                    block.begin());
        return block;
    }

    QTemporaryDir dir;
    // The server is built from the device, so the device has to be declared first. Members are
    // destroyed in reverse order, which ends the server before the device.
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
    // Only the trigger byte of input pins differs between the two forms. Pin 1 goes from 1 to 2 *
    // 1 + 1 = 3, pins 3, 5 and 6 from 0 to 1. Output pins 2 and 4 keep 2 and 0.
    GpioBlock expected = PageFixture();
    files::PinRecord(expected, 0)[gpio::kTriggerType] = 3;  // input trigger m is sent as 2m + 1
    files::PinRecord(expected, 2)[gpio::kTriggerType] = 1;
    files::PinRecord(expected, 4)[gpio::kTriggerType] = 1;  // output pin 4 keeps its mode 0
    files::PinRecord(expected, 5)[gpio::kTriggerType] = 1;
    EXPECT_TRUE(std::ranges::equal(frames[0].payload, expected));
    EXPECT_EQ(DeviceGpio(), expected);
}

// A file that cannot be read, or holds what no pin can be, is refused naming the file and why,
// before anything is sent.
TEST_F(GpioCommandTest, AFileThatIsNoGpioFileIsRefusedBeforeConnecting) {
    QByteArray level = PageFile();
    level[gpio::kRecordSize + gpio::kStepLevel] = 73;  // pin 2, output level
    QByteArray scene(gpio::kBlockSize, '\0');
    // The rest of the block is 0, which is valid, so this byte is the single cause: 13 is one
    // above the limit.
    scene[4 * gpio::kRecordSize + gpio::kSceneOrCount] = 13;
    WriteFile(PathOf("ones.gpio"), QByteArray(gpio::kBlockSize, '\xFF'));
    WriteFile(PathOf("level.gpio"), level);
    WriteFile(PathOf("scene.gpio"), scene);
    WriteFile(PathOf("short.gpio"), PageFile().left(100));
    // The message names one field even when many are wrong: a block of 0xFF stops at pin 1's
    // direction. The /proc file is text starting with "Name:", whose second byte, 'a' = 97, falls
    // on the direction. Such files report a size of 0, so the reader must go by the bytes it gets.
    const std::pair<QString, const char*> cases[] = {
        {PathOf("ones.gpio"), "pin 1: direction is 255 (allowed: 0..1)"},
        {PathOf("level.gpio"), "pin 2: step or level is 73 (allowed: 0..72)"},
        {PathOf("scene.gpio"), "pin 5: scene or byte count is 13 (allowed: 0..12)"},
        {QStringLiteral("/proc/self/status"), "pin 1: direction is 97 (allowed: 0..1)"},
        {PathOf("short.gpio"), "too short (100 bytes)"},
        {PathOf("missing.gpio"), "cannot open (No such file or directory)"},
        {dir.path(), "not a regular file"},
    };
    for (const auto& [path, cause] : cases) {
        for (const char* command : {"import", "show"}) {
            const auto result = Run({"gpio", command, path});
            EXPECT_EQ(result.status, 1) << command << " " << path.toStdString();
            EXPECT_EQ(result.err, QStringLiteral("korvoctl: Gpio File read Error: %1: %2\n")
                                      .arg(path, QString::fromLatin1(cause)));
            EXPECT_TRUE(result.out.isEmpty());
        }
    }
    // The server is listening throughout, so zero connections shows that the file was judged
    // before korvoctl tried to reach the device.
    EXPECT_TRUE(device.Received().empty());
    EXPECT_EQ(server.ConnectionCount(), 0);
    // Status 2 is for a wrong command line, here a missing path and an unknown action; a refused
    // file gives 1.
    EXPECT_EQ(Run({"gpio", "import"}).status, 2);
    EXPECT_EQ(Run({"gpio", "copy", PathOf("x")}).status, 2);
}

TEST_F(GpioCommandTest, ImportGivesEveryPinItsOwnIndex) {
    QByteArray bytes = PageFile();
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        // 0x33 is 51, which is no pin's index. Import accepts the file and replaces the value
        // instead of refusing it.
        bytes[pin * gpio::kRecordSize + gpio::kPinIndex] = static_cast<char>(0x33);
    }
    WriteFile(PathOf("indexes.gpio"), bytes);
    const auto result = Run({"gpio", "import", PathOf("indexes.gpio")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const auto frames = device.ReceivedFrames(protocol::code::kWrite, protocol::sub::kRegister);
    ASSERT_EQ(frames.size(), 1u);
    for (int pin = 0; pin < gpio::kPins; ++pin) {
        EXPECT_EQ(
            frames[0].payload[static_cast<std::size_t>(pin * gpio::kRecordSize + gpio::kPinIndex)],
            pin);
    }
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
    // Six records of 24 bytes make 144, so pin 2 starts at 24 and pin 3 at 48.
    ASSERT_EQ(bytes.size(), 144);
    // The device's record held index 0, so this 1 was filled in by the export.
    EXPECT_EQ(bytes[24 + gpio::kPinIndex], 1);
    // For an input the export undoes the device form: (3 - 1) / 2 = 1.
    EXPECT_EQ(bytes[24 + gpio::kTriggerType], 1);
    EXPECT_EQ(bytes[48 + gpio::kTriggerType], 3);
}

TEST_F(GpioCommandTest, ShowDescribesThePinsInTheChosenLanguage) {
    WriteFile(PathOf("room.gpio"), PageFile());
    // No host is given: show works from the file alone.
    const auto english = testing::RunCli({"gpio", "show", PathOf("room.gpio")});
    ASSERT_EQ(english.status, 0) << english.err.toStdString();
    const QStringList lines = Lines(english.out);
    // Inputs and outputs use the label "Trigger Type" differently. For an input it describes the
    // trigger byte; for an output it names the control type, and the trigger byte appears under
    // "Output type".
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
        "  Direction: Outputs",
        "  Trigger Type: Mute",
        "  Active: OFF",
        "  Output type: Output low level",
        "  Channel: Inputs Channel 7"};
    // Only the start of the listing is compared; the lines for pins 5 and 6 follow it. The size
    // check makes a short listing fail here first.
    ASSERT_GE(lines.size(), expectedStart.size());
    EXPECT_EQ(lines.mid(0, expectedStart.size()), expectedStart);
    const auto chinese = testing::RunCli({"--lang", "zh", "gpio", "show", PathOf("room.gpio")});
    EXPECT_TRUE(chinese.out.contains(QStringLiteral("方向: 输入"))) << chinese.out.toStdString();
}

}  // namespace
}  // namespace korvo::cli
