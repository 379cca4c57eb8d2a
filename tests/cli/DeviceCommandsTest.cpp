// korvoctl run in-process against the virtual processor over loopback TCP.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "CliRun.h"
#include "model/ByteOrder.h"
#include "cli/KeyValue.h"
#include "protocol/Frame.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::cli {
namespace {

using testing::CliResult;
using testing::Lines;

// Runs korvoctl commands in-process against a simulated device on loopback TCP, then compares exit
// status and output with the frames the device recorded and the settings it now holds. Each test
// gets a fresh device with the demo image, but the commands inside one test share it, so later
// steps see what earlier ones changed. Tests clear the frame record when they count only what the
// next command sends. Faults are injected from a hook that runs just before the device handles a
// chosen frame.
class DeviceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        device.LoadDemoImage();
        // Port 0 lets the system pick a free port, which Run reads back through TcpPort. A failed
        // assertion here keeps the test body from running.
        ASSERT_TRUE(server.ListenTcp(QHostAddress::LocalHost, 0))
            << server.ErrorText().toStdString();
    }

    // tickMs: the send tick (short where a test sends many frames and is not about timing).
    CliResult Run(const QStringList& args, int tickMs = kDefaultTickMs) {
        // The host option goes in front, so args may begin with further global options such as
        // --timeout before the command name.
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(server.TcpPort())} + args,
            tickMs);
    }

    // Calls act once, when the device is about to handle the nth frame of this code and sub
    // (before it answers).
    void OnNthFrame(std::uint8_t code, std::uint8_t sub, int nth, std::function<void()> act) {
        // The count comes from the device's own record, so nth is relative to the last
        // ClearReceived. For nth = 5 the hook fires when four matching frames are recorded and the
        // fifth is in hand. The fired flag lives in the lambda, one per connection, and keeps a
        // repeated frame from running act again.
        QObject::connect(
            &server, &sim::SimServer::FrameHandled, &server,
            [this, code, sub, nth, act = std::move(act), fired = false](int handled) mutable {
                // Emitted before the device records the frame it handles.
                const auto seen = static_cast<int>(Received(code, sub).size());
                if (!fired && handled == code && seen == nth - 1) {
                    fired = true;
                    act();
                }
            });
    }

    std::vector<protocol::FrameView> Received(std::uint8_t code, std::uint8_t sub) const {
        return device.ReceivedFrames(code, sub);
    }

    // Codes of every frame the device received that is not a read (system block, image, meters).
    std::vector<int> Writes() const {
        std::vector<int> codes;
        for (const auto& bytes : device.Received()) {
            // A frame that does not decode is listed as -1 rather than skipped, so a test
            // expecting no writes also fails on garbled bytes.
            auto view = protocol::DecodeFrame(bytes);
            // 0xA2 is a read only with sub 6; with another sub it counts as a write.
            const bool read = view && ((view->head.code == 0xA2 && view->head.sub == 6) ||
                                       view->head.code == 0xA6 || view->head.code == 0xA9);
            if (!read) {
                codes.push_back(view ? view->head.code : -1);
            }
        }
        return codes;
    }

    // Declared before server, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the device outlives the server.
    sim::VirtualDevice device;
    sim::SimServer server{device};
};

TEST_F(DeviceCommandsTest, DumpShowsTheDeviceImage) {
    const auto dump = Run({"dump"});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    const QStringList lines = Lines(dump.out);
    // One line per known key. A name printed with a raw line break would also upset this count.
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
    // JSON carries the stored number, not the displayed one. Channel gain is stored as dB plus 36,
    // so 48 here is the 12 dB that plain output shows.
    EXPECT_EQ(object["input.1.gain"].toInt(), 48);
    EXPECT_EQ(object["input.3.eq.3.gain"].toInt(), 170);
}

