#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvo::files {

// Writes bytes to a temporary file beside path and renames it over path. On any failure the
// temporary file is removed and an existing file at path is left as it was.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Reads at most maxBytes + 1 bytes of a file (so a caller can tell an oversized file).
// False when the file cannot be opened or read.
bool ReadFileLimited(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

}  // namespace korvo::files
