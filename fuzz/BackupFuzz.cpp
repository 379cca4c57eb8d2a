// Feeds arbitrary bytes to the backup folder checks as one file of a valid backup folder. The
// folder is the one the backup writer put on disk, read back once; each input replaces one of its
// files, as the folder reader hands them over after reading them (CheckBackupFiles, the checking
// code of ReadBackupFolder). Byte 0 picks the file: bits 0..3 the manifest (0, 15), a preset
// (1..13: current.qv, program-01.qv ..) or device.blocks (14); with bit 4 clear a replaced preset
// or blocks file is listed in the manifest under its new size and SHA-256, so its content is
// checked too, with bit 4 set the manifest keeps the old ones. The replaced file's checksum is
// computed by the reader for every input; the other files' are the writer's files' own, computed
// once.
// A refused folder leaves the image and the manifest untouched and names a cause that fits;
// an accepted one gives every file's bytes as the folder holds them.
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
#include <string>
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

// The manifest's text around one file's checksum and size, so that the file can be listed under
// new ones without a JSON round trip per input.
struct ListingPieces {
    Bytes beforeChecksum, beforeSize, after;
};

// A valid backup written by the backup writer once and read back: `folder` is what every input
// changes one file of, put back after each input.
struct Fixture {
    std::vector<Bytes> files;  // as written, index as FileName
    std::vector<QString> checksums;
    Bytes manifest;
    std::vector<ListingPieces> listings;
    korvo::session::BackupFiles folder;
    std::vector<korvo::session::BackupFile*>
        entries;  // in folder, index as files, then the manifest

    Fixture() {
        const korvo::fuzz::Scratch scratch;
        const std::string in = scratch.Path("in");
        std::filesystem::create_directories(in);
        if (!korvo::session::WriteBackupFiles(QString::fromStdString(in), korvo::fuzz::FuzzBackupImage(),
                                              korvo::fuzz::FuzzBackupManifest())
                 .Ok()) {
            std::abort();
        }
        for (int f = 0; f < kFiles; ++f) {
            files.push_back(ReadAll(in + "/" + FileName(f).toStdString()));
            checksums.push_back(korvo::session::BackupChecksum(files.back()));
            folder[FileName(f)] = {files.back(), checksums.back()};
        }
        manifest = ReadAll(in + "/" + backup::kManifest);
        folder[QString::fromLatin1(backup::kManifest)] = {manifest, {}};
        for (int f = 0; f < kFiles; ++f) {
            entries.push_back(&folder.at(FileName(f)));
        }
        entries.push_back(&folder.at(QString::fromLatin1(backup::kManifest)));
        for (int f = 0; f < kFiles; ++f) {
            listings.push_back(PiecesOf(f));
            Bytes longer = files[static_cast<std::size_t>(f)];
            longer.push_back(0x5A);
            Bytes listed;
            ManifestListing(f, longer, listed);
            if (listed != JsonListing(f, longer)) {
                std::abort();  // the manifest is not laid out as PiecesOf expects
            }
        }
    }

    // The manifest with one file listed under the size and checksum of new bytes, into `listed`.
    void ManifestListing(int file, const Bytes& bytes, Bytes& listed) const {
        const ListingPieces& pieces = listings[static_cast<std::size_t>(file)];
        const QByteArray checksum = korvo::session::BackupChecksum(bytes).toLatin1();
        const std::string size = std::to_string(bytes.size());
        listed.assign(pieces.beforeChecksum.begin(), pieces.beforeChecksum.end());
        listed.insert(listed.end(), checksum.begin(), checksum.end());
        listed.insert(listed.end(), pieces.beforeSize.begin(), pieces.beforeSize.end());
        listed.insert(listed.end(), size.begin(), size.end());
        listed.insert(listed.end(), pieces.after.begin(), pieces.after.end());
    }

    // The folder as written again, for the next input; the vectors keep their room.
    void PutBack(int file) {
        entries[kFiles]->bytes = manifest;
        if (file != kFiles) {
            entries[static_cast<std::size_t>(file)]->bytes = files[static_cast<std::size_t>(file)];
            entries[static_cast<std::size_t>(file)]->sha256 =
                checksums[static_cast<std::size_t>(file)];
        }
    }

private:
    ListingPieces PiecesOf(int file) const {
        const std::string text(manifest.begin(), manifest.end());
        const std::size_t name = text.find("\"name\": \"" + FileName(file).toStdString() + "\"");
        const std::size_t checksum = text.find("\"sha256\": \"", name);
        const std::size_t size = text.find("\"size\": ", name);
        if (name == std::string::npos || checksum == std::string::npos ||
            size == std::string::npos) {
            std::abort();
        }
        const std::size_t checksumAt = checksum + 11;
        const std::size_t sizeAt = size + 8;
        const std::size_t sizeEnd = text.find_first_not_of("0123456789", sizeAt);
        const auto at = [this](std::size_t offset) {
            return manifest.begin() + static_cast<std::ptrdiff_t>(offset);
        };
        return {Bytes(manifest.begin(), at(checksumAt)), Bytes(at(checksumAt + 64), at(sizeAt)),
                Bytes(at(sizeEnd), manifest.end())};
    }

    // ManifestListing the long way, to show that the pieces hold: through JSON.
    Bytes JsonListing(int file, const Bytes& bytes) const {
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

// An accepted folder holds, file by file, what the folder holds.
void CheckAccepted(const BackupImage& image, const Fixture& f) {
    for (int p = 0; p <= korvo::model::kPrograms; ++p) {
        const Bytes& preset = image.presets[static_cast<std::size_t>(p)];
        if (preset != f.entries[static_cast<std::size_t>(p)]->bytes ||
            korvo::files::CheckPresetBytes(preset).issue != korvo::files::PresetIssue::None) {
            std::abort();
        }
    }
    korvo::files::DeviceBlocks blocks;
    if (!korvo::files::DecodeDeviceBlocks(f.entries[kBlocksFile]->bytes, blocks) ||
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
    const int pick = data[0] & 0x0F;
    const int file = pick == 0 || pick == 15 ? kFiles : pick - 1;
    korvo::session::BackupFile& manifestFile = *f.entries[kFiles];
    korvo::session::BackupFile& replaced = *f.entries[static_cast<std::size_t>(file)];
    replaced.bytes.assign(data + 1, data + size);
    replaced.sha256.clear();  // the reader computes it
    if (file != kFiles && (data[0] & 0x10) == 0) {
        f.ManifestListing(file, replaced.bytes, manifestFile.bytes);
    }
    // The fixture's folder again for the next input, however this one ends.
    struct PutBack {
        Fixture& f;
        int file;
        ~PutBack() { f.PutBack(file); }
    } putBack{f, file};

    BackupImage image = Untouched();
    BackupManifest manifest{QStringLiteral("untouched"), {}};
    const auto report = korvo::session::CheckBackupFiles(f.folder, image, &manifest);
    if (!report.Ok()) {
        // The manifest is always there; a file is named unless the manifest itself is bad.
        if (!SameImage(image, Untouched()) || manifest.device != QStringLiteral("untouched") ||
            report.issue == FolderIssue::NoManifest ||
            (report.issue != FolderIssue::BadManifest && report.file.isEmpty())) {
            std::abort();
        }
        return 0;
    }
    CheckAccepted(image, f);
    return 0;
}
