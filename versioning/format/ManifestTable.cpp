/*
 * Parses manifest JSON with simdjson into a compact table and finds assets in it by full path.
 * ParsePadded runs the parser and passes the document to ManifestTableReader, which fills the
 * table, checks the indexes and then calls BuildIndex to lay out a hash table over the paths.
 * Asset names share one string and asset dependencies one vector, and a PackedAsset holds
 * positions into them. Content errors are thrown inside the reader and become a failed result in
 * ParsePadded. The lookups rely on the reader's index checks and do not repeat them.
 */
#include "versioning/format/ManifestTable.h"

#include <simdjson.h>

#include <bit>
#include <limits>
#include <stdexcept>

#include "versioning/format/ContentHash.h"
#include "versioning/format/SafeName.h"

namespace versioning {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a value lies ("manifest", "bundles[3]", "assets[17]"); the text is made only for an error.
struct Where {
  const char* array = nullptr;  // null: the manifest object itself
  std::size_t index = 0;
  std::string text() const { return array ? std::string(array) + "[" + std::to_string(index) + "]" : "manifest"; }
};

[[noreturn]] void Fail(const Where& where, std::string_view key, const char* problem) {
  throw ManifestError(where.text() + "." + std::string(key) + " " + problem);
}

// Streams the bytes of a path given in pieces (directory, "/", name) into one 64-bit hash, a
// word at a time, so that stored assets hash without building their path.
class PathHash {
 public:
  // Bytes fill the word from the low end, and a piece may stop in mid-word for the next to
  // continue. Adding "ab" and then "c" therefore equals adding "abc", which lets a directory and
  // name hash like the full path given to Find.
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      word_ |= std::uint64_t(c) << (8 * fill_);
      if (++fill_ == 8) Mix();
    }
  }
  std::uint64_t Value() const {
    // The unfinished word is mixed in without changing the state. fill_ takes part because
    // trailing zero bytes leave the word unchanged: "a" with and without a zero byte after it
    // differ only in fill_, 2 against 1.
    std::uint64_t h = state_ ^ (word_ * 0x9E3779B97F4A7C15ull) ^ fill_;
    // Slots are picked by the low bits, so the shifts bring the high bits down into them.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }

 private:
  void Mix() {
    // Multiplication carries differences only upwards; the rotation moves high bits down for the
    // next word.
    state_ = std::rotl((state_ ^ word_) * 0xc4ceb9fe1a85ec53ull, 29);
    word_ = 0;
    fill_ = 0;
  }
  std::uint64_t state_ = 0x243F6A8885A308D3ull;
  std::uint64_t word_ = 0;
  unsigned fill_ = 0;
};

// The result is a starting state to copy and continue with a name. An empty directory adds
// nothing, not even the slash, as in AssetPath.
PathHash DirectoryHash(std::string_view directory) {
  PathHash hash;
  if (!directory.empty()) {
    hash.Add(directory);
    hash.Add("/");
  }
  return hash;
}

std::int64_t AsInt64(element value, const Where& where, std::string_view key) {
  switch (value.type()) {
    case element_type::INT64:
      return value.get_int64().value_unsafe();
    // simdjson uses this type only for integers above the signed 64-bit maximum, so there is no
    // value here that would fit.
    case element_type::UINT64:
      Fail(where, key, "is too large");
    default:
      Fail(where, key, "is not an integer");
  }
}

std::int32_t AsInt32(element value, const Where& where, std::string_view key) {
  const std::int64_t v = AsInt64(value, where, key);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    Fail(where, key, "is out of the 32-bit range");
  return static_cast<std::int32_t>(v);
}

std::uint64_t AsUInt64(element value, const Where& where, std::string_view key) {
  if (value.type() == element_type::UINT64) return value.get_uint64().value_unsafe();
  if (value.type() == element_type::INT64 && value.get_int64().value_unsafe() >= 0)
    return static_cast<std::uint64_t>(value.get_int64().value_unsafe());
  Fail(where, key, "is not an unsigned integer");
}

