#pragma once
// Mesh libraries (".lib"): one shared vertex array, one shared index array
// and named meshes, each a range of both with the name of its texture
// picture in the "images/" folder beside the library. Animation objects
// bind to its meshes; the engine draws none of them.
#include "Ostrane/Core/Base/Math/Box3.h"
#include "Ostrane/Core/Render/VertexFormat.h"
#include "Ostrane/Core/Resource/Resource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace render {
class Image;
class Render;
} // namespace render

namespace lightwave {

// The two end values that close a library file; both read alike.
constexpr uint32_t kLibraryEndA = 2011;
constexpr uint32_t kLibraryEndB = 2012;

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  // Deletes the arrays only when it owns them; library meshes do not.
  ~Mesh();

  // The mesh record, then the box and the rebased indices over the shared
  // arrays. 1 on a short read, or when the mesh's ranges do not lie inside
  // the arrays or name vertices outside its own range.
  OEResultEnum Read(base::Stream& stream, std::vector<uint32_t>& indices, std::vector<render::SVertex2D>& vertices);

  std::string mName;
  std::wstring mTextureName;
  bool mOwnsArrays = false;
  uint32_t mIndexCount = 0;
  uint32_t* mIndices = nullptr;
  uint32_t mVertexCount = 0;
  render::SVertex2D* mVertices = nullptr;
  math::Box3 mBounds;
  render::Image* mImage = nullptr;
};

class MeshLibrary : public resource::Resource {
 public:
  MeshLibrary() = default;
  ~MeshLibrary() override;

  OEResultEnum Release() override;
  OEResultEnum SetRender(render::Render* render);

  // The whole file; the library is left empty when it fails.
  OEResultEnum Read(base::Stream& stream);
  OEResultEnum LoadTextures();
  // The first mesh of exactly that name; valid until the library unloads.
  const Mesh* FindMesh(const std::string& name) const;

  const std::vector<uint32_t>& Indices() const { return mIndices; }
  const std::vector<render::SVertex2D>& Vertices() const { return mVertices; }
  const std::vector<Mesh>& Meshes() const { return mMeshes; }
  const std::map<std::wstring, render::Image*>& Textures() const { return mTextures; }

 protected:
  OEResultEnum DoLoad() override;
  OEResultEnum DoUnLoad() override;

 private:
  void Clear();

  render::Render* mRender = nullptr;
  std::vector<uint32_t> mIndices;
  std::vector<render::SVertex2D> mVertices;
  std::vector<Mesh> mMeshes;
  std::map<std::wstring, render::Image*> mTextures;
};

} // namespace lightwave
