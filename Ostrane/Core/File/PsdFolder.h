#pragma once
// The image container over an exported picture folder: "layers.xml" lists
// the images, each either a picture file of its own in the folder or a
// region of a shared atlas picture. Everything is read through the parent
// container, so a folder inside a data archive works like a loose one.
#include "Ostrane/Core/File/ArchiveHeader.h"
#include "Ostrane/Core/File/ImageContainer.h"

#include <map>
#include <vector>

namespace file {

class PsdFolder : public ImageContainer {
 public:
  // Reads "layers.xml" at once; a missing, unreadable or malformed list, or
  // one without a "Layers" element, leaves the folder empty.
  PsdFolder(const std::wstring& path, FileContainer* parent);

  std::unique_ptr<base::Stream> OpenStream(const std::wstring& fullName) override;

  using ImageContainer::GetImage;
  // With an extension list, an image that is not in an atlas must have its
  // picture file; the full path then carries the extension found.
  std::unique_ptr<ImageFileInfo> OpenImage(const std::wstring& name, const wchar_t* const* extensions = nullptr,
                                           int count = 0, int* index = nullptr) override;
  // Case-sensitive.
  const base::ImageInfo* FindImage(const std::wstring& name) const override;
  const base::ImageInfo* GetImage(size_t position) const override;
  size_t ImageCount() const override { return mLayerOrder.size(); }
  // The folder is matched lower-cased against names as stored, so only
  // names whose matched part is lower case are found.
  OEResultEnum ListImages(const std::wstring& folder, bool recursive, FileList& list, bool relative) override;
  OEResultEnum ListImageFolders(const std::wstring& folder, FileList& list, bool relative) override;
  // The name lower-cased, looked up exactly.
  bool HasImage(const std::wstring& name) override;
  // Whether the image's own picture file exists, with any picture extension.
  bool HasImageFile(const std::wstring& name) override;
  // Whether some image lies below the (lower-cased) folder.
  bool HasImageFolder(const std::wstring& folder) override;

 private:
  void ReadLayers();

  std::map<std::wstring, base::ImageInfo, Utf16Less> mImages;
  // In the order of "layers.xml"; a repeated name points at its first record.
  std::vector<const base::ImageInfo*> mLayerOrder;
};

} // namespace file
