// The binary form of a loaded manifest, kept in the app's cache so that the next start reads
// the table as it lies in memory instead of parsing the JSON again. Layout (native byte order:
// the file never leaves the device):
//
//   header   magic "VSPM", u32 format version, u64 payload size, u64 payload checksum,
//            64 bytes: the content hash of the JSON it was made from
//   payload  sections one after another, each a u64 byte count and the bytes: name, version,
//            the bundles (as their own small records), dirs, assets, names, deps, index slots
//
// A cache that is damaged, of another version or made from other JSON is ignored; everything
// read from it is checked against the rest of the table before it is used.
#include <bit>
#include <cstring>
#include <limits>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/ManifestTable.h"
#include "versioning/format/SafeName.h"

namespace versioning {

namespace {

constexpr char kMagic[4] = {'V', 'S', 'P', 'M'};
constexpr std::uint32_t kFormatVersion = 2;
constexpr std::size_t kHashSize = 64;
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 8 + kHashSize;

// A checksum against damage (not against tampering: the cache lies in the app's private folder
// beside everything else it trusts). Four lanes so that the multiplications overlap.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t size) {
  std::uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, data + at + lane * 8, 8);
      lanes[lane] = std::rotl((lanes[lane] ^ word) * 0x9E3779B97F4A7C15ull, 31);
    }
  }
  std::uint64_t h = size;
  for (; at < size; ++at) h = (h ^ data[at]) * 0x100000001B3ull;
  for (std::uint64_t lane : lanes) h = std::rotl((h ^ lane) * 0xC2B2AE3D27D4EB4Full, 27);
  return h ^ (h >> 29);
}

class Writer {
 public:
  template <class T>
  void Value(const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  void Section(const void* data, std::size_t size) {
    Value(static_cast<std::uint64_t>(size));
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void Text(std::string_view text) { Section(text.data(), text.size()); }
  template <class T>
  void Array(const std::vector<T>& items) {
    Section(items.data(), items.size() * sizeof(T));
  }
  engine::Bytes& bytes() { return bytes_; }

 private:
  engine::Bytes bytes_;
};

// Reads what Writer wrote; any read past the end makes it fail, and the caller gives up.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == size_; }

  template <class T>
  T Value() {
    T value{};
    if (Take(sizeof(T))) std::memcpy(&value, data_ + at_ - sizeof(T), sizeof(T));
    return value;
  }
  std::string Text() {
    const std::size_t size = SectionSize(1);
    return ok_ && Take(size) ? std::string(reinterpret_cast<const char*>(data_ + at_ - size), size) : std::string();
  }
  template <class T>
  std::vector<T> Array() {
    const std::size_t bytes = SectionSize(sizeof(T));
    std::vector<T> items;
    if (!ok_ || !Take(bytes)) return items;
    items.resize(bytes / sizeof(T));
    if (bytes > 0) std::memcpy(items.data(), data_ + at_ - bytes, bytes);  // an empty vector's data() may be null
    return items;
  }

 private:
  std::size_t SectionSize(std::size_t unit) {
    const auto size = Value<std::uint64_t>();
    if (size > size_ - at_ || size % unit != 0) ok_ = false;
    return ok_ ? static_cast<std::size_t>(size) : 0;
  }
  bool Take(std::size_t size) {
    if (!ok_ || size > size_ - at_) return ok_ = false;
    at_ += size;
    return true;
  }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

bool InRange(std::int64_t index, std::size_t size) { return index >= 0 && static_cast<std::uint64_t>(index) < size; }

}  // namespace

engine::Status ManifestTable::WriteCache(const std::filesystem::path& file, std::string_view jsonHash) const {
  if (jsonHash.size() != kHashSize) return engine::Status::Failure("no content hash to key the cache with");
  Writer payload;
  payload.Text(name_);
  payload.Text(version_);
  Writer bundles;
  bundles.Value(static_cast<std::uint64_t>(bundles_.size()));
  for (const auto& bundle : bundles_) {
    bundles.Text(bundle.name);
    bundles.Text(bundle.hash);
    bundles.Value(bundle.size);
    bundles.Value(bundle.offset);
    bundles.Array(bundle.deps);
  }
  payload.Array(bundles.bytes());
  Writer dirs;
  dirs.Value(static_cast<std::uint64_t>(dirs_.size()));
  for (const auto& dir : dirs_) dirs.Text(dir);
  payload.Array(dirs.bytes());
  payload.Array(assets_);
  payload.Text(names_);
  payload.Array(deps_);
  payload.Value(IndexTag());
  payload.Array(slots_);

  Writer out;
  out.bytes().insert(out.bytes().end(), kMagic, kMagic + 4);
  out.Value(kFormatVersion);
  out.Value(static_cast<std::uint64_t>(payload.bytes().size()));
  out.Value(Checksum(payload.bytes().data(), payload.bytes().size()));
  out.bytes().insert(out.bytes().end(), jsonHash.begin(), jsonHash.end());
  out.bytes().insert(out.bytes().end(), payload.bytes().begin(), payload.bytes().end());
  return engine::WriteFileAtomically(file, out.bytes());
}

std::optional<ManifestTable> ManifestTable::ReadCache(const std::filesystem::path& file, std::string_view jsonHash) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  auto bytes = engine::ReadFileBytes(file);
  if (!bytes || bytes->size() < kHeaderSize) return std::nullopt;
  const std::uint8_t* data = bytes->data();
  Reader header(data, kHeaderSize);
  header.Value<std::uint32_t>();  // the magic, compared below
  const auto version = header.Value<std::uint32_t>();
  const auto payloadSize = header.Value<std::uint64_t>();
  const auto checksum = header.Value<std::uint64_t>();
  const std::string_view hash(reinterpret_cast<const char*>(data + kHeaderSize - kHashSize), kHashSize);
  if (std::memcmp(data, kMagic, 4) != 0 || version != kFormatVersion || payloadSize != bytes->size() - kHeaderSize ||
      !SameContentHash(hash, jsonHash) || Checksum(data + kHeaderSize, payloadSize) != checksum)
    return std::nullopt;