// The view points into the parser's memory and ends with it, so whatever the table keeps must be
// copied.
std::string_view AsString(element value, const Where& where, std::string_view key) {
  if (value.type() != element_type::STRING) Fail(where, key, "is not a string");
  return value.get_string().value_unsafe();
}

simdjson::dom::array AsArray(element value, const Where& where, std::string_view key) {
  if (value.type() != element_type::ARRAY) Fail(where, key, "is not an array");
  return value.get_array().value_unsafe();
}

simdjson::dom::object AsObject(element value, const Where& where) {
  if (value.type() != element_type::OBJECT) throw ManifestError(where.text() + " is not a JSON object");
  return value.get_object().value_unsafe();
}

void CheckIndex(std::int64_t index, std::size_t size, const std::string& what) {
  if (index < 0 || static_cast<std::size_t>(index) >= size)
    throw ManifestError(what + " index " + std::to_string(index) + " out of range");
}

}  // namespace

// Fills a table from a parsed document. Keys may come in any order; a null value counts as a
// missing key and, as with other JSON readers here, the last of repeated keys counts.
class ManifestTableReader {
 public:
  explicit ManifestTableReader(ManifestTable& table) : table_(table) {}

  void Read(element root) {
    // Both arrays are only noted in the loop and read after it, so with a repeated key just the
    // last array is read.
    std::optional<simdjson::dom::array> bundles, assets;
    const Where manifest;
    for (auto [key, value] : AsObject(root, manifest)) {
      // A null after a real value leaves that value standing: "name": "a" followed by "name": null
      // keeps "a".
      if (value.is_null()) continue;
      if (key == "name")
        table_.name_ = AsString(value, manifest, key);
      else if (key == "version")
        table_.version_ = AsString(value, manifest, key);
      else if (key == "bundles")
        bundles = AsArray(value, manifest, key);
      else if (key == "assets")
        assets = AsArray(value, manifest, key);
      else if (key == "dirs")
        ReadDirs(AsArray(value, manifest, key));
    }
    if (!bundles) Fail(manifest, "bundles", "is missing");
    if (!assets) Fail(manifest, "assets", "is missing");
    table_.bundles_.reserve(bundles->size());
    // The size is taken before the push, so it is the index of the bundle being read and serves
    // error messages.
    for (element bundle : *bundles) table_.bundles_.push_back(ReadBundle(bundle, table_.bundles_.size()));
    ReadAssets(*assets);
    // Must come before BuildIndex, which uses each asset's directory index unchecked. Without a
    // "dirs" key the list is empty, and any asset fails this check.
    CheckIndexes();
    table_.BuildIndex();
  }

 private:
  void ReadDirs(simdjson::dom::array dirs) {
    // Drops the entries of an earlier "dirs" key, so that the last one counts.
    table_.dirs_.clear();
    for (element dir : dirs) {
      if (dir.type() != element_type::STRING) Fail(Where{}, "dirs", "holds a non-string");
      table_.dirs_.emplace_back(dir.get_string().value_unsafe());
    }
  }

  // Appends to the list shared by the assets and returns where the new run starts; the caller
  // takes the end from the list's size afterwards.
  std::uint32_t ReadDeps(element value, const Where& where) {
    const auto at = static_cast<std::uint32_t>(deps_.size());
    for (element dep : AsArray(value, where, "deps")) deps_.push_back(AsInt32(dep, where, "deps"));
    return at;
  }

