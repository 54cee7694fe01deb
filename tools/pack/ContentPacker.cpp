/*
 * Packs an asset folder into bundles named by content hash, a manifest for each build and a
 * version list. One sorted asset list runs through all steps: files are assigned to bundles, then
 * JSON files are searched for references to other bundles, then the bundles are written. Files and
 * bundles are passed around as indexes into that list and into the description, so neither may be
 * reordered in between. Manifests come after the bundles because they need their hashes and
 * dependency sets, and the version list comes after the manifests it names.
 */
#include "tools/pack/ContentPacker.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/FileBytes.h"
#include "tools/pack/BuildDescription.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Signature.h"

namespace pack {

namespace fs = std::filesystem;
using engine::EntryType;
using engine::Expected;

namespace {

// Carries a step's message up to the catch in PackContent, which turns it into a failed Expected.
struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct AssetFile {
  std::string path;  // relative to the asset folder
  fs::path source;
  EntryType type;
  // Stays -1 when no bundle's folder contains the file; the later steps skip such files.
  int bundle = -1;           // index into the description's bundles
  // Does not hold the asset's own bundle, since FindReferences leaves that out.
  std::set<int> refBundles;  // bundles of the assets it names
};

struct PackedBundle {
  // Filled in by WriteBundles except for its deps, which are numbered per manifest and so are set
  // on a copy in BuildManifest.
  versioning::ManifestBundle record;
  std::vector<int> assets;  // indexes into the asset list, sorted by path
  // Joins the declared deps with the refBundles of the bundle's assets. Cycles between bundles are
  // possible.
  std::set<int> deps;       // direct dependencies (description indexes)
};

// The types whose files FindReferences parses; one that is not valid JSON stops the packing.
bool IsJsonType(EntryType type) {
  return type == EntryType::SpriteAtlas || type == EntryType::SceneObjectTemplate || type == EntryType::Scene;
}

// Compares whole path segments: "ui/a.png" is under "ui" but "uikit/a.png" is not, because the
// character after the prefix must be '/'. The equality case lets a description name a single file.
bool IsUnder(const std::string& path, const std::string& folder) {
  return folder.empty() || path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// Looks at every segment, so "ui/.cache/a.png" is hidden as well. It needs the relative path, or a
// dot folder somewhere above the asset root would hide every file.
bool IsHidden(const fs::path& relative) {
  for (const auto& part : relative)
    if (!part.empty() && part.string().front() == '.') return true;
  return false;
}

std::vector<AssetFile> ListAssets(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) throw PackError("asset folder " + root.string() + " does not exist");
  std::vector<AssetFile> assets;
  // A failed step sets ec and ends the loop, and the check after the loop turns that into an error
  // instead of packing a partial list.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const fs::path relative = fs::relative(it->path(), root);
    if (IsHidden(relative)) continue;
    AssetFile asset;
    // The generic form uses '/' on every platform, which the folder comparison, the lookups by
    // path and the manifest rely on.
    asset.path = relative.generic_string();
    asset.source = it->path();
    asset.type = engine::EntryTypeForPath(asset.path);
    assets.push_back(std::move(asset));
  }
  if (ec) throw PackError("cannot list " + root.string() + ": " + ec.message());
  // Directory iteration has no specified order. Sorting here gives the bundles and manifests the
  // same order on each run.
  std::sort(assets.begin(), assets.end(), [](const AssetFile& a, const AssetFile& b) { return a.path < b.path; });
  return assets;
}

// Each file goes to the bundle whose folder is the longest one containing it.
void AssignBundles(std::vector<AssetFile>& assets, const BuildDescription& description) {
  // One owner per folder: two bundles giving the same folder is an error, while a repeat within
  // one bundle is harmless.
  std::map<std::string, int> folderOwner;
  for (std::size_t b = 0; b < description.bundles.size(); ++b)
    for (const auto& folder : description.bundles[b].folders) {
      auto [it, inserted] = folderOwner.emplace(folder, static_cast<int>(b));
      if (!inserted && it->second != static_cast<int>(b))
        throw PackError("folder \"" + folder + "\" is given to both bundle \"" + description.bundles[it->second].name +
                        "\" and bundle \"" + description.bundles[b].name + "\"");
    }
  for (auto& asset : assets) {
    // With "ui" owned by bundle 0 and "ui/icons" by bundle 1, "ui/icons/x.png" matches both and
    // ends in bundle 1, as 8 characters beat 2. Two different folders containing the same path
    // cannot be equally long, so there is always one winner.
    std::size_t best = 0;
    for (const auto& [folder, owner] : folderOwner)
      if (IsUnder(asset.path, folder) && (asset.bundle < 0 || folder.size() >= best)) {
        asset.bundle = owner;
        best = folder.size();
      }
  }
}

// Walks nested arrays and objects depth first. Iterating an object yields its values, so a path
// used as a key is not collected.
void CollectStrings(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_string()) {
    out.push_back(j.get<std::string>());
  } else if (j.is_array() || j.is_object()) {
    for (const auto& item : j) CollectStrings(item, out);
  }
}

