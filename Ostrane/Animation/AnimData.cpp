/*
 * Turns an animation stream into a list of owned objects, then ties those that name a mesh to a
 * mesh library beside the file. DoLoad runs the two stages in order: Read fills mObjects, then
 * BindMeshes fills mLibraries and stores raw mesh pointers in the objects. A failure in either
 * stage ends in Clear, so a failed load leaves no objects behind. SetRender has to come before
 * loading, because BindMeshes passes the render on to a library that it loads itself.
 */
#include "Ostrane/Animation/AnimData.h"

#include "Ostrane/Animation/BinaryRead.h"
#include "Ostrane/Animation/MeshLibrary.h"
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

namespace animation {

namespace {

// Three empty strings, four values and ten empty envelopes: the least an
// object can take, so a damaged object count is refused before any reading.
constexpr uint32_t kMinObjectSize = 3 * 4 + 4 * 4 + kMotionChannelCount * 12;

} // namespace

OEResultEnum AnimObject::Read(base::Stream& stream) {
  OE_RETURN_IF_FAILED(base::ReadString(stream, mName));
  OE_RETURN_IF_FAILED(base::ReadString(stream, mLibrary));
  OE_RETURN_IF_FAILED(base::ReadString(stream, mMesh));
  uint32_t parent = 0;
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t colour = 0;
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, parent));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, first));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, second));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, colour));
  mHasParent = parent != 0;
  // The file counts parents from 1 and keeps 0 for none, so a stored 3 becomes index 2. Test
  // mHasParent first, since index 0 is also what an object without a parent holds.
  mParentIndex = mHasParent ? parent - 1 : 0;
  mFirstFlag = first == 1;
  mSecondFlag = second == 1;
  // Only exactly 1 counts as set. This flag also decides the layout: the colour envelopes are in
  // the stream only when it is 1.
  mHasColour = colour == 1;
  if (mHasColour) {
    for (auto& envelope : mColour) {
      envelope = std::make_unique<Envelope>();
      OE_RETURN_IF_FAILED(envelope->Read(stream));
    }
  }
  for (Envelope& envelope : mMotion) OE_RETURN_IF_FAILED(envelope.Read(stream));
  return OE_OK;
}

bool AnimObject::HasMesh() const { return mLibrary != "null" && mLibrary != "screen_res" && mMesh != "null"; }

AnimData::AnimData() = default;

AnimData::~AnimData() { Clear(); }

OEResultEnum AnimData::Release() { return resource::ResourceManager::Instance()->Release<AnimData>(this); }

OEResultEnum AnimData::SetRender(render::Render* render) {
  mRender = render;
  return OE_OK;
}

OEResultEnum AnimData::Read(base::Stream& stream) {
  Clear();
  uint32_t count = 0;
  OEResultEnum result = base::ReadString(stream, mSceneName);
  if (result == OE_OK) result = ReadFloat(stream, mStartTime);
  if (result == OE_OK) result = ReadFloat(stream, mEndTime);
  if (result == OE_OK) result = base::ReadUInt32(stream, count);
  // The smallest object takes 12 + 16 + 120 = 148 bytes, so a count of 10 needs at least 1480
  // bytes left.
  if (result == OE_OK && !CanHold(stream, count, kMinObjectSize)) result = OE_FAIL;
  if (result == OE_OK) {
    mObjects.reserve(count);
    for (uint32_t i = 0; i < count && result == OE_OK; ++i) {
      mObjects.push_back(std::make_unique<AnimObject>(this));
      result = mObjects.back()->Read(stream);
    }
  }
  if (result != OE_OK) Clear();
  return result;
}

OEResultEnum AnimData::BindMeshes() {
  const std::wstring folder = file::GetFolderWithoutDrive(Name());
  for (const std::unique_ptr<AnimObject>& object : mObjects) {
    if (!object->HasMesh()) continue;
    // The lookup adds an empty handle on first use, so objects naming the same library share one
    // load.
    resource::ResourceHandle<lightwave::MeshLibrary>& library = mLibraries[object->mLibrary];
    if (!library) {
      const std::wstring path = folder + base::ToWide(object->mLibrary, base::Bytes) + L".lib";
      library = resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(path);
      if (!library) return OE_FAIL;
      // A library that is already loaded is used as it stands and keeps the render it has.
      if (!library->IsLoaded()) {
        library->SetRender(mRender);
        OE_RETURN_IF_FAILED(library->Load());
      }
    }
    // This points into the library's own mesh list, which is why the handle stays in mLibraries as
    // long as the objects do.
    object->mBoundMesh = library->FindMesh(object->mMesh);
    if (!object->mBoundMesh) {
      OE_LOG_BLOCK(L"Animation '%s': no mesh '%s' in its library\n", Name(), base::ToWide(object->mMesh, base::Bytes));
      return OE_FAIL;
    }
  }
  return OE_OK;
}

OEResultEnum AnimData::DoLoad() {
  std::unique_ptr<file::FileInfo> info = file::FileManager::Instance()->Open(Name());
  std::unique_ptr<base::Stream> stream = info ? info->OpenStream() : nullptr;
  if (!stream) {
    OE_LOG_BLOCK(L"Animation '%s' not found\n", Name());
    return OE_FAIL;
  }
  if (const OEResultEnum result = Read(*stream)) {
    OE_LOG_BLOCK(L"Animation '%s' is damaged\n", Name());
    return result;
  }
  stream.reset();
  if (const OEResultEnum result = BindMeshes()) {
    Clear();
    return result;
  }
  return OE_OK;
}

OEResultEnum AnimData::DoUnLoad() {
  Clear();
  return OE_OK;
}

void AnimData::Clear() {
  // Objects go first, because their mesh pointers lead into the libraries released next. The scene
  // name and times keep their last values.
  mObjects.clear();
  mLibraries.clear();
}

} // namespace animation
