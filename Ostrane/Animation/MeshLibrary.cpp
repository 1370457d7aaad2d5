/*
 * Reads a mesh library of shared indices, shared vertices and mesh records, then loads one picture
 * for each distinct texture name. Read fills both arrays before the records, because Mesh::Read
 * checks its ranges against them, rebases its indices in place and keeps pointers into them. The
 * arrays must therefore not be resized while meshes exist. LoadTextures follows Read and needs the
 * render given to SetRender. The library deletes the images, and the meshes only borrow them.
 */
#include "Ostrane/Animation/MeshLibrary.h"

#include "Ostrane/Animation/BinaryRead.h"
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

namespace lightwave {

namespace {

// Three position floats and two texture coordinates; the other vertex members are filled with
// constants.
constexpr uint32_t kVertexRecordSize = 20;
// Two empty strings and four counts.
constexpr uint32_t kMinMeshRecordSize = 24;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

} // namespace

Mesh::Mesh() = default;

Mesh::Mesh(const Mesh& other) = default;

Mesh& Mesh::operator=(const Mesh& other) = default;

Mesh::~Mesh() {
  // A mesh set up by Mesh::Read points into the library's vectors, which free that memory
  // themselves.
  if (!mOwnsArrays) return;
  delete[] mIndices;
  delete[] mVertices;
}

OEResultEnum Mesh::Read(base::Stream& stream, std::vector<uint32_t>& indices,
                        std::vector<render::SVertex2D>& vertices) {
  std::string texture;
  uint32_t firstVertex = 0;
  uint32_t firstIndex = 0;
  OE_RETURN_IF_FAILED(base::ReadString(stream, mName));
  OE_RETURN_IF_FAILED(base::ReadString(stream, texture));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, firstVertex));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, mVertexCount));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, firstIndex));
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, mIndexCount));
  mTextureName = base::ToWide(texture, base::Bytes);

  // In 64 bits, so a damaged start and count cannot wrap into range.
  if (static_cast<uint64_t>(firstVertex) + mVertexCount > vertices.size()) return OE_FAIL;
  if (static_cast<uint64_t>(firstIndex) + mIndexCount > indices.size()) return OE_FAIL;

  // Index values count the shared vertex array from 0; each is stored
  // relative to the mesh's first vertex, so it must name a vertex of the
  // mesh's own range (which also keeps the rebased value from wrapping).
  for (uint32_t i = 0; i < mIndexCount; ++i) {
    const uint32_t value = indices[firstIndex + i];
    // With first vertex 100 and a count of 4, only 100 to 103 pass, to be stored as 0 to 3. The
    // first test keeps the unsigned subtraction from wrapping. All values are checked before any
    // is changed, so a refused mesh leaves the shared indices as they were.
    if (value < firstVertex || value - firstVertex >= mVertexCount) return OE_FAIL;
  }
  for (uint32_t i = 0; i < mIndexCount; ++i) {
    uint32_t& value = indices[firstIndex + i];
    const render::SVertex2D& vertex = vertices[value];
    // The box covers only vertices that an index names. The vertex is looked up before the
    // subtraction, while the value still counts from the start of the shared array.
    mBounds.Extend(math::Point3(vertex.x, vertex.y, vertex.z));
    value -= firstVertex;
  }
  // An empty range gets a null pointer, which MeshLibrary::Read relies on when it works out where
  // the mesh starts.
  mIndices = mIndexCount ? indices.data() + firstIndex : nullptr;
  mVertices = mVertexCount ? vertices.data() + firstVertex : nullptr;
  mOwnsArrays = false;
  return OE_OK;
}

MeshLibrary::~MeshLibrary() { Clear(); }

OEResultEnum MeshLibrary::Release() { return resource::ResourceManager::Instance()->Release<MeshLibrary>(this); }

OEResultEnum MeshLibrary::SetRender(render::Render* render) {
  mRender = render;
  return OE_OK;
}

