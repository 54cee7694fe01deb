/*
 * Opens a bundle by checking its header and whole table against the file size, then serves entry
 * bytes on demand. Open fills the entry list and a path index that holds positions in that list;
 * Find goes through the index, and Read fetches the range that the entry names. Entry data is not
 * touched until Read. Reads pass an explicit position to pread, so they share no file cursor.
 */
#include "engine/bundle/BundleReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// Owns the file descriptor. Readers hold it through a shared_ptr, so copies of a reader use the
// same descriptor and the last one to go closes it; copying this class itself would close it
// twice.
class BundleReader::Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

namespace {

// Reads exactly `size` bytes at `position`; false on a short read or error.
bool ReadAt(int fd, std::uint64_t position, std::uint8_t* out, std::uint64_t size) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, static_cast<std::size_t>(size), static_cast<off_t>(position));
    // A signal can interrupt the call before any byte arrives, so that case is retried. A result
    // of 0 means end of file and counts as failure, since bytes are still wanted.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    position += static_cast<std::uint64_t>(got);
    size -= static_cast<std::uint64_t>(got);
  }
  return true;
}

// Assembles the value byte by byte, so it does not depend on the host's byte order or on
// alignment: bytes 01 02 00 00 give 513. Each byte is widened before its shift to keep the top one
// out of the sign bit of an int.
std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t GetU64(const std::uint8_t* p) { return std::uint64_t(GetU32(p)) | std::uint64_t(GetU32(p + 4)) << 32; }

}  // namespace

Expected<BundleReader> BundleReader::Open(const std::filesystem::path& file, std::uint64_t offset) {
  using Result = Expected<BundleReader>;
  const std::string name = file.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result::Failure("cannot open bundle " + name + ": " + std::strerror(errno));
  // Wrapped at once so that each failing return below closes the descriptor.
  auto descriptor = std::make_shared<Descriptor>(fd);

  struct stat info {};
  if (::fstat(fd, &info) != 0) return Result::Failure("cannot read bundle " + name);
  const std::uint64_t fileSize = static_cast<std::uint64_t>(info.st_size);
  // The offset is compared first because the unsigned subtraction would wrap for an offset past
  // the end.
  if (offset > fileSize || fileSize - offset < kBundleHeaderSize)
    return Result::Failure("not a bundle: " + name + " is too short at offset " + std::to_string(offset));
  const std::uint64_t bundleSize = fileSize - offset;

  std::uint8_t header[kBundleHeaderSize];
  if (!ReadAt(fd, offset, header, kBundleHeaderSize)) return Result::Failure("cannot read bundle " + name);
  if (std::memcmp(header, kBundleMagic, 4) != 0)
    return Result::Failure("not a bundle: " + name + " at offset " + std::to_string(offset) + " has no bundle header");
  const std::uint32_t version = GetU32(header + 4);
  if (version != kBundleFormatVersion)
    return Result::Failure("unsupported bundle format version " + std::to_string(version) + " in " + name);
  const std::uint32_t count = GetU32(header + 12);
  const std::uint64_t tableSize = GetU64(header + 16);
  // Bounds the table before it is allocated, and the count before it is used to reserve entries.
  // An entry takes at least 24 bytes, so a count of 3 needs a table of 72 or more; the product is
  // computed in 64 bits and cannot overflow.
  if (tableSize > kBundleMaxTableSize || tableSize > bundleSize - kBundleHeaderSize ||
      std::uint64_t(count) * kBundleEntryFixedSize > tableSize)
    return Result::Failure("corrupt bundle table in " + name);

  Bytes table(static_cast<std::size_t>(tableSize));
  if (!ReadAt(fd, offset + kBundleHeaderSize, table.data(), tableSize))
    return Result::Failure("cannot read bundle " + name);

  BundleReader reader;
  reader.file_ = file;
  reader.offset_ = offset;
  reader.descriptor_ = std::move(descriptor);
  reader.entries_.reserve(count);
  const std::uint64_t dataStart = kBundleHeaderSize + tableSize;
  std::uint64_t at = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The checks in this loop keep at no larger than tableSize, so the subtraction cannot wrap.
    if (tableSize - at < kBundleEntryFixedSize) return Result::Failure("corrupt bundle table in " + name);
    const std::uint32_t pathLength = GetU32(table.data() + at);
    if (pathLength == 0 || pathLength > kBundleMaxPathLength || tableSize - at - kBundleEntryFixedSize < pathLength)
      return Result::Failure("corrupt bundle table in " + name);
    BundleEntry entry;
    entry.path.assign(reinterpret_cast<const char*>(table.data() + at + 4), pathLength);
    // The fixed fields follow the path: type at 0, offset at 4, size at 12.
    const std::uint8_t* rest = table.data() + at + 4 + pathLength;
    entry.type = static_cast<EntryType>(GetU32(rest));
    entry.offset = GetU64(rest + 4);
    entry.size = GetU64(rest + 12);
    at += kBundleEntryFixedSize + pathLength;
    // Written as a subtraction because offset + size could overflow for a corrupt entry.
    if (entry.offset < dataStart || entry.offset > bundleSize || entry.size > bundleSize - entry.offset)
      return Result::Failure("entry " + entry.path + " lies outside bundle " + name);
    // Must run before the push_back: entries_.size() is then this entry's future position, and its
    // path has not been moved away yet.
    if (!reader.index_.emplace(entry.path, reader.entries_.size()).second)
      return Result::Failure("duplicate entry " + entry.path + " in bundle " + name);
    reader.entries_.push_back(std::move(entry));
  }
  return reader;
}

const BundleEntry* BundleReader::Find(std::string_view path) const {
  auto it = index_.find(std::string(path));
  // The pointer leads into entries_, so it must not outlive this reader's list.
  return it == index_.end() ? nullptr : &entries_[it->second];
}

Expected<Bytes> BundleReader::Read(const BundleEntry& entry) const {
  Bytes bytes(static_cast<std::size_t>(entry.size));
  // Entry offsets count from the bundle's base, so offset_ is added to get the position in the
  // file. The entry should come from this reader, because its range was checked in Open and is not
  // checked again here.
  if (!ReadAt(descriptor_->get(), offset_ + entry.offset, bytes.data(), entry.size))
    return Expected<Bytes>::Failure("cannot read entry " + entry.path + " of " + file_.string());
  return bytes;
}

Expected<Bytes> BundleReader::Read(std::string_view path) const {
  const BundleEntry* entry = Find(path);
  if (entry == nullptr)
    return Expected<Bytes>::Failure("no entry " + std::string(path) + " in bundle " + file_.string());
  return Read(*entry);
}

}  // namespace engine
