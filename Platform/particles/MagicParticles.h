#pragma once
// Particle library: opens ".ptc" effect files (XML, see
// docs/particles-format.md) from memory, hands out emitters per effect and
// simulates them; the caller feeds time and draws the particle quads with
// its own renderer and the file's atlas pictures.
//
// Handles are positive 32-bit values; 0 (and any negative value) is none.
// A handle that was unloaded or closed is rejected by every call, even when
// its slot was reused. Every call belongs to one thread.
#include <cstddef>
#include <cstdint>

namespace particles {

using HM_FILE = int32_t;
using HM_EMITTER = int32_t;

constexpr int MAGIC_SUCCESS = 0;
constexpr int MAGIC_ERROR = -1;

// Modes of Magic_FindFirst; MAGIC_FOLDER | MAGIC_EMITTER lists both.
constexpr int MAGIC_FOLDER = 1;
constexpr int MAGIC_EMITTER = 2;

// Loop modes: play the effect's cycle once, repeat it without end, or do
// what the file says for that effect (its "loop" attribute).
constexpr int MAGIC_NOLOOP = 0;
constexpr int MAGIC_LOOP = 1;
constexpr int MAGIC_FILE_LOOP = 2;

// Position modes: 0 moves only the point particles are born at, living
// particles stay where they are; 1 moves the living particles along.
constexpr int MAGIC_POSITION_EMISSION = 0;
constexpr int MAGIC_POSITION_ALL = 1;

// Cursor of a folder listing. `emitter` is 0 for a folder entry and 1 for
// an effect; the entry's name is the result of the find call.
struct MAGIC_FIND_DATA {
  int32_t mode = 0;
  int32_t next = 0;
  int32_t emitter = 0;
};

struct MAGIC_STATIC_ATLAS {
  const char* file = nullptr; // picture path relative to the file's folder
  int32_t columns = 1;
  int32_t rows = 1;
};

// One run of particles that share an atlas and a blend; count 0 ends the
// list walk. `intense` non-zero means additive blending.
struct MAGIC_RENDERING {
  int32_t count = 0;
  int32_t texture_id = 0;
  int32_t intense = 0;
};

struct MAGIC_VERTEX {
  float x = 0, y = 0, u = 0, v = 0;
};

// One particle: its four corners in quad order (triangles 0-1-2 and 0-2-3)
// and its colour as packed 0xAARRGGBB.
struct MAGIC_PARTICLE_VERTEXES {
  MAGIC_VERTEX vertex[4];
  uint32_t color = 0;
};

struct MAGIC_POSITION {
  float x = 0, y = 0;
};

// Files. The sized form reads exactly `size` bytes and needs no terminator;
// the other reads up to the first zero byte, so the buffer must end with one.
// Both return a positive handle, or MAGIC_ERROR with Magic_GetLastError set.
HM_FILE Magic_OpenFileInMemory(const char* buffer, size_t size);
HM_FILE Magic_OpenFileInMemory(const char* buffer);
int Magic_CloseFile(HM_FILE file);
// Why the last open failed; empty after a successful open.
const char* Magic_GetLastError();

// Folder walk: "" is the root, ".." the parent, any other name a child of
// the current folder. Names returned stay valid while the file is open.
int Magic_SetCurrentFolder(HM_FILE file, const char* path);
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);

const char* Magic_GetFileName(HM_FILE file);
bool Magic_HasTextures(HM_FILE file);
int Magic_GetStaticAtlasCount(HM_FILE file);
int Magic_GetStaticAtlas(HM_FILE file, int index, MAGIC_STATIC_ATLAS* atlas);

// Emitters. An emitter keeps its effect alive after its file is closed.
HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name);
HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter);
int Magic_UnloadEmitter(HM_EMITTER emitter);

int Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode);
int Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position);
int Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position);
// Degrees, clockwise on screen, added to every emitter's own direction.
int Magic_SetEmitterDirection(HM_EMITTER emitter, const float* angle);
int Magic_GetEmitterDirection(HM_EMITTER emitter, float* angle);
int Magic_SetLoopMode(HM_EMITTER emitter, int mode);
int Magic_GetLoopMode(HM_EMITTER emitter);
int Magic_SetInterpolationMode(HM_EMITTER emitter, bool on);
bool Magic_IsInterpolationMode(HM_EMITTER emitter);
// The effect's fixed step in milliseconds.
double Magic_GetUpdateTime(HM_EMITTER emitter);

// Playback. An emitter is "in its interval" from Magic_EmitterToInterval1
// until Magic_Stop or until Magic_Update reports the end. The speed factor
// scales the steps of the effect's pre-run; `reserved` is ignored.
int Magic_EmitterToInterval1(HM_EMITTER emitter, float speedFactor, const char* reserved);
bool Magic_InInterval(HM_EMITTER emitter);
int Magic_Stop(HM_EMITTER emitter);
int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt);
bool Magic_IsInterrupt(HM_EMITTER emitter);
// Advances by `milliseconds` (negative or not finite counts as 0; at most
// 10 seconds are simulated per call). False when the effect has ended: a
// one-shot cycle or an interrupted emitter whose last particle has died.
bool Magic_Update(HM_EMITTER emitter, double milliseconds);
int Magic_GetParticleCount(HM_EMITTER emitter);

// Drawing: the first call groups the living particles into lists; each
// list is followed by exactly `count` Magic_GetNextParticleVertexes calls.
int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering);
int Magic_CreateNextRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering);
int Magic_GetNextParticleVertexes(HM_EMITTER emitter, MAGIC_PARTICLE_VERTEXES* vertexes);

} // namespace particles
