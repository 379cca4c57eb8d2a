// korvoctl backup, restore and diff in-process against two virtual processors over loopback TCP:
// room A (the demo room with its own system settings and camera entries) and room B (factory).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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

// The server keeps working on the device it is built with, so the device is declared first: it is
// constructed before the server and destroyed after it.
struct Room {
    sim::VirtualDevice device;
    sim::SimServer server{device};
};

// Everything of a device a backup holds, for comparisons.
struct DeviceState {
    std::vector<sim::StoredProgram> programs;
    sim::StoredProgram live;
    model::SystemBlock system{};

    // Copies everything, so a snapshot stays as it was while the device goes on changing. Program
    // numbers start at 1 but the vector at 0: program p is programs[p - 1]. live.autoMix is not
    // filled, because the automixer of the current settings is part of the system block.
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
    // The block came in by value, so the caller's entries keep the numbers they had.
    for (int mic = 0; mic < model::kChannels; ++mic) {
        camera[static_cast<std::size_t>(mic * model::camera::kEntrySize +
                                        model::camera::kMicNumber)] =
            static_cast<std::uint8_t>(mic);
    }
    return camera;
}

// Both camera blocks are normalised first, so entries that differ only in their microphone number
// count as equal. That lets a restored program match its source even where the source held another
// number. The other parts have to match byte for byte.
bool SameProgram(const sim::StoredProgram& a, const sim::StoredProgram& b) {
    return a.inputs == b.inputs && a.outputs == b.outputs && a.autoMix == b.autoMix &&
           a.sysExtra == b.sysExtra && WithMicNumbers(a.camera) == WithMicNumbers(b.camera);
}

