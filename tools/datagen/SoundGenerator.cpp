/*
 * Synthesises the demo's sound effects and music from note tables and frequency sweeps, then
 * writes them into the data tree. Notes and Track fill a mono float buffer through Render, which
 * adds to what is already there, while Sweep computes its buffer directly. Effects leave through
 * Wav as 16-bit PCM and music through Ogg as Vorbis, all at the one rate kRate. The noise starts
 * from a fixed seed, so it repeats from run to run.
 */
#include "SoundGenerator.h"

#include "OggVorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace datagen {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

using Samples = std::vector<float>;
using Bytes = std::vector<uint8_t>;

// One note: frequency (0 for a rest), start and length in seconds.
struct Note {
  // The Noise voice does not read this, which is why shot.wav can pass 0.
  float hz;
  float start;
  float length;
};

enum class Voice { Sine, Square, Pluck, Noise };

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880.
float Midi(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// Adds the notes into out with a short attack and an exponential decay, so
// nothing clicks at note boundaries.
void Render(Samples& out, const std::vector<Note>& notes, Voice voice, float amplitude, float decay) {
  // The seed must not be zero, or the shifts and xors below would yield zero for ever. The state
  // runs on across the notes of one call, so successive noise notes differ.
  uint32_t noise = 22222u;
  for (const Note& note : notes) {
    const size_t begin = size_t(note.start * kRate);
    const size_t count = size_t(note.length * kRate);
    // The buffer only grows, so notes may come in any order and overlap, and a second call can mix
    // into the same buffer.
    if (out.size() < begin + count) out.resize(begin + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
      const float t = float(i) / kRate;
      const float attack = std::min(1.0f, t / 0.005f);
      // Fades the last 10 ms, about 220 samples, because the exponential decay alone would leave a
      // step where the note is cut off.
      const float release = std::min(1.0f, float(count - i) / (0.01f * kRate));
      const float envelope = attack * release * std::exp(-decay * t);
      const float phase = kTwoPi * note.hz * t;
      float v = 0.0f;
      switch (voice) {
        case Voice::Sine: v = std::sin(phase); break;
        case Voice::Square: v = std::sin(phase) > 0.0f ? 0.5f : -0.5f; break;
        case Voice::Pluck: v = std::sin(phase) + 0.4f * std::sin(2.0f * phase) + 0.2f * std::sin(3.0f * phase); break;
        case Voice::Noise:
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          // Maps the 32-bit state onto -1 to 1: dividing by 2^31 gives 0 to 2, then 1 is taken
          // off.
          v = float(noise) / 2147483648.0f - 1.0f;
          break;
      }
      out[begin + i] += amplitude * envelope * v;
    }
  }
}

// A tone gliding from one frequency to another.
Samples Sweep(float fromHz, float toHz, float seconds, float amplitude) {
  Samples out(size_t(seconds * kRate));
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float f = float(i) / float(out.size());
    // The phase is summed sample by sample because the frequency changes. Multiplying the current
    // frequency by the elapsed time would overshoot: a 400 to 900 Hz glide would end sounding at
    // 1400.
    phase += kTwoPi * (fromHz + (toHz - fromHz) * f) / kRate;
    // Rises over the first fortieth of the sweep, then falls in a straight line towards zero, so
    // both ends are quiet.
    const float envelope = std::min(1.0f, f * 40.0f) * (1.0f - f);
    out[i] = amplitude * envelope * std::sin(phase);
  }
  return out;
}

// Low byte first, as RIFF files need; bits above the lower 16 are dropped.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Copies exactly four characters without the terminator, so shorter tags need padding, as in "fmt
// ".
void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Mono 16-bit PCM.
Bytes Wav(const Samples& samples) {
  Bytes out;
  const uint32_t dataSize = uint32_t(samples.size() * 2);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  Put32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataSize);
  // Overlapping notes can add up beyond 1, and without the clamp such a sample would wrap round to
  // the opposite sign.
  for (float s : samples) Put16(out, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  return out;
}

// Mono Ogg Vorbis at a low quality; the demo tracks only need to be heard.
Bytes Ogg(const Samples& samples) {
  Bytes out;
  if (!EncodeOggVorbis(samples, 1, kRate, 0.1f, 1, out))
    throw std::runtime_error("the Vorbis encoder refused the music format");
  return out;
}

Samples Notes(const std::vector<Note>& notes, Voice voice, float amplitude, float decay) {
  Samples out;
  Render(out, notes, voice, amplitude, decay);
  return out;
}