  ManifestBundle ReadBundle(element value, std::size_t index) {
    const Where where{"bundles", index};
    ManifestBundle bundle;
    bool hasName = false, hasHash = false, hasSize = false;
    for (auto [key, field] : AsObject(value, where)) {
      if (field.is_null()) continue;
      if (key == "name") {
        bundle.name = AsString(field, where, key);
        hasName = true;
      } else if (key == "hash") {
        bundle.hash = AsString(field, where, key);
        hasHash = true;
      } else if (key == "size") {
        bundle.size = AsInt64(field, where, key);
        hasSize = true;
      } else if (key == "offset") {
        bundle.offset = AsUInt64(field, where, key);
      } else if (key == "deps") {
        bundle.deps.clear();
        for (element dep : AsArray(field, where, key)) bundle.deps.push_back(AsInt32(dep, where, key));
      }
    }
    if (!hasName) Fail(where, "name", "is missing");
    if (!hasHash) Fail(where, "hash", "is missing");
    if (!hasSize) Fail(where, "size", "is missing");
    // An empty reason means the name is acceptable. The name becomes part of the bundle's file
    // name in NameWithHash, hence the check before it is used.
    if (const std::string reason = UnsafeNameReason(bundle.name); !reason.empty())
      throw ManifestError(where.text() + ": unsafe bundle name: " + reason);
    if (!IsContentHash(bundle.hash)) throw ManifestError(where.text() + ": malformed hash '" + bundle.hash + "'");
    if (bundle.size < 0) throw ManifestError(where.text() + ": negative size");
    return bundle;
  }

  void ReadAssets(simdjson::dom::array assets) {
    table_.assets_.reserve(assets.size());
    for (element value : assets) table_.assets_.push_back(ReadAsset(value, table_.assets_.size()));
    // The positions stored in the assets were counted in this vector and stay valid after the
    // move. The table does not grow from here on, so spare capacity is given back.
    table_.deps_ = std::move(deps_);
    table_.deps_.shrink_to_fit();
    table_.names_.shrink_to_fit();
  }

  ManifestTable::PackedAsset ReadAsset(element value, std::size_t index) {
    const Where where{"assets", index};
    // An asset without an id gets its position in the array.
    ManifestTable::PackedAsset asset{static_cast<std::int32_t>(index), 0, 0, 0, 0, 0, 0};
    // Optionals tell a missing field from 0, which is a valid index.
    std::optional<std::int32_t> dir, bundle;
    std::optional<std::string_view> name;
    std::uint32_t depsAt = 0, depsEnd = 0;
    for (auto [key, field] : AsObject(value, where)) {
      if (field.is_null()) continue;
      if (key == "id") {
        asset.id = AsInt32(field, where, key);
      } else if (key == "dir") {
        dir = AsInt32(field, where, key);
      } else if (key == "name") {
        name = AsString(field, where, key);
      } else if (key == "bundle") {
        bundle = AsInt32(field, where, key);
      } else if (key == "deps") {
        depsAt = ReadDeps(field, where);
        depsEnd = static_cast<std::uint32_t>(deps_.size());
      }
    }
    if (!dir) Fail(where, "dir", "is missing");
    if (!name) Fail(where, "name", "is missing");
    if (!bundle) Fail(where, "bundle", "is missing");
    if (name->empty()) throw ManifestError(where.text() + ": empty name");
    // Name positions are 32-bit, so the shared string must not outgrow what they can address.
    if (table_.names_.size() + name->size() > std::numeric_limits<std::uint32_t>::max())
      throw ManifestError("asset names exceed 4 GiB");
    // A negative index survives the cast for now: -1 is stored as 4294967295, and CheckIndexes
    // casts it back to report -1.
    asset.dir = static_cast<std::uint32_t>(*dir);
    asset.bundle = *bundle;
    // Taken before the append below, when the end of the string is where this name will start.
    asset.nameAt = static_cast<std::uint32_t>(table_.names_.size());
    asset.nameSize = static_cast<std::uint32_t>(name->size());
    table_.names_.append(*name);
    asset.depsAt = depsAt;
    asset.depsCount = depsEnd - depsAt;
    return asset;
  }

