// Damaged files: every truncation fails, mutations never break the decoder,
// and the checked-in corpus behaves as its file names say.
#include "psd/PsdSeeds.h"
#include "psd/PsdTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace psdtest;

namespace {

// What a successful load promises its callers.
void ExpectConsistent(const PsdDocument& doc) {
  // A failed ASSERT leaves only this helper, not the calling test, so one bad document does not
  // stop the loops that call it.
  ASSERT_EQ(static_cast<size_t>(doc.layerCount), doc.layers.size());
  for (const PsdLayerRecord& layer : doc.layers) {
    if (!layer.pixels.empty()) {
      // Widening to 64 bits first keeps the product of two 32-bit sizes from overflowing. A layer
      // without pixels is allowed and skips the check.
      ASSERT_EQ(layer.pixels.size(), static_cast<size_t>(int64_t{layer.width} * layer.height));
    }
    // The name is a fixed array, and its last byte has to stay zero so that it can be read as a C
    // string.
    ASSERT_EQ(layer.name[255], 0);
    if (layer.parentGroup) {
      ASSERT_EQ(layer.parentGroup->kind, PSD_LAYER_GROUP);
    }
  }
  if (!doc.mergedPixels.empty()) {
    ASSERT_EQ(doc.mergedPixels.size(), static_cast<size_t>(int64_t{doc.width} * doc.height));
  }
}

TEST(PsdCorpus, SeedsLoadAndEveryTruncationFails) {
  for (const auto& [name, seed] : SeedDocuments()) {
    Loaded whole = LoadBytes(seed);
    ASSERT_EQ(whole.status, 0) << name;
    ExpectConsistent(*whole.doc);
    // Tries each prefix from the empty file up to one byte short of the whole seed.
    for (size_t cut = 0; cut < seed.size(); ++cut) {
      Loaded l = LoadBytes(Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut)));
      // A ZIP merged image cut after its last data (in the final code or
      // the checksum) still fills the image: inflate stops at the output
      // limit. Anything less must fail.
      if (l.status == 0 && name.find("zip") != std::string::npos) {
        ASSERT_EQ(l.doc->mergedPixels, whole.doc->mergedPixels) << name << " cut at " << cut;
        continue;
      }
      ASSERT_NE(l.status, 0) << name << " cut at " << cut;
      ASSERT_EQ(l.doc, nullptr);
    }
  }
}

TEST(PsdCorpus, MutationsFailCleanlyOrLoadConsistently) {
  // A fixed seed makes the same 3000 damaged files on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  const auto seeds = SeedDocuments();
  // Values likely to upset lengths and counts: zero, one, both sides of the signed 32-bit limit,
  // all bits set, and both sides of the 16-bit limit.
  const uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x0000FFFF, 0x00010000};
  for (int round = 0; round < 3000; ++round) {
    Bytes b = seeds[round % seeds.size()].second;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % b.size();
      // The four-byte overwrite needs room before the end; otherwise a single random byte is
      // changed.
      if (rng() % 2 && at + 4 <= b.size()) {
        const uint32_t v = extremes[rng() % 7];
        // Written with the high byte first, as PSD stores its numbers, so 0x00010000 becomes 00 01
        // 00 00.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
      } else {
        b[at] = static_cast<uint8_t>(rng());
      }
    }
    Loaded l = LoadBytes(b);
    if (l.status == 0) {
      ExpectConsistent(*l.doc);
    } else {
      ASSERT_EQ(l.doc, nullptr);
    }
  }
}

TEST(PsdCorpus, CheckedInFilesBehaveAsNamed) {
  const std::filesystem::path dir = std::filesystem::path(OSTRANE_TEST_DATA) / "corpus";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().filename().string();
    Loaded l = LoadBytes(b);
    // The prefix states the expected result. A "mut-" file matches neither test and may load or
    // fail, as long as what loads is consistent.
    if (name.rfind("ok-", 0) == 0) {
      EXPECT_EQ(l.status, 0) << name;
    }
    if (name.rfind("bad-", 0) == 0) {
      EXPECT_NE(l.status, 0) << name;
    }
    if (l.status == 0) {
      ExpectConsistent(*l.doc);
    }
    ++files;
  }
  // An empty corpus folder would otherwise pass without testing anything.
  EXPECT_GT(files, 50);
}

// Regenerates the checked-in corpus: run with --gtest_also_run_disabled_tests
// --gtest_filter=PsdCorpus.DISABLED_WriteCorpus after changing the writer.
TEST(PsdCorpus, DISABLED_WriteCorpus) {
  const std::filesystem::path dir = std::filesystem::path(OSTRANE_TEST_DATA) / "corpus";
  std::filesystem::create_directories(dir);
  // Overwrites files of the same name but removes none, so the file of a renamed variant stays and
  // is still tested.
  auto write = [&](const std::string& name, const Bytes& b) {
    std::ofstream out(dir / (name + ".psd"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  for (const auto& [name, seed] : SeedDocuments()) {
    write("ok-" + name, seed);
    for (const auto& [variant, bytes] : DamagedVariants(name, seed)) {
      // Only cut files and those with huge sizes are certain to be refused, so the other variants
      // get the neutral prefix.
      const bool mustFail = variant.find("-cut") != std::string::npos || variant.find("-huge") != std::string::npos;
      write((mustFail ? "bad-" : "mut-") + variant, bytes);
    }
  }
}

}  // namespace
