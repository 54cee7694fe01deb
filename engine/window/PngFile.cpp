/*
 * Encodes a buffer of RGBA pixels as a complete PNG in memory, then writes it to disk in one go.
 * WritePng checks the size against the buffer, lets FilteredRows prepare the rows, deflates them
 * with zlib and wraps header and packed data with AppendChunk. The file is opened only once the
 * picture is fully built, so a bad size or a failed compression leaves an existing file as it was.
 */
#include "engine/window/PngFile.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// PNG stores its integers most significant byte first, whatever the host's byte order: 0x00000102
// is appended as 00, 00, 01, 02.
void AppendBigEndian(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A chunk: its data's length, its type, the data, and the CRC of type and data.
void AppendChunk(std::vector<unsigned char>& out, std::string_view type, std::span<const unsigned char> data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  // The CRC covers type and data but not the length, so it starts at this offset, past the four
  // length bytes.
  const size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  AppendBigEndian(out, static_cast<uint32_t>(crc));
}

// Each row behind its filter byte 1 ("Sub"): every byte minus the same channel of the pixel on its left.
std::vector<unsigned char> FilteredRows(int width, int height, const unsigned char* rgba) {
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> rows(static_cast<size_t>(height) * (stride + 1));
  unsigned char* out = rows.data();
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = rgba + static_cast<size_t>(y) * stride;
    *out++ = 1;
    // The first pixel has no left neighbour, which PNG counts as zero, so its four bytes go in
    // unchanged.
    for (size_t i = 0; i < 4 && i < stride; ++i) *out++ = row[i];
    // The difference wraps modulo 256 and a decoder adds it back the same way: 10 after 250 is
    // stored as 16, and 250 + 16 gives 10 again.
    for (size_t i = 4; i < stride; ++i) *out++ = static_cast<unsigned char>(row[i] - row[i - 4]);
  }
  return rows;
}

}  // namespace

Status WritePng(const std::filesystem::path& file, int width, int height, std::span<const unsigned char> rgba) {
  if (width <= 0 || height <= 0)
    return Status::Failure("a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels has no area");
  // FilteredRows reads height * stride bytes without checks of its own, so the span must match
  // exactly.
  if (rgba.size() != static_cast<size_t>(width) * height * 4)
    return Status::Failure("the pixels do not fill a " + std::to_string(width) + "x" + std::to_string(height) +
                           " picture");
  const std::vector<unsigned char> rows = FilteredRows(width, height, rgba.data());
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION) !=
      Z_OK)
    return Status::Failure("cannot compress the picture for " + file.string());
  // compress2 has replaced the upper bound in packedSize with the real length; the unused tail
  // must not get into the IDAT chunk.
  packed.resize(packedSize);

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, adaptive filters, no interlace
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so the test below also catches an error that shows up only
  // then.
  out.close();
  if (!out) return Status::Failure("cannot write " + file.string());
  return Status::Ok();
}

}  // namespace engine
