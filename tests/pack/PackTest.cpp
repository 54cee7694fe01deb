// Runs the real vesper-pack program on asset folders made by the tests.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/bundle/BundleReader.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/Signature.h"
#include "versioning/format/VersionList.h"
#include "support/TempFolder.h"

using engine::BundleEntry;
using engine::BundleReader;
using engine::Bytes;
using engine::EntryTypeForPath;
using engine::ReadFileBytes;
using engine::ReadFileText;
using engine::WriteFileAtomically;

namespace fs = std::filesystem;
using namespace versioning;

namespace {

struct PackRun {
  // Stays -1 when the command did not exit normally, which matches none of the codes 0, 1 and 2
  // that the tests expect.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Gives each test its own temporary folder with a small asset tree and a working build
// description. A test calls PackInto on these, or first replaces builds.json through Write, and
// then reads what the packer left under <out>/Android.
class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeAssets(root_ / "assets");
    // The bundles overlap on purpose: Prefabs/Hall lies inside the Prefabs folder of ui but is
    // given to hall. No build lists common, so it can get into a manifest only as a dependency.
    Write("builds.json", R"({
      "bundles": [
        {"name": "common", "folders": ["Assets/Res/Common"]},
        {"name": "ui", "folders": ["Assets/Res/Textures/UI", "Assets/Res/Atlas", "Assets/Res/Prefabs"]},
        {"name": "hall", "folders": ["Assets/Res/Prefabs/Hall"], "deps": ["ui"]},
        {"name": "hotfix", "folders": ["Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"]}
      ],
      "builds": [
        {"name": "base", "version": "1.0.0", "bundles": ["ui", "hotfix"]},
        {"name": "extra", "version": "1.0.0", "bundles": ["hall"]}
      ]
    })");
  }
  // An ASSERT in a helper leaves just the helper; the test is marked as failed but runs on.
  void Write(const std::string& relative, std::string_view text) {
    ASSERT_TRUE(WriteFileAtomically(root_ / relative, text));
  }

  // Takes the target folder so that a test can write the same tree a second time under another
  // name.
  void MakeAssets(const fs::path& dir) {
    auto put = [&](const std::string& path, std::string_view text) {
      ASSERT_TRUE(WriteFileAtomically(dir / path, text));
    };
    // The length is given because the data holds a zero byte: 4 header bytes and 12 of text make
    // 16. Built from the bare literal, the string would end after "MZ".
    put("Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", std::string("MZ\0\x01module bytes", 16));
    put("Assets/Res/Textures/UI/Login.png", "png-login");
    put("Assets/Res/Common/shared.png", "png-shared");
    put("Assets/Res/Atlas/ui.png", "png-atlas");
    put("Assets/Res/Atlas/ui.spriteatlas",
        R"({"texture": "Assets/Res/Atlas/ui.png", "sprites": [{"name": "btn", "x": 0, "y": 0, "width": 4, "height": 4}]})");
    // This sprite is what ties the ui bundle to common; without it the base manifest would hold
    // two bundles instead of three.
    put("Assets/Res/Prefabs/Card.prefab",
        R"({"name": "Card", "root": {"name": "Card", "components": [{"type": "Image", "fields": {"sprite": "Assets/Res/Common/shared.png"}}]}})");
    put("Assets/Res/Prefabs/Hall/Hall.prefab", R"({"name": "Hall", "root": {"name": "Hall"}})");
    put("Assets/Res/Audio/click.wav", "not in any bundle");
    put("Assets/Res/Textures/UI/.DS_Store", "hidden");
  }

  // Runs the packer through the shell and collects its exit code and output. The arguments go into
  // the command unquoted, so paths with spaces would be split. Both output files are overwritten
  // by the next run, which is why their text is copied into the result here.
  PackRun Pack(const std::string& args) {
    const fs::path out = root_ / "stdout.txt", err = root_ / "stderr.txt";
    const std::string command =
        std::string(VESPER_BUILD_DIR) + "/bin/vesper-pack " + args + " >" + out.string() + " 2>" + err.string();
    PackRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself: on Linux an exit with 2 arrives
    // as 512.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileText(out).value();
    run.err = ReadFileText(err).value();
    return run;
  }

  // `extra` replaces the default timestamp instead of adding to it, so a caller that passes other
  // options and needs a fixed time must repeat --timestamp.
  PackRun PackInto(const std::string& out, const std::string& extra = "--timestamp 1000") {
    return Pack("--assets " + (root_ / "assets").string() + " --builds " + (root_ / "builds.json").string() +
                " --out " + (root_ / out).string() + " " + extra);
  }

  // Maps file name to content, so comparing two maps with == checks the set of names and the bytes
  // together. Subfolders are not descended into.
  std::map<std::string, Bytes> FilesOf(const fs::path& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(dir))
      files[entry.path().filename().string()] = *ReadFileBytes(entry.path());
    return files;
  }

  testing_support::TempFolder temp_{"pack"};
  // Initialised from temp_, so it must stay declared after it.
  const fs::path root_ = temp_.path();
};

