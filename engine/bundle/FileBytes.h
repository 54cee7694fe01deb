#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Expected.h"

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// Reads a whole file.
Expected<Bytes> ReadFileBytes(const std::filesystem::path& file);
Expected<std::string> ReadFileText(const std::filesystem::path& file);

// Writes a file under a temporary name in the same folder and renames it into place, so a
// reader never sees a half-written file. Creates missing parent folders.
Status WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
Status WriteFileAtomically(const std::filesystem::path& file, std::string_view text);

// The temporary name WriteFileAtomically and the bundle writer use next to `file`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& file);
// Renames a finished temporary file onto `file`; on failure the temporary file is removed.
Status MoveIntoPlace(const std::filesystem::path& tmp, const std::filesystem::path& file);

}  // namespace engine
