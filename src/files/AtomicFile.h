#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvo::files {

enum class FileStatus {
    Ok,
    NotRegular,  // the name (after its symbolic links) is a directory, a device, a pipe ...
    ReadOnly,    // an existing file without write permission is never replaced
    Failed,      // open, read, write or rename failed; `error` says why
};

struct FileResult {
    FileStatus status = FileStatus::Ok;
    std::string error;  // the system's reason for Failed
    bool Ok() const { return status == FileStatus::Ok; }
    explicit operator bool() const { return Ok(); }
};

// The file a name finally refers to: symbolic links followed (relative ones from the folder of
// the link), also when the last one points to a file that does not exist yet.
std::string ResolveLinks(const std::string& path);

// Whether WriteFileAtomically may replace the file a name refers to: a missing file or a regular
// file with write permission (NotRegular, ReadOnly otherwise).
FileResult CheckWriteTarget(const std::string& path);

// Writes bytes to a temporary file beside the real target (symbolic links followed) and renames
// it over the target, which keeps its permission bits. On any failure the temporary file is
// removed and an existing file is left as it was.
FileResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Reads at most maxBytes + 1 bytes of a regular file (so a caller can tell an oversized file).
FileResult ReadFileLimited(const std::string& path, std::size_t maxBytes,
                           std::vector<std::uint8_t>& out);

}  // namespace korvo::files
