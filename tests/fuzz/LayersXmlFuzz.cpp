// Fuzz entry: the "layers.xml" list of an exported picture folder. Whatever
// the list holds, the folder must answer every lookup and listing from its
// records, atlas regions included.
#include "FuzzScratch.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/PsdFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const wchar_t* const kPictureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

// A picture file of one image, so OpenImage has a file to find.
void WritePictureFiles() {
  static bool written = false;
  if (written) return;
  written = true;
  const uint8_t tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8, 1, 2, 3, 4};
  fuzz::WriteScratchFile("pics/bg.tga", tga, sizeof(tga));
  fuzz::WriteScratchFile("pics/atlas.png", tga, sizeof(tga));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WritePictureFiles();
  fuzz::WriteScratchFile("pics/layers.xml", data, size);
  file::PsdFolder folder(L"pics", file::FileManager::Instance());

  for (size_t i = 0; i <= folder.ImageCount(); ++i) {
    const base::ImageInfo* image = folder.GetImage(i);
    if (!image) {
      if (i < folder.ImageCount()) __builtin_trap();
      continue;
    }
    if (folder.FindImage(image->mName) == nullptr) __builtin_trap();
    folder.HasImage(image->mName);
    folder.HasImageFile(image->mName);
    int index = -1;
    if (std::unique_ptr<file::ImageFileInfo> info = folder.OpenImage(image->mName, kPictureExtensions, 6, &index)) {
      if (index >= 6) __builtin_trap();
      info->OpenStream();
    }
    folder.OpenImage(image->mName);
  }
  file::FileList images, groups;
  folder.ListImages(L"", true, images, true);
  folder.ListImages(L"a", false, images, false);
  folder.ListImageFolders(L"", groups, true);
  for (const std::wstring& group : groups) {
    folder.HasImageFolder(group);
    folder.ListImages(group, true, images, false);
  }
  return 0;
}
