/*
 * Picks a picture decoder and loads it on the caller's stream. GetPictureFormat maps an extension
 * to a format, and Decode turns that format, or the record's raw flag, into a decoder. A decoder
 * that loads is handed out still unfilled; the caller asks it for pixels later.
 */
#include "Ostrane/Core/Render/ImageLoader.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/Render/ImageDataDDS.h"
#include "Ostrane/Core/Render/ImageDataDevil.h"
#include "Ostrane/Core/Render/ImageDataRaw.h"

namespace render {

PictureFormat GetPictureFormat(const std::wstring& extension) {
  // The length test keeps the three-character compare below inside the string. ".png" matches on
  // characters 1 to 3, while ".jpeg" offers "jpe" and ends as PictureNone.
  if (extension.size() < 4 || extension[0] != L'.') return PictureNone;
  struct Entry {
    const wchar_t* mName;
    PictureFormat mFormat;
  };
  static const Entry kFormats[] = {
      {L"bmp", PictureBmp}, {L"gif", PictureGif}, {L"jpg", PictureJpg},
      {L"png", PicturePng}, {L"tga", PictureTga}, {L"dds", PictureDds},
  };
  for (const Entry& entry : kFormats) {
    if (extension.compare(1, 3, entry.mName) == 0) return entry.mFormat;
  }
  return PictureNone;
}

std::unique_ptr<ImageData> ImageLoader::Decode(base::Stream* stream, const std::wstring* extension,
                                               const base::ImageInfo* info) {
  if (!extension || !stream) return nullptr;
  std::unique_ptr<ImageData> data;
  // The raw flag wins over the extension, which must still be non-null but may then name no known
  // format.
  if (info && info->mRawPixels) {
    data = std::make_unique<ImageDataRaw>(*info);
  } else {
    switch (GetPictureFormat(*extension)) {
      case PictureBmp:
      case PictureGif:
      case PictureJpg:
      case PicturePng:
      case PictureTga:
        data = std::make_unique<ImageDataDevil>();
        break;
      case PictureDds:
        data = std::make_unique<ImageDataDDS>();
        break;
      case PictureNone:
        return nullptr;
    }
  }
  if (data->Load(*stream, *extension) != OE_OK) return nullptr;
  return data;
}

} // namespace render
