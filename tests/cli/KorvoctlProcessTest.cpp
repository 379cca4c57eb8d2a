// The korvoctl program against the korvosim program, both started as processes on loopback.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include "support/EventLoop.h"

namespace korvo {
namespace {

using korvo::testing::WaitUntil;

struct ProgramResult {
    // Stays -1 when the program crashes or has to be killed, so it never equals a status that a
    // test expects.
    int status = -1;
    QString out;
    QString err;
};

// Where korvoctl's standard output goes.
enum class Output { Pipe, FullDisk, Closed };

// Starts korvoctl, runs the event loop until it ends and then collects its status and both
// streams. With FullDisk or Closed, standard output does not come back through the pipe, so out is
// empty and tests look at status and err.
ProgramResult RunKorvoctlProgram(const QStringList& args, Output output = Output::Pipe) {
    QProcess process;
    if (output == Output::FullDisk) {
        // On Linux every write to this device fails as if the disk were full.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    }
    if (output == Output::Closed) {
        // The shell closes descriptor 1 and then replaces itself with korvoctl, so the exit status
        // is that of korvoctl. The first word after the script becomes $0, the program path, and
        // the rest become its arguments.
        process.start(
            QStringLiteral("/bin/sh"),
            QStringList{"-c", R"(exec "$0" "$@" >&-)", QStringLiteral(KORVOCTL_PATH)} + args);
    } else {
        process.start(QStringLiteral(KORVOCTL_PATH), args);
    }
    ProgramResult result;
    // A command such as levels prints until interrupted. If it does not stop, this limit turns the
    // hang into a result with status -1 and empty texts.
    if (!WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        WaitUntil([&] { return process.state() == QProcess::NotRunning; });
        return result;
    }
    // The exit code has a meaning only after a normal exit.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// A korvosim serving TCP and discovery on one loopback address, ended when the test ends.
class KorvoctlProcessTest : public ::testing::Test {
protected:
    static constexpr const char* kAddress = "127.0.0.6";

    // Port 0 lets the system pick free ports, so the real ones are read from what the simulator
    // prints. KorvoctlRestartTest calls this a second time within one test, so it must work on a
    // simulator that has already been stopped.
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        sim.start(QStringLiteral(KORVOSIM_PATH),
                  QStringList{"--bind", kAddress, "--port", "0", "--discovery-port", "0"} +
                      ExtraSimArguments());
        ASSERT_TRUE(WaitUntil(
            [&] {
                // Output arrives in pieces and is gathered across calls. The wait also ends when
                // the simulator exits early; the check of the two matches below then fails and
                // shows what was printed.
                printed += QString::fromUtf8(sim.readAllStandardOutput());
                return printed.contains("discovery on udp") || sim.state() == QProcess::NotRunning;
            },
            10000))
            << printed.toStdString();
        const auto tcp = QRegularExpression(R"(listening on [0-9.]+:(\d+))").match(printed);
        const auto udp = QRegularExpression(R"(discovery on udp [0-9.]+:(\d+))").match(printed);
        ASSERT_TRUE(tcp.hasMatch() && udp.hasMatch()) << printed.toStdString();
        host = QStringLiteral("%1:%2").arg(QString::fromLatin1(kAddress), tcp.captured(1));
        discoveryPort = udp.captured(1);
    }

    // Called from SetUp, not from a constructor, so the override of a derived fixture is reached.
    virtual QStringList ExtraSimArguments() const { return {}; }

    void TearDown() override {
        sim.kill();
        sim.waitForFinished(5000);
    }

    QProcess sim;
    QString printed;
    QString host;
    QString discoveryPort;
};

TEST_F(KorvoctlProcessTest, DumpSetAndGetOverTcp) {
    const auto dump = RunKorvoctlProgram({"--host", host, "dump", "--json"});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    const QJsonObject image = QJsonDocument::fromJson(dump.out.toUtf8()).object();
    EXPECT_EQ(image["input.1.name"].toString(), "LECTERN");
    EXPECT_EQ(image["input.3.hpf.freq"].toInt(), 80);

    // The set and the get are separate processes with separate connections, so the value read back
    // must have been kept by the device.
    const auto set = RunKorvoctlProgram({"--host", host, "set", "input.3.hpf.freq=100"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    const auto get = RunKorvoctlProgram({"--host", host, "get", "--raw", "input.3.hpf.freq"});
    EXPECT_EQ(get.out, "input.3.hpf.freq=100\n");
}

TEST_F(KorvoctlProcessTest, TraceShowsTheWireOnStandardError) {
    const auto traced = RunKorvoctlProgram({"--trace", "--host", host, "get", "input.1.name"});
    ASSERT_EQ(traced.status, 0) << traced.err.toStdString();
    // The trace must leave standard output alone: it holds the one line a script would read, and
    // nothing else.
    EXPECT_EQ(traced.out, "input.1.name=LECTERN\n");
    EXPECT_TRUE(traced.err.contains(" TX 5A 5A 5A 00 00 A2 06"))
        << traced.err.left(400).toStdString();
    EXPECT_TRUE(traced.err.contains(" RX 5A 5A 5A 00 00 A6"));
}

TEST_F(KorvoctlProcessTest, DiscoverFindsTheSimulatorOnItsLoopbackAddress) {
    // The /32 narrows the search to the simulator's single address. Its discovery port was picked
    // at start, so it has to be passed along.
    const auto found =
        RunKorvoctlProgram({"discover", "--interface", QStringLiteral("%1/32").arg(kAddress),
                            "--discovery-port", discoveryPort, "--timeout", "0.5"});
    ASSERT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_EQ(found.out, QStringLiteral("%1\n").arg(kAddress));
}

TEST_F(KorvoctlProcessTest, UsageErrorsEndWithStatusTwo) {
    // A channel number outside the table is reported as an unknown key, not as a range error.
    const auto bad = RunKorvoctlProgram({"--host", host, "get", "input.99.gain"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "korvoctl: unknown key 'input.99.gain'\n");
    // Off a terminal an audible command needs --yes; nothing reaches the device without it.
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("room");
    const auto backup = RunKorvoctlProgram({"--host", host, "backup", folder});
    EXPECT_EQ(backup.status, 2);
    EXPECT_TRUE(backup.err.contains("add --yes")) << backup.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Output that never reaches its reader fails the command instead of exiting 0; a levels run,
// which prints until interrupted, stops.
TEST_F(KorvoctlProcessTest, OutputThatCannotBeWrittenFailsTheCommand) {
    QTemporaryDir scratch;
    const QString preset = scratch.filePath("room.qv");
    // The export has to come before the gain edit. The device then differs from the file, and diff
    // has a line to print; with nothing to print it would not touch the broken output and would
    // end with 0.
    ASSERT_EQ(RunKorvoctlProgram({"--host", host, "export", preset}).status, 0);
    ASSERT_EQ(RunKorvoctlProgram({"--host", host, "set", "input.1.gain=-6"}).status, 0);
    const QStringList device{"--host", host};
    const QStringList cases[] = {
        device + QStringList{"dump"},
        device + QStringList{"dump", "--json"},
        device + QStringList{"get", "input.1.gain"},
        device + QStringList{"diff", preset},
        device + QStringList{"levels"},
        {"preset", "show", preset},
        {"central-commands"},
    };
    // Seven commands run against each kind of broken output. The last two work without a device
    // and so take no host.
    for (const Output output : {Output::FullDisk, Output::Closed}) {
        for (const QStringList& args : cases) {
            const std::string what = args.join(' ').toStdString() +
                                     (output == Output::FullDisk ? " > /dev/full" : " >&-");
            const auto result = RunKorvoctlProgram(args, output);
            EXPECT_EQ(result.status, 1) << what << ": " << result.err.toStdString();
            // Only the start of the message is compared, because the reason in brackets differs
            // between a full disk and a closed descriptor.
            EXPECT_TRUE(result.err.contains("korvoctl: cannot write to standard output ("))
                << what << ": " << result.err.toStdString();
        }
    }
    // With nothing to print, a closed output does no harm.
    EXPECT_EQ(RunKorvoctlProgram(device + QStringList{"camera", "visca", "1", "up"}, Output::Closed)
                  .status,
              0);
}

// A device that reboots when the set's first write arrives, leaving it unanswered.
class KorvoctlRestartTest : public KorvoctlProcessTest {
protected:
    // Frames 1 and 2 are the reads of the connect; frame 3 is the first edit.
    QStringList ExtraSimArguments() const override {
        return {"--restart-after", "3", "--restart-pause", "200"};
    }
};

// The same edit is sent twice: once without --retry, where the lost answer must end in status 1,
// and once with it, where the command must reconnect, repeat the write and succeed.
TEST_F(KorvoctlRestartTest, RetryReconnectsAndPutsTheEditOnTheDeviceWithoutItTheCommandFails) {
    const auto lost = RunKorvoctlProgram({"--host", host, "set", "input.3.hpf.freq=100"});
    EXPECT_EQ(lost.status, 1) << lost.err.toStdString();
    EXPECT_TRUE(lost.err.contains("not applied")) << lost.err.toStdString();

    // The device rebooted once already; the next reboot is set up by a new device below.
    sim.kill();
    // QProcess does not start a second program while the first is still running, so the old
    // simulator must be gone before SetUp reuses the object.
    sim.waitForFinished(5000);
    // SetUp appends to this text. Left in place, the old lines would end its wait at once and
    // yield the ports of the stopped simulator.
    printed.clear();
    SetUp();
    const auto retried =
        RunKorvoctlProgram({"--retry", "3", "--host", host, "set", "input.3.hpf.freq=100"});
    ASSERT_EQ(retried.status, 0) << retried.err.toStdString();
    EXPECT_TRUE(retried.err.contains("reconnect attempt 1")) << retried.err.toStdString();
    const auto get = RunKorvoctlProgram({"--host", host, "get", "--raw", "input.3.hpf.freq"});
    EXPECT_EQ(get.out, "input.3.hpf.freq=100\n");
}

TEST(KorvosimOptions, OutOfRangeNumbersAreRefused) {
    korvo::testing::EnsureCoreApp();
    // The option comes first in each list, since the loop expects args[0] to appear in the error
    // text. Plain whole numbers are required, so 1e3 is refused too.
    const QStringList bad[] = {
        {"--port", "99999"}, {"--port", "-1"},  {"--discovery-port", "70000"},
        {"--drop", "0"},     {"--drop", "-1"},  {"--corrupt", "x"},
        {"--split", "0"},    {"--split", "1e3"}};
    for (const QStringList& args : bad) {
        QProcess sim;
        sim.start(QStringLiteral(KORVOSIM_PATH), args + QStringList{"--no-discovery"});
        // A simulator that accepted the value would keep running, and this wait would time out and
        // fail the test.
        ASSERT_TRUE(sim.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_EQ(sim.exitCode(), 2) << args.join(' ').toStdString();
        const QString err = QString::fromUtf8(sim.readAllStandardError());
        EXPECT_TRUE(err.contains(args[0])) << err.toStdString();
    }
}

}  // namespace
}  // namespace korvo
