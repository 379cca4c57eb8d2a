/*
 * Converts a ParamModel to and from the flat preset image and moves that image to and from disk,
 * reporting why a step failed. EncodePreset and DecodePreset walk the same blocks in the same
 * order, so a change to one needs the same change in the other and in preset::kBodySize. Reading
 * fetches a bounded number of bytes, checks them and only then decodes; writing encodes first and
 * passes the finished bytes to the atomic write. The status-only functions drop the details of the
 * report functions.
 */
#include "files/PresetFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>

#include "files/AtomicFile.h"
#include "model/ByteOrder.h"

namespace korvo::files {

namespace {

using model::ParamModel;

constexpr std::size_t kShownVersionBytes = 16;  // a wrong version text is reported this far

// Version text as the device's tools store strings: one length byte below 255, else 0xFF and
// a 16-bit length, and for 0xFFFF and above 0xFF 0xFFFF and a 32-bit length.
struct VersionHeader {
    std::string text;
    std::size_t bodyOffset = 0;
};

// Gives nullopt when the prefix or the text itself is cut off. The bytes 04 31 2E 30 30 give the
// text "1.00" and a bodyOffset of 5.
std::optional<VersionHeader> ReadVersionHeader(std::span<const std::uint8_t> bytes) {
    std::size_t pos = 0;
    // Captures pos by reference, so each check counts from the current read position.
    auto need = [&](std::size_t n) { return bytes.size() >= pos + n; };
    if (!need(1)) {
        return std::nullopt;
    }
    std::uint64_t length = bytes[pos++];
    if (length == 0xFF) {
        if (!need(2)) {
            return std::nullopt;
        }
        length = model::ReadU16(bytes, pos);
        pos += 2;
        if (length == 0xFFFF) {
            if (!need(4)) {
                return std::nullopt;
            }
            length = model::ReadU32(bytes, pos);
            pos += 4;
        }
    }
    // Compares with what is left instead of adding length to pos, so a huge length cannot wrap
    // round. The checks above keep pos within the buffer, so the subtraction cannot go below zero.
    if (length > bytes.size() - pos) {
        return std::nullopt;
    }
    VersionHeader header;
    header.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                       bytes.begin() + static_cast<std::ptrdiff_t>(pos + length));
    header.bodyOffset = pos + length;
    return header;
}

}  // namespace

std::vector<std::uint8_t> EncodePreset(ParamModel& model) {
    model.CopyAutoMixToImage();
    std::vector<std::uint8_t> out;
    out.reserve(preset::kFileSize);
    // One length byte is enough only while the version text is shorter than 255 characters; here
    // it is 4.
    out.push_back(static_cast<std::uint8_t>(std::strlen(preset::kVersion)));
    out.insert(out.end(), preset::kVersion, preset::kVersion + std::strlen(preset::kVersion));
    for (int ch = 0; ch < model::kChannels; ++ch) {
        const auto& r = model.Input(ch);
        out.insert(out.end(), r.begin(), r.end());
    }
    for (int ch = 0; ch < model::kChannels; ++ch) {
        const auto& r = model.Output(ch);
        out.insert(out.end(), r.begin(), r.end());
    }
    const auto name = model.System().begin() + model::sys::kProgramNames;
    out.insert(out.end(), name, name + preset::kNameEntrySize);
    out.insert(out.end(), model.AutoMix().begin(), model.AutoMix().end());
    out.insert(out.end(), model.SysExtra().begin(), model.SysExtra().end());
    return out;
}

// The version is judged before the size, so a short file with a readable but different version is
// reported as UnknownVersion. Bytes after the body are accepted: with the 5-byte header, 4573
// bytes or more pass.
PresetReport CheckPresetBytes(std::span<const std::uint8_t> bytes) {
    PresetReport report;
    report.bytes = bytes.size();
    const auto header = ReadVersionHeader(bytes);
    if (header && header->text != preset::kVersion) {
        report.issue = PresetIssue::UnknownVersion;
        report.version = header->text.substr(0, kShownVersionBytes);
    } else if (!header ||
               bytes.size() - header->bodyOffset < static_cast<std::size_t>(preset::kBodySize)) {
        report.issue = PresetIssue::TooShort;
    }
    report.status = report.issue == PresetIssue::None ? PresetStatus::Ok : PresetStatus::BadContent;
    return report;
}

