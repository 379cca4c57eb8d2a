/*
 * Writes a file by filling a temporary file and renaming it over the target, and reads regular
 * files under a size limit. A write resolves symbolic links, checks the target, writes the
 * temporary, copies the old permission bits and renames last. The target's name is untouched until
 * that final rename, so a failure earlier on costs only the temporary.
 */
#include "files/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace korvo::files {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on symbolic-link loops

// The temporary shares the target's folder because a rename cannot cross file systems. The random
// tag keeps two writers from picking the same name.
fs::path TemporaryBeside(const fs::path& target) {
    std::random_device rd;
    const auto tag = std::to_string(rd()) + std::to_string(rd());
    fs::path tmp = target;
    tmp += ".tmp-" + tag;
    return tmp;
}

FileResult Failure(const std::string& why) {
    return {FileStatus::Failed, why};
}

FileResult FailureOf(const std::error_code& ec) {
    return Failure(ec.message());
}

// Write permission as the system grants it: the owner's bit must be set (a private read-only
// file stays read-only even for an administrator), and the caller must be allowed to write.
bool Writable(const fs::path& target, const fs::file_status& status) {
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        return false;
    }
#if defined(__unix__) || defined(__APPLE__)
    return ::access(target.c_str(), W_OK) == 0;
#else
    return true;
#endif
}

FileResult WriteTemporary(const fs::path& tmp, std::span<const std::uint8_t> bytes) {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
        return Failure(std::strerror(errno));
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a late error, such as a full disk, while it can still be reported;
    // the destructor would swallow it.
    out.flush();
    if (!out) {
        return Failure(std::strerror(errno));
    }
    return {};
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
    fs::path current(path);
    std::error_code ec;
    for (int hop = 0; hop < kMaxLinkHops && fs::is_symlink(fs::symlink_status(current, ec));
         ++hop) {
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            break;
        }
        // A relative link in /a/x that reads ../b/f becomes /a/../b/f. A target that does not
        // exist is no link, so the loop ends there and returns its name.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

FileResult CheckWriteTarget(const std::string& path) {
    const fs::path target(ResolveLinks(path));
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (!fs::exists(status)) {
        return {};
    }
    if (!fs::is_regular_file(status)) {
        return {FileStatus::NotRegular, {}};
    }
    // On POSIX systems a rename needs write permission on the folder, not on the file, so without
    // this check a read-only file would be replaced.
    if (!Writable(target, status)) {
        return {FileStatus::ReadOnly, {}};
    }
    return {};
}

FileResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (FileResult allowed = CheckWriteTarget(path); !allowed.Ok()) {
        return allowed;
    }
    const fs::path target(ResolveLinks(path));
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    const fs::path tmp = TemporaryBeside(target);
    FileResult result = WriteTemporary(tmp, bytes);
    if (result.Ok() && exists) {
        // The bits are set before the rename, so the new contents never appear under the target's
        // name with other permissions.
        fs::permissions(tmp, status.permissions(), fs::perm_options::replace, ec);
        if (ec) {
            result = FailureOf(ec);
        }
    }
    if (result.Ok()) {
        fs::rename(tmp, target, ec);
        if (ec) {
            result = FailureOf(ec);
        }
    }
    if (!result.Ok()) {
        fs::remove(tmp, ec);
    }
    return result;
}

FileResult ReadFileLimited(const std::string& path, std::size_t maxBytes,
                           std::vector<std::uint8_t>& out) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(path), ec);
    // Checked before opening, since opening a pipe can block. A missing file passes and fails at
    // the open below, which supplies the reason.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return {FileStatus::NotRegular, {}};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Failure(std::strerror(errno));
    }
    // The buffer grows with what the file holds: a small file under a large limit costs little.
    constexpr std::size_t kFirstStep = 16 * 1024;
    out.clear();
    for (std::size_t step = kFirstStep; out.size() <= maxBytes; step *= 2) {
        const std::size_t before = out.size();
        // With maxBytes 144 the first request is min(16384, 145) = 145 bytes. A 144-byte file
        // comes up short and ends the loop; a longer one yields 145 bytes, which exceeds the limit
        // and ends it too.
        const std::size_t want = std::min(step, maxBytes + 1 - before);
        out.resize(before + want);
        in.read(reinterpret_cast<char*>(out.data() + before), static_cast<std::streamsize>(want));
        if (in.bad()) {
            return Failure(std::strerror(errno));
        }
        out.resize(before + static_cast<std::size_t>(in.gcount()));
        if (out.size() < before + want) {
            break;
        }
    }
    return {};
}

}  // namespace korvo::files
