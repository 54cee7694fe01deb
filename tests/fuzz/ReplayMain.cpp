// Stands in for libFuzzer's driver where the compiler has none (g++): runs the harness over every file of
// the folders given, then over a fixed number of mutations of them (byte flips, insertions, deletions,
// repeated slices, deep bracket runs, splices), from a fixed seed so every run is the same.
//   fuzz_NAME [-runs=N] FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

Input ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Input(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Mutate(Input& input, const std::vector<Input>& seeds, std::mt19937& random) {
  auto below = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  static const char* const kTokens[] = {"{",    "}",     "[",      "]",          "\"",       ",",       ":",
                                        "null", "1e300", "-1",     "4294967296", "[[[[[[[[", "{\"a\":", "\"name\":[{}]",
                                        "0.5",  "true",  "\\u0000"};
  switch (below(7)) {
    case 0:  // flip a byte
      if (!input.empty()) input[below(input.size())] ^= static_cast<std::uint8_t>(1u << below(8));
      break;
    case 1: {  // insert a token of the formats
      const std::string token = kTokens[below(std::size(kTokens))];
      input.insert(input.begin() + below(input.size() + 1), token.begin(), token.end());
      break;
    }
    case 2:  // delete a slice
      if (!input.empty()) {
        const std::size_t from = below(input.size());
        input.erase(input.begin() + from,
                    input.begin() + from + below(std::min<std::size_t>(input.size() - from, 64) + 1));
      }
      break;
    case 3:  // repeat a slice
      if (!input.empty()) {
        const std::size_t from = below(input.size());
        const Input slice(input.begin() + from,
                          input.begin() + from + below(std::min<std::size_t>(input.size() - from, 32) + 1));
        input.insert(input.begin() + below(input.size() + 1), slice.begin(), slice.end());
      }
      break;
    case 4: {  // a deep run of brackets
      const std::size_t depth = 100 + below(20000);
      input.insert(input.begin() + below(input.size() + 1), depth, below(2) ? '[' : '{');
      break;
    }
    case 5: {  // splice another seed in
      const Input& other = seeds[below(seeds.size())];
      if (!other.empty()) {
        const std::size_t from = below(other.size());
        input.insert(input.begin() + below(input.size() + 1), other.begin() + from, other.end());
      }
      break;
    }
    default:  // truncate
      input.resize(below(input.size() + 1));
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  std::vector<Input> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-runs=", 0) == 0) {
      runs = std::strtol(arg.c_str() + 6, nullptr, 10);
      continue;
    }
    if (std::filesystem::is_directory(arg)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) seeds.push_back(ReadFile(file));
    } else {
      seeds.push_back(ReadFile(arg));
    }
  }
  if (seeds.empty()) seeds.emplace_back();
  for (const Input& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());
  std::mt19937 random(14);
  for (long run = 0; run < runs; ++run) {
    Input input = seeds[run % seeds.size()];
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) Mutate(input, seeds, random);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("replayed %zu seeds and %ld mutations\n", seeds.size(), runs);
  return 0;
}
