/*
 * Reads whole files into memory and replaces files by writing a temporary neighbour and renaming
 * it over the target. A failed write or rename removes the temporary file and leaves the target as
 * it was. The text variants only convert and pass on to the byte variants.
 */
#include "engine/bundle/FileBytes.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

Expected<Bytes> ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Expected<Bytes>::Failure("cannot open " + file.string() + ": " + std::strerror(errno));
  in.seekg(0, std::ios::end);
  // The position at the end is the size; tellg gives -1 when the stream cannot seek.
  const std::streamoff size = in.tellg();
  if (size < 0) return Expected<Bytes>::Failure("cannot read " + file.string());
  in.seekg(0, std::ios::beg);
  Bytes bytes(static_cast<std::size_t>(size));
  // An empty file skips the read and yields empty bytes. A file that shrank since it was measured
  // makes the read fail.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    return Expected<Bytes>::Failure("cannot read " + file.string());
  return bytes;
}

Expected<std::string> ReadFileText(const fs::path& file) {
  auto bytes = ReadFileBytes(file);
  if (!bytes) return Expected<std::string>::Failure(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

fs::path TemporaryPathFor(const fs::path& file) {
  fs::path tmp = file;
  // The process id keeps two processes that write the same file apart: in process 42, "a.json"
  // becomes "a.json.tmp42". Staying in the same folder keeps the rename within one file system.
  tmp += ".tmp" + std::to_string(::getpid());
  return tmp;
}

Status MoveIntoPlace(const fs::path& tmp, const fs::path& file) {
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    // A separate code, so the clean-up does not overwrite the rename error reported below.
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return Status::Failure("cannot move " + tmp.string() + " to " + file.string() + ": " + ec.message());
  }
  return Status::Ok();
}

Status WriteFileAtomically(const fs::path& file, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // Without a parent path nothing is created and ec is still clear.
  if (ec) return Status::Failure("cannot create folder " + file.parent_path().string() + ": " + ec.message());
  const fs::path tmp = TemporaryPathFor(file);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return Status::Failure("cannot write " + tmp.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Forces buffered bytes out so a write error is seen before the rename.
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      return Status::Failure("cannot write " + tmp.string());
    }
  }
  return MoveIntoPlace(tmp, file);
}

Status WriteFileAtomically(const fs::path& file, std::string_view text) {
  return WriteFileAtomically(
      file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace engine