// Returns a reference into `manifests`, which the caller therefore has to keep in a variable. A
// missing name throws, which GoogleTest reports as a failure of the running test.
const Manifest& ManifestNamed(const std::vector<Manifest>& manifests, const std::string& name) {
  for (const auto& m : manifests)
    if (m.name == name) return m;
  throw std::runtime_error("no manifest " + name);
}

// Keeps the order of the list's builds. The files are found by the names in the list, since those
// contain a hash the test cannot know beforehand.
std::vector<Manifest> ReadManifests(const fs::path& platformDir, const VersionList& list) {
  std::vector<Manifest> manifests;
  for (const auto& build : list.data) manifests.push_back(ReadManifestFile(platformDir / build.file).value());
  return manifests;
}

// Dependencies in a manifest are positions in its bundle array, so tests turn names into positions
// with this. An unknown name gives -1, which is no valid position.
int BundleIndex(const Manifest& m, const std::string& name) {
  for (std::size_t i = 0; i < m.bundles.size(); ++i)
    if (m.bundles[i].name == name) return static_cast<int>(i);
  return -1;
}

// Null means that the manifest does not hold the path, which tests also use to prove that a file
// was left out. The pointer is into `m` and lives no longer than it.
const ManifestAsset* AssetAt(const Manifest& m, const std::string& path) {
  for (const auto& a : m.assets)
    if (a.path == path) return &a;
  return nullptr;
}

}  // namespace

// Packs three times: "one" and "two" differ in the timestamp alone, "one" and "three" in the asset
// folder's name alone. Time may therefore show up in the version list and its signature, and the
// source folder's name nowhere.
TEST_F(PackTest, SameInputGivesSameBytesExceptTheTimestamp) {
  ASSERT_EQ(PackInto("one", "--timestamp 1000").exitCode, 0);
  ASSERT_EQ(PackInto("two", "--timestamp 2000").exitCode, 0);
  // The same assets under another folder name must not change anything either.
  MakeAssets(root_ / "copy");
  // Calls Pack directly because PackInto is tied to the "assets" folder.
  ASSERT_EQ(Pack("--assets " + (root_ / "copy").string() + " --builds " + (root_ / "builds.json").string() + " --out " +
                 (root_ / "three").string() + " --timestamp 1000")
                .exitCode,
            0);

  auto one = FilesOf(root_ / "one/Android"), two = FilesOf(root_ / "two/Android"),
       three = FilesOf(root_ / "three/Android");
  // This includes versions.json.sig, so signing an identical list has to give an identical
  // signature too.
  EXPECT_EQ(one, three);
  // Equal counts, together with the lookup of each name below, prove that both runs wrote the same
  // set of names.
  ASSERT_EQ(one.size(), two.size());
  for (const auto& [name, bytes] : one) {
    ASSERT_TRUE(two.count(name)) << name;
    // The list carries the timestamp and the signature covers the list, so these two differ
    // between the runs. Manifests and bundles must not, or a mere repack would change their hashes
    // and names.
    if (name != "versions.json" && name != "versions.json.sig") {  // signed by default
      EXPECT_EQ(bytes, two[name]) << name;
    }
  }
  auto listOne = ParseVersionList(std::string(one["versions.json"].begin(), one["versions.json"].end())).value();
  auto listTwo = ParseVersionList(std::string(two["versions.json"].begin(), two["versions.json"].end())).value();
  EXPECT_EQ(listOne.timestamp, 1000);
  EXPECT_EQ(listTwo.timestamp, 2000);
  // With the one expected difference levelled, == compares all that remains of the two lists.
  listTwo.timestamp = 1000;
  EXPECT_EQ(listOne, listTwo);
}