// Whether a preset file holds a device's current settings byte for byte: the version text, the
// records, name entry 0, the automixer (system bytes 144..199) and the echo-canceller block.
::testing::AssertionResult PresetHolds(const QByteArray& file, const DeviceState& device) {
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // written as one, the 1 of the version text would become part of the escape.
    if (file.size() != 4573 || file.left(5) != QByteArray("\x04"
                                                          "1.00")) {
        return ::testing::AssertionFailure() << "not a preset: " << file.size() << " bytes";
    }
    QByteArray expected = file.left(5);
    // Copies count bytes from the address of the first element, so it suits only contiguous ranges
    // of one-byte elements.
    const auto append = [&expected](auto first, std::size_t count) {
        expected.append(reinterpret_cast<const char*>(&*first), static_cast<qsizetype>(count));
    };
    for (const auto& record : device.live.inputs) {
        append(record.begin(), record.size());
    }
    for (const auto& record : device.live.outputs) {
        append(record.begin(), record.size());
    }
    // The pieces are appended in file order. 16 bytes are one name field, and 56 bytes from 144
    // end at byte 199.
    append(device.system.begin() + model::sys::kProgramNames, 16);
    append(device.system.begin() + 144, 56);
    append(device.live.sysExtra.begin(), device.live.sysExtra.size());
    // Stops at the first difference and gives its offset, which tells the record concerned. The
    // loop is bounded by the file, so the pieces above have to add up to the 4573 bytes checked at
    // the start.
    for (qsizetype at = 0; at < file.size(); ++at) {
        if (file[at] != expected[at]) {
            return ::testing::AssertionFailure() << "byte " << at << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

// A file that cannot be opened gives no bytes, which PresetHolds then rejects by its size.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The frames a device received from index `from` on that are not reads or meter polls.
std::vector<protocol::FrameHead> WritesFrom(const sim::VirtualDevice& device, std::size_t from) {
    std::vector<protocol::FrameHead> writes;
    const auto& received = device.Received();
    for (std::size_t i = from; i < received.size(); ++i) {
        const auto view = protocol::DecodeFrame(received[i]);
        // A frame that cannot be decoded gets code 0. That is none of the read codes, so it is
        // reported as a write with an empty head instead of being passed over. 0xA6 counts as a
        // read only with slot 0, the current settings; with another slot it recalls a program,
        // which changes what the room hears.
        const std::uint8_t code = view ? view->head.code : 0;
        const bool read = code == 0xA2 || code == 0xA9 || (code == 0xA6 && view->head.slot == 0);
        if (!read) {
            writes.push_back(view ? view->head : protocol::FrameHead{});
        }
    }
    return writes;
}

// Index in Received() of the nth frame (1-based) with this code.
std::size_t IndexOfNth(const sim::VirtualDevice& device, std::uint8_t code, int nth) {
    const auto& received = device.Received();
    for (std::size_t i = 0; i < received.size(); ++i) {
        const auto view = protocol::DecodeFrame(received[i]);
        // The decrement comes last in the condition, so only frames with the wanted code are
        // counted.
        if (view && view->head.code == code && --nth == 0) {
            return i;
        }
    }
    // The size of the list means "not found", so callers compare the result with it before using
    // it as an index. An nth of 0 also ends here, since the first decrement already takes it below
    // zero.
    return received.size();
}

bool SameRegisters(const model::SystemBlock& a, const model::SystemBlock& b) {
    // Only the byte ranges a restore writes are compared; the rest of the two blocks may differ.
    // The source is used without a null check, so each id in RestoredRegisters needs an entry in
    // the register map.
    return std::ranges::all_of(session::RestoredRegisters(), [&](int id) {
        const auto* source = model::FindRegisterSource(id);
        return std::equal(a.begin() + source->offset, a.begin() + source->offset + source->length,
                          b.begin() + source->offset);
    });
}

// Gives each test two rooms on ports of their own and a scratch folder that goes away with the
// fixture. Room A is shaped to hold something in the places a backup reads, while B stays as
// constructed, so a value of A found in B can only have come through a restore.
class BackupCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the servers listen, because Qt's sockets need the application object.
        korvo::testing::EnsureCoreApp();
        ShapeRoom(a);
        for (Room* room : {&a, &b}) {
            // Port 0 lets the system pick a free port, which Run asks the server for, so test
            // processes can run side by side.
            ASSERT_TRUE(room->server.ListenTcp(QHostAddress::LocalHost, 0));
        }
        // Only the path is set. The folder must not exist yet, because several tests check that a
        // failed backup did not create it.
        backupDir = scratch.filePath("room-a");
    }

    // Room A differs from the factory and from its own programs wherever a backup must look.
    static void ShapeRoom(Room& room) {
        // The demo image comes first, since the changes below are made on top of it. The function
        // is static and takes the room, so tests that build a new room for each case can shape it
        // the same way.
        room.device.LoadDemoImage();
        model::ParamModel& image = room.device.Image();
        model::WriteU16(image.Input(0), model::in::kGain, 30);  // live differs from every program
        image.Camera()[model::camera::kEnable] = 1;
        // The diff test looks for this pair as "01 00 00 07": enable is the first byte of the
        // entry and the preset the fourth.
        image.Camera()[model::camera::kPreset] = 7;
        auto& camera = room.device.Program(3).camera;
        // Index 2 is the third entry, which diff prints as program.3.camera.3. The entry carries
        // its own index as microphone number, as the device expects, and its preset 12 appears
        // there as 0C.
        const int mic = 2;
        camera[mic * model::camera::kEntrySize + model::camera::kEnable] = 1;
        camera[mic * model::camera::kEntrySize + model::camera::kMicNumber] = mic;
        camera[mic * model::camera::kEntrySize + model::camera::kPreset] = 12;
        auto& system = image.System();
        // These eight bytes come back in the diff test as "01 03 2C 01 02 03 04 05", so a change
        // here has to be made there as well.
        const std::array<std::uint8_t, 8> tracking{1, 3, 0x2C, 0x01, 2, 3, 4, 5};
        std::ranges::copy(tracking, system.begin() + model::sys::kTracking);
        system[model::sys::kGpio + 1] = 1;  // pin 1 an output
        system[model::sys::kGpio + 7] = 4;
        system[model::sys::kMeeting + 1] = 5;
        system[model::sys::kSensitivitySelect] = 0x0F;
        system[model::sys::kSensitivity] = 0x21;
        image.SetProgramName(5, "Lab");
    }

    // Runs one command in this process against the given room. The host option goes in front of
    // the arguments, so args may start with further options such as --timeout. confirm plays the
    // person at a terminal; left empty, there is nobody to ask, and a command that needs consent
    // ends with status 2 unless --yes is given.
    CliResult Run(Room& room, const QStringList& args,
                  std::function<bool(const QString&)> confirm = {}) {
        return testing::RunCli(
            QStringList{"--host", QStringLiteral("127.0.0.1:%1").arg(room.server.TcpPort())} + args,
            kFastTickMs, std::move(confirm));
    }

    // Standard output holds the folder path and nothing else, while progress and reports go to
    // standard error. A failed ASSERT leaves only this helper, so the calling test goes on.
    void MakeBackup() {
        const auto backup = Run(a, {"backup", backupDir, "--yes"});
        ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
        ASSERT_EQ(backup.out, backupDir + "\n");
    }

    // Calls act once, when the room is about to handle the nth frame of this code.
    static void OnNthFrame(Room& room, std::uint8_t code, int nth, std::function<void()> act) {
        // The count starts when this is called, so frames from an earlier command are not
        // included, but those sent on connecting are. The counter lives in the lambda and keeps
        // rising past nth, so act runs a single time. With the server as context object the
        // connection ends together with the room.
        QObject::connect(&room.server, &sim::SimServer::FrameHandled, &room.server,
                         [&room, code, nth, act = std::move(act), seen = 0](int handled) mutable {
                             if (handled == code && ++seen == nth) {
                                 act();
                             }
                         });
    }

    // The room stops answering and its connection drops, as a killed device would.
    static void Kill(Room& room) {
        // Silence takes effect at once, so the frame being handled gets no answer. Dropping the
        // clients waits for the next turn of the event loop, because this runs inside the server's
        // own signal, while it is still busy with a frame from one of them.
        room.device.SetSilent(true);
        QTimer::singleShot(0, &room.server, [&room] { room.server.DropClients(); });
    }

    Room a;
    Room b;
    QTemporaryDir scratch;
    QString backupDir;
};

TEST_F(BackupCommandsTest, RestoreIntoAnotherRoomGivesItTheSamePrograms) {
    // What a restore leaves alone differs between the rooms: language, global mute, link groups.
    auto& systemA = a.device.Image().System();
    systemA[model::sys::kLanguage] = 1;
    systemA[model::sys::kGlobalOutput] = 0;
    systemA[model::sys::kInputLinks + 1] = 0;
    systemA[model::sys::kOutputLinks + 3] = 2;
    // A copy and not a reference: the restore changes B's block, and the bytes it must leave alone
    // are compared with this one.
    const model::SystemBlock systemB = b.device.Image().System();
    const DeviceState before(a.device);
    // After this the room has seen 14 frames of code 0xA6: two reads of the current settings, one
    // on connecting and one by the backup itself, and a recall for each of the 12 programs.
    MakeBackup();
    // The backup recalled every program, and put the room back as it found it.
    EXPECT_EQ(a.device.ReceivedFrames(0xA6, 0).size(), 2u + model::kPrograms);
    const DeviceState after(a.device);
    EXPECT_TRUE(SameProgram(after.live, before.live));
    EXPECT_EQ(after.system, before.system);

    const auto restore = Run(b, {"restore", backupDir, "--yes"});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    // Pins the total number of steps, so a change to what a restore does step by step shows up
    // here.
    EXPECT_TRUE(restore.err.contains("step 29 of 29")) << restore.err.toStdString();
    const DeviceState restored(b.device);
    for (int p = 0; p < model::kPrograms; ++p) {
        EXPECT_TRUE(SameProgram(restored.programs[static_cast<std::size_t>(p)],
                                before.programs[static_cast<std::size_t>(p)]))
            << "program " << p + 1;
    }
    EXPECT_TRUE(SameProgram(restored.live, before.live));
    // Only the registers a restore writes can match A. The bytes checked next have to match what B
    // held before.
    EXPECT_TRUE(SameRegisters(restored.system, before.system));
    for (const int at :
         {model::sys::kLanguage, model::sys::kPanelLock, model::sys::kGlobalOutput}) {
        EXPECT_EQ(restored.system[at], systemB[at]) << "system byte " << at;
    }
    // One comparison runs from the first input link to the last output link, which relies on the
    // input table lying below the output table.
    EXPECT_TRUE(std::equal(systemB.begin() + model::sys::kInputLinks,
                           systemB.begin() + model::sys::kOutputLinks + model::kChannels,
                           restored.system.begin() + model::sys::kInputLinks))
        << "link groups";
    EXPECT_TRUE(restore.err.contains(
        "a restore never writes the language (the operator's own choice), the panel lock (only "
        "the device sets it), the global mute (writing it would mute or unmute the room) or the "
        "link groups (the window puts every channel in a group of its own whenever it reads the "
        "device's image)"))
        << restore.err.toStdString();
    // Goes from 0 to 12, thirteen names: entry 0 belongs to the current settings and the others to
    // the programs.
    for (int entry = 0; entry <= model::kPrograms; ++entry) {
        EXPECT_EQ(b.device.Image().ProgramName(entry), a.device.Image().ProgramName(entry));
    }
    // The rooms still differ in language, global mute and link groups, so empty output also shows
    // that diff leaves out what a restore would not write.
    const auto diff = Run(b, {"diff", backupDir, "--programs", "--yes"});
    EXPECT_EQ(diff.status, 0) << diff.err.toStdString();
    EXPECT_EQ(diff.out, "");
}

// A device that keeps its names padded with spaces gets every byte back: the backup changes no
// name, a diff right after it finds nothing, and a restore into the same room rewrites no name
// (the name frame could not carry the padding).
TEST_F(BackupCommandsTest, NamesPaddedBySpacesKeepEveryByte) {
    auto& system = a.device.Image().System();
    // Entry 0 is followed by programs 1 to 12. No name is longer than seven letters, the part a
    // name frame carries, so what gets lost on the wire is padding and not text.
    const char* names[] = {"Meeting", "Lecture", "Lab", "Seminar", "Quiz",  "Panel", "Talk",
                           "Film",    "Music",   "Day", "Evening", "Night", "Cinema"};
    for (int entry = 0; entry <= model::kPrograms; ++entry) {
        const auto at =
            system.begin() + model::sys::kProgramNames + entry * model::sys::kProgramNameSize;
        // Fills the whole field before the name goes over its start, so "Lab" ends up as three
        // letters and 13 spaces, with no zero byte for a reader to stop at.
        std::fill_n(at, model::sys::kProgramNameSize, std::uint8_t{' '});
        const std::string name = names[entry];
        std::ranges::copy(name, at);
    }
    const DeviceState before(a.device);
    MakeBackup();
    // Compares the complete system block, so a name written back without its padding would show
    // even though it reads the same.
    EXPECT_EQ(DeviceState(a.device).system, before.system);

    session::BackupImage image;
    ASSERT_TRUE(session::ReadBackupFolder(backupDir, image).Ok());
    // The first preset of a backup is the current settings. Its name field has to keep all 16
    // bytes, the seven letters of "Meeting" and nine spaces.
    const auto& current = image.presets[0];
    EXPECT_EQ(std::string(current.begin() + files::preset::kNameOffset,
                          current.begin() + files::preset::kNameOffset + 16),
              "Meeting         ");
    const auto diff = Run(a, {"diff", backupDir});
    ASSERT_EQ(diff.status, 0) << diff.err.toStdString();
    EXPECT_EQ(diff.out, "");

    // Drops the frames of the backup and the diff, so the counts below belong to the restore
    // alone.
    a.device.ClearReceived();
    const auto restore = Run(a, {"restore", backupDir, "--yes"});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    // Code 0xA1 with sub 5 is the name frame. None is sent since the names already match, while
    // the 12 programs are still stored with 0xA5.
    EXPECT_TRUE(a.device.ReceivedFrames(0xA1, 5).empty());
    EXPECT_EQ(a.device.ReceivedFrames(0xA5, 0).size(), std::size_t{model::kPrograms});
    EXPECT_EQ(DeviceState(a.device).system, before.system);

    // Another room takes the names as the wire carries them: their first seven bytes.
    const auto elsewhere = Run(b, {"restore", backupDir, "--yes"});
    ASSERT_EQ(elsewhere.status, 0) << elsewhere.err.toStdString();
    // Thirteen name frames: one for each program and one for entry 0.
    EXPECT_EQ(b.device.ReceivedFrames(0xA1, 5).size(), std::size_t{model::kPrograms + 1});
    for (int entry = 0; entry <= model::kPrograms; ++entry) {
        // The expected text is the first seven characters of the padded name: "Lab" becomes "Lab"
        // and four spaces, and "Meeting" stays whole.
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
    // Flipping the lowest bit changes the byte whatever its value and keeps the file size, so only
    // a check of the content can notice. Reading leaves the position at the end, hence the seek
    // before the same number of bytes is written back. The file must be longer than at.
    auto changeByte = [](const QString& path, qint64 at) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        file.seek(0);
        file.write(bytes);
    };
    // damage gets the path of a copy of the good backup, and says is the text the refusal has to
    // contain.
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
             // The manifest lists current.qv at index 0, so index 12 is program-12.qv. The file
             // itself stays in the folder; being absent from the list is enough to make it
             // missing.
             files.removeAt(12);
             manifest["files"] = files;
             writeManifest(dir, manifest);
         },
         "program-12.qv is missing"},
        {"a file that matches its new checksum but is no preset",
         [&](const QString& dir) {
             const QString path = QDir(dir).filePath("program-07.qv");
             // Turns the "1" of the version text (0x31) into "0" (0x30). The checksum in the
             // manifest is then renewed, so the size and checksum checks pass and only the check
             // of the preset's content is left to refuse the folder.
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
        // Each case starts from a new copy, so one case's damage cannot cause the refusal of the
        // next.
        QTemporaryDir copy;
        for (const QString& name : QDir(backupDir).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(QDir(backupDir).filePath(name), copy.filePath(name)));
        }
        c.damage(copy.path());
        const auto restore = Run(b, {"restore", copy.path(), "--yes"});
        EXPECT_EQ(restore.status, 1);
        EXPECT_TRUE(restore.err.contains(QString::fromLatin1(c.says))) << restore.err.toStdString();
        // Neither the frame list nor the connection count of room B is reset between cases, so a
        // single contact in one of them would fail this case and those after it.
        EXPECT_TRUE(b.device.Received().empty());
        EXPECT_EQ(b.server.ConnectionCount(), 0);
    }
}

