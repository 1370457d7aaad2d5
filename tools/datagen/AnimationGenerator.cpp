/*
 * Builds the binary animation files, the mesh library and the texture for the dialogs, and adds
 * the settings that refer to them. Each animation starts as objects with ten envelopes of keys,
 * which are then flattened into a byte vector and written through the data tree. The small Put
 * functions only append, so the order of the calls is the file layout. The settings repeat the
 * paths used for writing, and the two must be changed together.
 */
#include "AnimationGenerator.h"

#include "Picture.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace datagen {

namespace {

using Bytes = std::vector<uint8_t>;

// Key shapes and behaviours as the engine's envelopes number them.
constexpr uint32_t kHermite = 1;
constexpr uint32_t kLinear = 3;
// Shares the value 1 with kHermite but is used elsewhere: this one fills the two words at the head
// of an envelope, the other is the shape of a single key.
constexpr uint32_t kConstant = 1;

// The members are ordered for the brace lists below, time first; in the file the value comes
// first.
struct Key {
  float time;
  float value;
  uint32_t shape;
};

using Envelope = std::vector<Key>;

struct Object {
  std::string name;
  std::string library = "screen_res";
  std::string mesh = "null";
  // Position x, y, z, heading, pitch, bank, scale x, y, z, dissolve.
  Envelope motion[10];
};

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutF32(Bytes& out, float value) {
  uint32_t bits;
  // Copies the bit pattern, which a pointer cast could not do without breaking the aliasing rules.
  std::memcpy(&bits, &value, sizeof(bits));
  PutU32(out, bits);
}

// A length in bytes and then the text, with no terminator; an empty string is just a zero length.
void PutString(Bytes& out, const std::string& text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Takes 12 bytes for the head and 36 for each key, so an envelope with two keys is 84 bytes long.
void PutEnvelope(Bytes& out, const Envelope& keys) {
  PutU32(out, static_cast<uint32_t>(keys.size()));
  PutU32(out, kConstant);
  PutU32(out, kConstant);
  for (const Key& key : keys) {
    PutF32(out, key.value);
    PutF32(out, key.time);
    PutU32(out, key.shape);
    for (int p = 0; p < 6; ++p) PutF32(out, 0.0f);  // zero tension, continuity, bias, tangents
  }
}

Bytes EncodeAnimation(const std::string& scene, float start, float end, const std::vector<Object>& objects) {
  Bytes out;
  PutString(out, scene);
  PutF32(out, start);
  PutF32(out, end);
  PutU32(out, static_cast<uint32_t>(objects.size()));
  for (const Object& object : objects) {
    PutString(out, object.name);
    PutString(out, object.library);
    PutString(out, object.mesh);
    PutU32(out, 0);  // no parent
    PutU32(out, 1);
    PutU32(out, 1);
    PutU32(out, 0);  // no colour envelopes
    for (const Envelope& envelope : object.motion) PutEnvelope(out, envelope);
  }
  return out;
}

// Gives every envelope one key at time 0: position and rotation 0, scale 1, dissolve 0. Callers
// then replace just the envelopes that move.
Object StillObject(const std::string& name) {
  Object object;
  object.name = name;
  for (int axis = 0; axis < 6; ++axis) object.motion[axis] = {{0.0f, 0.0f, kLinear}};
  for (int axis = 6; axis < 9; ++axis) object.motion[axis] = {{0.0f, 1.0f, kLinear}};
  object.motion[9] = {{0.0f, 0.0f, kLinear}};
  return object;
}

// Drops in from 48 pixels above with an eased stop while fading in.
Bytes ShowAnimation() {
  Object panel = StillObject("dialog");
  panel.motion[1] = {{0.0f, -48.0f, kHermite}, {0.35f, 0.0f, kHermite}};
  // Dissolve runs backwards from opacity: 1 is invisible and 0 fully shown. The panel is complete
  // at 0.3, slightly before it comes to rest at 0.35.
  panel.motion[9] = {{0.0f, 1.0f, kLinear}, {0.3f, 0.0f, kLinear}};
  return EncodeAnimation("dialog_show", 0.0f, 0.35f, {panel});
}

// Sinks by 32 pixels while fading out.
Bytes HideAnimation() {
  Object panel = StillObject("dialog");
  panel.motion[1] = {{0.0f, 0.0f, kHermite}, {0.25f, 32.0f, kHermite}};
  panel.motion[9] = {{0.0f, 0.0f, kLinear}, {0.25f, 1.0f, kLinear}};
  return EncodeAnimation("dialog_hide", 0.0f, 0.25f, {panel});
}

// A pulse of a glint quad from the mesh library.
Bytes GlintAnimation() {
  Object glint = StillObject("glint");
  glint.library = "dialog_meshes";
  glint.mesh = "glint";
  // Appears within 0.2 and fades over the remaining 0.3, so it is invisible at both ends.
  glint.motion[9] = {{0.0f, 1.0f, kLinear}, {0.2f, 0.0f, kLinear}, {0.5f, 1.0f, kLinear}};
  return EncodeAnimation("dialog_glint", 0.0f, 0.5f, {glint});
}

// One quad (two triangles) and its texture name with a sub-folder.
Bytes MeshLibrary() {
  Bytes out;
  // Two triangles that share the corners 0 and 2.
  const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
  PutU32(out, 6);
  for (uint32_t index : indices) PutU32(out, index);
  // Each row is x, y, z and then the texture's u and v; v is 1 at y = -32 and 0 at y = 32.
  const float vertices[4][5] = {
      {-32.0f, -32.0f, 0.0f, 0.0f, 1.0f},
      {32.0f, -32.0f, 0.0f, 1.0f, 1.0f},
      {32.0f, 32.0f, 0.0f, 1.0f, 0.0f},
      {-32.0f, 32.0f, 0.0f, 0.0f, 0.0f},
  };
  PutU32(out, 4);
  for (const auto& vertex : vertices) {
    for (float value : vertex) PutF32(out, value);
  }
  PutU32(out, 1);
  PutString(out, "glint");
  // The backslash is escaped, so the stored name is glint\star; the picture itself is written
  // under images/glint/star.png.
  PutString(out, "glint\\star");
  PutU32(out, 0);
  PutU32(out, 4);
  PutU32(out, 0);
  PutU32(out, 6);
  PutU32(out, 2012);
  return out;
}

Picture GlintPicture() {
  constexpr int kSize = 64;
  Picture picture(kSize, kSize);
  // White everywhere with zero alpha, so that filtering at the edges blends towards white and not
  // towards a dark colour.
  picture.Fill(Rgba{255, 255, 255, 0});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance of the pixel's centre from the middle, from nearly 0 to nearly 1 at the border:
      // column 0 gives 0.984.
      const float dx = std::fabs((x + 0.5f) / (kSize / 2.0f) - 1.0f);
      const float dy = std::fabs((y + 0.5f) / (kSize / 2.0f) - 1.0f);
      // The smaller distance is weighted five times, so brightness falls slowly along the axes and
      // fast on the diagonals, which makes a four-pointed star. At pixel (32, 32) it is about
      // 0.90, stored as alpha 229.
      const float a = std::fmax(0.0f, 1.0f - 5.0f * std::fmin(dx, dy) - std::sqrt(dx * dx + dy * dy));
      picture.At(x, y).a = static_cast<uint8_t>(std::fmin(1.0f, a) * 255.0f + 0.5f);
    }
  }
  return picture;
}

