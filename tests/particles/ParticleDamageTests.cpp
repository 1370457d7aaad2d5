// Damaged copies of the example: every one must either be refused or load,
// play and draw without touching memory it does not own (the sanitizer
// build checks that).
#include "ParticleTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace particles;

namespace {

uint32_t Next(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

void Exercise(HM_FILE file) {
  MAGIC_FIND_DATA find;
  std::vector<std::string> names;
  Magic_SetCurrentFolder(file, "");
  for (const char* n = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); n; n = Magic_FindNext(file, &find)) {
    if (find.emitter) names.push_back(n);
    else names.push_back(std::string(n) + "/");
  }
  for (int i = 0; i < Magic_GetStaticAtlasCount(file); ++i) {
    MAGIC_STATIC_ATLAS atlas;
    ASSERT_EQ(MAGIC_SUCCESS, Magic_GetStaticAtlas(file, i, &atlas));
    ASSERT_NE(nullptr, atlas.file);
  }
  for (const std::string& name : names) {
    if (name.back() == '/') continue;
    HM_EMITTER proto = Magic_LoadEmitter(file, name.c_str());
    HM_EMITTER e = Magic_DuplicateEmitter(proto);
    Magic_SetLoopMode(e, MAGIC_LOOP);
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    for (int frame = 0; frame < 5; ++frame) {
      Magic_Update(e, 40.0);
      MAGIC_RENDERING list;
      Magic_CreateFirstRenderedParticlesList(e, &list);
      while (list.count != 0) {
        ASSERT_GE(list.texture_id, 0);
        ASSERT_LT(list.texture_id, Magic_GetStaticAtlasCount(file));
        MAGIC_PARTICLE_VERTEXES v;
        for (int i = 0; i < list.count; ++i) ASSERT_EQ(MAGIC_SUCCESS, Magic_GetNextParticleVertexes(e, &v));
        Magic_CreateNextRenderedParticlesList(e, &list);
      }
    }
    Magic_UnloadEmitter(e);
    Magic_UnloadEmitter(proto);
  }
}

} // namespace

TEST(ParticleFileDamage, MutatedExamplesAreRefusedOrSafe) {
  const std::string original = particles_test::ReadFixture("example.ptc");
  ASSERT_FALSE(original.empty());
  // Replacements aimed at the numbers and names of the document.
  const char* tokens[] = {"-1", "0", "99999999", "1e38", "nan", "-0", "..", "/", "65536", "4 3 2", "", "\"", "<", "&#0;"};
  uint32_t seed = 12345;
  int loaded = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string text = original;
    int edits = 1 + static_cast<int>(Next(seed) % 3);
    for (int k = 0; k < edits && !text.empty(); ++k) {
      size_t at = Next(seed) % text.size();
      switch (Next(seed) % 4) {
      case 0: text[at] = static_cast<char>(Next(seed)); break;
      case 1: text.erase(at, 1 + Next(seed) % 8); break;
      case 2: text.resize(at); break;
      default: {
        // Swap the value of an attribute for a hostile one.
        size_t q = text.find('"', at);
        size_t e = q == std::string::npos ? q : text.find('"', q + 1);
        if (e != std::string::npos) text.replace(q + 1, e - q - 1, tokens[Next(seed) % (sizeof tokens / sizeof *tokens)]);
      }
      }
    }
    HM_FILE file = particles_test::Open(text);
    if (file <= 0) {
      ASSERT_STRNE("", Magic_GetLastError()) << "round " << round;
      continue;
    }
    ++loaded;
    Exercise(file);
    Magic_CloseFile(file);
  }
  // The mutations must not be so harsh that nothing ever loads.
  EXPECT_GT(loaded, 50);
}