  // Runs once everything is read, because a bundle may depend on one later in the array.
  void CheckIndexes() const {
    const std::size_t bundles = table_.bundles_.size();
    for (std::size_t b = 0; b < bundles; ++b)
      for (auto dep : table_.bundles_[b].deps)
        CheckIndex(dep, bundles, "bundles[" + std::to_string(b) + "] dependency");
    for (std::size_t i = 0; i < table_.assets_.size(); ++i) {
      const auto& asset = table_.assets_[i];
      // The name only: asset(i) would also look up the directory, whose index may be the bad one.
      auto what = [&](const char* part) {
        return std::string(std::string_view(table_.names_).substr(asset.nameAt, asset.nameSize)) + ": " + part;
      };
      const auto dir = static_cast<std::int32_t>(asset.dir);
      // The range is tested here as well as in CheckIndex so that what() builds its text only for
      // a bad index, not for each asset.
      if (dir < 0 || static_cast<std::size_t>(dir) >= table_.dirs_.size())
        CheckIndex(dir, table_.dirs_.size(), what("directory"));
      if (asset.bundle < 0 || static_cast<std::size_t>(asset.bundle) >= bundles)
        CheckIndex(asset.bundle, bundles, what("bundle"));
      for (std::uint32_t d = 0; d < asset.depsCount; ++d) {
        const std::int32_t dep = table_.deps_[asset.depsAt + d];
        if (dep < 0 || static_cast<std::size_t>(dep) >= bundles) CheckIndex(dep, bundles, what("dependency"));
      }
    }
  }

  ManifestTable& table_;
  std::vector<std::int32_t> deps_;
};

std::string ManifestTable::Asset::path() const { return AssetPath(std::string(directory), std::string(name)); }

// The index must be below the asset count. Name and deps are views into this table, valid only
// while it lives unchanged.
ManifestTable::Asset ManifestTable::asset(std::size_t index) const {
  const PackedAsset& packed = assets_[index];
  return Asset{packed.id,
               static_cast<std::int32_t>(packed.dir),
               dirs_[packed.dir],
               std::string_view(names_).substr(packed.nameAt, packed.nameSize),
               std::span<const std::int32_t>(deps_.data() + packed.depsAt, packed.depsCount),
               packed.bundle};
}

bool ManifestTable::HasPath(const PackedAsset& asset, std::string_view path) const {
  const std::string_view directory = dirs_[asset.dir];
  const std::string_view name = std::string_view(names_).substr(asset.nameAt, asset.nameSize);
  if (directory.empty()) return path == name;
  // Compares in place, without joining the parts. The length test comes first: it keeps the slash
  // position in range and stops directory and name from overlapping. Directory "a/b" with name "c"
  // needs exactly 5 characters.
  return path.size() == directory.size() + 1 + name.size() && path.starts_with(directory) &&
         path[directory.size()] == '/' && path.ends_with(name);
}

void ManifestTable::BuildIndex() {
  std::vector<PathHash> dirHashes;
  dirHashes.reserve(dirs_.size());
  for (const auto& dir : dirs_) dirHashes.push_back(DirectoryHash(dir));
  // A slot holds an asset index plus one, and 0 means free. The count is a power of two so that a
  // mask can replace the remainder, and more than twice the assets, so a probe always meets a free
  // slot: 3 assets give 8 slots, none gives 1.
  slots_.assign(std::bit_ceil(assets_.size() * 2 + 1), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < assets_.size(); ++i) {
    const PackedAsset& packed = assets_[i];
    // Works on a copy, so each directory is hashed once however many assets it has.
    PathHash hash = dirHashes[packed.dir];
    hash.Add(std::string_view(names_).substr(packed.nameAt, packed.nameSize));
    std::size_t slot = hash.Value() & mask;
    bool duplicate = false;
    while (slots_[slot] != 0 && !duplicate) {
      const PackedAsset& other = assets_[slots_[slot] - 1];
      // Equal paths split differently, such as "a" with "b/c" and "a/b" with "c", do not count as
      // duplicates here and both get slots. They start probing at the same slot, so Find still
      // meets the lower index first.
      duplicate = other.dir == packed.dir && other.nameSize == packed.nameSize &&
                  names_.compare(other.nameAt, other.nameSize, names_, packed.nameAt, packed.nameSize) == 0;
      slot = (slot + 1) & mask;
    }
    if (!duplicate) slots_[slot] = static_cast<std::uint32_t>(i + 1);  // the first of equal paths is found
  }
}

// Hashes a fixed path, so the value depends only on how PathHash works. It says nothing about the
// slot count or the probing.
std::uint64_t ManifestTable::IndexTag() {
  PathHash hash;
  hash.Add("Assets/AssetPackage/index-probe.bytes");
  return hash.Value();
}

