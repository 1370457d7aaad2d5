#pragma once
// Sources of named images: the layers of a Photoshop file or the pictures of
// an exported picture folder. An image's name is its group path and its own
// name joined with "/". A container is complete once built and never
// changes; records it hands out live as long as it does, while streams and
// file information are the caller's.
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/FileContainer.h"

#include <cstddef>
#include <memory>
#include <string>

namespace file {

// What opening an image returns: where its data is, and a copy of its record.
class ImageFileInfo : public FileInfo, public base::ImageInfo {
 public:
  ImageFileInfo(std::wstring name, std::wstring fullPath, Container* container, bool inArchive,
                const base::ImageInfo& record)
      : FileInfo(std::move(name), std::move(fullPath), container, inArchive), base::ImageInfo(record) {}
};

class ImageContainer : public Container {
 public:
  // `path` is the source inside `parent` (a Photoshop file's own path,
  // extension included).
  ImageContainer(std::wstring path, FileContainer* parent) : mPath(std::move(path)), mParent(parent) {}
  ImageContainer(const ImageContainer&) = delete;
  ImageContainer& operator=(const ImageContainer&) = delete;
  ~ImageContainer() override = default;

  std::unique_ptr<FileInfo> Open(const std::wstring& name, const wchar_t* const* extensions = nullptr, int count = 0,
                                 int* index = nullptr) override;
  std::wstring RootPath() override;

  // Null for a name the container does not hold.
  virtual std::unique_ptr<ImageFileInfo> OpenImage(const std::wstring& name, const wchar_t* const* extensions = nullptr,
                                                   int count = 0, int* index = nullptr) = 0;
  // Exact lookup; null when absent.
  virtual const base::ImageInfo* FindImage(const std::wstring& name) const = 0;
  // The record at that position of the layer order; null past its end.
  virtual const base::ImageInfo* GetImage(size_t position) const = 0;
  virtual size_t ImageCount() const = 0;
  // Appends the names of the images in `folder` (a group path).
  virtual OEResultEnum ListImages(const std::wstring& folder, bool recursive, FileList& list, bool relative) = 0;
  // Appends the names of the groups directly in `folder`.
  virtual OEResultEnum ListImageFolders(const std::wstring& folder, FileList& list, bool relative) = 0;
  virtual bool HasImage(const std::wstring& name) = 0;
  virtual bool HasImageFile(const std::wstring& name) = 0;
  virtual bool HasImageFolder(const std::wstring& folder) = 0;

  // The game's spellings of FindImage and ListImageFolders.
  const base::ImageInfo* GetImage(const std::wstring& name) const { return FindImage(name); }
  OEResultEnum ListGroups(const std::wstring& folder, FileList& list, bool relative) {
    return ListImageFolders(folder, list, relative);
  }

  // The factor every record's rectangle is multiplied by when a container
  // is built: the application's picture scale, which the application hands
  // over here (the file layer does not reach up to the application).
  static float PictureScale() { return sPictureScale; }
  static void SetPictureScale(float scale) { sPictureScale = scale; }

  const std::wstring& Path() const { return mPath; }
  FileContainer* Parent() const { return mParent; }

 protected:
  std::wstring mPath;
  FileContainer* mParent;

 private:
  static float sPictureScale;
};

// ASCII letters only; every other unit stays as it is.
std::wstring LowerAscii(std::wstring text);

} // namespace file