TEST_F(BackupCommandsTest, InterruptedRestoreSaysWhatWasWritten) {
    MakeBackup();
    // Taken before the restore, to tell which programs were left untouched.
    const DeviceState factory(b.device);
    OnNthFrame(b, 0xA5, 4, [this] { Kill(b); });  // the store of program 4
    const auto restore = Run(b, {"restore", backupDir, "--yes"});
    EXPECT_EQ(restore.status, 1);
    const QString err = restore.err;
    EXPECT_TRUE(err.contains("restore did not complete")) << err.toStdString();
    // A restore writes a program into the current settings first and then stores it. When the
    // fourth store gets no answer, the current settings are therefore already those of program 4,
    // its stored copy is uncertain, and programs 5 to 12 and the system settings have not been
    // reached.
    for (const char* line :
         {"on the device now:\n", "program 1: from the backup\n", "program 3: from the backup\n",
          // The store went out and the device died with it: nobody can tell.
          "program 4: not known (a frame went out and no answer came)\n",
          "program 5: as before the restore\n", "program 12: as before the restore\n",
          "current settings: those of program 4 of the backup",
          "system settings: as before the restore\n", "a restore never writes the language"}) {
        EXPECT_TRUE(err.contains(QString::fromLatin1(line))) << line << "\n" << err.toStdString();
    }
    // What the report calls written is on the device; the rest is as it was.
    EXPECT_TRUE(SameProgram(b.device.Program(3), a.device.Program(3)));
    // programs[3] is program 4. The room fell silent before handling the store, so the old program
    // is still there. The comparison with room A shows that the two versions differ, without which
    // the first check would prove nothing.
    EXPECT_TRUE(SameProgram(b.device.Program(4), factory.programs[3]));
    EXPECT_FALSE(SameProgram(b.device.Program(4), a.device.Program(4)));
    EXPECT_TRUE(SameRegisters(b.device.Image().System(), factory.system));
}

