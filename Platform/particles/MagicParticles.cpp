/*
 * Implements a handle-based particle API over parsed particle files and live effects. An open call
 * parses a text from memory and stores the result in a file table. Folder and listing calls then
 * move through its tree, and loading by name creates an effect with its own handle in a second
 * table. Calls that take a handle look it up first, report a bad one through the return value and
 * otherwise forward to the object. Both tables and the error text are process-wide and have no
 * lock, so calls must not overlap across threads.
 */
#include "Platform/particles/MagicParticles.h"

#include "Platform/particles/ParticleEffect.h"
#include "Platform/particles/ParticleFile.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace particles {

namespace {

// Slots with a generation folded into the handle, so a stale handle never
// reaches the object that took its slot. Handle = generation << 20 | slot + 1.
template <class T>
class HandleTable {
public:
  // Takes ownership in every case: when the table is full it returns 0 and the object is destroyed
  // with the parameter. Freed slots are reused before the table grows, last freed first. The first
  // object gets handle 1; once it is removed, the next one takes slot 0 with generation 1 and gets
  // 1 << 20 | 1 = 1048577.
  int32_t Add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!mFree.empty()) {
      index = mFree.back();
      mFree.pop_back();
    } else {
      if (mSlots.size() >= kMaxSlots) return 0;
      index = static_cast<uint32_t>(mSlots.size());
      mSlots.emplace_back();
    }
    Slot& slot = mSlots[index];
    slot.object = std::move(object);
    // Adding 1 to the index keeps the low bits nonzero, so 0 is never issued and can stand for
    // failure.
    return static_cast<int32_t>((slot.generation << kSlotBits) | (index + 1));
  }

  // The returned pointer is to the heap object, not the slot, so it stays valid when mSlots
  // reallocates and ends only with Remove.
  T* Get(int32_t handle) const {
    if (handle <= 0) return nullptr;
    uint32_t h = static_cast<uint32_t>(handle);
    // If the low 20 bits are zero, the subtraction wraps to 0xFFFFFFFF and the bounds check below
    // rejects it.
    uint32_t index = (h & kSlotMask) - 1;
    if (index >= mSlots.size()) return nullptr;
    const Slot& slot = mSlots[index];
    // The object test is needed as well as the generation test: a freed slot already carries its
    // next generation, so a handle made of that number would match while the slot is empty.
    if (slot.generation != (h >> kSlotBits) || !slot.object) return nullptr;
    return slot.object.get();
  }

  bool Remove(int32_t handle) {
    if (!Get(handle)) return false;
    uint32_t index = (static_cast<uint32_t>(handle) & kSlotMask) - 1;
    Slot& slot = mSlots[index];
    slot.object.reset();
    // The generation changes on removal, not on reuse, so the old handle fails at once. The mask
    // wraps 2047 to 0, which keeps the shifted value below the sign bit.
    slot.generation = (slot.generation + 1) & kGenerationMask;
    mFree.push_back(index);
    return true;
  }

private:
  static constexpr uint32_t kSlotBits = 20;
  static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
  // 11 generation bits above 20 slot bits fill exactly the 31 value bits of an int32_t.
  static constexpr uint32_t kGenerationMask = (1u << 11) - 1; // keeps handles positive
  // The highest index is 1048573, stored as 1048574, which still fits the 20 slot bits without
  // spilling into the generation.
  static constexpr size_t kMaxSlots = kSlotMask - 1;

  struct Slot {
    std::unique_ptr<T> object;
    uint32_t generation = 0;
  };
  std::vector<Slot> mSlots;
  std::vector<uint32_t> mFree;
};

// An open file with its browsing state. The current folder and the cursor keys are plain pointers
// into data, so they are meaningful only while data is held.
struct OpenFile {
  std::shared_ptr<const ParticleFileData> data;
  const FolderDef* current = nullptr;
  // Listing cursor per folder: a recursive walk that returns with ".." goes
  // on where it left that folder, whichever record the caller passes.
  struct Cursor {
    int mode = 0;
    // Index into the folder's entries of the next one to examine; it counts entries the mode skips
    // too.
    size_t next = 0;
  };
  std::unordered_map<const FolderDef*, Cursor> cursors;
};