std::optional<std::size_t> ManifestTable::Find(std::string_view path) const {
  // A table whose index was never built has no slots, and the mask below would then be
  // meaningless.
  if (slots_.empty()) return std::nullopt;
  PathHash hash;
  hash.Add(path);
  const std::size_t mask = slots_.size() - 1;
  // Probes as BuildIndex did, from the same start and in the same direction; a free slot means the
  // path is absent. Different paths can share a slot, so HasPath confirms each candidate.
  for (std::size_t slot = hash.Value() & mask; slots_[slot] != 0; slot = (slot + 1) & mask)
    if (HasPath(assets_[slots_[slot] - 1], path)) return slots_[slot] - 1;
  return std::nullopt;
}

// Copies everything into independent structs, with a full path for each asset, so the result may
// outlive the table.
Manifest ManifestTable::ToManifest() const {
  Manifest manifest{name_, version_, bundles_, dirs_, {}};
  manifest.assets.reserve(assets_.size());
  for (std::size_t i = 0; i < assets_.size(); ++i) {
    const Asset view = asset(i);
    manifest.assets.push_back(ManifestAsset{view.id, view.dir, std::string(view.name),
                                            std::vector<std::int32_t>(view.deps.begin(), view.deps.end()), view.bundle,
                                            view.path()});
  }
  return manifest;
}

namespace {

// The parser may read beyond the end of the text, so it needs padding there. Skipping the mark
// shortens size and capacity by the same 3 bytes, which leaves the end of the buffer where it was.
engine::Expected<ManifestTable> ParsePadded(simdjson::padded_string_view json) {
  using Result = engine::Expected<ManifestTable>;
  // A leading UTF-8 byte order mark is allowed, as the JSON reader used before took it.
  if (std::string_view(json).starts_with("\xEF\xBB\xBF"))
    json = simdjson::padded_string_view(json.data() + 3, json.size() - 3, json.capacity() - 3);
  // Owns the parsed document: root and the strings seen by the reader end with this call, while
  // the returned table holds copies.
  simdjson::dom::parser parser;
  element root;
  if (auto error = parser.parse(json).get(root); error)
    return Result::Failure(std::string("invalid manifest: ") + simdjson::error_message(error));
  try {
    ManifestTable table;
    ManifestTableReader(table).Read(root);
    return table;
  } catch (const std::exception& e) {
    return Result::Failure(std::string("invalid manifest: ") + e.what());
  }
}

}  // namespace

engine::Expected<ManifestTable> ParseManifestTable(std::string_view json) {
  // Copies the text to gain the padding; reading from a file avoids this, since load allocates it
  // at once.
  const simdjson::padded_string padded(json);
  return ParsePadded(padded);
}

engine::Expected<ManifestTable> ReadManifestTableFile(const std::filesystem::path& file, std::int64_t size,
                                                      std::string_view hash) {
  using Result = engine::Expected<ManifestTable>;
  const std::string name = file.string();
  std::error_code ec;
  const auto actual = std::filesystem::file_size(file, ec);
  // A wrong size is turned away before anything is loaded.
  if (ec || static_cast<std::int64_t>(actual) != size)
    return Result::Failure("manifest " + name + " does not match its entry in the version list");
  simdjson::padded_string bytes;
  if (auto error = simdjson::padded_string::load(name).get(bytes); error)
    return Result::Failure("cannot read " + name + ": " + simdjson::error_message(error));
  const std::string_view text(bytes.data(), bytes.size());
  // The size is tested again because the file may have changed since the first look. The hash is
  // taken from the very bytes parsed below, so no later change to the file can come between check
  // and use. An empty hash leaves only the size to compare.
  if (static_cast<std::int64_t>(text.size()) != size || (!hash.empty() && !SameContentHash(HashText(text), hash)))
    return Result::Failure("manifest " + name + " does not match its entry in the version list");
  auto table = ParsePadded(bytes);
  if (!table) return Result::Failure(file.filename().string() + ": " + table.error());
  return table;
}

}  // namespace versioning
