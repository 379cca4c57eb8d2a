// korvoctl backup, restore and diff in-process against two virtual processors over loopback TCP:
// room A (the demo room with its own system settings and camera entries) and room B (factory).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "CliRun.h"
#include "files/PresetFile.h"
#include "model/ByteOrder.h"
#include "model/RegisterMap.h"
#include "protocol/Frame.h"
#include "session/BackupFolder.h"
#include "session/BackupRun.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::cli {
namespace {

using testing::CliResult;

constexpr int kFastTickMs = 10;

struct Room {
    sim::VirtualDevice device;
    sim::SimServer server{device};
};

// Everything of a device a backup holds, for comparisons.
struct DeviceState {
    std::vector<sim::StoredProgram> programs;
    sim::StoredProgram live;
    model::SystemBlock system{};

    explicit DeviceState(const sim::VirtualDevice& device) {
        for (int p = 1; p <= model::kPrograms; ++p) {
            programs.push_back(device.Program(p));
        }
        const model::ParamModel& image = device.Image();
        for (int ch = 0; ch < model::kChannels; ++ch) {
            live.inputs[static_cast<std::size_t>(ch)] = image.Input(ch);
            live.outputs[static_cast<std::size_t>(ch)] = image.Output(ch);
        }
        live.sysExtra = image.SysExtra();
        live.camera = image.Camera();
        system = image.System();
    }
};

// A camera entry reaches the device only under its own microphone number (byte 1), so an entry
// that had to be written carries its index there, whatever the backup held.
model::CameraBlock WithMicNumbers(model::CameraBlock camera) {
    for (int mic = 0; mic < model::kChannels; ++mic) {
        camera[static_cast<std::size_t>(mic * model::camera::kEntrySize +
                                        model::camera::kMicNumber)] =
            static_cast<std::uint8_t>(mic);
    }
    return camera;
}

bool SameProgram(const sim::StoredProgram& a, const sim::StoredProgram& b) {
    return a.inputs == b.inputs && a.outputs == b.outputs && a.autoMix == b.autoMix &&
           a.sysExtra == b.sysExtra && WithMicNumbers(a.camera) == WithMicNumbers(b.camera);
}

bool SameRegisters(const model::SystemBlock& a, const model::SystemBlock& b) {
    return std::ranges::all_of(session::RestoredRegisters(), [&](int id) {
        const auto* source = model::FindRegisterSource(id);
        return std::equal(a.begin() + source->offset, a.begin() + source->offset + source->length,
                          b.begin() + source->offset);
    });
}

class BackupCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvo::testing::EnsureCoreApp();
        a.device.LoadDemoImage();
        ShapeRoomA();
        for (Room* room : {&a, &b}) {
            ASSERT_TRUE(room->server.ListenTcp(QHostAddress::LocalHost, 0));
        }
        backupDir = scratch.filePath("room-a");
    }

    // Room A differs from the factory and from its own programs wherever a backup must look.
    void ShapeRoomA() {
        model::ParamModel& image = a.device.Image();
        model::WriteU16(image.Input(0), model::in::kGain, 30);  // live differs from every program
        image.Camera()[model::camera::kEnable] = 1;
        image.Camera()[model::camera::kPreset] = 7;
        auto& camera = a.device.Program(3).camera;
        const int mic = 2;
        camera[mic * model::camera::kEntrySize + model::camera::kEnable] = 1;
        camera[mic * model::camera::kEntrySize + model::camera::kMicNumber] = mic;
        camera[mic * model::camera::kEntrySize + model::camera::kPreset] = 12;
        auto& system = image.System();
        const std::array<std::uint8_t, 8> tracking{1, 3, 0x2C, 0x01, 2, 3, 4, 5};
        std::ranges::copy(tracking, system.begin() + model::sys::kTracking);
        system[model::sys::kGpio + 1] = 1;  // pin 1 an output
        system[model::sys::kGpio + 7] = 4;
        system[model::sys::kMeeting + 1] = 5;
        system[model::sys::kSensitivitySelect] = 0x0F;
        system[model::sys::kSensitivity] = 0x21;
        image.SetProgramName(5, "Lab");
    }

    CliResult Run(Room& room, const QStringList& args,
                  std::function<bool(const QString&)> confirm = {}) {
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(room.server.TcpPort())} + args,
            kFastTickMs, std::move(confirm));
    }

    void MakeBackup() {
        const auto backup = Run(a, {"backup", backupDir, "--yes"});
        ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
        ASSERT_EQ(backup.out, backupDir + "\n");
    }

    // Calls act once, when the room is about to handle the nth frame of this code.
    static void OnNthFrame(Room& room, std::uint8_t code, int nth, std::function<void()> act) {
        QObject::connect(&room.server, &sim::SimServer::FrameHandled, &room.server,
                         [&room, code, nth, act = std::move(act), seen = 0](int handled) mutable {
                             if (handled == code && ++seen == nth) {
                                 act();
                             }
                         });
    }

    // The room stops answering and its connection drops, as a killed device would.
    static void Kill(Room& room) {
        room.device.SetSilent(true);
        QTimer::singleShot(0, &room.server, [&room] { room.server.DropClients(); });
    }

    Room a;
    Room b;
    QTemporaryDir scratch;
    QString backupDir;
};