// Never destroyed: owners such as the engine's particle singleton unload
// their emitters during static destruction, possibly after these would go.
HandleTable<OpenFile>& Files() {
  static auto* table = new HandleTable<OpenFile>();
  return *table;
}

HandleTable<ParticleEffect>& Emitters() {
  static auto* table = new HandleTable<ParticleEffect>();
  return *table;
}

// Written only by the open functions and cleared by a successful open. Other calls that return
// MAGIC_ERROR leave the earlier text in place.
std::string& LastError() {
  static auto* text = new std::string();
  return *text;
}

// Exact, case-sensitive match; with duplicate names the first child wins.
const FolderDef* ChildFolder(const FolderDef* folder, const std::string& name) {
  for (const auto& child : folder->folders)
    if (child->name == name) return child.get();
  return nullptr;
}

// Relative to `from`; "" and a leading '/' start at the root.
const FolderDef* ResolveFolder(const ParticleFileData& data, const FolderDef* from, const std::string& path) {
  const FolderDef* folder = from;
  // The slash itself needs no removal: it yields an empty part, which the loop skips. "/a/../b"
  // visits root, a, root, b, whatever the starting folder.
  if (path.empty() || path.front() == '/') folder = &data.root;
  size_t start = 0;
  while (folder && start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    // A null parent or an unknown child ends the loop, so a path that fails anywhere gives null
    // and not the last folder reached.
    if (part == "..") folder = folder->parent;
    else if (!part.empty() && part != ".") folder = ChildFolder(folder, part);
    start = end + 1;
  }
  return folder;
}

// Advances the current folder's cursor to the next entry the mode accepts. The record is output
// only; nothing is read back from it. The returned name belongs to the parsed file, so callers
// must not free it or keep it past the file.
const char* FindFrom(OpenFile& file, MAGIC_FIND_DATA* data) {
  // Creates a cursor with mode 0 for a folder whose listing was never started; that mode accepts
  // nothing, so the result is null.
  OpenFile::Cursor& cursor = file.cursors[file.current];
  const FolderDef& folder = *file.current;
  while (cursor.next < folder.entries.size()) {
    // The cursor moves before the kind is tested, so skipped entries are consumed. With entries
    // folder, effect, folder and mode MAGIC_EMITTER, the first call returns the effect with next =
    // 2 and the second returns null with next = 3.
    const FolderDef::Entry& entry = folder.entries[cursor.next++];
    if (entry.isFolder && (cursor.mode & MAGIC_FOLDER)) {
      data->emitter = 0;
      data->next = static_cast<int32_t>(cursor.next);
      // An entry's index counts within its own kind, into folders or effects, while entries holds
      // the combined order.
      return folder.folders[entry.index]->name.c_str();
    }
    if (!entry.isFolder && (cursor.mode & MAGIC_EMITTER)) {
      data->emitter = 1;
      data->next = static_cast<int32_t>(cursor.next);
      return folder.effects[entry.index]->name.c_str();
    }
  }
  data->next = static_cast<int32_t>(cursor.next);
  return nullptr;
}

} // namespace

HM_FILE Magic_OpenFileInMemory(const char* buffer, size_t size) {
  std::string error;
  std::unique_ptr<ParticleFileData> data = ParseParticleFile(buffer, size, error);
  if (!data) {
    LastError() = error;
    return MAGIC_ERROR;
  }
  auto file = std::make_unique<OpenFile>();
  file->data = std::move(data);
  // Must be set before the file is used, since listing dereferences it unchecked. Moving the
  // pointer above did not move the tree, so the root's address is stable.
  file->current = &file->data->root;
  HM_FILE handle = Files().Add(std::move(file));
  if (handle <= 0) {
    LastError() = "too many open particle files";
    return MAGIC_ERROR;
  }
  LastError().clear();
  return handle;
}