// JSON assets name other assets by path; those assets' bundles become dependencies.
void FindReferences(std::vector<AssetFile>& assets) {
  // Holds packed files only, so a reference to a file outside all bundles finds nothing and adds
  // no dependency.
  std::map<std::string, int> byPath;
  for (std::size_t i = 0; i < assets.size(); ++i)
    if (assets[i].bundle >= 0) byPath.emplace(assets[i].path, static_cast<int>(i));
  for (auto& asset : assets) {
    if (asset.bundle < 0 || !IsJsonType(asset.type)) continue;
    auto text = engine::ReadFileText(asset.source);
    if (!text) throw PackError(text.error());
    nlohmann::json doc;
    try {
      doc = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
      throw PackError(asset.path + " is not valid JSON: " + e.what());
    }
    // An atlas is held to more than other JSON assets: its texture must be named and sit in the
    // same bundle. A document that is not an object gets the same error as a missing key, and a
    // texture that is not packed the same error as one in another bundle.
    if (asset.type == EntryType::SpriteAtlas) {
      const auto texture = doc.is_object() ? doc.find("texture") : doc.end();
      if (texture == doc.end() || !texture->is_string())
        throw PackError(asset.path + ": a sprite atlas needs a \"texture\" path");
      auto found = byPath.find(texture->get<std::string>());
      if (found == byPath.end() || assets[found->second].bundle != asset.bundle)
        throw PackError(asset.path + ": the atlas texture " + texture->get<std::string>() +
                        " must be packed in the same bundle");
    }
    std::vector<std::string> strings;
    CollectStrings(doc, strings);
    // A string counts as a reference only if it equals a full asset path: "ui/a.png" matches,
    // "./ui/a.png" or "a.png" alone does not. Strings that match nothing are taken as ordinary
    // text.
    for (const auto& s : strings) {
      auto found = byPath.find(s);
      if (found != byPath.end() && assets[found->second].bundle != asset.bundle)
        asset.refBundles.insert(assets[found->second].bundle);
    }
  }
}

std::string HashedName(const std::string& name, const std::string& hash, const std::string& extension) {
  return name + "_" + hash + extension;
}

// Writes every described bundle once, whether or not a build lists it. Entry b of the result
// belongs to description.bundles[b], and the dependency indexes count on that.
std::vector<PackedBundle> WriteBundles(const std::vector<AssetFile>& assets, const BuildDescription& description,
                                       const fs::path& platformDir, std::ostream& out) {
  std::vector<PackedBundle> bundles(description.bundles.size());
  // Assets are visited in path order, so each bundle's list comes out sorted too.
  for (std::size_t i = 0; i < assets.size(); ++i)
    if (assets[i].bundle >= 0) bundles[assets[i].bundle].assets.push_back(static_cast<int>(i));

  for (std::size_t b = 0; b < bundles.size(); ++b) {
    const BundleDescription& desc = description.bundles[b];
    PackedBundle& packed = bundles[b];
    if (packed.assets.empty()) throw PackError("bundle \"" + desc.name + "\" holds no files (check its folders)");
    // Turns declared names into indexes and drops a bundle's dependency on itself. Parsing has
    // already refused unknown names.
    for (const auto& dep : desc.deps)
      for (std::size_t d = 0; d < description.bundles.size(); ++d)
        if (description.bundles[d].name == dep && d != b) packed.deps.insert(static_cast<int>(d));
    engine::BundleWriter writer;
    writer.SetLeadingBlock(engine::Bytes(description.settings.bundleOffset, 0));
    for (int a : packed.assets) {
      for (int ref : assets[a].refBundles) packed.deps.insert(ref);
      if (auto added = writer.AddFile(assets[a].path, assets[a].type, assets[a].source); !added)
        throw PackError(added.error());
    }
    // The final name contains the hash of the finished file, so the bundle is first written under
    // a temporary name. Both names are in the same folder, which keeps the move a plain rename.
    const fs::path staging = platformDir / (desc.name + ".bundle.packing");
    if (auto written = writer.Write(staging); !written) throw PackError(written.error());
    auto hash = versioning::HashFile(staging);
    if (!hash) throw PackError(hash.error());
    packed.record.name = desc.name;
    packed.record.hash = *hash;
    // The size is that of the whole file, leading block included.
    packed.record.size = static_cast<std::int64_t>(fs::file_size(staging));
    packed.record.offset = description.settings.bundleOffset;
    std::error_code ec;
    // Repacking unchanged content gives the same name again, and the rename then replaces the
    // earlier file.
    fs::rename(staging, platformDir / packed.record.NameWithHash(), ec);
    if (ec) throw PackError("cannot move " + staging.string() + ": " + ec.message());
    out << "bundle " << desc.name << ": " << packed.assets.size() << " files, " << packed.record.size << " bytes -> "
        << packed.record.NameWithHash() << "\n";
  }
  return bundles;
}