// Follows the output from the version list to the manifests and on to the bundle files, checking
// at each step that names, sizes, hashes and indexes agree with the input.
TEST_F(PackTest, ManifestsDescribeTheBundlesAndTheirDependencies) {
  PackRun run = PackInto("out");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const fs::path dir = root_ / "out/Android";
  const VersionList list = ReadVersionListFile(dir / "versions.json").value();
  ASSERT_EQ(list.data.size(), 2u);
  EXPECT_EQ(list.data[0].name, "base");
  EXPECT_EQ(list.data[1].name, "extra");
  for (const auto& build : list.data) {
    EXPECT_TRUE(FileMatches(dir / build.file, build.size, build.hash)) << build.file;
    // A manifest's name contains the hash of its own content, so changed content gets a new file
    // name.
    EXPECT_EQ(build.file, build.name + "_" + build.hash + ".json");
  }
  const auto manifests = ReadManifests(dir, list);
  const Manifest& base = ManifestNamed(manifests, "base");
  EXPECT_EQ(base.version, "1.0.0");

  // base lists ui and hotfix; the prefab's reference to a common texture brings in common.
  ASSERT_EQ(base.bundles.size(), 3u);
  // Listed bundles come first in the order of the build, then those pulled in as dependencies: ui
  // is 0, hotfix 1 and common 2. The numbers expected below rest on this order.
  EXPECT_EQ(base.bundles[0].name, "ui");
  EXPECT_EQ(base.bundles[1].name, "hotfix");
  EXPECT_EQ(base.bundles[2].name, "common");
  EXPECT_EQ(base.bundles[0].deps, std::vector<std::int32_t>{2});
  const ManifestAsset* card = AssetAt(base, "Assets/Res/Prefabs/Card.prefab");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->bundle, 0);
  // An asset's deps name the other bundles it needs; its own bundle, 0 here, is not among them.
  EXPECT_EQ(card->deps, std::vector<std::int32_t>{2});
  const ManifestAsset* hotfix = AssetAt(base, "Assets/AssetPackage/HotFixDll/HotFix.dll.bytes");
  ASSERT_NE(hotfix, nullptr);
  EXPECT_EQ(hotfix->bundle, 1);
  EXPECT_TRUE(hotfix->deps.empty());
  EXPECT_EQ(AssetAt(base, "Assets/Res/Prefabs/Hall/Hall.prefab"), nullptr);  // the longer folder wins: hall
  EXPECT_EQ(AssetAt(base, "Assets/Res/Audio/click.wav"), nullptr);
  EXPECT_EQ(AssetAt(base, "Assets/Res/Textures/UI/.DS_Store"), nullptr);
  // The one file is click.wav. The hidden .DS_Store lies in a folder of ui and is not counted.
  EXPECT_NE(run.out.find("1 files lie outside"), std::string::npos) << run.out;
  // An asset's id equals its position in the array.
  for (std::size_t i = 0; i < base.assets.size(); ++i) EXPECT_EQ(base.assets[i].id, static_cast<int>(i));

  // extra lists hall, which declares ui; ui needs common: an asset of hall depends on both.
  const Manifest& extra = ManifestNamed(manifests, "extra");
  const ManifestAsset* hall = AssetAt(extra, "Assets/Res/Prefabs/Hall/Hall.prefab");
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(extra.bundles[hall->bundle].name, "hall");
  // Hall.prefab itself refers to nothing, so both entries come from the bundles: ui from the
  // "deps" of hall, common through ui. The positions are looked up by name, but the order, ui
  // before common, is part of the check.
  EXPECT_EQ(hall->deps, (std::vector<std::int32_t>{BundleIndex(extra, "ui"), BundleIndex(extra, "common")}));

  // Every bundle file holds its assets' bytes with the type from the extension.
  for (const auto& bundle : base.bundles) {
    EXPECT_TRUE(FileMatches(dir / bundle.NameWithHash(), bundle.size, bundle.hash)) << bundle.name;
    auto reader = BundleReader::Open(dir / bundle.NameWithHash(), bundle.offset);
    ASSERT_TRUE(reader) << reader.error();
    for (const auto& asset : base.assets) {
      // An asset names its bundle by index, so this leaves the assets that belong in the file just
      // opened.
      if (base.bundles[asset.bundle].name != bundle.name) continue;
      const BundleEntry* entry = reader->Find(asset.path);
      ASSERT_NE(entry, nullptr) << asset.path;
      EXPECT_EQ(entry->type, EntryTypeForPath(asset.path));
      EXPECT_EQ(*reader->Read(*entry), *ReadFileBytes(root_ / "assets" / asset.path));
    }
  }
  // The description has no "streamingAssets" setting; LeadingBlockAndPackageListing covers the
  // listing when it is on.
  EXPECT_TRUE(list.streamingAssets.empty());
}

