/*
 * Checks how the particle library opens a document and reports what is in it: names found by
 * folder, atlases, loaded effects, and an error text when the input is refused. The valid cases
 * open a document from memory, move through its folders with the file's current folder as shared
 * state, load emitters, and close the file. The refusals run from one table of broken documents,
 * each matched against part of the message in Magic_GetLastError. A second list holds documents
 * that sit on the limits and have to open, so a limit that moves in either direction is noticed.
 */
#include "ParticleTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace particles;
using particles_test::Document;
using particles_test::Open;

namespace {

// The loader's walk: every effect below the current folder as a full path,
// folders marked with a trailing '/'. Uses one record per level.
void Walk(HM_FILE file, const std::string& prefix, std::vector<std::string>& out) {
  // Being local, the record survives the recursion below: the nested call fills its own, and
  // FindNext here carries on from an untouched one.
  MAGIC_FIND_DATA find;
  for (const char* name = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); name;
       name = Magic_FindNext(file, &find)) {
    // A zero emitter field marks the entry as a folder; for an effect it is nonzero.
    if (find.emitter == 0) {
      out.push_back(prefix + name + "/");
      // The search works on the file's current folder, so the step in must come before the
      // recursion and be matched by the ".." after it. Without that step back, the names that
      // follow would be read while the file still stands in the subfolder.
      EXPECT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, name));
      Walk(file, prefix + name + "/", out);
      EXPECT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, ".."));
    } else {
      out.push_back(prefix + name);
    }
  }
}

// Same walk with one record shared by every level.
void WalkShared(HM_FILE file, MAGIC_FIND_DATA& find, const std::string& prefix, std::vector<std::string>& out) {
  // After the recursion returns, find was last written by the nested level, whose search has
  // already ended. The FindNext of this loop must still give the parent's next entry, which is
  // what this walk tests beyond Walk.
  for (const char* name = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); name;
       name = Magic_FindNext(file, &find)) {
    bool folder = find.emitter == 0;
    out.push_back(prefix + name + (folder ? "/" : ""));
    if (folder) {
      // The nested prefix is built before the current folder changes and before find is reused, so
      // it does not depend on name staying readable.
      std::string sub = prefix + name + "/";
      Magic_SetCurrentFolder(file, name);
      WalkShared(file, find, sub, out);
      Magic_SetCurrentFolder(file, "..");
    }
  }
}

} // namespace

TEST(ParticleFile, ExampleListsFoldersEffectsAndAtlases) {
  HM_FILE file = Open(particles_test::ReadFixture("example.ptc"));
  ASSERT_GT(file, 0) << Magic_GetLastError();
  EXPECT_STREQ("", Magic_GetLastError());
  EXPECT_STREQ("example.ptc", Magic_GetFileName(file));
  EXPECT_TRUE(Magic_HasTextures(file));

  std::vector<std::string> names;
  ASSERT_EQ(MAGIC_SUCCESS, Magic_SetCurrentFolder(file, ""));
  Walk(file, "", names);
  // A folder is listed before its contents, and the walk then returns to the level above:
  // "towers/", its child "towers/build", then "active_btn" beside it.
  EXPECT_EQ((std::vector<std::string>{"towers/", "towers/build", "active_btn"}), names);

  ASSERT_EQ(2, Magic_GetStaticAtlasCount(file));
  MAGIC_STATIC_ATLAS atlas;
  ASSERT_EQ(MAGIC_SUCCESS, Magic_GetStaticAtlas(file, 0, &atlas));
  EXPECT_STREQ("sparks.png", atlas.file);
  EXPECT_EQ(4, atlas.columns);
  EXPECT_EQ(2, atlas.rows);
  ASSERT_EQ(MAGIC_SUCCESS, Magic_GetStaticAtlas(file, 1, &atlas));
  EXPECT_STREQ("smoke.png", atlas.file);
  // With two atlases the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(MAGIC_ERROR, Magic_GetStaticAtlas(file, 2, &atlas));
  EXPECT_EQ(MAGIC_ERROR, Magic_GetStaticAtlas(file, -1, &atlas));

  // Effects are found in the current folder, or by a path from it.
  EXPECT_EQ(0, Magic_LoadEmitter(file, "build"));
  HM_EMITTER build = Magic_LoadEmitter(file, "towers/build");
  EXPECT_GT(build, 0);
  HM_EMITTER glow = Magic_LoadEmitter(file, "active_btn");
  ASSERT_GT(glow, 0);
  EXPECT_EQ(0, Magic_LoadEmitter(file, "no_such_effect"));
  EXPECT_TRUE(Magic_IsInterpolationMode(glow));
  EXPECT_DOUBLE_EQ(1000.0 / 60.0, Magic_GetUpdateTime(glow));
  // Loading does not start an effect; it enters its interval only after a call such as
  // Magic_EmitterToInterval1.
  EXPECT_FALSE(Magic_InInterval(glow));
  EXPECT_EQ(MAGIC_ERROR, Magic_SetCurrentFolder(file, "missing"));
  // The file is still at its top folder here, because the failed move to "missing" left it there,
  // so there is no parent to go to.
  EXPECT_EQ(MAGIC_ERROR, Magic_SetCurrentFolder(file, ".."));

  Magic_UnloadEmitter(build);
  Magic_UnloadEmitter(glow);
  Magic_CloseFile(file);
}