  ManifestTable table;
  Reader payload(data + kHeaderSize, payloadSize);
  table.name_ = payload.Text();
  table.version_ = payload.Text();
  const auto bundleBytes = payload.Array<std::uint8_t>();
  const auto dirBytes = payload.Array<std::uint8_t>();
  table.assets_ = payload.Array<PackedAsset>();
  table.names_ = payload.Text();
  table.deps_ = payload.Array<std::int32_t>();
  const auto indexTag = payload.Value<std::uint64_t>();
  table.slots_ = payload.Array<std::uint32_t>();
  if (!payload.ok() || !payload.atEnd() || indexTag != IndexTag()) return std::nullopt;

  Reader bundles(bundleBytes.data(), bundleBytes.size());
  for (auto count = bundles.Value<std::uint64_t>(); bundles.ok() && count > 0; --count) {
    ManifestBundle bundle;
    bundle.name = bundles.Text();
    bundle.hash = bundles.Text();
    bundle.size = bundles.Value<std::int64_t>();
    bundle.offset = bundles.Value<std::uint64_t>();
    bundle.deps = bundles.Array<std::int32_t>();
    table.bundles_.push_back(std::move(bundle));
  }
  Reader dirs(dirBytes.data(), dirBytes.size());
  for (auto count = dirs.Value<std::uint64_t>(); dirs.ok() && count > 0; --count) table.dirs_.push_back(dirs.Text());
  if (!bundles.ok() || !bundles.atEnd() || !dirs.ok() || !dirs.atEnd() || !table.Consistent()) return std::nullopt;
  return table;
}

// What the JSON reader checks holds for the cached table too (names safe, hashes well-formed,
// every index in range), so that a cache that passed its checksum by chance can neither make a
// lookup read outside the table nor name a file outside the download folder.
bool ManifestTable::Consistent() const {
  const std::size_t bundles = bundles_.size();
  for (const auto& bundle : bundles_) {
    if (!IsSafeName(bundle.name) || !IsContentHash(bundle.hash) || bundle.size < 0) return false;
    for (auto dep : bundle.deps)
      if (!InRange(dep, bundles)) return false;
  }
  for (auto dep : deps_)
    if (!InRange(dep, bundles)) return false;
  for (const auto& asset : assets_) {
    if (asset.dir >= dirs_.size() || !InRange(asset.bundle, bundles) || asset.nameSize == 0 ||
        asset.nameAt > names_.size() || asset.nameSize > names_.size() - asset.nameAt || asset.depsAt > deps_.size() ||
        asset.depsCount > deps_.size() - asset.depsAt)
      return false;
  }
  // Lookups probe until a free slot: at most one slot per asset may be taken, so that one is free.
  if (!std::has_single_bit(slots_.size()) || slots_.size() <= assets_.size()) return false;
  std::size_t taken = 0;
  for (auto slot : slots_) {
    if (slot > assets_.size()) return false;
    taken += slot != 0;
  }
  return taken <= assets_.size();
}

}  // namespace versioning