void Write(const DataTree& tree, const std::string& path, const Bytes& bytes) {
  tree.WriteBytes(path, bytes.data(), bytes.size());
}

// Finds the child or makes it, so settings already present are extended and not doubled.
tinyxml2::XMLElement* ChildOf(tinyxml2::XMLElement* parent, const char* name) {
  tinyxml2::XMLElement* child = parent->FirstChildElement(name);
  return child ? child : parent->InsertNewChildElement(name);
}

} // namespace

void WriteDialogAnimations(const DataTree& tree) {
  Write(tree, "td/dialogs/dialog_show.anim", ShowAnimation());
  Write(tree, "td/dialogs/dialog_hide.anim", HideAnimation());
  Write(tree, "td/dialogs/dialog_glint.anim", GlintAnimation());
  Write(tree, "td/dialogs/dialog_meshes.lib", MeshLibrary());
  Write(tree, "td/dialogs/images/glint/star.png", GlintPicture().EncodePng());
}

// Reuses the two parent elements but inserts new entries each time, so it is meant to run once per
// document.
void AddDialogEffects(tinyxml2::XMLElement* dialogEffects) {
  tinyxml2::XMLElement* data = ChildOf(dialogEffects, "Data");
  tinyxml2::XMLElement* slide = data->InsertNewChildElement("Anim");
  slide->SetAttribute("name", "slide");
  slide->SetAttribute("show_anim_data", "td/dialogs/dialog_show.anim");
  slide->SetAttribute("hide_anim_data", "td/dialogs/dialog_hide.anim");
  slide->SetAttribute("preload", "1");
  tinyxml2::XMLElement* dialogs = ChildOf(dialogEffects, "Dialogs");
  // The value refers to the "name" given to the Anim entry above.
  dialogs->InsertNewChildElement("Options")->SetAttribute("effects", "slide");
}

} // namespace datagen
