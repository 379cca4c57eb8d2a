// The backup folder's checks, on files handed over as bytes (CheckBackupFiles) and read from disk
// (ReadBackupFolder, which reads the files and hands them to the same checks).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <vector>

#include "files/PresetFile.h"
#include "model/ParamModel.h"
#include "session/BackupFolder.h"

namespace korvo::session {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Thirteen presets that differ in one byte, the start-up system block, a camera entry.
BackupImage SampleImage() {
    BackupImage image;
    auto model = std::make_unique<model::ParamModel>();
    // The bound is inclusive: slot 0 and the numbered programs make kPrograms + 1 presets. The
    // model is not reset between passes, so preset p also carries the bytes set before it and
    // differs from preset p - 1 in one byte. The value p + 1 is never zero, and the modulo keeps
    // the channel in range.
    for (int p = 0; p <= model::kPrograms; ++p) {
        model->Input(p % model::kChannels)[0] = static_cast<std::uint8_t>(p + 1);
        image.presets[static_cast<std::size_t>(p)] = files::EncodePreset(*model);
    }
    image.blocks.system = model->System();
    image.blocks.cameras[2][1] = 7;
    return image;
}

// A marker that no successful read produces: the first preset is a single byte, far from an
// encoded one. A refused read must leave it exactly so, which shows that nothing was filled in
// before the checks ended.
BackupImage Untouched() {
    BackupImage image;
    image.presets[0] = {0xEE};
    return image;
}

// Works out the SHA-256 with Qt directly instead of calling BackupChecksum, so the tests have a
// second source to compare that function with. The view only borrows the vector's memory, and
// toHex gives lower-case digits.
QString Hex(const Bytes& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex());
}

// A backup the writer put on disk, and its files as bytes.
class BackupFolderTest : public ::testing::Test {
protected:
    // Runs before each test with a new temporary folder. The files are read back from disk, so the
    // tests on bytes start from exactly what the writer produced, and each test damages a copy or
    // its own folder.
    void SetUp() override {
        ASSERT_TRUE(WriteBackupFiles(dir.path(), image, manifest).Ok());
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            written[name].bytes.assign(bytes.begin(), bytes.end());
        }
        // The kPrograms numbered programs plus current.qv, device.blocks and manifest.json: 12 + 3
        // = 15 files. A stray or missing file stops the test here.
        ASSERT_EQ(written.size(), std::size_t{model::kPrograms + 3});
    }

    // Uses at(), which throws if the manifest was erased, so call it only on files that still have
    // one. Text that does not parse comes back as an empty object.
    QJsonObject Manifest(const BackupFiles& files) const {
        const Bytes& bytes = files.at("manifest.json").bytes;
        return QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size())))
            .object();
    }
    static void SetManifest(BackupFiles& files, const QJsonObject& manifest) {
        const QByteArray json = QJsonDocument(manifest).toJson();
        files["manifest.json"].bytes.assign(json.begin(), json.end());
    }
    // Changes the listing of `name` in the manifest.
    void EditListing(BackupFiles& files, const QString& name,
                     const std::function<void(QJsonObject&)>& edit) const {
        // Qt's JSON values are copies, so the change has to be carried back up step by step:
        // listing into list, list into manifest, manifest into bytes. A name that is not listed
        // changes nothing and raises no error.
        QJsonObject manifest = Manifest(files);
        QJsonArray list = manifest["files"].toArray();
        for (auto entry : list) {
            QJsonObject listing = entry.toObject();
            if (listing["name"].toString() == name) {
                edit(listing);
                // The loop variable is a reference proxy into the array, so this assignment writes
                // the edited listing back into the list even though it is declared with plain
                // auto.
                entry = listing;
            }
        }
        manifest["files"] = list;
        SetManifest(files, manifest);
    }
    // New bytes for `name`, listed under their own size and checksum.
    void Relist(BackupFiles& files, const QString& name, const Bytes& bytes) const {
        // With size and checksum both matching the new bytes, the file gets past the comparison
        // with the listing, and only the check of its content can refuse it.
        files[name].bytes = bytes;
        EditListing(files, name, [&bytes](QJsonObject& listing) {
            listing["size"] = static_cast<qint64>(bytes.size());
            listing["sha256"] = Hex(bytes);
        });
    }

    const BackupImage image = SampleImage();
    // A whole second in UTC, so the creation time can be compared after a round trip without
    // depending on milliseconds or the machine's time zone.
    const BackupManifest manifest{QStringLiteral("tcp://127.0.0.1:8080"),
                                  QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc())};
    QTemporaryDir dir;
    BackupFiles written;
};

