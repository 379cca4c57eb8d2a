// The korvoctl program stopped by SIGTERM in the middle of a backup or a restore, against a
// virtual processor served from this test on loopback: it ends with a report, and a backup puts
// the room's live settings back first.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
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

constexpr int kProgramLimitMs = 60000;

struct Room {
    sim::VirtualDevice device;
    sim::SimServer server{device};
};

struct ProgramResult {
    bool exitedNormally = false;
    int status = -1;
    QString err;
};

bool SameSettings(const sim::StoredProgram& a, const sim::StoredProgram& b) {
    return a.inputs == b.inputs && a.outputs == b.outputs && a.autoMix == b.autoMix &&
           a.sysExtra == b.sysExtra;
}

sim::StoredProgram LiveOf(const sim::VirtualDevice& device) {
    sim::StoredProgram live;
    for (int ch = 0; ch < model::kChannels; ++ch) {
        live.inputs[static_cast<std::size_t>(ch)] = device.Image().Input(ch);
        live.outputs[static_cast<std::size_t>(ch)] = device.Image().Output(ch);
    }
    live.sysExtra = device.Image().SysExtra();
    std::copy_n(device.Image().System().begin() + 144, live.autoMix.size(), live.autoMix.begin());
    return live;
}

class BackupSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        a.device.LoadDemoImage();
        model::WriteU16(a.device.Image().Input(0), model::in::kGain, 30);  // live differs
        for (Room* room : {&a, &b}) {
            ASSERT_TRUE(room->server.ListenTcp(QHostAddress::LocalHost, 0));
        }
        backupDir = scratch.filePath("room-a");
    }

    // Runs korvoctl against the room; SIGTERM goes to it as the room is about to handle the nth
    // frame of this code (nth 0: never).
    ProgramResult Run(Room& room, const QStringList& args, std::uint8_t code = 0, int nth = 0) {
        QProcess process;
        QObject hook;
        QObject::connect(&room.server, &sim::SimServer::FrameHandled, &hook,
                         [&process, code, nth, seen = 0](int handled) mutable {
                             if (handled == code && ++seen == nth) {
                                 process.terminate();
                             }
                         });
        process.start(
            QStringLiteral(KORVOCTL_PATH),
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(room.server.TcpPort())} +
                args);
        ProgramResult result;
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
    Room b;
    QTemporaryDir scratch;
    QString backupDir;
};

TEST_F(BackupSignalTest, SigtermDuringABackupPutsTheLiveSettingsBackAndReports) {
    const sim::StoredProgram before = LiveOf(a.device);
    // Reads of the current settings (connect, then the backup's own), then programs 1..3.
    const ProgramResult result = Run(a, {"backup", backupDir, "--yes"}, 0xA6, 6);
    ASSERT_TRUE(result.exitedNormally) << "ended by the signal without a word";
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("backup did not complete: interrupted by SIGTERM"))
        << result.err.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(: done: [^\n]*current settings written back)")
                    .match(result.err)
                    .hasMatch())
        << result.err.toStdString();
    EXPECT_TRUE(SameSettings(LiveOf(a.device), before)) << "the live settings are back";
    EXPECT_TRUE(std::ranges::none_of(a.device.ReceivedFrames(0xA6, 0), [](const auto& f) {
        return f.head.slot == model::kPrograms;
    })) << "the recalls stopped";
    const auto named =
        QRegularExpression(QRegularExpression::escape(scratch.path()) + R"(/\S+\.qv)")
            .match(result.err);
    ASSERT_TRUE(named.hasMatch()) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(named.captured(0)));
    EXPECT_FALSE(QFileInfo::exists(backupDir));
}

// What the report says of each program is what the device holds, wherever the signal fell.
TEST_F(BackupSignalTest, SigtermDuringARestoreReportsWhatEachProgramHolds) {
    const ProgramResult backup = Run(a, {"backup", backupDir, "--yes"});
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    std::vector<sim::StoredProgram> factory;
    for (int p = 1; p <= model::kPrograms; ++p) {
        factory.push_back(b.device.Program(p));
    }
    const ProgramResult result = Run(b, {"restore", backupDir, "--yes"}, 0xA5, 3);
    ASSERT_TRUE(result.exitedNormally) << "ended by the signal without a word";
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("restore did not complete: interrupted by SIGTERM"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("never writes the language")) << result.err.toStdString();
    for (int p = 1; p <= model::kPrograms; ++p) {
        SCOPED_TRACE(p);
        const bool fromBackup =
            result.err.contains(QStringLiteral("program %1: from the backup\n").arg(p));
        const bool asBefore =
            result.err.contains(QStringLiteral("program %1: as before the restore\n").arg(p));
        ASSERT_NE(fromBackup, asBefore) << result.err.toStdString();
        const auto& held = b.device.Program(p);
        EXPECT_TRUE(SameSettings(
            held, fromBackup ? a.device.Program(p) : factory[static_cast<std::size_t>(p - 1)]));
    }
    EXPECT_TRUE(result.err.contains("program 12: as before the restore\n"));
}

}  // namespace
}  // namespace korvo::cli
