#pragma once
// The decoder choice: raw layer pixels by the image record's flag, other
// pictures by their extension.
#include "Ostrane/Core/Base/Singletone.h"

#include <memory>
#include <string>

namespace base {
class ImageInfo;
class Stream;
} // namespace base

namespace render {

class ImageData;

enum PictureFormat : int {
  PictureNone = 0,
  PictureBmp,
  PictureGif,
  PictureJpg,
  PicturePng,
  PictureTga,
  PictureDds,
};

// A "." and the three lower-case characters after it decide; anything
// after the fourth character is not looked at, and shorter extensions
// decide nothing.
PictureFormat GetPictureFormat(const std::wstring& extension);

class ImageLoader : public base::Singletone<ImageLoader> {
 public:
  // A loaded decoder, or null: no extension, an unknown one, or a picture
  // its decoder refuses. The stream stays the caller's and must stay open
  // until the fill; `info` may be null and is copied when it is used.
  std::unique_ptr<ImageData> Decode(base::Stream* stream, const std::wstring* extension,
                                    const base::ImageInfo* info);
};

} // namespace render