HM_FILE Magic_OpenFileInMemory(const char* buffer) {
  // Checked here because strnlen below would read through a null pointer.
  if (!buffer) {
    LastError() = "empty particle file";
    return MAGIC_ERROR;
  }
  // The terminator is the caller's promise; the scan stops at the size
  // limit so a long text is refused instead of parsed.
  size_t size = strnlen(buffer, limits::kMaxFileBytes + 1);
  return Magic_OpenFileInMemory(buffer, size);
}

// Frees the listing state with the file but does not touch the emitter table; emitters are
// unloaded through their own handles.
int Magic_CloseFile(HM_FILE file) { return Files().Remove(file) ? MAGIC_SUCCESS : MAGIC_ERROR; }

const char* Magic_GetLastError() { return LastError().c_str(); }

// Relative paths start at the current folder, which stays unchanged on failure. Cursors are not
// reset, so Magic_FindNext resumes the new folder where its listing stopped.
int Magic_SetCurrentFolder(HM_FILE handle, const char* path) {
  OpenFile* file = Files().Get(handle);
  if (!file || !path) return MAGIC_ERROR;
  const FolderDef* folder = ResolveFolder(*file->data, file->current, path);
  if (!folder) return MAGIC_ERROR;
  file->current = folder;
  return MAGIC_SUCCESS;
}

const char* Magic_FindFirst(HM_FILE handle, MAGIC_FIND_DATA* data, int mode) {
  OpenFile* file = Files().Get(handle);
  if (!file || !data) return nullptr;
  OpenFile::Cursor& cursor = file->cursors[file->current];
  // The mode is kept in the cursor for later Magic_FindNext calls; changing data->mode between
  // calls has no effect. Only the current folder restarts.
  cursor.mode = mode;
  cursor.next = 0;
  data->mode = mode;
  return FindFrom(*file, data);
}

const char* Magic_FindNext(HM_FILE handle, MAGIC_FIND_DATA* data) {
  OpenFile* file = Files().Get(handle);
  if (!file || !data) return nullptr;
  return FindFrom(*file, data);
}

const char* Magic_GetFileName(HM_FILE handle) {
  OpenFile* file = Files().Get(handle);
  if (!file || file->data->name.empty()) return nullptr;
  return file->data->name.c_str();
}

bool Magic_HasTextures(HM_FILE handle) {
  OpenFile* file = Files().Get(handle);
  return file && !file->data->atlases.empty();
}

int Magic_GetStaticAtlasCount(HM_FILE handle) {
  OpenFile* file = Files().Get(handle);
  return file ? static_cast<int>(file->data->atlases.size()) : 0;
}

int Magic_GetStaticAtlas(HM_FILE handle, int index, MAGIC_STATIC_ATLAS* atlas) {
  OpenFile* file = Files().Get(handle);
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (!file || !atlas || index < 0 || static_cast<size_t>(index) >= file->data->atlases.size()) return MAGIC_ERROR;
  const AtlasDef& def = file->data->atlases[static_cast<size_t>(index)];
  // Points into the parsed file, so it must not be used after the file is closed.
  atlas->file = def.file.c_str();
  atlas->columns = def.columns;
  atlas->rows = def.rows;
  return MAGIC_SUCCESS;
}

HM_EMITTER Magic_LoadEmitter(HM_FILE handle, const char* name) {
  OpenFile* file = Files().Get(handle);
  if (!file || !name) return 0;
  std::string path = name;
  const FolderDef* folder = file->current;
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    // "a/b/c" looks up folder "a/b" and then effect "c". For "/c" the folder part is empty, which
    // resolves to the root; without a slash the current folder is searched.
    folder = ResolveFolder(*file->data, folder, path.substr(0, slash));
    path.erase(0, slash + 1);
    if (!folder) return 0;
  }
  for (const auto& effect : folder->effects)
    if (effect->name == path) return Emitters().Add(std::make_unique<ParticleEffect>(effect, effect->seed));
  return 0;
}

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e ? Emitters().Add(e->Duplicate()) : 0;
}

int Magic_UnloadEmitter(HM_EMITTER emitter) { return Emitters().Remove(emitter) ? MAGIC_SUCCESS : MAGIC_ERROR; }

int Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e) return MAGIC_ERROR;
  // Any value other than MAGIC_POSITION_ALL is taken as emission mode and still reports success.
  e->SetPositionMode(mode == MAGIC_POSITION_ALL ? MAGIC_POSITION_ALL : MAGIC_POSITION_EMISSION);
  return MAGIC_SUCCESS;
}

int Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e || !position) return MAGIC_ERROR;
  e->SetPosition(position->x, position->y);
  return MAGIC_SUCCESS;
}

int Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e || !position) return MAGIC_ERROR;
  position->x = e->X();
  position->y = e->Y();
  return MAGIC_SUCCESS;
}

int Magic_SetEmitterDirection(HM_EMITTER emitter, const float* angle) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e || !angle) return MAGIC_ERROR;
  e->SetDirection(*angle);
  return MAGIC_SUCCESS;
}

int Magic_GetEmitterDirection(HM_EMITTER emitter, float* angle) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e || !angle) return MAGIC_ERROR;
  *angle = e->Direction();
  return MAGIC_SUCCESS;
}

int Magic_SetLoopMode(HM_EMITTER emitter, int mode) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e) return MAGIC_ERROR;
  // Unknown modes fall back to MAGIC_NOLOOP instead of failing.
  e->SetLoopMode(mode == MAGIC_LOOP || mode == MAGIC_FILE_LOOP ? mode : MAGIC_NOLOOP);
  return MAGIC_SUCCESS;
}

int Magic_GetLoopMode(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e ? e->LoopMode() : MAGIC_ERROR;
}

int Magic_SetInterpolationMode(HM_EMITTER emitter, bool on) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e) return MAGIC_ERROR;
  e->SetInterpolation(on);
  return MAGIC_SUCCESS;
}

bool Magic_IsInterpolationMode(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e && e->Interpolation();
}

double Magic_GetUpdateTime(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e ? e->Def().stepMs : 0.0;
}

// The unnamed last argument is accepted but ignored.
int Magic_EmitterToInterval1(HM_EMITTER emitter, float speedFactor, const char*) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e) return MAGIC_ERROR;
  e->ToInterval1(speedFactor);
  return MAGIC_SUCCESS;
}

bool Magic_InInterval(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e && e->InInterval();
}

int Magic_Stop(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e) return MAGIC_ERROR;
  e->Stop();
  return MAGIC_SUCCESS;
}

int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!e) return MAGIC_ERROR;
  e->SetInterrupt(interrupt);
  return MAGIC_SUCCESS;
}

bool Magic_IsInterrupt(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e && e->Interrupt();
}

// False means either a bad handle or that the effect's own update returned false; the two cannot
// be told apart here.
bool Magic_Update(HM_EMITTER emitter, double milliseconds) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e && e->Update(milliseconds);
}

int Magic_GetParticleCount(HM_EMITTER emitter) {
  ParticleEffect* e = Emitters().Get(emitter);
  return e ? e->ParticleCount() : 0;
}

// The record is cleared before the handle is checked, so after a bad handle it holds no stale
// data. Success says only that the arguments were valid; whether there is anything to draw has to
// be read from the record.
int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!rendering) return MAGIC_ERROR;
  *rendering = MAGIC_RENDERING{};
  if (!e) return MAGIC_ERROR;
  e->FirstList(*rendering);
  return MAGIC_SUCCESS;
}

int Magic_CreateNextRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!rendering) return MAGIC_ERROR;
  *rendering = MAGIC_RENDERING{};
  if (!e) return MAGIC_ERROR;
  e->NextList(*rendering);
  return MAGIC_SUCCESS;
}

// MAGIC_ERROR covers both a bad handle and an effect with no vertexes to hand out, and the record
// is zeroed in both cases. On success it is not cleared first, unlike the rendering records above.
int Magic_GetNextParticleVertexes(HM_EMITTER emitter, MAGIC_PARTICLE_VERTEXES* vertexes) {
  ParticleEffect* e = Emitters().Get(emitter);
  if (!vertexes) return MAGIC_ERROR;
  if (!e || !e->NextVertexes(*vertexes)) {
    *vertexes = MAGIC_PARTICLE_VERTEXES{};
    return MAGIC_ERROR;
  }
  return MAGIC_SUCCESS;
}

} // namespace particles