TEST(ParticleFile, FindModesAndSharedRecordWalk) {
  // The top level holds a, f and e; f holds b, g and d; g holds c. Placing d after the subfolder g
  // and e after f shows whether a walk resumes properly once it comes back up.
  HM_FILE file = Open(Document(
      "<effect name='a'/><folder name='f'><effect name='b'/><folder name='g'><effect name='c'/></folder>"
      "<effect name='d'/></folder><effect name='e'/>"));
  ASSERT_GT(file, 0) << Magic_GetLastError();

  MAGIC_FIND_DATA find;
  std::vector<std::string> got;
  for (const char* n = Magic_FindFirst(file, &find, MAGIC_FOLDER); n; n = Magic_FindNext(file, &find)) got.push_back(n);
  // A search does not descend: g is a folder too, but it lies inside f and is not listed.
  EXPECT_EQ((std::vector<std::string>{"f"}), got);
  got.clear();
  for (const char* n = Magic_FindFirst(file, &find, MAGIC_EMITTER); n; n = Magic_FindNext(file, &find)) got.push_back(n);
  EXPECT_EQ((std::vector<std::string>{"a", "e"}), got);

  got.clear();
  WalkShared(file, find, "", got);
  // On the way back from g the walk must find d, and on the way back from f it must find e. Losing
  // the place in either level would drop or repeat a name here.
  EXPECT_EQ((std::vector<std::string>{"a", "f/", "f/b", "f/g/", "f/g/c", "f/d", "e"}), got);
  Magic_CloseFile(file);
}

TEST(ParticleFile, EmittersOutliveTheirFileAndStaleHandlesAreRejected) {
  HM_FILE file = Open(Document("<effect name='x'><emitter burst='3' max='3'/></effect>"));
  ASSERT_GT(file, 0) << Magic_GetLastError();
  HM_EMITTER proto = Magic_LoadEmitter(file, "x");
  ASSERT_GT(proto, 0);
  ASSERT_EQ(MAGIC_SUCCESS, Magic_CloseFile(file));
  EXPECT_EQ(MAGIC_ERROR, Magic_CloseFile(file));
  // Queries on a closed file give harmless empty answers, a count of 0 and a null name, so callers
  // must check the name before using it.
  EXPECT_EQ(0, Magic_GetStaticAtlasCount(file));
  EXPECT_EQ(nullptr, Magic_GetFileName(file));

  // The prototype is duplicated and run only after its file is closed, which proves that the
  // emitter keeps what it needs from the document.
  HM_EMITTER e = Magic_DuplicateEmitter(proto);
  ASSERT_GT(e, 0);
  Magic_EmitterToInterval1(e, 1.0f, nullptr);
  EXPECT_TRUE(Magic_Update(e, 20));
  EXPECT_EQ(3, Magic_GetParticleCount(e));

  ASSERT_EQ(MAGIC_SUCCESS, Magic_UnloadEmitter(e));
  // The next emitter takes the freed slot; the old handle must not reach it.
  HM_EMITTER reuse = Magic_DuplicateEmitter(proto);
  ASSERT_GT(reuse, 0);
  EXPECT_NE(e, reuse);
  EXPECT_EQ(MAGIC_ERROR, Magic_UnloadEmitter(e));
  EXPECT_EQ(MAGIC_ERROR, Magic_EmitterToInterval1(e, 1.0f, nullptr));
  EXPECT_FALSE(Magic_Update(e, 20));
  MAGIC_RENDERING list;
  EXPECT_EQ(MAGIC_ERROR, Magic_CreateFirstRenderedParticlesList(e, &list));
  // The list is reset even though the call fails, so a drawing loop that runs while count is not 0
  // ends at once for a stale handle.
  EXPECT_EQ(0, list.count);
  EXPECT_EQ(0, Magic_DuplicateEmitter(e));
  // A failed load or duplicate returns 0, and 0 is refused as a source as well, so passing a
  // failed result on fails again.
  EXPECT_EQ(0, Magic_DuplicateEmitter(0));
  EXPECT_EQ(MAGIC_SUCCESS, Magic_UnloadEmitter(reuse));
  EXPECT_EQ(MAGIC_SUCCESS, Magic_UnloadEmitter(proto));
}

