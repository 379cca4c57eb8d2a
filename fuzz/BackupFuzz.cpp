// Feeds arbitrary bytes to the backup folder reader as one file of a valid backup folder (in a
// scratch folder, in memory where the system has one). Byte 0 picks the file: bits 0..3 the
// manifest (0, 15), a preset (1..13: current.qv, program-01.qv ..) or device.blocks (14); with
// bit 4 clear a replaced preset or blocks file is listed in the manifest under its new size and
// SHA-256, so its content is checked too, with bit 4 set the manifest keeps the old ones.
// A refused folder leaves the image and the manifest untouched and names a cause that fits;
// an accepted one gives every file's bytes as they are on disk.
#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "BackupFixture.h"
#include "FuzzScratch.h"
#include "files/DeviceBlocksFile.h"
#include "files/PresetFile.h"
#include "session/BackupFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using korvo::session::BackupImage;
using korvo::session::BackupManifest;
using korvo::session::FolderIssue;
namespace backup = korvo::session::backup;

constexpr int kFiles = korvo::model::kPrograms + 2;  // presets, then device.blocks
constexpr int kBlocksFile = korvo::model::kPrograms + 1;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QString FileName(int file) {
    return file == kBlocksFile ? QString::fromLatin1(backup::kBlocks)
                               : korvo::session::BackupPresetName(file);
}

// A valid backup written by the backup writer once; `in` is the folder every input changes one
// file of, put back before the next input.
struct Fixture {
    korvo::fuzz::Scratch scratch;
    std::string in = scratch.Path("in");
    std::vector<Bytes> files;  // as written, index as FileName
    Bytes manifest;
    int dirty = -1;  // the file the last input replaced (kFiles: the manifest)

    Fixture() {
        std::filesystem::create_directories(in);
        if (!korvo::session::WriteBackupFiles(QString::fromStdString(in), korvo::fuzz::FuzzBackupImage(),
                                              korvo::fuzz::FuzzBackupManifest())
                 .Ok()) {
            std::abort();
        }
        for (int f = 0; f < kFiles; ++f) {
            files.push_back(ReadAll(in + "/" + FileName(f).toStdString()));
        }
        manifest = ReadAll(in + "/" + backup::kManifest);
    }

    std::string PathOf(int file) const {
        return in + "/" + (file == kFiles ? std::string(backup::kManifest) : FileName(file).toStdString());
    }

    void Restore() {
        if (dirty >= 0) {
            Put(dirty, dirty == kFiles ? manifest : files[static_cast<std::size_t>(dirty)]);
            if (dirty != kFiles) {
                Put(kFiles, manifest);
            }
        }
        dirty = -1;
    }

    void Put(int file, const Bytes& bytes) const {
        if (!korvo::fuzz::WriteWhole(PathOf(file), bytes.data(), bytes.size())) {
            std::abort();
        }
    }

    // The manifest with one file listed under the size and checksum of new bytes.
    Bytes ManifestListing(int file, const Bytes& bytes) const {
        QJsonObject root = QJsonDocument::fromJson(QByteArray(
                                                       reinterpret_cast<const char*>(manifest.data()),
                                                       static_cast<qsizetype>(manifest.size())))
                               .object();
        QJsonArray list = root.value("files").toArray();
        for (auto entry : list) {
            QJsonObject object = entry.toObject();
            if (object.value("name").toString() == FileName(file)) {
                object["size"] = static_cast<qint64>(bytes.size());
                object["sha256"] = QString::fromLatin1(
                    QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                             QCryptographicHash::Sha256)
                        .toHex());
                entry = object;
            }
        }
        root["files"] = list;
        const QByteArray json = QJsonDocument(root).toJson();
        return Bytes(json.begin(), json.end());
    }
};

BackupImage Untouched() {
    BackupImage image;
    image.presets[0] = {0xEE};
    image.blocks.system.fill(0xEE);
    return image;
}

bool SameImage(const BackupImage& a, const BackupImage& b) {
    return a.presets == b.presets && a.blocks.system == b.blocks.system &&
           a.blocks.cameras == b.blocks.cameras;
}

// An accepted folder holds, file by file, what is on disk.
void CheckAccepted(const BackupImage& image, const std::vector<Bytes>& onDisk) {
    for (int p = 0; p <= korvo::model::kPrograms; ++p) {
        const Bytes& preset = image.presets[static_cast<std::size_t>(p)];
        if (preset != onDisk[static_cast<std::size_t>(p)] ||
            korvo::files::CheckPresetBytes(preset).issue != korvo::files::PresetIssue::None) {
            std::abort();
        }
    }
    korvo::files::DeviceBlocks blocks;
    if (!korvo::files::DecodeDeviceBlocks(onDisk[kBlocksFile], blocks) ||
        blocks.system != image.blocks.system || blocks.cameras != image.blocks.cameras) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A preset file is 4573 bytes, the manifest about 2 kB; a little more shows longer ones.
    if (size < 1 || size > 6144) {
        return -1;
    }
    static Fixture f;
    f.Restore();
    const int pick = data[0] & 0x0F;
    const int file = pick == 0 || pick == 15 ? kFiles : pick - 1;
    const Bytes bytes(data + 1, data + size);
    std::vector<Bytes> onDisk = f.files;
    f.Put(file, bytes);
    f.dirty = file;
    if (file != kFiles) {
        onDisk[static_cast<std::size_t>(file)] = bytes;
        if ((data[0] & 0x10) == 0) {
            f.Put(kFiles, f.ManifestListing(file, bytes));
        }
    }

    BackupImage image = Untouched();
    BackupManifest manifest{QStringLiteral("untouched"), {}};
    const auto report =
        korvo::session::ReadBackupFolder(QString::fromStdString(f.in), image, &manifest);
    if (!report.Ok()) {
        // The manifest is always there; a file is named unless the manifest itself is bad.
        if (!SameImage(image, Untouched()) || manifest.device != QStringLiteral("untouched") ||
            report.issue == FolderIssue::NoManifest ||
            (report.issue != FolderIssue::BadManifest && report.file.isEmpty())) {
            std::abort();
        }
        return 0;
    }
    CheckAccepted(image, onDisk);
    return 0;
}