// A backup that fails leaves no folder that looks like a backup: only its partial folder, with
// the live settings it read first.
TEST_F(BackupCommandsTest, FailedBackupLeavesOnlyTheLiveSettings) {
    // Reads of the current settings (connect, then the backup's own), then programs 1..5.
    OnNthFrame(a, 0xA6, 8, [this] { Kill(a); });
    // The room is killed at the eighth 0xA6 frame, after two reads and five recalls, which is the
    // recall of program 6. The short timeout keeps the test from waiting long for a device that
    // will not come back.
    const auto backup = Run(a, {"--timeout", "1", "backup", backupDir, "--yes"});
    EXPECT_EQ(backup.status, 1);
    EXPECT_TRUE(backup.err.contains("program 5 read\n")) << backup.err.toStdString();
    EXPECT_TRUE(backup.err.contains("not done: program 6 read, "));
    EXPECT_TRUE(backup.err.contains("current settings written back"));
    // Hidden entries are listed too, so a leftover whose name starts with a dot would be counted.
    const QStringList left =
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_TRUE(left[0].startsWith("room-a.partial-")) << left[0].toStdString();
    // Programs 1 to 5 had been read by then, yet no file of theirs is here: until the reading is
    // complete, only the live settings go to disk.
    EXPECT_EQ(QDir(scratch.filePath(left[0])).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"current.qv"});
}