TEST(ParticleFile, UnterminatedAndTruncatedBuffers) {
  std::string text = particles_test::ReadFixture("example.ptc");
  // Sized open of the exact bytes (no terminator) works.
  HM_FILE file = Open(text);
  EXPECT_GT(file, 0) << Magic_GetLastError();
  Magic_CloseFile(file);
  // The terminated form reads up to the zero byte.
  file = Magic_OpenFileInMemory(text.c_str());
  EXPECT_GT(file, 0) << Magic_GetLastError();
  Magic_CloseFile(file);

  // The cuts run from a single byte to a document lacking only its last three, so a loss at the
  // very end must be noticed as well.
  for (size_t cut : {size_t(1), text.size() / 3, text.size() / 2, text.size() - 3}) {
    EXPECT_LE(Open(text.substr(0, cut)), 0) << "cut at " << cut;
    EXPECT_STRNE("", Magic_GetLastError());
  }
  EXPECT_EQ(MAGIC_ERROR, Magic_OpenFileInMemory(nullptr, 10));
  EXPECT_EQ(MAGIC_ERROR, Magic_OpenFileInMemory(nullptr));
  EXPECT_EQ(MAGIC_ERROR, Magic_OpenFileInMemory(text.data(), 0));

  // One byte above 16 MiB, that is 16777217 bytes. Blanks alone are no valid document either, so
  // the message is checked to show that the size was the reason for the refusal.
  std::vector<char> huge(16u * 1024 * 1024 + 1, ' ');
  EXPECT_EQ(MAGIC_ERROR, Magic_OpenFileInMemory(huge.data(), huge.size()));
  EXPECT_NE(nullptr, std::strstr(Magic_GetLastError(), "16 MiB"));
}

// One row of the table: label becomes part of the test's name, text is the whole document to open,
// and error must occur somewhere in the message.
struct BadFile {
  const char* label;
  std::string text;
  const char* error; // part of the expected message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// It prints the label where the default would dump the raw bytes of the struct.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.label; }

class ParticleFileRejects : public ::testing::TestWithParam<BadFile> {};

// Refusal alone is not enough: a document could fail for some unrelated mistake in its text.
// Matching the message ties each row to the rule it is meant to break.
TEST_P(ParticleFileRejects, WithAClearReason) {
  const BadFile& bad = GetParam();
  HM_FILE file = Open(bad.text);
  EXPECT_LE(file, 0);
  if (file > 0) Magic_CloseFile(file);
  EXPECT_NE(nullptr, std::strstr(Magic_GetLastError(), bad.error)) << "message: " << Magic_GetLastError();
}

// Wraps attributes and child elements in an otherwise valid effect, so that the part under test is
// the only thing to complain about. Values in attrs need their own quotes.
std::string Emitter(const std::string& attrs, const std::string& body = "") {
  return Document("<effect name='fx'><emitter " + attrs + ">" + body + "</emitter></effect>");
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Opening and closing tags are collected separately and joined, giving depth folders one inside
// the other and nothing else.
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<folder name='f'>";
    close += "</folder>";
  }
  return Document(open + close);
}

