#pragma once
// The image container over one Photoshop document: every layer that is not
// a group marker becomes an image whose stream is its raw 32-bit pixels.
#include "Ostrane/Core/File/ArchiveHeader.h"
#include "Ostrane/Core/File/ImageContainer.h"

#include <map>
#include <vector>

struct PsdDocument;
struct PsdLayerRecord;

namespace file {

// One layer's record. Names holding "|box" mark an area and names holding
// "|center" a point (the layer's centre, size 0); neither is a picture.
class PsdFileLayer : public base::ImageInfo {
 public:
  PsdFileLayer(const PsdLayerRecord* layer, const std::wstring& key, uint32_t index, float scale);

  const PsdLayerRecord* Layer() const { return mLayer; }

 private:
  const PsdLayerRecord* mLayer;
};

class PsdFile : public ImageContainer {
 public:
  // Decodes the whole document at once, read through `parent`'s stream of
  // `path`. A document that cannot be read leaves the container empty.
  PsdFile(const std::wstring& path, FileContainer* parent);
  ~PsdFile() override;

  std::unique_ptr<base::Stream> OpenStream(const std::wstring& key) override;

  using ImageContainer::GetImage;
  // Reports the empty extension's position, the last one when the list
  // holds several; the pixels need no file name.
  std::unique_ptr<ImageFileInfo> OpenImage(const std::wstring& key, const wchar_t* const* extensions = nullptr,
                                           int count = 0, int* index = nullptr) override;
  const base::ImageInfo* FindImage(const std::wstring& key) const override;
  const base::ImageInfo* GetImage(size_t position) const override;
  // Distinct keys; the layer order may list a repeated key more than once.
  size_t ImageCount() const override { return mImages.size(); }
  // A Photoshop file lists nothing and answers false to every test.
  OEResultEnum ListImages(const std::wstring&, bool, FileList&, bool) override { return OE_OK; }
  OEResultEnum ListImageFolders(const std::wstring&, FileList&, bool) override { return OE_OK; }
  bool HasImage(const std::wstring&) override { return false; }
  bool HasImageFile(const std::wstring&) override { return false; }
  bool HasImageFolder(const std::wstring&) override { return false; }

  const PsdDocument* Document() const { return mDocument; }
  size_t LayerOrderSize() const { return mLayerOrder.size(); }

 private:
  PsdDocument* mDocument = nullptr;
  std::map<std::wstring, PsdFileLayer, Utf16Less> mImages;
  // From the top-most layer down; a repeated key points at its first record.
  std::vector<const PsdFileLayer*> mLayerOrder;
};

} // namespace file
