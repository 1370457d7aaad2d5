// Replays a fuzz entry without libFuzzer: every file of the given folders,
// then a fixed number of mutations of each (bit flips, byte and word
// overwrites with boundary values, truncations, cut and repeated ranges,
// numbers in text replaced). The mutations depend only on the file's name,
// its bytes and their index, so a failure in CI reproduces anywhere with
//   <replay> --only <file>:<index> <folder>
// Usage: <replay> [--mutations N] [--only FILE:INDEX] [--save DIR] <folder or file>...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// splitmix64: small, and the same sequence on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : mState(seed) {}
  uint64_t Next() {
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [0, n); 0 when n is 0.
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

 private:
  uint64_t mState;
};

uint64_t Fnv1a(const std::string& text, uint64_t hash = 0xCBF29CE484222325ull) {
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
  return hash;
}

// The case being run, for the report written when a sanitizer stops the
// process.
struct Current {
  std::string file;
  int index = -1;  // -1: the seed itself
  const Bytes* bytes = nullptr;
  std::string saveDir;
};
Current gCurrent;

void ReportCurrent() {
  if (gCurrent.file.empty()) {
    // Leaks are reported at exit, after every input; the report names them.
    std::fprintf(stderr, "fuzz replay: failed after the last input\n");
    return;
  }
  std::fprintf(stderr, "fuzz replay: failed on %s, %s %d\n", gCurrent.file.c_str(),
               gCurrent.index < 0 ? "seed" : "mutation", gCurrent.index);
  if (!gCurrent.bytes) return;
  const fs::path dir = gCurrent.saveDir.empty() ? fs::current_path() : fs::path(gCurrent.saveDir);
  const fs::path out = dir / ("crash-" + fs::path(gCurrent.file).filename().string() + "-" +
                              std::to_string(gCurrent.index));
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(gCurrent.bytes->data()), static_cast<std::streamsize>(gCurrent.bytes->size()));
  std::fprintf(stderr, "fuzz replay: input written to %s\n", out.string().c_str());
}

const uint32_t kWords[] = {0u,          1u,          2u,          0x7Fu,       0x80u,       0xFFu,
                           0x7FFFu,     0x8000u,     0xFFFFu,     0x10000u,    0x7FFFFFFFu, 0x80000000u,
                           0xFFFFFFFFu, 0xFFFFFFFEu, 0x40000000u, 0x00100000u};
const char* const kNumbers[] = {"0",  "-1", "4294967295", "4294967296", "2147483648", "-2147483649",
                                "99999999999999999999",   "1e38", "-1e38", "nan", "inf", "65536", "256", "257"};

void PutWord(Bytes& b, size_t at, uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4 && at + i < b.size(); ++i) {
    const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
    b[at + i] = static_cast<uint8_t>(value >> shift);
  }
}