TEST_F(BackupCommandsTest, RestoreIntoAnotherRoomGivesItTheSamePrograms) {
    const DeviceState before(a.device);
    MakeBackup();
    // The backup recalled every program, and put the room back as it found it.
    EXPECT_EQ(a.device.ReceivedFrames(0xA6, 0).size(), 2u + model::kPrograms);
    const DeviceState after(a.device);
    EXPECT_TRUE(SameProgram(after.live, before.live));
    EXPECT_EQ(after.system, before.system);

    const auto restore = Run(b, {"restore", backupDir, "--yes"});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("step 29 of 29")) << restore.err.toStdString();
    const DeviceState restored(b.device);
    for (int p = 0; p < model::kPrograms; ++p) {
        EXPECT_TRUE(SameProgram(restored.programs[static_cast<std::size_t>(p)],
                                before.programs[static_cast<std::size_t>(p)]))
            << "program " << p + 1;
    }
    EXPECT_TRUE(SameProgram(restored.live, before.live));
    EXPECT_TRUE(SameRegisters(restored.system, before.system));
    for (int entry = 0; entry <= model::kPrograms; ++entry) {
        EXPECT_EQ(b.device.Image().ProgramName(entry), a.device.Image().ProgramName(entry));
    }
    const auto diff = Run(b, {"diff", backupDir, "--programs", "--yes"});
    EXPECT_EQ(diff.status, 0) << diff.err.toStdString();
    EXPECT_EQ(diff.out, "");
}

// A device that keeps its names padded with spaces gets every byte back: the backup changes no
// name, a diff right after it finds nothing, and a restore into the same room rewrites no name
// (the name frame could not carry the padding).
TEST_F(BackupCommandsTest, NamesPaddedBySpacesKeepEveryByte) {
    auto& system = a.device.Image().System();
    const char* names[] = {"Meeting", "Lecture", "Lab", "Seminar", "Quiz",  "Panel", "Talk",
                           "Film",    "Music",   "Day", "Evening", "Night", "Cinema"};
    for (int entry = 0; entry <= model::kPrograms; ++entry) {
        const auto at =
            system.begin() + model::sys::kProgramNames + entry * model::sys::kProgramNameSize;
        std::fill_n(at, model::sys::kProgramNameSize, std::uint8_t{' '});
        const std::string name = names[entry];
        std::ranges::copy(name, at);
    }
    const DeviceState before(a.device);
    MakeBackup();
    EXPECT_EQ(DeviceState(a.device).system, before.system);

    session::BackupImage image;
    ASSERT_TRUE(session::ReadBackupFolder(backupDir, image).Ok());
    const auto& current = image.presets[0];
    EXPECT_EQ(std::string(current.begin() + files::preset::kNameOffset,
                          current.begin() + files::preset::kNameOffset + 16),
              "Meeting         ");
    const auto diff = Run(a, {"diff", backupDir});
    ASSERT_EQ(diff.status, 0) << diff.err.toStdString();
    EXPECT_EQ(diff.out, "");

    a.device.ClearReceived();
    const auto restore = Run(a, {"restore", backupDir, "--yes"});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(a.device.ReceivedFrames(0xA1, 5).empty());
    EXPECT_EQ(a.device.ReceivedFrames(0xA5, 0).size(), std::size_t{model::kPrograms});
    EXPECT_EQ(DeviceState(a.device).system, before.system);

    // Another room takes the names as the wire carries them: their first seven bytes.
    const auto elsewhere = Run(b, {"restore", backupDir, "--yes"});
    ASSERT_EQ(elsewhere.status, 0) << elsewhere.err.toStdString();
    EXPECT_EQ(b.device.ReceivedFrames(0xA1, 5).size(), std::size_t{model::kPrograms + 1});
    for (int entry = 0; entry <= model::kPrograms; ++entry) {
        EXPECT_EQ(b.device.Image().ProgramName(entry),
                  (std::string(names[entry]) + "       ").substr(0, 7));
    }
}