// Covers the life of a key and signature: generation, signing, a changed list, a foreign key and
// finally a repack without signing.
TEST_F(PackTest, SignedListVerifiesAndTamperingIsDetected) {
  PackRun keygen = Pack("--gen-key " + (root_ / "pack.key").string());
  ASSERT_EQ(keygen.exitCode, 0) << keygen.err;
  struct stat info {};
  ASSERT_EQ(::stat((root_ / "pack.key").c_str(), &info), 0);
  // The private key may be read and written by its owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string publicKey = ReadFileText(root_ / "pack.key.pub").value();
  EXPECT_EQ(Pack("--gen-key " + (root_ / "pack.key").string()).exitCode, 1);  // never overwrites a key
  EXPECT_EQ(ReadFileText(root_ / "pack.key.pub").value(), publicKey);

  PackRun run = PackInto("out", "--timestamp 5 --key " + (root_ / "pack.key").string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const fs::path list = root_ / "out/Android/versions.json";
  EXPECT_TRUE(VerifyFile(list, publicKey));

  const std::string original = ReadFileText(list).value();
  std::string tampered = original;
  // The searched text is 14 characters long and its replacement too, so one digit changes and the
  // JSON stays valid. Were the text not found, replace would throw instead of letting the check
  // pass on an unchanged file.
  tampered.replace(tampered.find("\"timestamp\": 5"), 14, "\"timestamp\": 6");
  ASSERT_TRUE(WriteFileAtomically(list, tampered));
  EXPECT_FALSE(VerifyFile(list, publicKey));

  // The original is put back so that the next check can fail only because of the key.
  ASSERT_TRUE(WriteFileAtomically(list, original));
  auto other = GenerateSigningKeyPair().value();
  EXPECT_FALSE(VerifyFile(list, other.publicKey));

  // Repacking unsigned leaves no signature that would no longer match.
  PackRun unsignedRun = PackInto("out", "--timestamp 7 --unsigned");
  // Packs into the same folder as the signed run on purpose, as otherwise there would be no old
  // signature to remove. Leaving out the signature is a warning on stderr, not an error.
  ASSERT_EQ(unsignedRun.exitCode, 0);
  EXPECT_FALSE(fs::exists(root_ / "out/Android/versions.json.sig"));
  EXPECT_NE(unsignedRun.err.find("not signed"), std::string::npos);
}

TEST_F(PackTest, LeadingBlockAndPackageListing) {
  // Without "builds" the packer makes a single build named "default", checked below. The one
  // bundle takes the whole tree.
  Write("builds.json", R"({
    "settings": {"bundleOffset": 32, "streamingAssets": true, "offlineMode": true, "autoUpdate": false},
    "bundles": [{"name": "all", "folders": ["Assets"]}]
  })");
  ASSERT_EQ(PackInto("out").exitCode, 0);
  const fs::path dir = root_ / "out/Android";
  const VersionList list = ReadVersionListFile(dir / "versions.json").value();
  EXPECT_TRUE(list.offlineMode);
  EXPECT_FALSE(list.autoUpdate);
  ASSERT_EQ(list.data.size(), 1u);
  EXPECT_EQ(list.data[0].name, "default");
  const Manifest manifest = ReadManifestFile(dir / list.data[0].file).value();
  ASSERT_EQ(manifest.bundles.size(), 1u);
  EXPECT_EQ(manifest.bundles[0].offset, 32u);
  ASSERT_EQ(list.streamingAssets.size(), 1u);
  EXPECT_EQ(list.streamingAssets[0].name, manifest.bundles[0].NameWithHash());
  EXPECT_EQ(list.streamingAssets[0].offset, 32u);
  // The bundle begins after 32 leading bytes, so a reader that ignores the manifest's offset must
  // fail to open it.
  EXPECT_FALSE(BundleReader::Open(dir / manifest.bundles[0].NameWithHash(), 0));
  auto reader = BundleReader::Open(dir / manifest.bundles[0].NameWithHash(), 32);
  ASSERT_TRUE(reader) << reader.error();
  // MakeAssets writes nine files, and the hidden .DS_Store is left out.
  EXPECT_EQ(reader->entries().size(), 8u);  // every visible file, the audio one too
}