// A name holding a line break must not start a line of plain output of its own.
TEST_F(DeviceCommandsTest, ControlCharactersInNamesCannotForgeLinesOfPlainOutput) {
    model::ParamModel& image = device.Image();
    image.SetChannelName(model::Side::Input, 0, "x\na.b=1");
    // A backslash in a name is doubled in plain output; otherwise a name containing the literal
    // text \x0A could not be told from an escaped line feed.
    image.SetChannelName(model::Side::Output, 1, "back\\sl");
    image.SetProgramName(0, "M\r\tX");
    image.SetProgramName(3, "A\nB");
    const QString forged = QStringLiteral("a.b=1");
    // All three argument lists include input.1.name and system.program.0.name, so the same checks
    // fit formatted, raw and selected output.
    for (const QStringList& args : {QStringList{"dump"}, QStringList{"dump", "--raw"},
                                    QStringList{"get", "input.1.name", "system.program.*"}}) {
        const auto result = Run(args);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        const QStringList lines = Lines(result.out);
        EXPECT_FALSE(lines.contains(forged)) << args.join(' ').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("input.1.name=x\\x0Aa.b=1")));
        EXPECT_TRUE(lines.contains(QStringLiteral("system.program.0.name=M\\x0D\\x09X")));
    }
    // Checked apart from the loop because the get command there does not ask for output names.
    EXPECT_TRUE(Lines(Run({"dump"}).out).contains(QStringLiteral("output.2.name=back\\\\sl")));
    // JSON keeps the names as they are.
    const QJsonObject json = QJsonDocument::fromJson(Run({"dump", "--json"}).out.toUtf8()).object();
    EXPECT_EQ(json["input.1.name"].toString(), QStringLiteral("x\na.b=1"));
    EXPECT_EQ(json["output.2.name"].toString(), QStringLiteral("back\\sl"));
    // recall prints the program's name by itself, a separate output path that needs the same
    // escaping. Only the final line feed in the expected text is a real one.
    const auto recalled = Run({"recall", "3"});
    ASSERT_EQ(recalled.status, 0) << recalled.err.toStdString();
    EXPECT_EQ(recalled.out, QStringLiteral("A\\x0AB\n"));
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
    // Shows that the commands did reach the device; without it, the empty write list below would
    // also pass if nothing had connected.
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
    // Channels are counted from 0 in frames and from 1 in keys, so input.3 is channel 2.
    EXPECT_EQ(pieces[0].head.channel, 2);
    EXPECT_EQ(pieces[0].head.item, 5);
    // The piece holds both filters, so editing the high-pass sends the current low-pass along with
    // it. Frequencies are little-endian: 0x20 0x4E is 0x4E20, or 20000.
    const std::vector<std::uint8_t> expected = {100,  0,    0, 1,
                                                0x20, 0x4E, 0, 0};  // 100 Hz LR 24, LP 20 kHz
    EXPECT_TRUE(std::ranges::equal(pieces[0].payload, expected));
    EXPECT_EQ(Writes().size(), 1u);
    // Run has returned by now, so finding the value here shows that korvoctl did not exit with the
    // edit still queued.
    EXPECT_EQ(model::ReadU16(device.Image().Input(2), 40), 100);  // answered before korvoctl ended
}

TEST_F(DeviceCommandsTest, SetHonoursTheCrossoverOrder) {
    // Outputs 3..6 of the demo room have a 16 kHz low-pass and a 100 Hz high-pass.
    const auto high = Run({"set", "output.3.hpf.freq=18000"});
    ASSERT_EQ(high.status, 0) << high.err.toStdString();
    // The high-pass may not pass the low-pass: 18000 is held to the 16000 already set there. The
    // output shows the value stored, not the one typed.
    EXPECT_EQ(high.out, "output.3.hpf.freq=16000\n");
    EXPECT_EQ(model::ReadU16(device.Image().Output(2), 24), 16000);
    // Uses output 4 because output 3's filters have just been moved. This is the opposite limit: a
    // low-pass of 50 is raised to the 100 Hz high-pass.
    const auto low = Run({"set", "output.4.lpf.freq=50"});
    EXPECT_EQ(low.out, "output.4.lpf.freq=100\n");
    EXPECT_EQ(model::ReadU16(device.Image().Output(3), 28), 100);
}