TEST_F(BackupCommandsTest, DamagedOrPartialFolderIsRefusedBeforeAnythingIsSent) {
    MakeBackup();
    const auto manifestPath = [](const QString& dir) {
        return QDir(dir).filePath("manifest.json");
    };
    auto readManifest = [&](const QString& dir) {
        QFile file(manifestPath(dir));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    auto writeManifest = [&](const QString& dir, const QJsonObject& manifest) {
        QFile file(manifestPath(dir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(manifest).toJson());
    };
    auto changeByte = [](const QString& path, qint64 at) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        file.seek(0);
        file.write(bytes);
    };
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"one byte of a program changed",
         [&](const QString& dir) { changeByte(QDir(dir).filePath("program-05.qv"), 100); },
         "program-05.qv does not match its size and checksum"},
        {"device blocks missing",
         [](const QString& dir) { QFile::remove(QDir(dir).filePath("device.blocks")); },
         "device.blocks is missing"},
        {"no manifest (an unfinished folder)",
         [&](const QString& dir) { QFile::remove(manifestPath(dir)); },
         "is not a complete backup (no readable manifest.json)"},
        {"manifest without a program",
         [&](const QString& dir) {
             QJsonObject manifest = readManifest(dir);
             QJsonArray files = manifest["files"].toArray();
             files.removeAt(12);
             manifest["files"] = files;
             writeManifest(dir, manifest);
         },
         "program-12.qv is missing"},
        {"a file that matches its new checksum but is no preset",
         [&](const QString& dir) {
             const QString path = QDir(dir).filePath("program-07.qv");
             changeByte(path, 1);  // the version text
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             const QByteArray bytes = file.readAll();
             QJsonObject manifest = readManifest(dir);
             QJsonArray files = manifest["files"].toArray();
             QJsonObject entry = files[7].toObject();
             entry["sha256"] = QString::fromLatin1(
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
             files[7] = entry;
             manifest["files"] = files;
             writeManifest(dir, manifest);
         },
         "the content of program-07.qv is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir copy;
        for (const QString& name : QDir(backupDir).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(QDir(backupDir).filePath(name), copy.filePath(name)));
        }
        c.damage(copy.path());
        const auto restore = Run(b, {"restore", copy.path(), "--yes"});
        EXPECT_EQ(restore.status, 1);
        EXPECT_TRUE(restore.err.contains(QString::fromLatin1(c.says))) << restore.err.toStdString();
        EXPECT_TRUE(b.device.Received().empty());
        EXPECT_EQ(b.server.ConnectionCount(), 0);
    }
}

TEST_F(BackupCommandsTest, InterruptedRestoreSaysWhatWasWritten) {
    MakeBackup();
    const DeviceState factory(b.device);
    OnNthFrame(b, 0xA5, 4, [this] { Kill(b); });  // the store of program 4
    const auto restore = Run(b, {"restore", backupDir, "--yes"});
    EXPECT_EQ(restore.status, 1);
    const QString err = restore.err;
    EXPECT_TRUE(err.contains("restore did not complete")) << err.toStdString();
    EXPECT_TRUE(
        err.contains("done: program 1 written and stored, program 2 written and stored, "
                     "program 3 written and stored\n"))
        << err.toStdString();
    EXPECT_TRUE(
        err.contains("not done: program 4 written and stored (partly), program 5 written "
                     "and stored"))
        << err.toStdString();
    EXPECT_TRUE(err.contains("system settings written, current settings written\n"));
    // What the report calls written is on the device; the rest is as it was.
    EXPECT_TRUE(SameProgram(b.device.Program(3), a.device.Program(3)));
    EXPECT_TRUE(SameProgram(b.device.Program(4), factory.programs[3]));
    EXPECT_FALSE(SameProgram(b.device.Program(4), a.device.Program(4)));
    EXPECT_TRUE(SameRegisters(b.device.Image().System(), factory.system));
}