// Many rows go just one step over a limit: 257 atlases, 65 emitters, 33 keys, 17 folders, 4097
// entries. A row must not trip another limit first, which is why the 65 emitters have max='1'. The
// two emitters of 40000 are each allowed alone but add up to 80000, above the 65536 for one
// effect. The lambda at the end turns labels into test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Bad, ParticleFileRejects,
    ::testing::Values(
        BadFile{"NotXml", "<particles><effect", "not a particle file"},
        BadFile{"WrongRoot", "<effects/>", "is not <particles>"},
        BadFile{"Version", "<particles version='2'/>", "'version'"},
        BadFile{"EffectNoName", Document("<effect/>"), "has no name"},
        BadFile{"EffectDotDot", Document("<effect name='..'/>"), "not allowed"},
        BadFile{"EffectSlash", Document("<effect name='a/b'/>"), "not allowed"},
        BadFile{"LongName", Document("<effect name='" + std::string(256, 'n') + "'/>"), "longer than 255"},
        BadFile{"AtlasIndexPastEnd", Emitter("atlas='2'"), "'atlas' = 2"},
        BadFile{"AtlasIndexNegative", Emitter("atlas='-1'"), "'atlas'"},
        BadFile{"NoAtlases", "<particles><effect name='x'><emitter/></effect></particles>", "file has none"},
        BadFile{"FramePastGrid", Emitter("frame='8'"), "'frame' = 8"},
        BadFile{"FrameReversed", Emitter("frame='3 1'"), "'frame'"},
        BadFile{"FrameOfSinglePicture", Emitter("atlas='1' frame='1'"), "'frame'"},
        BadFile{"GridZero", "<particles><atlas file='a.png' columns='0'/></particles>", "'columns'"},
        BadFile{"GridHuge", "<particles><atlas file='a.png' rows='257'/></particles>", "'rows'"},
        BadFile{"AtlasNoFile", "<particles><atlas/></particles>", "has no file"},
        BadFile{"AtlasParent", "<particles><atlas file='../secret.png'/></particles>", "leaves the effect folder"},
        BadFile{"AtlasInnerParent", "<particles><atlas file='a/../../b.png'/></particles>", "leaves the effect folder"},
        BadFile{"AtlasBackslashParent", "<particles><atlas file='a\\..\\..\\b.png'/></particles>", "leaves the effect folder"},
        BadFile{"AtlasAbsolute", "<particles><atlas file='/etc/x.png'/></particles>", "leaves the effect folder"},
        BadFile{"AtlasDrive", "<particles><atlas file='C:x.png'/></particles>", "leaves the effect folder"},
        BadFile{"TooManyAtlases", "<particles>" + Repeat("<atlas file='a.png'/>", 257) + "</particles>", "more than 256 atlases"},
        BadFile{"MaxTooLarge", Emitter("max='65537'"), "'max'"},
        BadFile{"EffectTooManyParticles",
                Document("<effect name='x'><emitter max='40000'/><emitter max='40000'/></effect>"), "more than 65536"},
        BadFile{"BurstAboveMax", Emitter("max='10' burst='11'"), "'burst'"},
        BadFile{"TooManyEmitters", Document("<effect name='x'>" + Repeat("<emitter max='1'/>", 65) + "</effect>"),
                "more than 64 emitters"},
        BadFile{"DurationZero", Document("<effect name='x' duration='0'/>"), "duration must be above 0"},
        BadFile{"DurationNaN", Document("<effect name='x' duration='nan'/>"), "not a number"},
        BadFile{"DurationInf", Document("<effect name='x' duration='inf'/>"), "not a number"},
        BadFile{"DurationHuge", Document("<effect name='x' duration='1e9'/>"), "not a number"},
        BadFile{"DurationLong", Document("<effect name='x' duration='4000'/>"), "'duration'"},
        BadFile{"StepZero", Document("<effect name='x' step='0'/>"), "'step'"},
        BadFile{"PrerunLong", Document("<effect name='x' prerun='11'/>"), "'prerun'"},
        BadFile{"SeedNegative", Document("<effect name='x' seed='-1'/>"), "'seed'"},
        BadFile{"SeedTooLarge", Document("<effect name='x' seed='4294967296'/>"), "'seed'"},
        BadFile{"LoopWord", Document("<effect name='x' loop='maybe'/>"), "'loop'"},
        BadFile{"LifeZero", Emitter("life='0'"), "'life'"},
        BadFile{"RateText", Emitter("rate='many'"), "'rate' is not a number"},
        BadFile{"RateTwoNumbers", Emitter("rate='1 2'"), "'rate' is not a number"},
        BadFile{"RateNegative", Emitter("rate='-1'"), "'rate'"},
        BadFile{"RateTrailing", Emitter("rate='5x'"), "'rate' is not a number"},
        BadFile{"SizeThreeNumbers", Emitter("size='1 2 3'"), "'size'"},
        BadFile{"SpreadWide", Emitter("spread='361'"), "'spread'"},
        BadFile{"OffsetOneNumber", Emitter("offset='4'"), "'offset'"},
        BadFile{"BlendUnknown", Emitter("blend='multiply'"), "'blend'"},
        BadFile{"FrameModeUnknown", Emitter("frameMode='loop'"), "'frameMode'"},
        BadFile{"ColorShort", Emitter("", "<color t='0' value='#12345'/>"), "#RRGGBB"},
        BadFile{"ColorNotHex", Emitter("", "<color t='0' value='#GG0000'/>"), "#RRGGBB"},
        BadFile{"ColorTime", Emitter("", "<color t='1.5' value='#000000'/>"), "'t'"},
        BadFile{"AlphaAboveOne", Emitter("", "<alpha t='0' value='2'/>"), "'value'"},
        BadFile{"AlphaNoValue", Emitter("", "<alpha t='0'/>"), "has no value"},
        BadFile{"TooManyKeys", Emitter("", Repeat("<alpha t='0' value='1'/>", 33)), "more than 32 alpha keys"},
        BadFile{"FoldersTooDeep", Nested(17), "deeper than 16"},
        BadFile{"TooManyEntries", Document(Repeat("<effect name='e'/>", 4097)), "more than 4096"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

TEST(ParticleFile, AcceptsTheLimitsThemselves) {
  // The counterpart of the table above, with values exactly on the bounds: 16 folders, 32 colour
  // keys, 256 atlases. Atlas 0 is a 4 x 2 grid with 8 cells, so frames 0 to 7 are its full range,
  // while the single picture of atlas 1 has frame 0 only. The colour keys also show that the '#'
  // may be left out and that several keys may share one time.
  const std::string ok[] = {
      Nested(16),
      Emitter("atlas='0' frame='0 7' max='65536' burst='65536'"),
      Emitter("atlas='1' frame='0' spread='360' seed='4294967295'", Repeat("<color t='1' value='ffffff'/>", 32)),
      Document("<effect name='x' seed='4294967295' duration='3600' prerun='10' step='1000' loop='true'/>"),
      "<particles>" + Repeat("<atlas file='sub/dir/a.png' columns='256' rows='256'/>", 256) + "</particles>",
  };
  for (const std::string& text : ok) {
    HM_FILE file = Open(text);
    EXPECT_GT(file, 0) << Magic_GetLastError();
    Magic_CloseFile(file);
  }
}

// Keeps the example in the format description identical to the fixture the other tests load;
// changing one means changing the other.
TEST(ParticleFile, DocumentedExampleIsTheFixture) {
  std::ifstream in(std::string(OSTRANE_TEST_DATA) + "/../../docs/particles-format.md");
  std::stringstream s;
  s << in.rdbuf();
  std::string doc = s.str();
  size_t start = doc.find("```xml\n");
  // This also catches a description that could not be opened: doc is then empty and the fence is
  // not found.
  ASSERT_NE(std::string::npos, start);
  // Skips the opening fence itself: three backticks, "xml" and the newline make 7 characters.
  start += 7;
  size_t end = doc.find("```", start);
  ASSERT_NE(std::string::npos, end);
  EXPECT_EQ(particles_test::ReadFixture("example.ptc"), doc.substr(start, end - start));
}

TEST(ParticleFile, ErrorNamesLineAndBounds) {
  EXPECT_LE(Open("<particles>\n<atlas file='a.png'/>\n<effect name='x'>\n<emitter atlas='3'/>\n</effect></particles>"), 0);
  EXPECT_STREQ("line 4: <emitter> attribute 'atlas' = 3 is outside 0..0", Magic_GetLastError());
  EXPECT_LE(Open("<particles>\n<effect name='x' scale='2000'/></particles>"), 0);
  EXPECT_STREQ("line 2: <effect> attribute 'scale' = 2000 is outside 0..1000", Magic_GetLastError());
}
