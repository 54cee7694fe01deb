/*
 * Collects entries in memory, then writes leading block, header, table and data in one pass. The
 * Add methods only check and queue: bytes are kept as given, while a file is remembered by path
 * and size and read during Write. Table offsets are computed from those recorded sizes before any
 * data is copied, so the data must match them exactly. The output goes to a temporary file that
 * replaces the target only when everything was written.
 */
#include "engine/bundle/BundleWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/bundle/FileBytes.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

void PutU32(Bytes& out, std::uint32_t v) {
  // Emits the lowest byte first, as the format requires on any host: 513 becomes 01 02 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU64(Bytes& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies the source in 1 MiB pieces and succeeds only if the byte count equals the size already
// promised in the table.
bool CopyFileInto(std::ofstream& out, const fs::path& source, std::uint64_t expectedSize) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::vector<char> buffer(1 << 20);
  std::uint64_t copied = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    out.write(buffer.data(), got);
    copied += static_cast<std::uint64_t>(got);
  }
  // Reaching the end with a partial read sets the stream's fail bit, so only bad() is tested here;
  // the count catches a source that shrank or grew.
  return !in.bad() && copied == expectedSize;
}

}  // namespace

Status BundleWriter::CheckNewPath(const std::string& path) const {
  if (path.empty()) return Status::Failure("empty entry path");
  if (path.size() > kBundleMaxPathLength) return Status::Failure("entry path too long: " + path.substr(0, 64) + "...");
  if (path.find('\0') != std::string::npos) return Status::Failure("NUL character in entry path");
  // Scans all queued entries, so adding many of them takes quadratic time.
  for (const auto& entry : entries_)
    if (entry.path == path) return Status::Failure("duplicate entry path " + path);
  return Status::Ok();
}

Status BundleWriter::AddBytes(std::string path, EntryType type, Bytes bytes) {
  if (Status check = CheckNewPath(path); !check) return check;
  // Taken before the move below empties the vector.
  const std::uint64_t size = bytes.size();
  entries_.push_back(Pending{std::move(path), type, size, std::move(bytes)});
  return Status::Ok();
}

Status BundleWriter::AddFile(std::string path, EntryType type, const fs::path& source) {
  if (Status check = CheckNewPath(path); !check) return check;
  std::error_code ec;
  // Only the size is taken now. If the file has a different length by the time Write copies it,
  // Write fails.
  const auto size = fs::file_size(source, ec);
  if (ec) return Status::Failure("cannot read " + source.string() + ": " + ec.message());
  entries_.push_back(Pending{std::move(path), type, static_cast<std::uint64_t>(size), source});
  return Status::Ok();
}

Status BundleWriter::Write(const fs::path& file) const {
  std::vector<const Pending*> sorted;
  for (const auto& entry : entries_) sorted.push_back(&entry);
  // Sorts pointers, since Write is const and the queue keeps its order of adding.
  std::sort(sorted.begin(), sorted.end(), [](const Pending* a, const Pending* b) { return a->path < b->path; });

  std::uint64_t tableSize = 0;
  for (const Pending* entry : sorted) tableSize += kBundleEntryFixedSize + entry->path.size();
  if (tableSize > kBundleMaxTableSize) return Status::Failure("bundle table too large");

  Bytes head;
  head.insert(head.end(), kBundleMagic, kBundleMagic + 4);
  PutU32(head, kBundleFormatVersion);
  PutU32(head, 0);
  PutU32(head, static_cast<std::uint32_t>(sorted.size()));
  PutU64(head, tableSize);
  // Offsets start at the header and leave out the leading block. With two paths of 5 and 7 bytes
  // the table takes 2 * 24 + 12 = 60 bytes, so data starts at 84; if the first entry holds 100
  // bytes, the second starts at 184.
  std::uint64_t dataOffset = kBundleHeaderSize + tableSize;
  for (const Pending* entry : sorted) {
    PutU32(head, static_cast<std::uint32_t>(entry->path.size()));
    head.insert(head.end(), entry->path.begin(), entry->path.end());
    PutU32(head, static_cast<std::uint32_t>(entry->type));
    PutU64(head, dataOffset);
    PutU64(head, entry->size);
    dataOffset += entry->size;
  }

  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const fs::path tmp = TemporaryPathFor(file);
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return Status::Failure("cannot write " + tmp.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(leadingBlock_.data()), static_cast<std::streamsize>(leadingBlock_.size()));
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    written = true;
    for (const Pending* entry : sorted) {
      if (const auto* bytes = std::get_if<Bytes>(&entry->content)) {
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
      } else if (!CopyFileInto(out, std::get<fs::path>(entry->content), entry->size)) {
        // A wrong length would shift the data of each later entry away from its table offset, so
        // the whole bundle is given up.
        written = false;
        break;
      }
    }
    // Pushes out buffered bytes so that a late failure, such as a full disk, shows in the stream
    // state tested next.
    out.flush();
    written = written && static_cast<bool>(out);
  }
  // The stream's scope has ended, so the file is closed before it is removed or renamed.
  if (!written) {
    fs::remove(tmp, ec);
    return Status::Failure("cannot write bundle " + file.string() + " (a source file changed or could not be read)");
  }
  return MoveIntoPlace(tmp, file);
}

}  // namespace engine
