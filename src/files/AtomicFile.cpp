#include "files/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace korvo::files {

namespace fs = std::filesystem;

namespace {

fs::path TemporaryBeside(const fs::path& target) {
    std::random_device rd;
    const auto tag = std::to_string(rd()) + std::to_string(rd());
    fs::path tmp = target;
    tmp += ".tmp-" + tag;
    return tmp;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        return false;
    }
    const fs::path tmp = TemporaryBeside(target);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool ReadFileLimited(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    if (fs::is_directory(fs::path(path), ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(maxBytes + 1, 0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (in.bad()) {
        return false;
    }
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

}  // namespace korvo::files