// The order of the keys matters: the join comes first, so the crosspoint edit on output 1 must
// also reach output 2, which the second key does not name.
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
    // The top bit is the route switch and the low seven bits are the level, so turning the route
    // on leaves the level at 0x0F.
    EXPECT_EQ(device.Image().Output(1)[115], 0x80 | 0x0F);
    // Link entries hold a channel counted from 0, so group 1 is stored as 0.
    EXPECT_EQ(device.Image().System()[model::sys::kOutputLinks + 1], 0);
}

TEST_F(DeviceCommandsTest, SystemKeysGoOutAsRegisters) {
    device.ClearReceived();
    ASSERT_EQ(Run({"set", "system.phantom.16=ON", "automix.input.5.priority=7"}).status, 0);
    const auto registers = Received(0xA1, 6);
    ASSERT_EQ(registers.size(), 2u);
    // System settings travel as register writes with sub 6, and item selects the register.
    // Per-channel registers also use the channel field, which is 4 for input 5.
    EXPECT_EQ(registers[0].head.item, 130);
    EXPECT_EQ(registers[1].head.item, 152);
    EXPECT_EQ(registers[1].head.channel, 4);
    // A new run connects and reads the device again, so these values come from the device and not
    // from the model that the set command edited.
    EXPECT_EQ(Run({"get", "system.phantom.16", "automix.input.5.priority"}).out,
              "system.phantom.16=ON\nautomix.input.5.priority=7\n");
}

TEST_F(DeviceCommandsTest, AValueTheDeviceStateRefusesLeavesNothingOnTheWire) {
    // Sets up the filter type that makes the later slope invalid. The record is cleared afterwards
    // so that this write is not counted against the refused command.
    ASSERT_EQ(Run({"set", "input.1.hpf.type=Bessel"}).status, 0);
    device.ClearReceived();
    // 48 dB exists for Linkwitz-Riley only: refused once the device's image is known, after
    // the gain was already applied to the model.
    const auto set = Run({"set", "input.1.gain=-3", "input.1.hpf.slope=48dB"});
    // Status 2 marks a request refused for its own values, as --strict does below; a device or
    // link failure ends with 1.
    EXPECT_EQ(set.status, 2);
    EXPECT_EQ(Lines(set.err).size(), 1);
    EXPECT_TRUE(set.err.contains("input.1.hpf.slope")) << set.err.toStdString();
    EXPECT_FALSE(device.Received().empty());  // it did connect
    EXPECT_EQ(Writes(), std::vector<int>{});
    // Still 12 dB (12 + 36). The valid first key would have stored 33, so one bad value holds back
    // the whole command.
    EXPECT_EQ(model::ReadU16(device.Image().Input(0), 10), 48);
}

