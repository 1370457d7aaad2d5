/*
 * Draws two white particle textures pixel by pixel and writes them beside an XML effect list that
 * uses them. The drawing helpers compute alpha from formulas over the pixel position, while the
 * effect texts sit in a constant table of raw strings. WriteGameParticles ties these together: it
 * encodes both pictures, stores them under td/fx, then wraps the table rows in one particles
 * document. The parts are linked by number, so the order of the atlas elements and the layout of
 * the frame grid have to agree with the atlas and frame values in the table.
 */
#include "ParticleGenerator.h"

#include "Picture.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

// A 4 x 2 grid of 32-pixel frames: soft dots, a star, a ring, leaves, a
// feather and two butterfly wing poses; all white so the files tint them.
Picture MakeSparks() {
  // Frames are numbered row by row from the top left. The frame values in kEffects refer to these
  // numbers, so a changed case order or grid size has to be carried over to the table and to the
  // columns and rows in WriteGameParticles.
  constexpr int kFrame = 32;
  Picture atlas(4 * kFrame, 2 * kFrame);
  // Alpha 0 still carries white. The loops below change alpha alone, so filtering between
  // neighbouring texels at a soft edge mixes white with white instead of pulling in black.
  atlas.Fill(Rgba{255, 255, 255, 0});
  for (int f = 0; f < 8; ++f) {
    // Frame 5 lands in column 1 of row 1, which puts its top-left pixel at (32, 32).
    const int ox = (f % 4) * kFrame;
    const int oy = (f / 4) * kFrame;
    for (int y = 0; y < kFrame; ++y) {
      for (int x = 0; x < kFrame; ++x) {
        // Pixel centres map to -1..1 across the frame: x = 0 gives -15.5 / 16 = -0.97 and x = 31
        // gives +0.97. With an even frame size no pixel sits exactly on the centre, and the shapes
        // come out mirror-symmetric about it.
        const float dx = (x + 0.5f - kFrame / 2.0f) / (kFrame / 2.0f);
        const float dy = (y + 0.5f - kFrame / 2.0f) / (kFrame / 2.0f);
        const float r = std::sqrt(dx * dx + dy * dy);
        float a = 0.0f;
        switch (f) {
          case 0: a = 1.0f - r; break;                                                  // soft dot
          case 1: a = (1.0f - r) * (1.0f - r); break;                                   // glow
          // Alpha drops six times as fast with the distance to the nearer axis as with the
          // distance to the centre, which leaves four thin arms along the axes. At (0.5, 0) it is
          // 0.5; at (0.2, 0.2) the sum is already below zero.
          case 2: a = std::fmax(0.0f, 1.0f - 6.0f * std::fmin(std::fabs(dx), std::fabs(dy)) - r); break;  // star
          // Peaks at r = 0.7 and fades to zero one sixth away on both sides, so the band spans
          // about 0.53 to 0.87.
          case 3: a = 1.0f - std::fabs(r - 0.7f) * 6.0f; break;                          // ring
          // A hard-edged diamond, taller than wide: it reaches 0.9 along y but 0.9 / 1.6 = 0.56
          // along x.
          case 4: a = (std::fabs(dx) * 1.6f + std::fabs(dy) < 0.9f) ? 1.0f : 0.0f; break;  // leaf
          // Half width 0.4 at mid height, narrowing linearly to about 0.16 in the top and bottom
          // rows.
          case 5: a = (std::fabs(dx) < 0.15f + 0.25f * (1 - std::fabs(dy))) ? 0.9f : 0.0f; break;  // feather
          // A disc with a clear stripe down the middle: |dx| up to 0.1 covers the four columns 14
          // to 17.
          case 6: a = (r < 0.9f && std::fabs(dx) > 0.1f) ? 1.0f : 0.0f; break;            // wings open
          // Frame 7 is the same split disc cut off at |dx| = 0.45, which makes the wings look
          // folded. The btfly effect names frames 6 and 7 to use both poses.
          default: a = (r < 0.9f && std::fabs(dx) > 0.1f && std::fabs(dx) < 0.45f) ? 1.0f : 0.0f; break;
        }
        // Some formulas leave 0..1; the ring gives about -2.9 next to the centre. Converting such
        // a negative float to uint8_t is undefined, so the clamp has to come before the cast.
        a = std::fmax(0.0f, std::fmin(1.0f, a));
        atlas.At(ox + x, oy + y).a = static_cast<uint8_t>(a * 255.0f + 0.5f);
      }
    }
  }
  return atlas;
}