TEST_F(BackupCommandsTest, FailedBackupLeavesNoFolder) {
    // Reads of the current settings (connect, then the backup's own), then programs 1..5.
    OnNthFrame(a, 0xA6, 8, [this] { Kill(a); });
    const auto backup = Run(a, {"backup", backupDir, "--yes"});
    EXPECT_EQ(backup.status, 1);
    EXPECT_TRUE(backup.err.contains("program 5 read\n")) << backup.err.toStdString();
    EXPECT_TRUE(backup.err.contains("not done: program 6 read, "));
    EXPECT_TRUE(backup.err.contains("current settings written back"));
    EXPECT_TRUE(QDir(scratch.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

TEST_F(BackupCommandsTest, RefusedRecallStillPutsTheRoomBack) {
    const DeviceState before(a.device);
    // Reads of the current settings (connect, then the backup's own), then programs 1..3.
    OnNthFrame(a, 0xA6, 6, [this] { a.device.RefuseNext(0xA6); });
    const auto backup = Run(a, {"backup", backupDir, "--yes"});
    EXPECT_EQ(backup.status, 1);
    EXPECT_TRUE(backup.err.contains("backup did not complete: the device reported an error"))
        << backup.err.toStdString();
    EXPECT_TRUE(backup.err.contains("program 3 read, current settings written back\n"));
    EXPECT_TRUE(backup.err.contains("not done: program 4 read, "));
    EXPECT_TRUE(SameProgram(DeviceState(a.device).live, before.live));
    EXPECT_FALSE(QFileInfo::exists(backupDir));
}

TEST_F(BackupCommandsTest, AudibleCommandsNeedConsent) {
    MakeBackup();
    a.device.ClearReceived();
    const int connections = a.server.ConnectionCount();
    struct Case {
        QStringList args;
        std::function<bool(const QString&)> terminal;
        int status;
    };
    const QString fresh = scratch.filePath("fresh");
    const std::vector<Case> cases = {
        {{"backup", fresh}, {}, 2},
        {{"restore", backupDir}, {}, 2},
        {{"diff", backupDir, "--programs"}, {}, 2},
        {{"backup", fresh}, [](const QString&) { return false; }, 1},
        {{"restore", backupDir}, [](const QString&) { return false; }, 1},
        {{"backup", backupDir, "--yes"}, {}, 1},  // a folder that holds something
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto result = Run(a, c.args, c.terminal);
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("room")) << "names what the room will hear";
    }
    EXPECT_TRUE(a.device.Received().empty());
    EXPECT_EQ(a.server.ConnectionCount(), connections);
    EXPECT_FALSE(QFileInfo::exists(fresh));

    QString asked;
    const auto agreed = Run(a, {"backup", fresh}, [&asked](const QString& question) {
        asked = question;
        return true;
    });
    EXPECT_EQ(agreed.status, 0) << agreed.err.toStdString();
    EXPECT_EQ(asked, "Continue? [y/N] ");
}

TEST_F(BackupCommandsTest, DiffNamesWhatARestoreWouldChange) {
    MakeBackup();
    b.device.ClearReceived();
    const auto diff = Run(b, {"diff", backupDir});
    ASSERT_EQ(diff.status, 0) << diff.err.toStdString();
    const QStringList lines = testing::Lines(diff.out);
    for (const char* line : {"input.1.name: IN1 -> LECTERN", "input.1.gain: 12 -> -6",
                             "system.phantom.2: OFF -> ON", "system.program.5.name:  -> Lab",
                             "system.tracking: 00 00 00 00 00 00 00 00 -> 01 03 2C 01 02 03 04 05",
                             "camera.1: 00 00 00 01 01 01 00 00 -> 01 00 00 07 01 01 00 00"}) {
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    }
    EXPECT_TRUE(
        std::ranges::any_of(lines, [](const QString& l) { return l.startsWith("gpio.1: "); }));
    EXPECT_FALSE(
        std::ranges::any_of(lines, [](const QString& l) { return l.startsWith("link."); }));
    EXPECT_TRUE(diff.err.contains("programs 1..12 were not compared"));
    // Reading only: no recall, no write.
    for (const auto& bytes : b.device.Received()) {
        const auto view = protocol::DecodeFrame(bytes);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->head.code == 0xA2 || (view->head.code == 0xA6 && view->head.slot == 0) ||
                    view->head.code == 0xA9)
            << int(view->head.code);
    }

    // A preset file compares the current settings only.
    const auto file = Run(b, {"diff", QDir(backupDir).filePath("current.qv")});
    ASSERT_EQ(file.status, 0) << file.err.toStdString();
    EXPECT_TRUE(file.out.contains("input.1.name: IN1 -> LECTERN\n"));
    EXPECT_FALSE(file.out.contains("gpio."));

    const auto programs = Run(b, {"diff", backupDir, "--programs", "--yes"});
    ASSERT_EQ(programs.status, 0) << programs.err.toStdString();
    EXPECT_TRUE(programs.out.contains("program.2.output.1.gain: 12 -> 11\n"))
        << programs.out.toStdString();
    EXPECT_TRUE(programs.out.contains(
        "program.3.camera.3: 00 02 00 01 01 01 00 00 -> 01 02 00 0C 01 01 00 00\n"));
}

}  // namespace
}  // namespace korvo::cli