TEST_F(DeviceCommandsTest, StoreAndRecallAProgram) {
    const auto store = Run({"store", "4", "Confrnc"});
    ASSERT_EQ(store.status, 0) << store.err.toStdString();
    EXPECT_EQ(store.out, "4 Confrnc\n");
    EXPECT_EQ(device.Image().ProgramName(4), "Confrnc");
    // The name frame carries the seven bytes and zeros: the padding space is not sent.
    const auto names = Received(0xA1, 5);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(
        std::vector<std::uint8_t>(names[0].payload.begin(), names[0].payload.end()),
        (std::vector<std::uint8_t>{'C', 'o', 'n', 'f', 'r', 'n', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Moves the live gain away from what program 4 has just stored, so the recall has something to
    // undo. -10 dB is stored as 26.
    ASSERT_EQ(Run({"set", "output.1.gain=-10"}).status, 0);
    EXPECT_EQ(model::ReadU16(device.Image().Output(0), 10), 26);

    const auto recall = Run({"recall", "4"});
    ASSERT_EQ(recall.status, 0) << recall.err.toStdString();
    EXPECT_EQ(recall.out, "Confrnc\n");
    // Back to the 12 dB held when the program was stored, read through a new connection.
    EXPECT_EQ(Run({"get", "output.1.gain"}).out, "output.1.gain=12\n");
    EXPECT_EQ(Run({"recall", "2"}).out, "Lecture\n");
}

TEST_F(DeviceCommandsTest, ExportThenImportRestoresTheSettings) {
    QTemporaryDir dir;
    const auto exported = Run({"export", dir.filePath("room")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // The path was given without an extension; the command adds .qv and prints the name it really
    // wrote.
    EXPECT_EQ(exported.out, dir.filePath("room.qv") + u'\n');
    EXPECT_EQ(QFileInfo(dir.filePath("room.qv")).size(), 4573);

    // Changes a name, a channel gain and a system value. Names travel in a frame of their own, so
    // the import has to restore more than the image block.
    ASSERT_EQ(Run({"set", "input.5.name=GUEST", "input.5.gain=-20", "automix.master=0"}).status, 0);
    EXPECT_EQ(device.Image().ChannelName(model::Side::Input, 4), "GUEST");
    device.ClearReceived();
    const auto imported = Run({"import", dir.filePath("room.qv")});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(device.Image().ChannelName(model::Side::Input, 4), "DELEG3");
    EXPECT_EQ(model::ReadU16(device.Image().Input(4), 10), 48);
    // The order is part of the check. The list is read before the next get, though that would add
    // only reads.
    EXPECT_EQ(Writes(), (std::vector<int>{0xA1, 0xA7}));  // the name frame, then the image write
    EXPECT_EQ(Run({"get", "automix.master"}).out, "automix.master=-72.0\n");
}

TEST_F(DeviceCommandsTest, ABadPresetIsRefusedBeforeConnecting) {
    QTemporaryDir dir;
    QFile file(dir.filePath("short.qv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes every hex digit after it: joined up, the 1
    // would become part of the escape. The length is given explicitly as five bytes.
    file.write(
        "\x04"
        "1.00",
        5);
    // Closing flushes the bytes to disk before the command opens the same path.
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
        // Two labels and 16 levels for each side make 34 words, which puts "out" at index 17,
        // after "in" and the input levels.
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

TEST_F(DeviceCommandsTest, ALockedPanelRefusesEditsProgramsAndFiles) {
    device.SetPanelLocked(true);
    device.ClearReceived();
    // A refusal in Chinese first, then the same one in English for recall and set: the text
    // follows --lang, not the command.
    const auto store = Run({"--lang", "zh", "store", "1", "X"});
    EXPECT_EQ(store.status, 1);
    EXPECT_EQ(store.err,
              QStringLiteral("korvoctl: 已锁定: 设备面板已锁定；请在设备上解锁后重试\n"));
    // The window's word, then what it means and what to do.
    const QString locked = QStringLiteral(
        "korvoctl: Locked: the device's panel is locked; unlock it at the device, then run the "
        "command again\n");
    EXPECT_EQ(Run({"recall", "1"}).err, locked);
    // One channel key and one system key, so both kinds of edit are covered. Nothing may be listed
    // on standard output, since neither was applied.
    const auto set = Run({"set", "input.1.gain=-3", "system.phantom.1=ON"});
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.err, locked);
    EXPECT_TRUE(set.out.isEmpty());
    EXPECT_EQ(Writes(), std::vector<int>{});
}

// The simulator still accepts the connection but does not answer, so it is the time-out that ends
// this command and not a refused connection.
TEST_F(DeviceCommandsTest, ASilentDeviceEndsInAFailureAfterTheTimeout) {
    device.SetSilent(true);
    const auto dump = Run({"--timeout", "0.3", "dump"});
    EXPECT_EQ(dump.status, 1);
    EXPECT_TRUE(dump.err.startsWith("korvoctl: Unable to Open NetWork")) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.isEmpty());
}

TEST_F(DeviceCommandsTest, DiscoveryFindsTheSimulatorOnALoopbackInterface) {
    // Port 0 again picks a free port, handed to the command through --discovery-port. A /32
    // interface leaves just one address to ask.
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
    // An interface this machine does not have is refused as a bad request with status 2, unlike a
    // search that gets no answer, which ends with 1.
    EXPECT_EQ(outside.status, 2);
    EXPECT_TRUE(outside.out.isEmpty());
}

// The device recalls a program at the wall panel while set still has edits to send: the device's
// image is read again and the unsent edits are gone, so set fails and says which keys were
// applied.
TEST_F(DeviceCommandsTest, AProgramChangeDuringASetListsTheKeysNotApplied) {
    // One gain per input gives 16 separate pieces, enough for the program change to fall in the
    // middle.
    QStringList keys;
    for (int i = 1; i <= model::kChannels; ++i) {
        keys << QStringLiteral("input.%1.gain=1").arg(i);
    }
    device.ClearReceived();
    // The notification overtakes the device's answer to the fifth piece, and so answers it.
    OnNthFrame(0xA1, 1, 5, [this] { server.SendUnsolicited({1, 0, 0, 0}); });
    const auto set = Run(QStringList{"set"} + keys, 10);
    EXPECT_EQ(set.status, 1);
    EXPECT_TRUE(set.out.isEmpty());
    EXPECT_EQ(Lines(set.err),
              (QStringList{"korvoctl: set did not complete: the device changed its program during "
                           "the command",
                           "korvoctl: applied: input.1.gain input.2.gain input.3.gain "
                           "input.4.gain input.5.gain",
                           "korvoctl: not confirmed: -",
                           "korvoctl: not applied: input.6.gain input.7.gain input.8.gain "
                           "input.9.gain input.10.gain input.11.gain input.12.gain input.13.gain "
                           "input.14.gain input.15.gain input.16.gain"}));
    EXPECT_EQ(Received(0xA1, 1).size(), 5u);  // nothing more went out after the change
    // 1 dB is stored as 37. Input 5 has it and input 6 does not, which matches the split between
    // applied and not applied.
    EXPECT_EQ(model::ReadU16(device.Image().Input(4), 10), 37);
    EXPECT_NE(model::ReadU16(device.Image().Input(5), 10), 37);
}

// Far more frames than fit in the time-out: it bounds each reply, not the command.
TEST_F(DeviceCommandsTest, ALongSetFinishesWhateverItsLengthWithAShortTimeout) {
    // Every key is a different band of a different channel, so no edit can replace or merge with
    // another: 10 bands on 16 inputs and 4 outputs make 200 pieces.
    QStringList keys;
    for (int band = 1; band <= model::kEqBands; ++band) {
        for (int i = 1; i <= model::kChannels; ++i) {
            keys << QStringLiteral("input.%1.eq.%2.gain=4.5").arg(i).arg(band);
        }
        for (int o = 1; o <= 4; ++o) {
            keys << QStringLiteral("output.%1.eq.%2.gain=4.5").arg(o).arg(band);
        }
    }
    device.ClearReceived();
    const auto set = Run(QStringList{"--timeout", "0.5", "set"} + keys, 10);
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    // Input pieces carry sub 1 and output pieces sub 4. An exact total shows that none was dropped
    // or sent twice.
    EXPECT_EQ(Received(0xA1, 1).size() + Received(0xA1, 4).size(), 200u);
    EXPECT_EQ(Lines(set.out).size(), 200);
}

// A device that falls silent mid-command, and one that goes away: the command fails with the
// link's own reason and names what the device took, what went out unanswered and what never went.
TEST_F(DeviceCommandsTest, ALostReplyOrLinkListsWhatWasApplied) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* reason;
    } cases[] = {
        {"silent", [this] { device.SetSilent(true); }, "no reply within 0.3 s"},
        {"gone",
         [this] {
             // Silence comes first so that the third piece gets no answer. The drop waits for the
             // next turn of the event loop, so the connection is not closed from inside the
             // server's own frame handling.
             device.SetSilent(true);
             QTimer::singleShot(0, &server, [this] { server.DropClients(); });
         },
         "closed"},
    };
    // c must stay a reference: its address minus the start of the array gives the case index used
    // for the gain below.
    for (const Case& c : cases) {
        // Undoes the previous case. The record has to be empty as well, because the hook counts
        // frames from it.
        device.SetSilent(false);
        device.ClearReceived();
        OnNthFrame(0xA1, 1, 3, c.fault);
        QStringList args = {"--timeout", "0.3", "set"};
        for (int i = 1; i <= 4; ++i) {  // values no earlier case left on the device
            // The first case sends a gain of 2 and the second a gain of 3.
            args << QStringLiteral("input.%1.gain=%2").arg(i).arg(&c - cases + 2);
        }
        const auto set = Run(args, 10);
        EXPECT_EQ(set.status, 1) << c.name;
        const QStringList lines = Lines(set.err);
        ASSERT_EQ(lines.size(), 4) << c.name << ": " << set.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("korvoctl: set did not complete: ")) << c.name;
        EXPECT_TRUE(lines[0].contains(c.reason)) << c.name << ": " << lines[0].toStdString();
        // The fault hits the third piece, so the first two were acknowledged, the third went out
        // without an answer, and the fourth was never sent. The third is reported apart because
        // korvoctl cannot know whether the device took it.
        EXPECT_EQ(lines[1], "korvoctl: applied: input.1.gain input.2.gain") << c.name;
        EXPECT_EQ(lines[2], "korvoctl: not confirmed: input.3.gain") << c.name;
        EXPECT_EQ(lines[3], "korvoctl: not applied: input.4.gain") << c.name;
        // Removes this case's hook so that it does not stay connected beside the one the next case
        // adds.
        QObject::disconnect(&server, &sim::SimServer::FrameHandled, nullptr, nullptr);
    }
}

// The name frame of a store is answered, the store frame is not: the new name now stands over
// the old contents, and korvoctl must not call that a store.
TEST_F(DeviceCommandsTest, AStoreWhoseProgramFrameIsLostDidNotComplete) {
    // A copy taken before the command, so it still holds the old contents when compared at the
    // end.
    const auto before = device.Program(4).outputs[0];
    // The name frame goes first and is answered normally; the device falls silent only when the
    // store frame arrives.
    OnNthFrame(0xA5, 0, 1, [this] { device.SetSilent(true); });
    const auto store = Run({"--timeout", "0.3", "store", "4", "Confrnc"});
    EXPECT_EQ(store.status, 1);
    EXPECT_TRUE(store.out.isEmpty());
    EXPECT_EQ(Lines(store.err),
              (QStringList{"korvoctl: store did not complete: no reply within 0.3 s",
                           "korvoctl: applied: system.program.4.name",
                           "korvoctl: not confirmed: settings of program 4",
                           "korvoctl: not applied: -"}));
    EXPECT_EQ(device.Image().ProgramName(4), "Confrnc");
    EXPECT_EQ(device.Program(4).outputs[0], before);
}

TEST_F(DeviceCommandsTest, ValuesStoredDifferentlyAreNamedAndRefusedWhenStrict) {
    const QStringList edits = {"set", "input.1.gain=1.7", "input.1.hpf.freq=5000",
                               "input.1.lpf.freq=1000", "input.1.delay=5ms"};
    device.ClearReceived();
    const auto strict = Run(QStringList{"--strict"} + edits);
    EXPECT_EQ(strict.status, 2);
    // Strict mode stops at the first value that would change, so the low-pass, which would change
    // too, is not mentioned.
    EXPECT_EQ(strict.err, "korvoctl: input.1.gain=1.7 would be stored as 1 (--strict)\n");
    EXPECT_EQ(Writes(), std::vector<int>{});

    const auto set = Run(edits);
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    // A gain of 1.7 becomes 1, and the low-pass is raised to the 5000 Hz high-pass set just before
    // it. The delay gives no warning: 5ms is only another way of writing the stored value.
    EXPECT_EQ(Lines(set.err), (QStringList{"korvoctl: warning: input.1.gain=1.7 is stored as 1",
                                           "korvoctl: warning: input.1.lpf.freq=1000 is stored "
                                           "as 5000"}));
    EXPECT_EQ(model::ReadU16(device.Image().Input(0), 10), 37);
}

TEST_F(DeviceCommandsTest, LinkGroupsShowWhatTheDeviceReports) {
    ASSERT_EQ(Run({"set", "link.input.5=6"}).status, 0);
    // A channel can join a group with a higher number than its own, and the group keeps that
    // number: input 5 reports 6, not the lowest member.
    EXPECT_EQ(Run({"get", "link.input.5", "link.input.6"}).out, "link.input.5=6\nlink.input.6=6\n");
}

TEST_F(DeviceCommandsTest, ExportWritesThroughLinksKeepsModesAndRefusesOtherTargets) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.qv");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(real).open(QIODevice::WriteOnly);
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(real, dir.filePath("link.qv")));
    const auto exported = Run({"export", dir.filePath("link.qv")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // Still a link after the export, so the data went through to its target; replacing the path
    // with a new file would have left real.qv empty. The target also keeps its owner-only
    // permissions.
    EXPECT_TRUE(QFileInfo(dir.filePath("link.qv")).isSymLink());
    EXPECT_EQ(QFileInfo(real).size(), 4573);
    EXPECT_EQ(
        std::filesystem::status(real.toStdString()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const QString locked = dir.filePath("locked.qv");
    QFile(locked).open(QIODevice::WriteOnly);
    QFile::setPermissions(locked, QFile::ReadOwner);
    // The successful export above did connect, so its frames must go before the check that the
    // refused ones did not.
    device.ClearReceived();
    const std::pair<QString, QString> refused[] = {
        {locked, "MusicFile Write Error: " + locked + ": the file is read-only"},
        {"/dev/full", "MusicFile Write Error: /dev/full: not a regular file"},
    };
    for (const auto& [path, message] : refused) {
        const auto result = Run({"export", path});
        EXPECT_EQ(result.status, 1) << path.toStdString();
        EXPECT_EQ(result.err, "korvoctl: " + message + "\n");
    }
    EXPECT_EQ(QFileInfo(locked).size(), 0);
    // The special file is refused under the name given, and no .qv file is created next to it.
    EXPECT_FALSE(QFileInfo::exists("/dev/full.qv"));
    EXPECT_TRUE(device.Received().empty());  // refused before connecting
}

TEST(DeviceCommandsUnreachable, DiscoveryWithoutAnAnswerFailsAndNamesWhatItAsked) {
    korvo::testing::EnsureCoreApp();
    const auto found = testing::RunCli(
        {"discover", "--interface", "127.0.0.5/32", "--discovery-port", "9", "--timeout", "0.2"});
    EXPECT_EQ(found.status, 1);
    EXPECT_TRUE(found.out.isEmpty());
    // The message names the interface and the address it asked, so the user can see where the
    // search went. A /32 gives just that one address.
    EXPECT_EQ(found.err, "korvoctl: no device answered (asked: 127.0.0.5/32 -> 127.0.0.5)\n");
}

TEST(DeviceCommandsUnreachable, AClosedPortFailsWithTheNetworkText) {
    korvo::testing::EnsureCoreApp();
    // Borrows a free port from the system and then closes it, so the command meets a port where
    // nothing is listening. The application object has to exist before this socket, ahead of the
    // call inside RunCli.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const auto english = testing::RunCli({"--host", host, "get", "input.1.gain"});
    EXPECT_EQ(english.status, 1);
    // Only the start is compared, because the reason for the failure follows it. The whole message
    // must still fit on one line.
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
