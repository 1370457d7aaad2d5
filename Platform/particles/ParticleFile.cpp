/*
 * Turns the XML text of an effect file into a tree of folders, effects and emitters, with each
 * emitter's colours and frame rectangles worked out in advance. The entry point checks the size,
 * lets tinyxml2 parse the text, then reads the atlases and after them the folders and effects,
 * recursively. The attribute readers share one rule: an absent optional attribute gives the
 * default, while a malformed or out-of-range one calls Fail. Fail throws, so reading stops at the
 * first error and the caller gets a message instead of partly filled data.
 */
#include "Platform/particles/ParticleFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace particles {

namespace {

using tinyxml2::XMLElement;

// Parse failure carried up to the entry point; the text already says where.
struct ParseError {
  std::string text;
};

// Being noreturn, it lets a reader such as BoolAttr end on a call to it without returning a value.
[[noreturn]] void Fail(const XMLElement* e, const std::string& what) {
  throw ParseError{"line " + std::to_string(e->GetLineNum()) + ": <" + e->Name() + "> " + what};
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits on blanks into at most `max` numbers; false on anything else.
// from_chars is used because it ignores the process locale.
bool ParseFloats(std::string_view text, float* out, int max, int& count) {
  // Blank text succeeds with a count of 0, so callers must check the count as well as the result.
  // On failure, the numbers read so far stay in out.
  count = 0;
  text = Trim(text);
  while (!text.empty()) {
    if (count == max) return false;
    float v = 0;
    const char* first = text.data();
    // from_chars takes a leading minus but refuses a plus.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), v);
    if (ec != std::errc() || ptr == first) return false;
    // from_chars accepts "inf" and "nan" as valid numbers, so they have to be refused here.
    if (!std::isfinite(v) || std::fabs(v) > limits::kMaxMagnitude) return false;
    out[count++] = v;
    text.remove_prefix(static_cast<size_t>(ptr - text.data()));
    // Only a blank or a tab may separate numbers: "1,2" and "5px" fail here.
    if (!text.empty() && text.front() != ' ' && text.front() != '\t') return false;
    text = Trim(text);
  }
  return true;
}

// Works like ParseFloats for whole numbers, but takes no plus sign. Values are read into a long
// long and held within 2^30 either way, so the narrowing to int loses nothing.
bool ParseInts(std::string_view text, int* out, int max, int& count) {
  count = 0;
  text = Trim(text);
  while (!text.empty()) {
    if (count == max) return false;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr == text.data() || v < -(1LL << 30) || v > (1LL << 30)) return false;
    out[count++] = static_cast<int>(v);
    text.remove_prefix(static_cast<size_t>(ptr - text.data()));
    if (!text.empty() && text.front() != ' ' && text.front() != '\t') return false;
    text = Trim(text);
  }
  return true;
}

// Gives the shortest text that reads back as the same float, whatever the locale; used for the
// limits in error messages.
std::string Text(float v) {
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

// Both ends of the range are allowed. The default is returned without the range test.
float FloatAttr(const XMLElement* e, const char* name, float def, float lo, float hi) {
  const char* text = e->Attribute(name);
  if (!text) return def;
  float v = 0;
  int n = 0;
  if (!ParseFloats(text, &v, 1, n) || n != 1) Fail(e, std::string("attribute '") + name + "' is not a number");
  if (v < lo || v > hi)
    Fail(e, std::string("attribute '") + name + "' = " + text + " is outside " + Text(lo) + ".." + Text(hi));
  return v;
}

int IntAttr(const XMLElement* e, const char* name, int def, int lo, int hi) {
  const char* text = e->Attribute(name);
  if (!text) return def;
  int v = 0, n = 0;
  if (!ParseInts(text, &v, 1, n) || n != 1) Fail(e, std::string("attribute '") + name + "' is not an integer");
  if (v < lo || v > hi)
    Fail(e, std::string("attribute '") + name + "' = " + text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

bool BoolAttr(const XMLElement* e, const char* name, bool def) {
  const char* text = e->Attribute(name);
  if (!text) return def;
  std::string_view s = Trim(text);
  if (s == "1" || s == "true" || s == "yes") return true;
  if (s == "0" || s == "false" || s == "no") return false;
  Fail(e, std::string("attribute '") + name + "' is not 0 or 1");
}

// "a" gives [a, a]; "a b" gives [a, b].
Range RangeAttr(const XMLElement* e, const char* name, Range def, float lo, float hi) {
  // The order of the pair is not checked: "16 0" gives lo 16 and hi 0. Random::In copes with that
  // because it interpolates from lo to hi, and the size attribute needs it for particles that
  // shrink.
  const char* text = e->Attribute(name);
  if (!text) return def;
  float v[2] = {};
  int n = 0;
  if (!ParseFloats(text, v, 2, n) || n == 0) Fail(e, std::string("attribute '") + name + "' is not one or two numbers");
  if (n == 1) v[1] = v[0];
  for (float x : v)
    if (x < lo || x > hi)
      Fail(e, std::string("attribute '") + name + "' = " + text + " is outside " + Text(lo) + ".." + Text(hi));
  return Range{v[0], v[1]};
}

// Exactly two numbers ("x y").
void PairAttr(const XMLElement* e, const char* name, float& x, float& y) {
  // An absent attribute leaves x and y alone, so the defaults are whatever the caller's struct
  // already holds.
  const char* text = e->Attribute(name);
  if (!text) return;
  float v[2] = {};
  int n = 0;
  if (!ParseFloats(text, v, 2, n) || n != 2) Fail(e, std::string("attribute '") + name + "' is not two numbers");
  x = v[0];
  y = v[1];
}

std::string NameAttr(const XMLElement* e) {
  const char* text = e->Attribute("name");
  if (!text || !*text) Fail(e, "has no name");
  std::string name = text;
  if (name.size() > limits::kMaxNameBytes) Fail(e, "name is longer than 255 bytes");
  // A folder walk treats ".." and "" specially and '/' never names one level.
  if (name == ".." || name == "." || name.find('/') != std::string::npos)
    Fail(e, "name '" + name + "' is not allowed");
  return name;
}

// The picture path is joined to the caller's folder, so it must stay below it.
std::string AtlasPath(const XMLElement* e) {
  const char* text = e->Attribute("file");
  if (!text || !*text) Fail(e, "has no file");
  std::string path = text;
  if (path.size() > limits::kMaxNameBytes) Fail(e, "file is longer than 255 bytes");
  // A leading separator makes a path absolute, and a colon can name a drive on Windows.
  bool bad = path.front() == '/' || path.front() == '\\' || path.find(':') != std::string::npos;
  size_t start = 0;
  while (!bad && start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    // Parts are split at both kinds of slash and compared whole: "fx/../a.png" is refused although
    // it would end up inside the folder, while "a..b.png" passes.
    if (part == "..") bad = true;
    start = end + 1;
  }
  if (bad) Fail(e, "file '" + path + "' leaves the effect folder");
  return path;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ColorAttr(const XMLElement* e, ColorKey& key) {
  const char* text = e->Attribute("value");
  if (!text) Fail(e, "has no value");
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '#') s.remove_prefix(1);
  if (s.size() != 6) Fail(e, "value is not #RRGGBB");
  int c[6];
  for (int i = 0; i < 6; ++i)
    if ((c[i] = HexDigit(s[static_cast<size_t>(i)])) < 0) Fail(e, "value is not #RRGGBB");
  // Each pair of digits makes one byte: "#FF8000" gives r = 1, g = 128 / 255 (about 0.502) and b =
  // 0.
  key.r = static_cast<float>(c[0] * 16 + c[1]) / 255.0f;
  key.g = static_cast<float>(c[2] * 16 + c[3]) / 255.0f;
  key.b = static_cast<float>(c[4] * 16 + c[5]) / 255.0f;
}

// FNV-1a: the default seed of an effect, stable across runs and platforms.
uint32_t HashName(const std::string& s) {
  uint32_t h = 2166136261u;
  // The loop variable is unsigned so that bytes above 127 hash alike whether plain char is signed
  // or not. Renaming an effect that has no seed attribute changes its default seed.
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Interpolates between the two keys around t and holds the first and last values outside them;
// keys must be sorted by t. A key of 1 at t = 0 and one of 0 at t = 1 give 0.75 at t = 0.25. Two
// keys with the same t make a jump: exactly there the first one counts, and just after it
// interpolation starts from the second. The member pointer lets one function serve alpha and each
// colour channel.
template <class Key, class Value>
Value Sample(const std::vector<Key>& keys, float t, Value Key::*member, Value def) {
  if (keys.empty()) return def;
  if (t <= keys.front().t) return keys.front().*member;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.t - a.t;
      float f = span > 0 ? (t - a.t) / span : 1.0f;
      return a.*member + (b.*member - a.*member) * f;
    }
  }
  return keys.back().*member;
}

// Rounds to the nearest step instead of cutting off, so a key made from n / 255 comes back as n.
uint8_t ToByte(float v) {
  v = std::min(1.0f, std::max(0.0f, v));
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Works out once what drawing would otherwise compute per particle. Entry i of the colour table
// stands for the life fraction i / 255, the same scale by which NextVertexes indexes it; an
// emitter without keys comes out opaque white. The keys must be sorted and the frame range checked
// before this runs.
void BuildTables(EmitterDef& em, const AtlasDef& atlas) {
  for (int i = 0; i < 256; ++i) {
    float t = static_cast<float>(i) / 255.0f;
    uint32_t a = ToByte(Sample(em.alphas, t, &AlphaKey::a, 1.0f));
    uint32_t r = ToByte(Sample(em.colors, t, &ColorKey::r, 1.0f));
    uint32_t g = ToByte(Sample(em.colors, t, &ColorKey::g, 1.0f));
    uint32_t b = ToByte(Sample(em.colors, t, &ColorKey::b, 1.0f));
    em.colorTable[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  em.frameUv.clear();
  em.frameUv.reserve(static_cast<size_t>(em.frameLast - em.frameFirst + 1) * 4);
  for (int f = em.frameFirst; f <= em.frameLast; ++f) {
    // Frames are counted row by row: in an atlas of 4 columns and 2 rows, frame 5 is column 1, row
    // 1, giving u 0.25 to 0.5 and v 0.5 to 1. The rectangles are stored from frameFirst on, so
    // index 0 in frameUv means that frame, not frame 0 of the atlas.
    int col = f % atlas.columns;
    int row = f / atlas.columns;
    em.frameUv.push_back(static_cast<float>(col) / static_cast<float>(atlas.columns));
    em.frameUv.push_back(static_cast<float>(row) / static_cast<float>(atlas.rows));
    em.frameUv.push_back(static_cast<float>(col + 1) / static_cast<float>(atlas.columns));
    em.frameUv.push_back(static_cast<float>(row + 1) / static_cast<float>(atlas.rows));
  }
}

// Fills the caller's data from the element tree. One instance serves one file, since mEntries
// counts across all its folders. When Fail throws, the data is left half filled and the entry
// point discards it.
class Parser {
public:
  explicit Parser(ParticleFileData& out) : mOut(out) {}

  void Root(const XMLElement* root) {
    if (std::strcmp(root->Name(), "particles") != 0) Fail(root, "is not <particles>");
    // Called for its check alone: a missing version or 1 passes, anything else fails.
    IntAttr(root, "version", 1, 1, 1);
    if (const char* name = root->Attribute("name")) {
      mOut.name = name;
      if (mOut.name.size() > limits::kMaxNameBytes) Fail(root, "name is longer than 255 bytes");
    }
    // Atlases first: emitters anywhere in the file refer to them by index.
    for (const XMLElement* e = root->FirstChildElement("atlas"); e; e = e->NextSiblingElement("atlas")) {
      if (static_cast<int>(mOut.atlases.size()) == limits::kMaxAtlases) Fail(e, "more than 256 atlases");
      AtlasDef atlas;
      atlas.file = AtlasPath(e);
      atlas.columns = IntAttr(e, "columns", 1, 1, limits::kMaxGrid);
      atlas.rows = IntAttr(e, "rows", 1, 1, limits::kMaxGrid);
      mOut.atlases.push_back(std::move(atlas));
    }
    Folder(root, mOut.root, 0);
  }

private:
  void Folder(const XMLElement* element, FolderDef& folder, int depth) {
    for (const XMLElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
      bool isFolder = std::strcmp(e->Name(), "folder") == 0;
      bool isEffect = std::strcmp(e->Name(), "effect") == 0;
      // Unknown elements are skipped, not refused; the atlases under the root pass through here
      // too.
      if (!isFolder && !isEffect) continue;
      if (++mEntries > limits::kMaxEntries) Fail(e, "more than 4096 folders and effects in the file");
      if (isFolder) {
        // The root is depth 0. The limit also bounds how deep this function recurses.
        if (depth + 1 > limits::kMaxFolderDepth) Fail(e, "folders nested deeper than 16");
        auto child = std::make_unique<FolderDef>();
        child->name = NameAttr(e);
        // A child keeps its parent's address, so folders must not move in memory. Children sit
        // behind unique_ptr, which lets the vector grow freely, and the root lives inside the
        // heap-allocated ParticleFileData; moving or copying that object would leave these
        // pointers aimed at the old one.
        child->parent = &folder;
        Folder(e, *child, depth + 1);
        // The index is the vector's size before the push, which is the place the child is about to
        // take. entries keeps the file's order of mixed folders and effects, which the two
        // separate vectors cannot show.
        folder.entries.push_back({true, folder.folders.size()});
        folder.folders.push_back(std::move(child));
      } else {
        folder.entries.push_back({false, folder.effects.size()});
        folder.effects.push_back(Effect(e));
      }
    }
  }

  std::shared_ptr<const EffectDef> Effect(const XMLElement* e) {
    auto fx = std::make_shared<EffectDef>();
    fx->name = NameAttr(e);
    fx->duration = FloatAttr(e, "duration", 1.0f, 0.0f, limits::kMaxDuration);
    // Zero passes the range test above, but a looping effect takes mTime modulo the duration, and
    // fmod by 0 gives NaN.
    if (!(fx->duration > 0.0f)) Fail(e, "duration must be above 0");
    fx->loop = BoolAttr(e, "loop", false);
    fx->interpolation = BoolAttr(e, "interpolation", true);
    // The lower limit of 1 ms bounds the work of an update: 10 seconds take at most 10000 steps.
    fx->stepMs = e->Attribute("step") ? FloatAttr(e, "step", 0.0f, 1.0f, 1000.0f) : 1000.0 / 60.0;
    fx->scale = FloatAttr(e, "scale", 1.0f, 0.0f, 1000.0f);
    fx->prerun = FloatAttr(e, "prerun", 0.0f, 0.0f, 10.0f);
    if (const char* seed = e->Attribute("seed")) {
      unsigned long long v = 0;
      std::string_view s = Trim(seed);
      auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      // The number must reach the end of the trimmed text, so "12x" fails; a minus sign fails too
      // because the target type is unsigned.
      if (ec != std::errc() || ptr != s.data() + s.size() || s.empty() || v > 0xFFFFFFFFull)
        Fail(e, "attribute 'seed' is not a 32-bit unsigned integer");
      fx->seed = static_cast<uint32_t>(v);
    } else {
      fx->seed = HashName(fx->name);
    }
    int total = 0;
    for (const XMLElement* c = e->FirstChildElement("emitter"); c; c = c->NextSiblingElement("emitter")) {
      if (static_cast<int>(fx->emitters.size()) == limits::kMaxEmittersPerEffect) Fail(c, "more than 64 emitters in one effect");
      fx->emitters.push_back(Emitter(c));
      // Tested after every emitter, and each adds no more than the limit itself, so the sum cannot
      // overflow.
      total += fx->emitters.back().maxParticles;
      if (total > limits::kMaxParticlesPerEffect) Fail(c, "effect asks for more than 65536 particles");
    }
    return fx;
  }

  EmitterDef Emitter(const XMLElement* e) {
    EmitterDef em;
    if (const char* name = e->Attribute("name")) em.name = name;
    // Must come before the atlas attribute is read: without atlases the highest index would be -1,
    // and the default 0 would index an empty vector.
    if (mOut.atlases.empty()) Fail(e, "needs an atlas but the file has none");
    em.atlas = IntAttr(e, "atlas", 0, 0, static_cast<int>(mOut.atlases.size()) - 1);
    const AtlasDef& atlas = mOut.atlases[static_cast<size_t>(em.atlas)];
    int frames = atlas.columns * atlas.rows;
    if (const char* text = e->Attribute("frame")) {
      int v[2] = {}, n = 0;
      if (!ParseInts(text, v, 2, n) || n == 0) Fail(e, "attribute 'frame' is not one or two integers");
      if (n == 1) v[1] = v[0];
      // Both ends are included: "2 5" means four frames. Refusing a reversed pair keeps at least
      // one frame in frameUv, whose count Emit uses as a divisor in random mode.
      if (v[0] < 0 || v[1] < v[0] || v[1] >= frames)
        Fail(e, std::string("attribute 'frame' = ") + text + " is outside the atlas' " + std::to_string(frames) + " frames");
      em.frameFirst = v[0];
      em.frameLast = v[1];
    }
    if (const char* mode = e->Attribute("frameMode")) {
      if (std::strcmp(mode, "life") == 0) em.frameMode = FrameMode::Life;
      else if (std::strcmp(mode, "random") == 0) em.frameMode = FrameMode::Random;
      else Fail(e, "attribute 'frameMode' is not life or random");
    }
    if (const char* blend = e->Attribute("blend")) {
      if (std::strcmp(blend, "alpha") == 0) em.additive = false;
      else if (std::strcmp(blend, "add") == 0) em.additive = true;
      else Fail(e, "attribute 'blend' is not alpha or add");
    }
    em.maxParticles = IntAttr(e, "max", 1000, 1, limits::kMaxParticlesPerEffect);
    // The maximum has to be read first because it is the upper limit here.
    em.burst = IntAttr(e, "burst", 0, 0, em.maxParticles);
    em.rate = FloatAttr(e, "rate", 0.0f, 0.0f, limits::kMaxRate);
    PairAttr(e, "offset", em.offsetX, em.offsetY);
    em.radius = FloatAttr(e, "radius", 0.0f, 0.0f, limits::kMaxMagnitude);
    // The lower limit keeps 1 / life in Emit finite, at 1000 or less.
    em.life = RangeAttr(e, "life", Range{1, 1}, 0.001f, limits::kMaxDuration);
    em.speed = RangeAttr(e, "speed", Range{0, 0}, -limits::kMaxMagnitude, limits::kMaxMagnitude);
    em.direction = FloatAttr(e, "direction", 0.0f, -limits::kMaxMagnitude, limits::kMaxMagnitude);
    em.spread = FloatAttr(e, "spread", 0.0f, 0.0f, 360.0f);
    PairAttr(e, "gravity", em.gravityX, em.gravityY);
    em.rotation = RangeAttr(e, "rotation", Range{0, 0}, -limits::kMaxMagnitude, limits::kMaxMagnitude);
    em.spin = RangeAttr(e, "spin", Range{0, 0}, -limits::kMaxMagnitude, limits::kMaxMagnitude);
    Range size = RangeAttr(e, "size", Range{16, 16}, 0.0f, limits::kMaxMagnitude);
    // Unlike the other pairs read by RangeAttr, this one is not a random span: it is the size at
    // birth and at death.
    em.sizeStart = size.lo;
    em.sizeEnd = size.hi;
    for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
      bool color = std::strcmp(k->Name(), "color") == 0;
      bool alpha = std::strcmp(k->Name(), "alpha") == 0;
      if (!color && !alpha) continue;
      float t = FloatAttr(k, "t", 0.0f, 0.0f, 1.0f);
      if (color) {
        if (static_cast<int>(em.colors.size()) == limits::kMaxKeys) Fail(k, "more than 32 colour keys");
        ColorKey key;
        key.t = t;
        ColorAttr(k, key);
        em.colors.push_back(key);
      } else {
        if (static_cast<int>(em.alphas.size()) == limits::kMaxKeys) Fail(k, "more than 32 alpha keys");
        // Without this test a missing value would quietly become the default of 1.
        if (!k->Attribute("value")) Fail(k, "has no value");
        em.alphas.push_back(AlphaKey{t, FloatAttr(k, "value", 1.0f, 0.0f, 1.0f)});
      }
    }
    // Keys may stand in any order in the file, but Sample needs them sorted. The sort is stable so
    // that keys with the same t keep their file order, which decides the two sides of a jump.
    std::stable_sort(em.colors.begin(), em.colors.end(), [](const ColorKey& a, const ColorKey& b) { return a.t < b.t; });
    std::stable_sort(em.alphas.begin(), em.alphas.end(), [](const AlphaKey& a, const AlphaKey& b) { return a.t < b.t; });
    BuildTables(em, atlas);
    return em;
  }

  ParticleFileData& mOut;
  int mEntries = 0;
};

} // namespace

std::unique_ptr<ParticleFileData> ParseParticleFile(const char* data, size_t size, std::string& error) {
  error.clear();
  if (!data || size == 0) {
    error = "empty particle file";
    return nullptr;
  }
  if (size > limits::kMaxFileBytes) {
    error = "particle file is larger than 16 MiB";
    return nullptr;
  }
  tinyxml2::XMLDocument doc;
  if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
    error = std::string("not a particle file: ") + (doc.ErrorStr() ? doc.ErrorStr() : "XML error");
    return nullptr;
  }
  const XMLElement* root = doc.RootElement();
  // Text that holds only a comment, for example, parses without error yet has no root element.
  if (!root) {
    error = "not a particle file: no root element";
    return nullptr;
  }
  auto out = std::make_unique<ParticleFileData>();
  try {
    // The elements belong to doc, so it has to stay alive until this walk is done.
    Parser(*out).Root(root);
  } catch (const ParseError& e) {
    error = e.text;
    return nullptr;
  }
  return out;
}

} // namespace particles