// Exit code 1 stands for input that was read and rejected, 2 for a command line that cannot be
// used. The message is matched by a part of its text, so its wording around that part may change.
TEST_F(PackTest, BadInputFailsWithAClearMessage) {
  struct Case {
    const char* what;
    const char* description;
    const char* message;
  };
  // The asset tree stays the same for all cases; only the description changes. A folder given to
  // two bundles has to be an error because the rule that the longer folder wins cannot decide
  // between equal paths.
  const Case cases[] = {
      {"unknown bundle in a build",
       R"({"bundles":[{"name":"a","folders":["Assets"]}],"builds":[{"name":"b","bundles":["x"]}]})",
       "unknown bundle \"x\""},
      {"folder outside the assets", R"({"bundles":[{"name":"a","folders":["../etc"]}]})", "inside the asset folder"},
      {"bad bundle name", R"({"bundles":[{"name":"a/b","folders":["Assets"]}]})", "bundle name"},
      {"folder in two bundles", R"({"bundles":[{"name":"a","folders":["Assets"]},{"name":"b","folders":["Assets"]}]})",
       "given to both"},
      {"empty bundle", R"({"bundles":[{"name":"a","folders":["Nothing/Here"]}]})", "holds no files"},
      {"atlas texture in another bundle",
       R"({"bundles":[{"name":"a","folders":["Assets/Res/Atlas/ui.spriteatlas"]},{"name":"b","folders":["Assets/Res/Atlas/ui.png"]}]})",
       "same bundle"},
      {"not JSON", "{", "invalid build description"},
  };
  for (const auto& c : cases) {
    Write("builds.json", c.description);
    PackRun run = PackInto("out");
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
  }

  // A valid description again, so that the broken prefab is the one thing left to reject.
  Write("builds.json", R"({"bundles":[{"name":"a","folders":["Assets"]}]})");
  Write("assets/Assets/Res/Prefabs/Broken.prefab", "{ not json");
  PackRun broken = PackInto("out");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.err.find("Broken.prefab is not valid JSON"), std::string::npos) << broken.err;
  // Removed so that the next run can fail only on the key.
  fs::remove(root_ / "assets/Assets/Res/Prefabs/Broken.prefab");

  Write("bad.key", "not a key");
  PackRun badKey = PackInto("out", "--key " + (root_ / "bad.key").string());
  EXPECT_EQ(badKey.exitCode, 1);
  EXPECT_NE(badKey.err.find("bad.key"), std::string::npos) << badKey.err;

  // These three are a call without --builds and --out, an unknown option, and a timestamp that is
  // no number.
  EXPECT_EQ(Pack("--assets x").exitCode, 2);
  EXPECT_EQ(Pack("--bogus 1").exitCode, 2);
  EXPECT_EQ(PackInto("out", "--timestamp soon").exitCode, 2);
}