// A melody over a bass line: degrees of a scale from a root note, one step
// per beat, four bars of four beats.
Samples Track(int root, const std::vector<int>& scale, const std::vector<int>& melody, float beat, Voice lead) {
  // The scale needs at least five entries, since the bass reads degree 4. A negative melody entry
  // is a rest that still takes up its beat.
  std::vector<Note> top, bottom;
  for (size_t i = 0; i < melody.size(); ++i) {
    if (melody[i] < 0) continue;
    const int degree = melody[i];
    // Degrees past the end of the scale move up an octave: in the seven-note major scale, degree 9
    // is one octave plus scale[2], 12 + 4 = 16 semitones above the root.
    const int note = root + 12 * (degree / int(scale.size())) + scale[size_t(degree) % scale.size()];
    top.push_back({Midi(note + 12), float(i) * beat, beat * 0.95f});
  }
  // The bass holds one note per bar, alternating between the root and degree 4. Its last note
  // lasts the full bar, so the track keeps its whole length even when the melody ends on a rest.
  for (size_t bar = 0; bar * 4 < melody.size(); ++bar) {
    const int degree = int(bar % 2 == 0 ? 0 : 4);
    bottom.push_back({Midi(root - 12 + scale[size_t(degree)]), float(bar * 4) * beat, beat * 4.0f});
  }
  Samples out;
  // Both parts are mixed into one buffer. Even a Pluck lead peaks below 0.35 * 1.6 = 0.56, so with
  // the bass at 0.3 the sum stays under 1, which matters because Ogg does not clamp.
  Render(out, top, lead, 0.35f, 2.0f);
  Render(out, bottom, Voice::Sine, 0.3f, 0.4f);
  return out;
}

struct Effect {
  const char* file;
  Samples samples;
};

} // namespace

void WriteGameSounds(const DataTree& tree) {
  const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
  const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
  // Start times that fall before the previous note's end make the notes blend: in build.wav the
  // second starts at 0.08 s while the first lasts until 0.1 s.
  const std::vector<Effect> effects = {
      {"click.wav", Notes({{1760, 0, 0.05f}}, Voice::Sine, 0.5f, 60)},
      {"context_in.wav", Sweep(400, 900, 0.15f, 0.5f)},
      {"context_out.wav", Sweep(900, 400, 0.15f, 0.5f)},
      {"build.wav", Notes({{523, 0, 0.1f}, {659, 0.08f, 0.1f}, {784, 0.16f, 0.2f}}, Voice::Pluck, 0.35f, 8)},
      {"upgrade.wav", Notes({{659, 0, 0.1f}, {784, 0.08f, 0.1f}, {1047, 0.16f, 0.25f}}, Voice::Pluck, 0.35f, 6)},
      {"sell.wav", Notes({{1319, 0, 0.08f}, {1568, 0.06f, 0.2f}}, Voice::Sine, 0.4f, 12)},
      {"buy_spot.wav", Notes({{392, 0, 0.12f}, {523, 0.1f, 0.2f}}, Voice::Square, 0.25f, 8)},
      {"win.wav", Notes({{523, 0, 0.2f}, {659, 0.18f, 0.2f}, {784, 0.36f, 0.2f}, {1047, 0.54f, 0.6f}}, Voice::Pluck,
                        0.35f, 3)},
      {"lose.wav", Notes({{392, 0, 0.3f}, {370, 0.28f, 0.3f}, {349, 0.56f, 0.3f}, {330, 0.84f, 0.7f}}, Voice::Square,
                         0.2f, 2)},
      {"teleport.wav", Sweep(200, 1600, 0.35f, 0.4f)},
      {"shot.wav", Notes({{0, 0, 0.12f}}, Voice::Noise, 0.4f, 30)},
      {"hit.wav", Notes({{180, 0, 0.08f}}, Voice::Square, 0.4f, 35)},
      {"die.wav", Sweep(300, 60, 0.3f, 0.5f)},
      {"spell.wav", Notes({{880, 0, 0.4f}, {1109, 0, 0.4f}, {1319, 0, 0.4f}}, Voice::Sine, 0.2f, 5)},
  };
  for (const Effect& effect : effects) {
    const Bytes bytes = Wav(effect.samples);
    tree.WriteBytes(std::string("td/data/sound/") + effect.file, bytes.data(), bytes.size());
  }

  struct Music {
    const char* file;
    Samples samples;
  };
  const std::vector<Music> music = {
      {"main_menu.ogg", Track(60, major, {0, 2, 4, 7, 5, 4, 2, -1, 3, 5, 7, 9, 7, 5, 4, -1}, 0.35f, Voice::Pluck)},
      {"ingame.ogg", Track(57, minor, {0, 0, 4, 0, 3, 2, 1, -1, 0, 0, 4, 7, 6, 4, 2, -1}, 0.3f, Voice::Square)},
      {"ingame2.ogg", Track(62, minor, {4, 3, 2, 0, 2, 3, 4, -1, 7, 6, 4, 3, 2, 1, 0, -1}, 0.3f, Voice::Pluck)},
      {"ingame3.ogg", Track(55, major, {0, 4, 7, 4, 9, 7, 4, -1, 5, 4, 2, 4, 0, 2, 0, -1}, 0.28f, Voice::Square)},
  };
  for (const Music& track : music) {
    // Tracks are encoded and written one at a time after the effects, so a refusal by the encoder
    // throws with the earlier files already written.
    const Bytes bytes = Ogg(track.samples);
    tree.WriteBytes(std::string("td/data/music/") + track.file, bytes.data(), bytes.size());
  }
}

} // namespace datagen