// The closure of `start` over the bundles' dependencies, excluding `self`.
std::set<int> DependencyClosure(const std::vector<PackedBundle>& bundles, std::set<int> start, int self) {
  // `start` doubles as the visited set, so each bundle is queued at most once and cycles end. With
  // deps 0 to 1, 1 to 2 and 2 to 0, start {1} and self 0, the walk adds 2, then 0, finds 1 already
  // present, and returns {1, 2}.
  std::deque<int> queue(start.begin(), start.end());
  while (!queue.empty()) {
    const int b = queue.front();
    queue.pop_front();
    for (int dep : bundles[b].deps)
      if (start.insert(dep).second) queue.push_back(dep);
  }
  // Removed only at the end, because a cycle can bring `self` back in during the walk.
  start.erase(self);
  return start;
}

versioning::Manifest BuildManifest(const BuildDescriptionEntry& build, const BuildDescription& description,
                                   const std::vector<AssetFile>& assets, const std::vector<PackedBundle>& bundles) {
  // The build's bundles in the given order, then the bundles they need, in the order found.
  std::vector<int> order;
  // Maps description indexes to positions in this manifest, which is how the manifest refers to
  // bundles. If a build lists only bundle 2 and that needs bundle 0, order is [2, 0], so 2 maps to
  // 0 and 0 maps to 1.
  std::map<int, int> indexOf;
  auto add = [&](int b) {
    if (indexOf.emplace(b, static_cast<int>(order.size())).second) order.push_back(b);
  };
  for (const auto& name : build.bundles)
    for (std::size_t b = 0; b < description.bundles.size(); ++b)
      if (description.bundles[b].name == name) add(static_cast<int>(b));
  // `order` grows while this loop runs, so dependencies of dependencies are reached as well. It
  // goes by index because push_back may invalidate iterators. Afterwards every reachable bundle is
  // in indexOf, so the at() calls below find their entries.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (int dep : bundles[order[i]].deps) add(dep);

  versioning::Manifest manifest;
  manifest.name = build.name;
  manifest.version = build.version;
  for (int b : order) {
    // A copy, since the same bundle can have a different position and different dependency numbers
    // in another build's manifest.
    versioning::ManifestBundle record = bundles[b].record;
    for (int dep : bundles[b].deps) record.deps.push_back(indexOf.at(dep));
    std::sort(record.deps.begin(), record.deps.end());
    manifest.bundles.push_back(std::move(record));
  }

  std::vector<int> members;
  for (int b : order) members.insert(members.end(), bundles[b].assets.begin(), bundles[b].assets.end());
  // Each bundle's list is sorted, but joined together they are not, so the assets are sorted again
  // across bundles.
  std::sort(members.begin(), members.end(), [&](int x, int y) { return assets[x].path < assets[y].path; });
  // The set gives unique, sorted folders, as the binary search below requires. Files directly in
  // the asset folder have the parent "", which becomes an entry of its own.
  std::set<std::string> dirs;
  for (int a : members) dirs.insert(fs::path(assets[a].path).parent_path().generic_string());
  manifest.dirs.assign(dirs.begin(), dirs.end());
  for (int a : members) {
    const AssetFile& file = assets[a];
    const fs::path path(file.path);
    versioning::ManifestAsset asset;
    // Taken before the push_back, so the id equals the asset's position in the manifest.
    asset.id = static_cast<std::int32_t>(manifest.assets.size());
    const std::string dir = path.parent_path().generic_string();
    // The search lands on the exact entry, because dirs was built from these same assets.
    asset.dir = static_cast<std::int32_t>(
        std::distance(manifest.dirs.begin(), std::lower_bound(manifest.dirs.begin(), manifest.dirs.end(), dir)));
    asset.name = path.filename().string();
    asset.bundle = indexOf.at(file.bundle);
    // Starts from the asset's own references and the direct deps of its bundle, then follows them
    // all the way. An asset therefore lists its dependencies in full, while a bundle record lists
    // only the direct ones.
    std::set<int> start(file.refBundles.begin(), file.refBundles.end());
    start.insert(bundles[file.bundle].deps.begin(), bundles[file.bundle].deps.end());
    for (int dep : DependencyClosure(bundles, start, file.bundle)) asset.deps.push_back(indexOf.at(dep));
    // The closure is ordered by description index; after mapping to manifest positions it has to
    // be sorted again.
    std::sort(asset.deps.begin(), asset.deps.end());
    asset.path = file.path;
    manifest.assets.push_back(std::move(asset));
  }
  return manifest;
}

