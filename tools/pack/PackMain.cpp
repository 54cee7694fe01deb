// vesper-pack: packs an asset folder into bundles, manifests and a signed version list.

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/bundle/FileBytes.h"
#include "tools/pack/ContentPacker.h"
#include "versioning/format/Signature.h"

namespace fs = std::filesystem;

namespace {

// Adjacent literals are joined at compile time, so VESPER_DEFAULT_SIGNING_KEY has to expand to a
// string literal for this to build.
constexpr const char* kUsage =
    "usage: vesper-pack --assets DIR --builds FILE --out DIR [--key FILE | --unsigned] [--timestamp N]\n"
    "       vesper-pack --gen-key FILE\n"
    "\n"
    "  --assets DIR     asset folder; asset paths are relative to it\n"
    "  --builds FILE    build description (JSON: bundles and builds)\n"
    "  --out DIR        output folder; files are written to DIR/Android/\n"
    "  --key FILE       Ed25519 private key (PEM); signs versions.json into versions.json.sig\n"
    "                   (default: the build's development key " VESPER_DEFAULT_SIGNING_KEY ")\n"
    "  --unsigned       writes no signature (apps accept it only with allowUnsignedContent)\n"
    "  --timestamp N    version list timestamp (default: now, milliseconds since 1970)\n"
    "  --gen-key FILE   writes a new private key to FILE and its public key (base64) to FILE.pub\n";

// Returns 2 for command-line mistakes, while other failures return 1, so a calling script can tell
// them apart. Callers pass the result straight on as the exit code.
int Usage(const std::string& problem) {
  std::cerr << "vesper-pack: " << problem << "\n\n" << kUsage;
  return 2;
}

int GenerateKey(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::cerr << "vesper-pack: " << file.string() << " exists; not overwriting a key\n";
    return 1;
  }
  auto keys = versioning::GenerateSigningKeyPair();
  if (!keys) {
    std::cerr << "vesper-pack: " << keys.error() << "\n";
    return 1;
  }
  // The private key is written with owner-only permissions from the start.
  const mode_t previous = ::umask(077);
  // The mask 077 clears the group and other bits, so a file created with mode 0666 ends up as
  // 0600. The mask belongs to the whole process, so it is put back right after this write and the
  // public file gets the usual permissions.
  auto written = engine::WriteFileAtomically(file, keys->privateKeyPem);
  ::umask(previous);
  fs::path publicFile = file;
  // Appends to the file name itself and keeps its extension: "dev.pem" becomes "dev.pem.pub".
  publicFile += ".pub";
  if (written) written = engine::WriteFileAtomically(publicFile, keys->publicKey + "\n");
  if (!written) {
    std::cerr << "vesper-pack: " << written.error() << "\n";
    return 1;
  }
  std::cout << "private key: " << file.string() << "\npublic key (" << publicFile.string() << "): " << keys->publicKey
            << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pack::PackOptions options;
  std::optional<fs::path> genKey;
  bool haveAssets = false, haveBuilds = false, haveOut = false;
  bool unsignedList = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--unsigned") {
      unsignedList = true;
      continue;
    }
    // Options without a value are handled above, so everything from here on takes the next
    // argument as its value, even one that starts with dashes. An unknown option in last place is
    // therefore reported as lacking a value.
    if (i + 1 >= argc) return Usage("missing value after " + std::string(arg));
    const std::string value = argv[++i];
    if (arg == "--assets") {
      options.assetsDir = value;
      haveAssets = true;
    } else if (arg == "--builds") {
      options.buildsFile = value;
      haveBuilds = true;
    } else if (arg == "--out") {
      options.outDir = value;
      haveOut = true;
    } else if (arg == "--key") {
      options.keyFile = value;
    } else if (arg == "--gen-key") {
      genKey = value;
    } else if (arg == "--timestamp") {
      std::int64_t timestamp = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), timestamp);
      // from_chars succeeds as soon as it has read some digits, so "12x" is caught only by the
      // check that parsing reached the end. Empty and out-of-range input sets `error`.
      if (error != std::errc() || end != value.data() + value.size()) return Usage("--timestamp needs an integer");
      options.timestamp = timestamp;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  // Comes before the check for required options so that --gen-key works alone; packing options
  // given with it are parsed but not used.
  if (genKey) return GenerateKey(*genKey);
  if (!haveAssets || !haveBuilds || !haveOut) return Usage("--assets, --builds and --out are required");
  if (unsignedList && options.keyFile) return Usage("--key and --unsigned exclude each other");
  if (!unsignedList && !options.keyFile) {
    options.keyFile = fs::path(VESPER_DEFAULT_SIGNING_KEY);
    std::error_code ec;
    // Only the default key is checked here; a path from --key goes to PackContent as given. The
    // error_code overload returns false instead of throwing when the file cannot be queried.
    if (!fs::exists(*options.keyFile, ec)) {
      std::cerr << "vesper-pack: no signing key: " << options.keyFile->string()
                << " does not exist; give --key FILE, or --unsigned for content that needs no signature\n";
      return 1;
    }
  }

  auto result = pack::PackContent(options, std::cout);
  if (!result) {
    std::cerr << "vesper-pack: " << result.error() << "\n";
    return 1;
  }
  if (!result->signedList) std::cerr << "vesper-pack: warning: versions.json is not signed\n";
  return 0;
}
