// The korvoctl program stopped by SIGINT or SIGTERM in the middle of a backup or a restore, against
// a virtual processor served from this test on loopback: it ends with a report, and a backup puts
// the room's live settings back first.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <csignal>
#include <functional>

#include "CliRun.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "model/ParamModel.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"
#include "support/EventLoop.h"

namespace korvo::cli {
namespace {

using korvo::testing::WaitUntil;

// The longest one run of the program may take, in milliseconds; Run kills the process after that.
constexpr int kProgramLimitMs = 60000;

// The server is built on a reference to the device, so the device has to stay declared first:
// members are built in this order and destroyed in reverse.
struct Room {
    sim::VirtualDevice device;
    sim::SimServer server{device};
};

// The defaults describe a failed run, so a result that was never filled in cannot pass for a
// success.
struct ProgramResult {
    // False when a signal ended the process. A program that catches the signal, reports and then
    // exits with status 1 gives true here.
    bool exitedNormally = false;
    int status = -1;
    QString err;
};

// Only these four parts decide equality. A setting kept elsewhere in a program has to be added
// here, or the tests will not notice when it changes.
bool SameSettings(const sim::StoredProgram& a, const sim::StoredProgram& b) {
    return a.inputs == b.inputs && a.outputs == b.outputs && a.autoMix == b.autoMix &&
           a.sysExtra == b.sysExtra;
}

// Collects the live image in the shape of a stored program, so that SameSettings can compare live
// settings with each other just as it compares programs.
sim::StoredProgram LiveOf(const sim::VirtualDevice& device) {
    sim::StoredProgram live;
    for (int ch = 0; ch < model::kChannels; ++ch) {
        live.inputs[static_cast<std::size_t>(ch)] = device.Image().Input(ch);
        live.outputs[static_cast<std::size_t>(ch)] = device.Image().Output(ch);
    }
    live.sysExtra = device.Image().SysExtra();
    // The autoMix bytes are cut out of the system block from offset 144, so that block must hold
    // at least 144 + autoMix.size() bytes.
    std::copy_n(device.Image().System().begin() + 144, live.autoMix.size(), live.autoMix.begin());
    return live;
}

class BackupSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        ASSERT_TRUE(a.server.ListenTcp(QHostAddress::LocalHost, 0));
        backupDir = scratch.filePath("room-a");
    }

    // The backup test needs live settings that no recalled program happens to match; otherwise its
    // before and after comparison could hold without anything being written back.
    static void ShapeRoom(Room& room) {
        room.device.LoadDemoImage();
        model::WriteU16(room.device.Image().Input(0), model::in::kGain, 30);  // live differs
    }

    // Runs korvoctl against the room; `signal` goes to it as the room is about to handle the nth
    // frame of this code (nth 0: never).
    ProgramResult Run(Room& room, const QStringList& args, std::uint8_t code = 0, int nth = 0,
                      int signal = SIGTERM) {
        QProcess process;
        // Receiver that ends the connection when Run returns. It is declared after process and so
        // destroyed first, which means the lambda cannot be called with a dangling reference to
        // process, although the room outlives this call.
        QObject hook;
        QObject::connect(&room.server, &sim::SimServer::FrameHandled, &hook,
                         [&process, code, nth, signal, seen = 0](int handled) mutable {
                             // The code is compared first, so other frames do not advance seen.
                             // With code 0xA6 and nth 6, five matching frames pass, the sixth
                             // sends the signal and the seventh makes seen 7, so the signal goes
                             // out once. With nth 0 the count starts at 1 and never matches.
                             if (handled == code && ++seen == nth) {
                                 ::kill(static_cast<pid_t>(process.processId()), signal);
                             }
                         });
        process.start(
            QStringLiteral(KORVOCTL_PATH),
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(room.server.TcpPort())} +
                args);
        ProgramResult result;
        // The room is served from this same process, so the wait must let its events run while the
        // program talks to it. A program killed at the limit comes back with exitedNormally false.
        if (!WaitUntil([&] { return process.state() == QProcess::NotRunning; }, kProgramLimitMs)) {
            process.kill();
            WaitUntil([&] { return process.state() == QProcess::NotRunning; });
        }
        result.exitedNormally = process.exitStatus() == QProcess::NormalExit;
        result.status = process.exitCode();
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    Room a;
    QTemporaryDir scratch;
    QString backupDir;
};

struct StopSignal {
    int number;
    const char* name;
};
// The name is used for the trace, for the text expected in the report and, in the backup test, for
// the target folder.
constexpr std::array kStopSignals{StopSignal{SIGINT, "SIGINT"}, StopSignal{SIGTERM, "SIGTERM"}};