PresetStatus DecodePreset(std::span<const std::uint8_t> bytes, ParamModel& model) {
    // Runs before the first copy, which is what keeps the model unchanged on bad input. It also
    // guarantees that the header below has a value and that the body is long enough for the
    // subspan.
    if (CheckPresetBytes(bytes).status != PresetStatus::Ok) {
        return PresetStatus::BadContent;
    }
    const auto header = ReadVersionHeader(bytes);
    auto body = bytes.subspan(header->bodyOffset, preset::kBodySize);
    // Copies as many bytes as the target holds and moves body past them, so the order of the calls
    // below is the file format. The targets together must not need more than kBodySize bytes.
    auto take = [&body](std::span<std::uint8_t> target) {
        std::copy_n(body.begin(), target.size(), target.begin());
        body = body.subspan(target.size());
    };
    for (int ch = 0; ch < model::kChannels; ++ch) {
        take(model.InputShadow(ch));
    }
    for (int ch = 0; ch < model::kChannels; ++ch) {
        take(model.OutputShadow(ch));
    }
    take(std::span<std::uint8_t>(model.System())
             .subspan(model::sys::kProgramNames, preset::kNameEntrySize));
    take(model.AutoMix());
    take(model.SysExtra());
    // Has to follow the takes above, since both calls copy onwards from blocks that were just
    // filled.
    model.CopyAutoMixToSystem();
    model.LoadShadowIntoLive();
    return PresetStatus::Ok;
}

namespace {

// Only Ok returns from inside the switch; the other cases leave it to share the WriteFailed status
// below.
PresetReport WriteReportOf(const FileResult& written) {
    PresetReport report;
    report.error = written.error;
    switch (written.status) {
        case FileStatus::Ok:
            return report;
        case FileStatus::NotRegular:
            report.issue = PresetIssue::NotRegularFile;
            break;
        case FileStatus::ReadOnly:
            report.issue = PresetIssue::ReadOnly;
            break;
        case FileStatus::Failed:
            report.issue = PresetIssue::CannotWrite;
            break;
    }
    report.status = PresetStatus::WriteFailed;
    return report;
}

}  // namespace

PresetReport CheckPresetTarget(const std::string& path) {
    return WriteReportOf(CheckWriteTarget(path));
}

PresetReport WritePresetReport(const std::string& path, ParamModel& model) {
    // The image is encoded before the write starts, so the model's AutoMixBlock is refreshed even
    // when the write then fails.
    return WriteReportOf(WriteFileAtomically(path, EncodePreset(model)));
}

PresetReport ReadPresetReport(const std::string& path, ParamModel& model) {
    std::vector<std::uint8_t> bytes;
    // A preset is 4573 bytes; anything far larger is not one (and is not read whole).
    const std::size_t limit = preset::kFileSize * 4;
    const FileResult read = ReadFileLimited(path, limit, bytes);
    PresetReport report;
    if (!read.Ok()) {
        report.status = PresetStatus::OpenFailed;
        report.issue = read.status == FileStatus::NotRegular ? PresetIssue::NotRegularFile
                                                             : PresetIssue::CannotOpen;
        report.error = read.error;
        return report;
    }
    // More bytes than the limit of 18292 (4 times 4573) means the file goes on past any preset.
    if (bytes.size() > limit) {
        report.status = PresetStatus::BadContent;
        report.issue = PresetIssue::TooLong;
        // Only the start was read: the size is the file system's (files under /proc have none).
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // A size smaller than what was already read cannot be right, so the limit is reported in
        // its place.
        report.sizeKnown = !ec && size >= bytes.size();
        report.bytes = report.sizeKnown ? static_cast<std::size_t>(size) : limit;
        return report;
    }
    report = CheckPresetBytes(bytes);
    if (report.status == PresetStatus::Ok) {
        // The result can be ignored because the same check passed on the same bytes just above.
        DecodePreset(bytes, model);
    }
    return report;
}

PresetStatus WritePreset(const std::string& path, ParamModel& model) {
    return WritePresetReport(path, model).status;
}

PresetStatus ReadPreset(const std::string& path, ParamModel& model) {
    return ReadPresetReport(path, model).status;
}

std::string PresetExportPath(const std::string& chosen) {
    const std::string_view extension = preset::kExtension;
    // The length test comes first so that stepping back from the end stays inside the string.
    // "hall.QV" is kept as it is, while "hall" becomes "hall.qv" and "hall.qv.txt" becomes
    // "hall.qv.txt.qv".
    const bool hasExtension = chosen.size() >= extension.size() &&
                              std::equal(extension.begin(), extension.end(),
                                         chosen.end() - extension.size(), [](char a, char b) {
                                             // The cast matters for non-ASCII path bytes: a
                                             // negative char passed to tolower is undefined
                                             // behaviour.
                                             return std::tolower(static_cast<unsigned char>(a)) ==
                                                    std::tolower(static_cast<unsigned char>(b));
                                         });
    return hasExtension ? chosen : chosen + preset::kExtension;
}

}  // namespace korvo::files