TEST_F(BackupCommandsTest, RefusedRecallStillPutsTheRoomBack) {
    const DeviceState before(a.device);
    // Reads of the current settings (connect, then the backup's own), then programs 1..3.
    OnNthFrame(a, 0xA6, 6, [this] { a.device.RefuseNext(0xA6); });
    // The sixth 0xA6 frame is the recall of program 4. The refusal is armed just before the device
    // handles that frame, so that frame is the one refused. Unlike a killed room, this one still
    // answers, so the same run can write the current settings back.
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
    // The baseline after the backup; the cases below must not add a connection to it.
    const int connections = a.server.ConnectionCount();
    struct Case {
        QStringList args;
        // Empty means there is no terminal to ask.
        std::function<bool(const QString&)> terminal;
        int status;
    };
    const QString fresh = scratch.filePath("fresh");
    // Without a terminal and without --yes the status is 2, and after a "no" it is 1. In the last
    // case --yes is given and the status is still 1, because consent does not allow a backup into
    // a folder that holds something.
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
    // Checked after the loop, so it covers the six cases together: none of them sent a frame or
    // opened a connection.
    EXPECT_TRUE(a.device.Received().empty());
    EXPECT_EQ(a.server.ConnectionCount(), connections);
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // The refused cases left no folder at fresh, so the same target can be used to show that a
    // "yes" at the prompt is enough without --yes.
    QString asked;
    const auto agreed = Run(a, {"backup", fresh}, [&asked](const QString& question) {
        asked = question;
        return true;
    });
    EXPECT_EQ(agreed.status, 0) << agreed.err.toStdString();
    EXPECT_EQ(asked, "Continue? [y/N] ");
}

// Each line reads from the device's value to the backup's, so room B's factory value is on the
// left and room A's on the right.
TEST_F(BackupCommandsTest, DiffNamesWhatARestoreWouldChange) {
    MakeBackup();
    b.device.ClearReceived();
    const auto diff = Run(b, {"diff", backupDir});
    ASSERT_EQ(diff.status, 0) << diff.err.toStdString();
    const QStringList lines = testing::Lines(diff.out);
    // Whole lines are compared. The raw gain of 30 set in ShapeRoom prints as -6, and the name of
    // program 5 has two spaces after the colon because B's own name is empty.
    for (const char* line : {"input.1.name: IN1 -> LECTERN", "input.1.gain: 12 -> -6",
                             "system.phantom.2: OFF -> ON", "system.program.5.name:  -> Lab",
                             "system.tracking: 00 00 00 00 00 00 00 00 -> 01 03 2C 01 02 03 04 05",
                             "camera.1: 00 00 00 01 01 01 00 00 -> 01 00 00 07 01 01 00 00"}) {
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    }
    // Only the start of the line is checked, so the wording of the pin settings is free to change.
    EXPECT_TRUE(
        std::ranges::any_of(lines, [](const QString& l) { return l.startsWith("gpio.1: "); }));
    // A restore never writes link groups, so diff must not announce a change to them.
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
    // A single preset has no pin settings in it, so no gpio line may appear, while the channel
    // lines are the same as for the folder.
    ASSERT_EQ(file.status, 0) << file.err.toStdString();
    EXPECT_TRUE(file.out.contains("input.1.name: IN1 -> LECTERN\n"));
    EXPECT_FALSE(file.out.contains("gpio."));

    // Comparing the stored programs means recalling each one, which the room hears; that is why
    // this form takes --yes and the two above do not.
    const auto programs = Run(b, {"diff", backupDir, "--programs", "--yes"});
    ASSERT_EQ(programs.status, 0) << programs.err.toStdString();
    EXPECT_TRUE(programs.out.contains("program.2.output.1.gain: 12 -> 11\n"))
        << programs.out.toStdString();
    // The right side is the entry ShapeRoom made: enabled, microphone 2, preset 12 shown as 0C.
    // The microphone number is 02 on both sides, so the first and fourth bytes are the ones that
    // differ.
    EXPECT_TRUE(programs.out.contains(
        "program.3.camera.3: 00 02 00 01 01 01 00 00 -> 01 02 00 0C 01 01 00 00\n"));
}

