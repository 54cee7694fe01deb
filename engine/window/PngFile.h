#pragma once
#include <filesystem>
#include <span>

#include "engine/core/Expected.h"

namespace engine {

// Writes `rgba` (`width` × `height` pixels of 4 bytes, rows packed, top row first) to `file` as an
// 8-bit RGBA PNG: each row filtered by its left neighbour and the whole deflated by zlib at its
// default level, which is several times faster than the image library's own writer and gives
// files a third of its size for screen pictures.
Status WritePng(const std::filesystem::path& file, int width, int height, std::span<const unsigned char> rgba);

}  // namespace engine