TEST_F(BackupSignalTest, StopSignalDuringABackupPutsTheLiveSettingsBackAndReports) {
    for (const StopSignal& signal : kStopSignals) {
        SCOPED_TRACE(signal.name);
        // A new room for each signal, so the second pass does not start from what the first one
        // left behind.
        Room room;
        ShapeRoom(room);
        ASSERT_TRUE(room.server.ListenTcp(QHostAddress::LocalHost, 0));
        const sim::StoredProgram before = LiveOf(room.device);
        const QString dir = scratch.filePath(QString::fromLatin1(signal.name));
        // Reads of the current settings (connect, then the backup's own), then programs 1..3.
        const ProgramResult result = Run(room, {"backup", dir, "--yes"}, 0xA6, 6, signal.number);
        ASSERT_TRUE(result.exitedNormally) << "ended by the signal without a word";
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("backup did not complete: interrupted by %1").arg(signal.name)))
            << result.err.toStdString();
        EXPECT_TRUE(QRegularExpression(R"(: done: [^\n]*current settings written back)")
                        .match(result.err)
                        .hasMatch())
            << result.err.toStdString();
        EXPECT_TRUE(SameSettings(LiveOf(room.device), before)) << "the live settings are back";
        // Frames are picked by code 0xA6 and sub 0. None may name the last program, which shows
        // that the backup did not simply run on to its end after the signal.
        EXPECT_TRUE(std::ranges::none_of(room.device.ReceivedFrames(0xA6, 0), [](const auto& f) {
            return f.head.slot == model::kPrograms;
        })) << "the recalls stopped";
        // Finds the path of a .qv file below the scratch folder in the report. The folder's own
        // path is escaped because it may hold characters with a meaning in a pattern.
        const auto named =
            QRegularExpression(QRegularExpression::escape(scratch.path()) + R"(/\S+\.qv)")
                .match(result.err);
        ASSERT_TRUE(named.hasMatch()) << result.err.toStdString();
        EXPECT_TRUE(QFile::exists(named.captured(0)));
        // The file named in the report exists while the requested folder does not, so an
        // interrupted backup cannot be mistaken for a finished one.
        EXPECT_FALSE(QFileInfo::exists(dir));
    }
}

// What the report says of each program is what the device holds, wherever the signal fell.
TEST_F(BackupSignalTest, StopSignalDuringARestoreReportsWhatEachProgramHolds) {
    ShapeRoom(a);
    // This run gets no signal. Its backup is the input for both restores, and the programs of this
    // room are later the reference for what was restored.
    const ProgramResult backup = Run(a, {"backup", backupDir, "--yes"});
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    for (const StopSignal& signal : kStopSignals) {
        SCOPED_TRACE(signal.name);
        Room room;
        ASSERT_TRUE(room.server.ListenTcp(QHostAddress::LocalHost, 0));
        // Copied before the restore, because the device's own programs may change during it.
        // Programs count from 1 and the vector from 0, so program 3 is factory[2].
        std::vector<sim::StoredProgram> factory;
        for (int p = 1; p <= model::kPrograms; ++p) {
            factory.push_back(room.device.Program(p));
        }
        const ProgramResult result =
            Run(room, {"restore", backupDir, "--yes"}, 0xA5, 3, signal.number);
        ASSERT_TRUE(result.exitedNormally) << "ended by the signal without a word";
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("restore did not complete: interrupted by %1").arg(signal.name)))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("never writes the language")) << result.err.toStdString();
        for (int p = 1; p <= model::kPrograms; ++p) {
            SCOPED_TRACE(p);
            // The colon after the number keeps program 1 from matching the line of program 12.
            const bool fromBackup =
                result.err.contains(QStringLiteral("program %1: from the backup\n").arg(p));
            const bool asBefore =
                result.err.contains(QStringLiteral("program %1: as before the restore\n").arg(p));
            // Exactly one of the two lines must be there for each program; none or both fails.
            ASSERT_NE(fromBackup, asBefore) << result.err.toStdString();
            EXPECT_TRUE(SameSettings(
                room.device.Program(p),
                fromBackup ? a.device.Program(p) : factory[static_cast<std::size_t>(p - 1)]));
        }
        // The last word on the signal's timing: it has to land early enough that program 12 is
        // still untouched.
        EXPECT_TRUE(result.err.contains("program 12: as before the restore\n"));
    }
}

}  // namespace
}  // namespace korvo::cli