// Builds a single white blob whose density falls from the middle outwards. It has no frame grid,
// which is why its atlas element carries no columns or rows and the emitters on atlas 1 name no
// frame.
Picture MakeSmoke() {
  constexpr int kSize = 64;
  Picture smoke(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (x + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
      const float dy = (y + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
      const float r = std::sqrt(dx * dx + dy * dy);
      // Moves the edge in and out by 0.08 in seven lobes, so the blob doesn't read as a perfect
      // disc. The factor has to be a whole number: atan2 jumps from pi to -pi on the left side,
      // and the sine must have the same value at both ends.
      const float wobble = 0.08f * std::sin(7.0f * std::atan2(dy, dx));
      // The clamp comes before the squaring below, because a negative value outside the blob would
      // turn positive again when squared.
      const float a = std::fmin(1.0f, std::fmax(0.0f, 1.0f - (r + wobble)));
      // Squaring thins the rim faster than the core: a = 0.5 stores 63, a quarter of full alpha.
      smoke.At(x, y) = Rgba{255, 255, 255, static_cast<uint8_t>(a * a * 255.0f)};
    }
  }
  return smoke;
}

// One row of the effect table. Both texts are pasted into the XML as they stand, with no escaping,
// so a new row must already be well-formed.
struct Effect {
  const char* name;
  // Starts inside the opening effect tag: first its remaining attributes and the closing bracket,
  // then the emitters. The end tag is left out because WriteGameParticles adds it; a body that
  // closed the effect itself would break the document.
  const char* body;
};

// Emitters: atlas 0 is the sparks grid, atlas 1 the smoke blob.
const Effect kEffects[] = {
    {"build", R"(duration="0.6">
    <emitter name="dust" atlas="1" max="64" burst="28" radius="14" life="0.5 0.9" speed="20 70" direction="-90" spread="180" gravity="0 60" rotation="0 360" spin="-90 90" size="20 44">
      <color t="0" value="#C8B090"/><alpha t="0" value="0.8"/><alpha t="1" value="0"/>
    </emitter>
    <emitter name="sparks" atlas="0" frame="0 2" frameMode="random" blend="add" max="96" rate="140" life="0.3 0.5" speed="80 170" direction="-90" spread="80" gravity="0 320" size="8 2">
      <color t="0" value="#FFF0A0"/><color t="1" value="#FF5000"/>
    </emitter>)"},
    {"upgrade", R"(duration="0.8">
    <emitter atlas="0" frame="2" blend="add" max="80" rate="100" radius="20" life="0.5 0.8" speed="30 60" direction="-90" spread="30" size="14 4" spin="-180 180">
      <color t="0" value="#A0E0FF"/><color t="1" value="#FFFFFF"/><alpha t="0" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"active", R"(duration="1" loop="1" prerun="1">
    <emitter atlas="0" frame="1" blend="add" max="40" rate="30" radius="24" life="1" size="26 8">
      <color t="0" value="#FFE080"/><alpha t="0" value="0"/><alpha t="0.3" value="0.9"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"active_btn", R"(duration="1" loop="1" prerun="1" seed="7">
    <emitter atlas="0" frame="0 3" frameMode="life" blend="add" max="40" rate="30" life="1" radius="20" size="32 8">
      <alpha t="0" value="0"/><alpha t="0.3" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"active_lvl", R"(duration="1.2" loop="1" prerun="1.2">
    <emitter atlas="0" frame="2" blend="add" max="36" rate="24" radius="34" life="1.2" speed="4 12" spread="180" size="22 6" spin="-60 60">
      <color t="0" value="#FFF4B0"/><color t="1" value="#FFB040"/><alpha t="0" value="0"/><alpha t="0.3" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    // One 30 px segment of a teleport beam: the game turns the effect so
    // its +y axis points along the beam and lays one per segment, so the
    // sparks flow from the segment's start toward the seized unit.
    {"t_line", R"(duration="0.5" loop="1" prerun="0.5">
    <emitter name="flow" atlas="0" frame="1" blend="add" max="16" rate="28" radius="3" life="0.45 0.55" speed="55 65" direction="90" spread="10" size="14 8">
      <color t="0" value="#E0C0FF"/><color t="1" value="#7030FF"/><alpha t="0" value="0"/><alpha t="0.15" value="0.95"/><alpha t="1" value="0.2"/>
    </emitter>
    <emitter name="core" atlas="0" frame="0" blend="add" max="6" rate="10" offset="0 15" radius="2" life="0.5" size="30 22">
      <color t="0" value="#B070FF"/><alpha t="0" value="0"/><alpha t="0.5" value="0.45"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"mg_00", R"(duration="0.7">
    <emitter atlas="1" blend="add" max="40" burst="22" life="0.3 0.7" speed="50 160" spread="180" size="24 70" spin="-90 90">
      <color t="0" value="#E0D0FF"/><color t="0.4" value="#A040FF"/><color t="1" value="#200040"/><alpha t="0" value="1"/><alpha t="1" value="0"/>
    </emitter>
    <emitter atlas="0" frame="3" blend="add" max="4" burst="2" life="0.4" size="20 160">
      <color t="0" value="#C080FF"/><alpha t="0" value="0.9"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"fog_01", R"(duration="8" loop="1" prerun="8">
    <emitter atlas="1" max="14" rate="1.6" radius="180" life="7 9" speed="4 10" direction="0" spread="25" size="180 240" spin="-4 4">
      <color t="0" value="#E8F0F8"/><alpha t="0" value="0"/><alpha t="0.3" value="0.35"/><alpha t="0.7" value="0.35"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"blik_2", R"(duration="1.6" loop="1">
    <emitter atlas="0" frame="2" blend="add" max="3" rate="2" radius="20" life="0.6" size="4 24" spin="90">
      <alpha t="0" value="0"/><alpha t="0.5" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"blik_4", R"(duration="1.8" loop="1">
    <emitter atlas="0" frame="2" blend="add" max="5" rate="2.5" radius="40" life="0.7" size="4 22" spin="90">
      <alpha t="0" value="0"/><alpha t="0.5" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"sh_snow", R"(duration="6" loop="1" prerun="6">
    <emitter atlas="0" frame="0" max="160" rate="26" radius="560" life="5 6" speed="25 45" direction="100" spread="15" size="5 8">
      <color t="0" value="#FFFFFF"/><alpha t="0" value="0"/><alpha t="0.15" value="0.9"/><alpha t="1" value="0.6"/>
    </emitter>)"},
    {"tr1", R"(duration="5">
    <emitter atlas="0" frame="4" max="24" rate="5" radius="60" life="4 5" speed="20 40" direction="80" spread="40" size="14 10" spin="-120 120">
      <color t="0" value="#C8A040"/><color t="1" value="#806020"/><alpha t="0" value="0"/><alpha t="0.1" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"lava_3", R"(duration="3">
    <emitter atlas="1" blend="add" max="40" burst="14" rate="8" radius="16" life="1 2" speed="20 60" direction="-90" spread="25" gravity="0 30" size="20 6">
      <color t="0" value="#FFE060"/><color t="0.5" value="#FF6010"/><color t="1" value="#401000"/><alpha t="0" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"fire_fly_2", R"(duration="4" loop="1" prerun="4">
    <emitter atlas="0" frame="1" blend="add" max="24" rate="5" radius="300" life="3 4" speed="6 18" spread="180" size="10 14">
      <color t="0" value="#E0FF80"/><alpha t="0" value="0"/><alpha t="0.3" value="1"/><alpha t="0.6" value="0.2"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"damage_h", R"(duration="0.4">
    <emitter atlas="0" frame="0" blend="add" max="32" burst="16" life="0.2 0.4" speed="40 120" spread="180" size="10 2">
      <color t="0" value="#FF4040"/><color t="1" value="#800000"/>
    </emitter>)"},
    {"portal_1", R"(duration="2" loop="1" prerun="2">
    <emitter atlas="0" frame="3" blend="add" max="60" rate="30" radius="30" life="1.5 2" speed="5 15" direction="-90" spread="180" size="20 50" spin="-30 30">
      <color t="0" value="#9040FF"/><color t="1" value="#2000A0"/><alpha t="0" value="0"/><alpha t="0.2" value="0.8"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"hammer", R"(duration="0.5">
    <emitter atlas="0" frame="2" blend="add" max="48" burst="24" life="0.3 0.6" speed="60 150" direction="-90" spread="120" gravity="0 400" size="10 3">
      <color t="0" value="#FFFFC0"/><color t="1" value="#FFA000"/>
    </emitter>)"},
    {"btfly", R"(duration="6" loop="1" prerun="3">
    <emitter atlas="0" frame="6 7" frameMode="life" max="4" rate="0.7" radius="200" life="5 6" speed="15 30" spread="180" size="18" spin="-20 20">
      <color t="0" value="#FFB0E0"/>
    </emitter>)"},
    {"bird", R"(duration="8" loop="1" prerun="4">
    <emitter atlas="0" frame="5" max="3" rate="0.4" radius="300" life="7 8" speed="40 60" direction="0" spread="20" size="20">
      <color t="0" value="#303030"/>
    </emitter>)"},
    {"blik_1", R"(duration="1.5" loop="1">
    <emitter atlas="0" frame="2" blend="add" max="2" rate="1.5" radius="10" life="0.6" size="4 24" spin="90">
      <alpha t="0" value="0"/><alpha t="0.5" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"blik_6", R"(duration="2" loop="1">
    <emitter atlas="0" frame="2" blend="add" max="8" rate="3" radius="60" life="0.8" size="4 20" spin="90">
      <alpha t="0" value="0"/><alpha t="0.5" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"blow_bub", R"(duration="0.5">
    <emitter atlas="0" frame="3" max="24" burst="12" life="0.3 0.5" speed="30 90" spread="180" size="6 16">
      <color t="0" value="#C0F0FF"/><alpha t="0" value="0.9"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"onFire", R"(duration="1" loop="1" prerun="0.5">
    <emitter atlas="1" blend="add" max="30" rate="25" radius="8" life="0.4 0.7" speed="20 40" direction="-90" spread="20" size="16 4">
      <color t="0" value="#FFD040"/><color t="1" value="#FF2000"/><alpha t="0" value="0.9"/><alpha t="1" value="0"/>
    </emitter>)"},
    {"onIce", R"(duration="1" loop="1" prerun="0.5">
    <emitter atlas="0" frame="2" blend="add" max="16" rate="12" radius="12" life="0.5 0.9" speed="5 15" spread="180" size="8 2">
      <color t="0" value="#C0E8FF"/>
    </emitter>)"},
    {"onPoison", R"(duration="1" loop="1" prerun="0.5">
    <emitter atlas="0" frame="0" max="16" rate="12" radius="10" life="0.6 1" speed="10 25" direction="-90" spread="30" size="6 10">
      <color t="0" value="#60FF40"/><alpha t="0" value="0.8"/><alpha t="1" value="0"/>
    </emitter>)"},
    // A shell's impact; towers fire many, so a few bright puffs rather
    // than a cloud.
    {"explosion", R"(duration="0.6">
    <emitter atlas="1" blend="add" max="24" burst="12" life="0.3 0.5" speed="60 140" spread="180" size="16 40" spin="-90 90">
      <color t="0" value="#FFF0C0"/><color t="0.4" value="#FF8020"/><color t="1" value="#402010"/><alpha t="0" value="1"/><alpha t="1" value="0"/>
    </emitter>)"},
};

} // namespace

// Encodes both pictures before the first write, so a failure in EncodePng leaves no file of this
// set behind.
void WriteGameParticles(const DataTree& tree) {
  const std::vector<uint8_t> sparks = MakeSparks().EncodePng();
  const std::vector<uint8_t> smoke = MakeSmoke().EncodePng();
  tree.WriteBytes("td/fx/sparks.png", sparks.data(), sparks.size());
  tree.WriteBytes("td/fx/smoke.png", smoke.data(), smoke.size());

  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<particles version=\"1\" name=\"fx2.ptc\">\n";
  // Position defines the index: sparks.png comes first and is atlas 0, smoke.png is atlas 1.
  // Columns and rows repeat the 4 x 2 layout of MakeSparks. The names carry no folder, as the
  // pictures lie next to the list in td/fx.
  xml += "  <atlas file=\"sparks.png\" columns=\"4\" rows=\"2\"/>\n  <atlas file=\"smoke.png\"/>\n";
  for (const Effect& effect : kEffects) {
    // The space after the quoted name is needed because the body begins with an attribute: for
    // hammer the tag continues with duration 0.5.
    xml += "  <effect name=\"" + std::string(effect.name) + "\" " + effect.body + "\n  </effect>\n";
  }
  xml += "</particles>\n";
  tree.WriteText("td/fx/fx2.ptc", xml);
}

} // namespace datagen