OEResultEnum MeshLibrary::Read(base::Stream& stream) {
  Clear();
  uint32_t indexCount = 0;
  OE_RETURN_IF_FAILED(base::ReadUInt32(stream, indexCount));
  if (!animation::CanHold(stream, indexCount, 4)) return OE_FAIL;
  std::vector<uint8_t> bytes(static_cast<size_t>(indexCount) * 4);
  if (!bytes.empty() && stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
    return OE_FAIL;
  }
  // Up to here the library was still empty and could return at once. Now it holds data, so later
  // failures are carried in result to the Clear at the end.
  mIndices.resize(indexCount);
  for (uint32_t i = 0; i < indexCount; ++i) mIndices[i] = animation::LoadLE32(&bytes[i * 4]);

  uint32_t vertexCount = 0;
  OEResultEnum result = base::ReadUInt32(stream, vertexCount);
  if (result == OE_OK && !animation::CanHold(stream, vertexCount, kVertexRecordSize)) result = OE_FAIL;
  if (result == OE_OK) {
    bytes.assign(static_cast<size_t>(vertexCount) * kVertexRecordSize, 0);
    if (!bytes.empty() && stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
      result = OE_FAIL;
    }
  }
  if (result == OE_OK) {
    mVertices.resize(vertexCount);
    const uint8_t* at = bytes.data();
    for (render::SVertex2D& vertex : mVertices) {
      vertex.x = animation::LoadLEFloat(at);
      vertex.y = animation::LoadLEFloat(at + 4);
      vertex.z = animation::LoadLEFloat(at + 8);
      vertex.w = 1.0f;
      vertex.diffuse = kOpaqueWhite;
      vertex.specular = kOpaqueWhite;
      vertex.u = animation::LoadLEFloat(at + 12);
      // Files count v from the bottom of the picture.
      vertex.v = 1.0f - animation::LoadLEFloat(at + 16);
      at += kVertexRecordSize;
    }
    // The raw bytes are no longer needed once decoded, so they are given up before the meshes are
    // read.
    bytes.clear();
    bytes.shrink_to_fit();
  }

  uint32_t meshCount = 0;
  if (result == OE_OK) result = base::ReadUInt32(stream, meshCount);
  if (result == OE_OK && !animation::CanHold(stream, meshCount, kMinMeshRecordSize)) result = OE_FAIL;
  if (result == OE_OK) {
    mMeshes.resize(meshCount);
    // An index claimed by two meshes would be rebased twice.
    std::vector<bool> claimed(mIndices.size(), false);
    for (Mesh& mesh : mMeshes) {
      result = mesh.Read(stream, mIndices, mVertices);
      if (result != OE_OK) break;
      const size_t start = mesh.mIndices ? static_cast<size_t>(mesh.mIndices - mIndices.data()) : 0;
      // A null start comes with a count of 0, so the loop does not run. After a mesh holding
      // indices 0 to 5, one that claims 3 to 8 cannot pass. Its indices are already rebased by
      // now, so the whole library is dropped rather than the one mesh.
      for (size_t i = start; i < start + mesh.mIndexCount; ++i) {
        if (claimed[i]) result = OE_FAIL;
        claimed[i] = true;
      }
      if (result != OE_OK) break;
      // Meshes with the same texture name share one entry, which stays null until LoadTextures
      // fills it.
      mTextures.emplace(mesh.mTextureName, nullptr);
    }
  }

  uint32_t end = 0;
  if (result == OE_OK) result = base::ReadUInt32(stream, end);
  // A wrong end value means the records did not add up to the file's layout, so everything read so
  // far is refused. Bytes after it are not looked at.
  if (result == OE_OK && end != kLibraryEndA && end != kLibraryEndB) result = OE_FAIL;
  if (result != OE_OK) Clear();
  return result;
}

OEResultEnum MeshLibrary::LoadTextures() {
  if (!mRender) return OE_FAIL;
  const std::wstring folder = file::GetFolderWithoutDrive(Name()) + L"images/";
  for (auto& [name, image] : mTextures) {
    // Pictures already present are kept, so calling this again loads only the missing ones.
    if (image) continue;
    image = mRender->LoadImage(folder + file::ToForwardSlashes(name));
    if (!image) return OE_FAIL;
  }
  // Meshes get their pictures only after every load has succeeded.
  for (Mesh& mesh : mMeshes) {
    auto found = mTextures.find(mesh.mTextureName);
    if (found == mTextures.end() || !found->second) return OE_FAIL;
    mesh.mImage = found->second;
  }
  return OE_OK;
}

const Mesh* MeshLibrary::FindMesh(const std::string& name) const {
  // Names are compared exactly, case included, and the first of several equal names wins.
  for (const Mesh& mesh : mMeshes) {
    if (mesh.mName == name) return &mesh;
  }
  return nullptr;
}

OEResultEnum MeshLibrary::DoLoad() {
  std::unique_ptr<file::FileInfo> info = file::FileManager::Instance()->Open(Name());
  std::unique_ptr<base::Stream> stream = info ? info->OpenStream() : nullptr;
  if (!stream) {
    OE_LOG_BLOCK(L"Mesh library '%s' not found\n", Name());
    return OE_FAIL;
  }
  if (const OEResultEnum result = Read(*stream)) {
    OE_LOG_BLOCK(L"Mesh library '%s' is damaged\n", Name());
    return result;
  }
  if (const OEResultEnum result = LoadTextures()) {
    OE_LOG_BLOCK(L"Mesh library '%s': a texture cannot be loaded\n", Name());
    // Read empties the library itself when it fails, but LoadTextures does not. This also deletes
    // the pictures loaded before the one that failed.
    Clear();
    return result;
  }
  return OE_OK;
}

OEResultEnum MeshLibrary::DoUnLoad() {
  Clear();
  return OE_OK;
}

void MeshLibrary::Clear() {
  // Meshes go before the arrays and images they point to. Clearing a vector keeps its capacity,
  // hence the requests to shrink.
  mMeshes.clear();
  mIndices.clear();
  mIndices.shrink_to_fit();
  mVertices.clear();
  mVertices.shrink_to_fit();
  // The map holds plain pointers, so the images are deleted by hand. Entries that were never
  // loaded are null, and deleting those does nothing.
  for (auto& entry : mTextures) delete entry.second;
  mTextures.clear();
}

} // namespace lightwave