std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// A failure partway leaves the files already written in place. The version list is written after
// everything it names, so an error while packing bundles or manifests does not touch an existing
// list.
Expected<PackResult> PackContent(const PackOptions& options, std::ostream& out) {
  try {
    auto description = ReadBuildDescription(options.buildsFile);
    if (!description) throw PackError(description.error());
    std::string privateKey;
    if (options.keyFile) {
      auto key = engine::ReadFileText(*options.keyFile);
      if (!key) throw PackError("cannot read the signing key: " + key.error());
      // The key is checked before any packing, so an unusable one fails before anything is
      // written.
      if (auto check = versioning::PublicKeyOfPrivateKey(*key); !check)
        throw PackError(options.keyFile->string() + ": " + check.error());
      privateKey = std::move(*key);
    }

    std::vector<AssetFile> assets = ListAssets(options.assetsDir);
    // Must come before FindReferences, which looks only at files that have a bundle and compares
    // those bundles.
    AssignBundles(assets, *description);
    FindReferences(assets);
    const std::size_t unpacked =
        std::count_if(assets.begin(), assets.end(), [](const AssetFile& a) { return a.bundle < 0; });
    if (unpacked > 0) out << unpacked << " files lie outside every bundle's folders and are not packed\n";

    PackResult result;
    result.platformDir = options.outDir / options.platform;
    std::error_code ec;
    fs::create_directories(result.platformDir, ec);
    if (ec) throw PackError("cannot create " + result.platformDir.string() + ": " + ec.message());
    // Bundles are written once here and shared by all builds' manifests.
    const std::vector<PackedBundle> bundles = WriteBundles(assets, *description, result.platformDir, out);

    versioning::VersionList& list = result.versionList;
    list.timestamp = options.timestamp.value_or(NowMilliseconds());
    list.encryptionEnabled = description->settings.encryptionEnabled;
    list.binaryEnabled = description->settings.binaryEnabled;
    list.offlineMode = description->settings.offlineMode;
    list.autoUpdate = description->settings.autoUpdate;
    if (description->settings.streamingAssets) {
      for (const auto& bundle : bundles)
        list.streamingAssets.push_back({bundle.record.NameWithHash(), bundle.record.offset});
      // Sorted by the hashed file name, not by the order of the description.
      std::sort(list.streamingAssets.begin(), list.streamingAssets.end(),
                [](const auto& a, const auto& b) { return a.name < b.name; });
    }
    for (const auto& build : description->builds) {
      versioning::Manifest manifest = BuildManifest(build, *description, assets, bundles);
      // The hash, the recorded size and the written bytes all come from this one string, so they
      // agree. A change in the manifest gives it a new file name.
      const std::string text = versioning::SerializeManifest(manifest);
      const std::string hash = versioning::HashText(text);
      const std::string file = HashedName(build.name, hash, ".json");
      if (auto written = engine::WriteFileAtomically(result.platformDir / file, text); !written)
        throw PackError(written.error());
      list.data.push_back({build.name, file, static_cast<std::int64_t>(text.size()), hash});
      out << "build " << build.name << ": " << manifest.bundles.size() << " bundles, " << manifest.assets.size()
          << " assets -> " << file << "\n";
      result.manifests.push_back(std::move(manifest));
    }

    const fs::path listFile = result.platformDir / std::string(versioning::kVersionListFileName);
    if (auto written = engine::WriteFileAtomically(listFile, versioning::SerializeVersionList(list)); !written)
      throw PackError(written.error());
    fs::path signatureFile = listFile;
    // Appends to the file name itself, whereas /= would add a path component.
    signatureFile += std::string(versioning::kSignatureSuffix);
    if (options.keyFile) {
      // Signing takes the path of the list, so the list must already be on disk; writing it again
      // afterwards would call for a new signature.
      if (auto signedList = versioning::SignFile(listFile, privateKey); !signedList)
        throw PackError(signedList.error());
      result.signedList = true;
      out << "versions.json: timestamp " << list.timestamp << ", signed\n";
    } else {
      // A signature left from an earlier run would not match the new list.
      if (fs::remove(signatureFile, ec)) out << "removed the stale " << signatureFile.filename().string() << "\n";
      out << "versions.json: timestamp " << list.timestamp << ", not signed (no --key)\n";
    }
    return result;
  } catch (const std::exception& e) {
    // Also catches exceptions from the filesystem and JSON libraries, so callers see those as a
    // failed result too.
    return Expected<PackResult>::Failure(e.what());
  }
}

}  // namespace pack