// One change to `b`; the kinds are weighted towards those that hit length
// and offset fields.
void MutateOnce(Bytes& b, Rng& rng) {
  const size_t n = b.size();
  switch (rng.Below(9)) {
    case 0:  // a few bit flips
      if (n == 0) break;
      for (size_t i = 0, flips = 1 + rng.Below(4); i < flips; ++i) b[rng.Below(n)] ^= uint8_t(1u << rng.Below(8));
      break;
    case 1: {  // one byte set to a boundary value
      static const uint8_t kBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '<', '>', '"', '&', '\n'};
      if (n) b[rng.Below(n)] = kBytes[rng.Below(sizeof(kBytes))];
      break;
    }
    case 2:
    case 3: {  // a 32- or 16-bit field: boundary values, or the file's own size
      if (n == 0) break;
      const size_t at = rng.Below(4) == 0 ? rng.Below(n) : rng.Below((n + 3) / 4) * 4;
      uint32_t value = kWords[rng.Below(sizeof(kWords) / sizeof(kWords[0]))];
      if (rng.Below(6) == 0) value = static_cast<uint32_t>(n + rng.Below(3));
      const bool big = rng.Below(2) != 0;
      if (rng.Below(3) == 0) {
        const uint16_t half = static_cast<uint16_t>(value == 0xFFFFFFFFu ? 0xFFFF : value);
        b[at] = static_cast<uint8_t>(big ? half >> 8 : half);
        if (at + 1 < n) b[at + 1] = static_cast<uint8_t>(big ? half : half >> 8);
      } else {
        PutWord(b, at, value, big);
      }
      break;
    }
    case 4:  // truncated
      b.resize(rng.Below(n + 1));
      break;
    case 5: {  // a range cut out
      if (n == 0) break;
      const size_t at = rng.Below(n);
      const size_t len = 1 + rng.Below(std::min<size_t>(n - at, 64));
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
      break;
    }
    case 6: {  // a range repeated in place
      if (n == 0 || n > (1u << 20)) break;
      const size_t at = rng.Below(n);
      const size_t len = 1 + rng.Below(std::min<size_t>(n - at, 256));
      const Bytes copy(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), copy.begin(), copy.end());
      break;
    }
    case 7:
    case 8: {  // a decimal number in text replaced; bytes elsewhere when there is none
      std::vector<size_t> starts;
      for (size_t i = 0; i < n; ++i) {
        const bool digit = b[i] >= '0' && b[i] <= '9';
        if (digit && (i == 0 || !(b[i - 1] >= '0' && b[i - 1] <= '9') )) starts.push_back(i);
      }
      if (starts.empty()) {
        if (n) b[rng.Below(n)] = static_cast<uint8_t>(rng.Next());
        break;
      }
      const size_t at = starts[rng.Below(starts.size())];
      size_t end = at;
      while (end < n && b[end] >= '0' && b[end] <= '9') ++end;
      const char* text = kNumbers[rng.Below(sizeof(kNumbers) / sizeof(kNumbers[0]))];
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(end));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), text, text + std::strlen(text));
      break;
    }
  }
}

Bytes Mutation(const Bytes& seed, const std::string& name, int index) {
  Rng rng(Fnv1a(std::to_string(index), Fnv1a(name)));
  Bytes b = seed;
  for (size_t i = 0, count = 1 + rng.Below(3); i < count; ++i) MutateOnce(b, rng);
  return b;
}

bool ReadFile(const fs::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void Run(const std::string& name, int index, const Bytes& bytes) {
  gCurrent.file = name;
  gCurrent.index = index;
  gCurrent.bytes = &bytes;
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  gCurrent.bytes = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  int mutations = 0;
  std::string onlyFile;
  int onlyIndex = -2;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--only" && i + 1 < argc) {
      const std::string spec = argv[++i];
      const size_t colon = spec.rfind(':');
      onlyFile = spec.substr(0, colon);
      onlyIndex = colon == std::string::npos ? -1 : std::atoi(spec.c_str() + colon + 1);
    } else if (arg == "--save" && i + 1 < argc) {
      gCurrent.saveDir = fs::absolute(argv[++i]).string();
    } else if (fs::is_directory(arg)) {
      // Absolute: entries may change the current folder.
      for (const auto& entry : fs::recursive_directory_iterator(fs::absolute(arg))) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.push_back(fs::absolute(arg));
    }
  }
  // Directory order differs between file systems; the names decide.
  std::sort(files.begin(), files.end());
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(ReportCurrent);
#endif

  int seeds = 0, runs = 0, unreadable = 0;
  for (const fs::path& path : files) {
    const std::string name = path.filename().string();
    if (!onlyFile.empty() && name != fs::path(onlyFile).filename().string()) continue;
    Bytes seed;
    if (!ReadFile(path, seed)) {
      std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
      ++unreadable;
      continue;
    }
    ++seeds;
    if (onlyIndex < 0) {
      Run(name, -1, seed);
      ++runs;
    }
    for (int m = 0; m < mutations || (onlyIndex >= 0 && m <= onlyIndex); ++m) {
      if (onlyIndex >= 0 && m != onlyIndex) continue;
      const Bytes mutated = Mutation(seed, name, m);
      Run(name, m, mutated);
      ++runs;
    }
  }
  gCurrent.file.clear();
  std::printf("replayed %d seeds, %d inputs\n", seeds, runs);
  return seeds == 0 || unreadable != 0 ? 1 : 0;
}