TEST_F(BackupFolderTest, WrittenFolderReadsBackWhole) {
    // Both ways in must give the same result, so they share one set of expectations; the trace
    // tells which of them failed.
    for (const bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk ? "from disk" : "as bytes");
        BackupImage read;
        BackupManifest readManifest;
        const FolderReport report = fromDisk ? ReadBackupFolder(dir.path(), read, &readManifest)
                                             : CheckBackupFiles(written, read, &readManifest);
        ASSERT_TRUE(report.Ok()) << static_cast<int>(report.issue) << report.file.toStdString();
        EXPECT_EQ(read.presets, image.presets);
        EXPECT_EQ(read.blocks.system, image.blocks.system);
        EXPECT_EQ(read.blocks.cameras, image.blocks.cameras);
        EXPECT_EQ(readManifest.device, manifest.device);
        EXPECT_EQ(readManifest.created, manifest.created);
    }
}

// Every damage is refused with its cause and file, and leaves image and manifest untouched.
TEST_F(BackupFolderTest, DamagedFilesAreRefusedByName) {
    // One kind of damage, applied to a copy of the good files, with the issue and the file name
    // the report must then carry.
    struct Case {
        const char* name;
        std::function<void(BackupFiles&)> damage;
        FolderIssue issue;
        QString file;
    };
    const std::vector<Case> cases = {
        {"no manifest", [](BackupFiles& f) { f.erase("manifest.json"); }, FolderIssue::NoManifest,
         "manifest.json"},
        {"manifest is no JSON",
         [](BackupFiles& f) {
             // Opens like an object but does not parse, so the refusal comes from the JSON itself
             // and not from a missing field.
             f["manifest.json"].bytes = {'{', 'x'};
         },
         FolderIssue::BadManifest, "manifest.json"},
        {"another format",
         [this](BackupFiles& f) {
             QJsonObject m = Manifest(f);
             m["format"] = "other-backup";
             SetManifest(f, m);
         },
         FolderIssue::BadManifest, "manifest.json"},
        {"a later version",
         [this](BackupFiles& f) {
             QJsonObject m = Manifest(f);
             m["version"] = 2;
             SetManifest(f, m);
         },
         FolderIssue::BadManifest, "manifest.json"},
        {"files not a list",
         [this](BackupFiles& f) {
             QJsonObject m = Manifest(f);
             m["files"] = QJsonObject{};
             SetManifest(f, m);
         },
         FolderIssue::BadManifest, "manifest.json"},
        {"a file listed twice",
         [this](BackupFiles& f) {
             QJsonObject m = Manifest(f);
             QJsonArray list = m["files"].toArray();
             // The added entry is an exact copy of one already there, so its size and checksum
             // still fit the file and the repeated name is the only thing wrong.
             list.append(list[3]);
             m["files"] = list;
             SetManifest(f, m);
         },
         FolderIssue::BadManifest, "manifest.json"},
        {"a size that is no number",
         [this](BackupFiles& f) {
             // Digits, but as JSON text. The wrong type makes the manifest bad; it must not be
             // reported as a size that differs from the file's.
             EditListing(f, "program-02.qv", [](QJsonObject& l) { l["size"] = "4573"; });
         },
         FolderIssue::BadManifest, "manifest.json"},
        {"one byte of a program changed",
         [](BackupFiles& f) { f["program-05.qv"].bytes[100] ^= 1; }, FolderIssue::FileMismatch,
         "program-05.qv"},
        {"a program one byte longer, listed under its new size only",
         [this](BackupFiles& f) {
             f["program-03.qv"].bytes.push_back(0);
             EditListing(f, "program-03.qv", [&f](QJsonObject& l) {
                 // The size agrees again after this, while the checksum is still that of the
                 // shorter file, so the checksum has to be compared even when the size fits.
                 l["size"] = static_cast<qint64>(f["program-03.qv"].bytes.size());
             });
         },
         FolderIssue::FileMismatch, "program-03.qv"},
        {"a size listed one byte short",
         [this](BackupFiles& f) {
             // The reverse of the case before: bytes and checksum still agree, so only a separate
             // comparison of the size finds this.
             EditListing(f, "program-10.qv",
                         [](QJsonObject& l) { l["size"] = l["size"].toInteger() - 1; });
         },
         FolderIssue::FileMismatch, "program-10.qv"},
        {"device blocks missing", [](BackupFiles& f) { f.erase("device.blocks"); },
         FolderIssue::MissingFile, "device.blocks"},
        {"a program not listed",
         [this](BackupFiles& f) {
             QJsonObject m = Manifest(f);
             QJsonArray list = m["files"].toArray();
             // Entry 0 is current.qv, so entry 12 is program-12.qv. The file itself stays among
             // the bytes; losing its listing is enough to count it as missing.
             list.removeAt(12);
             m["files"] = list;
             SetManifest(f, m);
         },
         FolderIssue::MissingFile, "program-12.qv"},
        {"a program that matches its new checksum but is no preset",
         [this](BackupFiles& f) {
             Bytes bytes = f["program-07.qv"].bytes;
             bytes[1] ^= 1;  // the version text
             // Listing the changed bytes anew is what turns this from a FileMismatch into a
             // BadContent.
             Relist(f, "program-07.qv", bytes);
         },
         FolderIssue::BadContent, "program-07.qv"},
        {"device blocks cut short, listed as they are",
         [this](BackupFiles& f) {
             Bytes bytes = f["device.blocks"].bytes;
             bytes.resize(bytes.size() / 2);
             Relist(f, "device.blocks", bytes);
         },
         FolderIssue::BadContent, "device.blocks"},
        {"a checksum the reader was given that does not match the listing",
         [](BackupFiles& f) {
             // The file's bytes and its listing stay intact. Only a reader that uses the checksum
             // it was handed, instead of computing its own, can notice the difference.
             f["current.qv"].sha256 = Hex({1, 2, 3});
         },
         FolderIssue::FileMismatch, "current.qv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so one damage never carries over into the next.
        BackupFiles files = written;
        c.damage(files);
        BackupImage read = Untouched();
        BackupManifest readManifest{QStringLiteral("untouched"), {}};
        const FolderReport report = CheckBackupFiles(files, read, &readManifest);
        EXPECT_EQ(report.issue, c.issue);
        EXPECT_EQ(report.file, c.file);
        EXPECT_EQ(read.presets, Untouched().presets);
        EXPECT_EQ(readManifest.device, QStringLiteral("untouched"));
    }
}

// The manifest's checksums are read in either case; the reader's own checksums (given or
// computed) are lower case.
TEST_F(BackupFolderTest, ChecksumsAreComparedWithoutCaseAndGivenOnesAreUsed) {
    BackupFiles files = written;
    // Only this listing goes to upper case; the others stay lower case, so one check covers both
    // spellings.
    EditListing(files, "program-09.qv",
                [](QJsonObject& l) { l["sha256"] = l["sha256"].toString().toUpper(); });
    for (auto& [name, file] : files) {
        if (name != "manifest.json") {
            // From here the check has a given checksum for each preset and for the device blocks,
            // and the upper-case listing has to match a lower-case one.
            file.sha256 = BackupChecksum(file.bytes);
            EXPECT_EQ(file.sha256, Hex(file.bytes));
        }
    }
    BackupImage read;
    EXPECT_TRUE(CheckBackupFiles(files, read).Ok());
    EXPECT_EQ(read.presets, image.presets);
}

// The disk reader names the file it could not read and the system's reason.
TEST_F(BackupFolderTest, FileThatCannotBeReadIsMissingWithTheReason) {
    ASSERT_TRUE(QFile::remove(dir.filePath("program-04.qv")));
    BackupImage read = Untouched();
    const FolderReport report = ReadBackupFolder(dir.path(), read);
    EXPECT_EQ(report.issue, FolderIssue::MissingFile);
    EXPECT_EQ(report.file, "program-04.qv");
    // The wording comes from the system and varies, so the test asks only that there is a reason.
    EXPECT_FALSE(report.detail.isEmpty());
    EXPECT_EQ(read.presets, Untouched().presets);
    // program-04.qv is still gone, so two files are now missing; the absent manifest is the one
    // that must be reported.
    ASSERT_TRUE(QFile::remove(dir.filePath("manifest.json")));
    EXPECT_EQ(ReadBackupFolder(dir.path(), read).issue, FolderIssue::NoManifest);
}

}  // namespace
}  // namespace korvo::session