// However a backup is cut off after it recalled programs, the live settings it read first are in
// a recovery preset the report names, and they reach the device again once it answers.
TEST_F(BackupCommandsTest, InterruptedBackupKeepsTheLiveSettingsAndPutsThemBack) {
    struct Case {
        const char* name;
        std::function<void(Room&)> interrupt;  // as the fourth recall reaches the room
        QStringList options;
        // Decides what is expected at the end: the live settings back on the device, or a report
        // that they could not be written.
        bool deviceComesBack;
    };
    const std::vector<Case> cases = {
        // The wait gives up after 2.5 s while the link holds; the recall goes again after 4 s.
        {"silent at the fourth recall, answering again a moment later",
         [](Room& room) {
             // The three times depend on each other. The silence of 3.2 s outlasts the 2.5 s wait,
             // so the recall fails while the room is still silent, and the wait ends before the
             // frame is repeated at 4 s, when the room would answer and the backup would simply go
             // on. The room is back soon enough to take the live settings again.
             room.device.SetSilent(true);
             QTimer::singleShot(3200, &room.server, [&room] { room.device.SetSilent(false); });
         },
         {"--timeout", "2.5"},
         true},
        {"link cut at the fourth recall, a new connection answered",
         [](Room& room) {
             // The recall gets no answer because the silence starts at once. The later callback
             // first drops the link and then ends the silence, so the old connection stays
             // unanswered and the next one works.
             room.device.SetSilent(true);
             QTimer::singleShot(0, &room.server, [&room] {
                 room.server.DropClients();
                 room.device.SetSilent(false);
             });
         },
         {},
         true},
        {"fourth recall refused", [](Room& room) { room.device.RefuseNext(0xA6); }, {}, true},
        {"killed at the fourth recall", [](Room& room) { Kill(room); }, {"--timeout", "1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a room of its own, since an interrupted or killed one is no starting point
        // for the next.
        Room room;
        ShapeRoom(room);
        ASSERT_TRUE(room.server.ListenTcp(QHostAddress::LocalHost, 0));
        const DeviceState before(room.device);
        // The position in the vector gives each case its own target, interrupted-0 to
        // interrupted-3, in the shared scratch folder. This works only because c is a reference
        // into cases and not a copy.
        const QString dir = scratch.filePath(QStringLiteral("interrupted-%1").arg(&c - &cases[0]));
        // Reads of the current settings (connect, then the backup's own), then programs 1..3.
        OnNthFrame(room, 0xA6, 6, [&room, &c] { c.interrupt(room); });
        // The interruption comes at the sixth 0xA6 frame, the recall of program 4. The status is 1
        // even where the settings get back to the device, because the backup itself was not
        // finished.
        const auto backup = Run(room, c.options + QStringList{"backup", dir, "--yes"});
        EXPECT_EQ(backup.status, 1);
        const QString err = backup.err;
        // Finds the first .qv path below the scratch folder in the report. The folder name is
        // escaped, so its characters are taken literally, and the rest of the path may hold no
        // space.
        const auto named =
            QRegularExpression(QRegularExpression::escape(scratch.path()) + R"(/\S+\.qv)")
                .match(err);
        ASSERT_TRUE(named.hasMatch())
            << "the report names the recovery file: " << err.toStdString();
        // Compared with the state before the run, not with the device as it is now, which may
        // still hold program 3.
        EXPECT_TRUE(PresetHolds(FileBytes(named.captured(0)), before));
        EXPECT_FALSE(QFileInfo::exists(dir)) << "no folder that looks like a backup";
        // Without a manifest beside it, the folder with the recovery file is refused as a backup.
        EXPECT_FALSE(
            QFileInfo::exists(QFileInfo(named.captured(0)).dir().filePath("manifest.json")));
        // Slot 0 is a read, and slots 1 to 4 are the recalls up to the interrupted one, which may
        // be sent again. A higher slot would mean the backup went on to program 5.
        EXPECT_TRUE(std::ranges::none_of(room.device.ReceivedFrames(0xA6, 0), [](const auto& f) {
            return f.head.slot > 4;
        })) << "no recall after the failure";
        const bool back = SameProgram(DeviceState(room.device).live, before.live);
        EXPECT_EQ(back, c.deviceComesBack) << err.toStdString();
        // The colon and space in front of "done" keep the first pattern from matching inside "not
        // done: ". The pattern that follows does not cross a line end, so both parts have to be in
        // the same line of the report.
        const QString writtenBack = c.deviceComesBack ? ": done: " : "not done: ";
        EXPECT_TRUE(QRegularExpression(writtenBack + R"([^\n]*current settings written back)")
                        .match(err)
                        .hasMatch())
            << err.toStdString();
    }
}

// Whatever a device refuses during a restore, nothing of the restore goes after it (reads that
// show what the device holds aside), and the report says per program what the device holds.
TEST_F(BackupCommandsTest, RefusedRestoreFrameSendsNothingAfterIt) {
    MakeBackup();
    struct Case {
        const char* name;
        std::uint8_t armAt;  // the refusal is armed as the nth frame of this code arrives
        int nth;
        std::uint8_t refused;
        // 0 stands for the first frame of the refused code that follows the arming one.
        int refusedNth;
        // One more than the number of programs means that every program was written before the
        // refusal.
        int settingsFrom;  // programs from this one on keep their settings
        int namesFrom;     // and from this one on their names
        std::vector<const char*> says;
    };
    // In the first case the image is refused, so program 3 keeps both settings and name. In the
    // second the name has already gone out when the store is refused, so the settings stay from
    // program 3 on but the names only from program 4 on. In the third the arming frame is the 14th
    // of code 0xA6 (2 + 12), the read-back of program 12, and the next 0xA1 frame is the one
    // refused.
    const std::vector<Case> cases = {
        {"image write of program 3",
         0xA7,
         3,
         0xA7,
         3,
         3,
         3,
         {"program 2: from the backup\n", "program 3: as before the restore\n",
          "program 12: as before the restore\n",
          // Program 3's camera entry went ahead of its image.
          "current settings: those of program 2 of the backup, with camera tracking entries of "
          "program 3 of the backup\n",
          "system settings: as before the restore\n"}},
        {"store of program 3",
         0xA5,
         3,
         0xA5,
         3,
         3,
         4,
         {"program 2: from the backup\n",
          "program 3: settings as before the restore, name from the backup\n",
          "program 4: as before the restore\n",
          "current settings: those of program 3 of the backup"}},
        // After the read-back of program 12 the system registers are written first.
        {"first system register",
         0xA6,
         2 + model::kPrograms,
         0xA1,
         0,
         model::kPrograms + 1,
         model::kPrograms + 1,
         {"program 12: from the backup\n", "system settings: as before the restore\n",
          "current settings: those of program 12 of the backup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        ASSERT_TRUE(room.server.ListenTcp(QHostAddress::LocalHost, 0));
        const DeviceState factory(room.device);
        // Index 0 holds the name of the current settings, so factoryNames[p] belongs to program p,
        // whereas factory.programs starts with program 1.
        std::vector<std::string> factoryNames;
        for (int p = 0; p <= model::kPrograms; ++p) {
            factoryNames.push_back(room.device.Image().ProgramName(p));
        }
        // Arming happens before the device handles the arriving frame. Where both codes are the
        // same, the arriving frame is itself refused; otherwise the refusal waits for the next
        // frame of the other code.
        OnNthFrame(room, c.armAt, c.nth, [&room, &c] { room.device.RefuseNext(c.refused); });
        const auto restore = Run(room, {"restore", backupDir, "--yes"});
        EXPECT_EQ(restore.status, 1);
        std::size_t refusedAt = IndexOfNth(room.device, c.refused, c.refusedNth);
        // Starts at the arming frame and steps forward to the first frame with the refused code.
        // The decoded frame is used without a check, so this relies on the restore sending only
        // frames that decode.
        if (c.refusedNth == 0) {  // the first frame of that code after the arming one
            refusedAt = IndexOfNth(room.device, c.armAt, c.nth);
            const auto& received = room.device.Received();
            while (++refusedAt < received.size() &&
                   protocol::DecodeFrame(received[refusedAt])->head.code != c.refused) {
            }
        }
        // If no such frame was sent, the index equals the size of the list and the test stops
        // here, before the list is read past its end.
        ASSERT_LT(refusedAt, room.device.Received().size());
        // Starts one past the refused frame, which is allowed to be there. Reads are left out, as
        // the restore may still look at what the device holds for its report.
        const auto after = WritesFrom(room.device, refusedAt + 1);
        EXPECT_TRUE(after.empty())
            << "first frame after the refusal: code " << int(after.empty() ? 0 : after.front().code)
            << " sub " << int(after.empty() ? 0 : after.front().sub);
        for (int p = c.settingsFrom; p <= model::kPrograms; ++p) {
            EXPECT_TRUE(SameProgram(room.device.Program(p),
                                    factory.programs[static_cast<std::size_t>(p - 1)]))
                << "program " << p;
        }
        for (int p = c.namesFrom; p <= model::kPrograms; ++p) {
            EXPECT_EQ(room.device.Image().ProgramName(p), factoryNames[static_cast<std::size_t>(p)])
                << "program " << p;
        }
        // True only for the third case, with 13 against 12. The very first system register was
        // refused there, so the restored registers must still have their factory values.
        if (c.settingsFrom > model::kPrograms) {
            EXPECT_TRUE(SameRegisters(room.device.Image().System(), factory.system));
        }
        for (const char* line : c.says) {
            EXPECT_TRUE(restore.err.contains(QString::fromLatin1(line)))
                << line << "\n"
                << restore.err.toStdString();
        }
        EXPECT_TRUE(restore.err.contains("never writes the language")) << restore.err.toStdString();
    }
}

// A backup target is checked whole before anything is recalled: a target that cannot take the
// backup is refused with nothing audible sent, and one that can (a path with a trailing slash, a
// symbolic link to an empty folder) gets the whole backup.
TEST_F(BackupCommandsTest, BadBackupTargetsAreRefusedBeforeTheFirstRecall) {
    const QDir root(scratch.path());
    // The helpers return full paths and run while the table below is built, so the targets exist
    // before the first backup starts.
    const auto makeFolder = [&](const QString& name, bool withFile) {
        EXPECT_TRUE(root.mkpath(name));
        if (withFile) {
            QFile file(root.filePath(name + "/notes.txt"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return root.filePath(name);
    };
    const auto makeFile = [&](const QString& name) {
        QFile file(root.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return root.filePath(name);
    };
    const auto makeLink = [&](const QString& to, const QString& name) {
        EXPECT_TRUE(QFile::link(to, root.filePath(name)));
        return root.filePath(name);
    };
    // A folder this user really cannot write into (the owner of every file writes anyway).
    const QString locked = makeFolder("locked", false);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Trying to create a file shows whether the permissions hold for this user; for root they do
    // not, and the case then expects a normal backup.
    const bool lockedHolds = !QFile(locked + "/probe").open(QIODevice::WriteOnly);
    // Where the probe did get created it has to go, or the folder would be refused for holding
    // something.
    QFile::remove(locked + "/probe");

    struct Case {
        const char* name;
        QString target;
        bool refused;
        QString writtenTo;  // where the backup lands when it is not refused
    };
    // The target inside a file relies on "plain", which the case two rows above it creates. The
    // path under /proc cannot be created even by root. The last row takes its expected result from
    // the probe, so the table suits both kinds of user.
    const std::vector<Case> cases = {
        {"new folder with a trailing slash", root.filePath("slash") + "/", false,
         root.filePath("slash")},
        {"empty folder with a trailing slash", makeFolder("empty-slash", false) + "/", false,
         root.filePath("empty-slash")},
        {"folder that holds something, with a trailing slash",
         makeFolder("full-slash", true) + "/",
         true,
         {}},
        {"symbolic link to an empty folder",
         makeLink(makeFolder("real-empty", false), "link-empty"), false,
         root.filePath("real-empty")},
        {"symbolic link to a folder that holds something",
         makeLink(makeFolder("real-full", true), "link-full"),
         true,
         {}},
        {"symbolic link to a file", makeLink(makeFile("plain-for-link"), "link-file"), true, {}},
        {"symbolic link to nothing", makeLink(root.filePath("nowhere"), "link-nothing"), true, {}},
        {"a file", makeFile("plain"), true, {}},
        {"a folder that holds something", makeFolder("full", true), true, {}},
        {"a folder inside a file", root.filePath("plain/inside"), true, {}},
        {"a folder that cannot be created", "/proc/korvo-backup/room", true, {}},
        {"a folder this user cannot write into", locked, lockedHolds, locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the recalls found below belong to this target alone.
        a.device.ClearReceived();
        const auto backup = Run(a, {"backup", c.target, "--yes"});
        EXPECT_EQ(backup.status, c.refused ? 1 : 0) << backup.err.toStdString();
        // Slot 0 only reads the current settings, which makes no sound and is allowed before a
        // refusal. A slot from 1 on is a recall.
        const bool recalled = std::ranges::any_of(a.device.ReceivedFrames(0xA6, 0),
                                                  [](const auto& f) { return f.head.slot >= 1; });
        if (c.refused) {
            EXPECT_FALSE(recalled) << "refused only after the room heard recalls";
            // The report gives the cleaned path, so a target typed with a trailing slash is looked
            // for without it.
            EXPECT_TRUE(backup.err.contains(QDir::cleanPath(c.target))) << backup.err.toStdString();
        } else {
            // Looks in the real folder, which for a symbolic link shows that the backup went
            // through the link and did not replace it.
            EXPECT_TRUE(QFileInfo::exists(c.writtenTo + "/manifest.json"));
            session::BackupImage image;
            // Reads through the target as it was typed, so a trailing slash or a link has to work
            // for reading as well.
            EXPECT_TRUE(session::ReadBackupFolder(c.target, image).Ok());
        }
        // Nothing but the backup itself is left beside the target.
        EXPECT_TRUE(root.entryList({"*partial*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
    // Gives the owner write access again, so the temporary folder can be removed with whatever the
    // last case left in it.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
}  // namespace korvo::cli
