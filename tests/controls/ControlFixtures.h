#pragma once
// A started game application (its renderer loads the pictures), an image
// source held in memory, and recording hit listeners for the control tests.
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Gui/HitTest.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace controls_test {

// The process's game application, started once on first use.
framework::GameApplication* Application();

// A picture whose pixels are opaque inside `solid` (picture coordinates)
// and transparent elsewhere.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels; // 0xAARRGGBB, rows from the top
};
Picture MakePicture(int32_t width, int32_t height, const math::RectI& solid);

// Named images with raw pixels, as a Photoshop file serves them. Each
// container has a path of its own, so textures of different tests never
// share a resource.
class MemoryImages : public file::ImageContainer {
 public:
  explicit MemoryImages(bool* deleted = nullptr);
  ~MemoryImages() override;

  // The record's rectangle is `rect`; the picture's size is its width and
  // height truncated.
  void Add(const std::wstring& name, const math::RectF& rect, const Picture& picture);
  // A solid picture filling `rect`.
  void Add(const std::wstring& name, const math::RectI& rect);

  std::unique_ptr<base::Stream> OpenStream(const std::wstring& fullPath) override;
  std::unique_ptr<file::ImageFileInfo> OpenImage(const std::wstring& name, const wchar_t* const* extensions,
                                                 int count, int* index) override;
  const base::ImageInfo* FindImage(const std::wstring& name) const override;
  const base::ImageInfo* GetImage(size_t position) const override;
  size_t ImageCount() const override { return mOrder.size(); }
  OEResultEnum ListImages(const std::wstring&, bool, file::FileList&, bool) override { return OE_OK; }
  OEResultEnum ListImageFolders(const std::wstring&, file::FileList&, bool) override { return OE_OK; }
  bool HasImage(const std::wstring& name) override { return FindImage(name) != nullptr; }
  bool HasImageFile(const std::wstring&) override { return false; }
  bool HasImageFolder(const std::wstring&) override { return false; }

 private:
  struct Entry {
    base::ImageInfo info;
    std::vector<uint8_t> bytes;
  };
  std::map<std::wstring, Entry> mEntries;
  std::vector<const base::ImageInfo*> mOrder;
  bool* mDeleted;
};

// Notes "name down x,y" for each press it receives (point in its layer's
// space) and consumes it.
class PressLog : public layer::HitTestListener {
 public:
  PressLog(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
  OEResultEnum OnMouseDown(const math::Point3& point, int32_t button) override;

 private:
  std::vector<std::string>* mLog;
  std::string mName;
};

} // namespace controls_test
