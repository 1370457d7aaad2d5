#include "Ostrane/Core/Render/ImageDataDevil.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/ImageLoader.h"
#include "Ostrane/Core/Render/PictureCheck.h"

#include <IL/il.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace render {
namespace {

constexpr uint32_t kDevilHitAlpha = 50;

std::mutex& DevilLock() {
  static std::mutex lock;
  return lock;
}

// DevIL's readers trust damaged data in ways the layout checks may not all
// foresee (its GIF reader, for one, follows LZW table entries it never
// set); in zeroed memory whatever they produce still depends on the file
// alone, not on what the allocator handed out.
void* ILAPIENTRY ZeroedAlloc(const ILsizei size) { return std::calloc(size ? size : 1, 1); }
void ILAPIENTRY PlainFree(const void* pointer) { std::free(const_cast<void*>(pointer)); }

// Caller holds the lock. DevIL is never shut down: its state outlives
// every decoder, and images are deleted one by one instead.
void EnsureDevilReady() {
  static bool initialised = false;
  if (!initialised) {
    ilSetMemory(ZeroedAlloc, PlainFree);
    ilInit();
    initialised = true;
  }
}

// Errors left on DevIL's stack by an earlier failure must not be charged
// to the next call. The stack is short, so this ends.
void ClearDevilErrors() {
  for (int i = 0; i < 64 && ilGetError() != IL_NO_ERROR; ++i) {
  }
}

bool DevilFailed() { return ilGetError() != IL_NO_ERROR; }

// DevIL's palette conversion looks every index up without a bound, and its
// readers keep whatever index a file stores (or leave data unwritten), so a
// colour-indexed image is converted only when each index is inside its
// palette. Caller holds the lock with the image bound.
bool IndicesInPalette() {
  if (ilGetInteger(IL_IMAGE_FORMAT) != IL_COLOUR_INDEX) return true;
  const ILint colours = ilGetInteger(IL_PALETTE_NUM_COLS);
  const ILint count = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
  const ILubyte* indices = ilGetData();
  if (ilGetInteger(IL_IMAGE_BPP) != 1 || ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE || colours <= 0 || count < 0 ||
      !indices) {
    return false;
  }
  for (ILint i = 0; i < count; ++i) {
    if (indices[i] >= colours) return false;
  }
  return true;
}

ILenum DevilType(PictureFormat format) {
  switch (format) {
    case PictureBmp: return IL_BMP;
    case PictureGif: return IL_GIF;
    case PictureJpg: return IL_JPG;
    case PicturePng: return IL_PNG;
    case PictureTga: return IL_TGA;
    default: return IL_TYPE_UNKNOWN;
  }
}

} // namespace

ImageDataDevil::~ImageDataDevil() {
  std::lock_guard<std::mutex> guard(DevilLock());
  DeleteImage();
}

void ImageDataDevil::DeleteImage() {
  if (!mHasImage) return;
  ILuint name = mImageName;
  ilDeleteImages(1, &name);
  mHasImage = false;
  mPixels = nullptr;
}

OEResultEnum ImageDataDevil::Load(base::Stream& stream, const std::wstring& extension) {
  const PictureFormat format = GetPictureFormat(extension);
  const ILenum type = DevilType(format);
  if (type == IL_TYPE_UNKNOWN || mHasImage) return OE_FAIL;
  mStream = &stream;
  mExtension = extension;

  const uint32_t size = stream.Size();
  if (size == 0) return OE_FAIL;
  std::vector<uint8_t> file(size);
  stream.Seek(0, base::SeekBegin);
  if (stream.Read(file.data(), size) != size) return OE_FAIL;
  if (!CheckPictureLayout(format, file.data(), file.size())) return OE_FAIL;
  // DevIL's JPEG source suspends the decoder when its data runs out, and
  // its scanline loop then never ends; an end marker behind the data stops
  // the decoder first (after a complete file it is never read).
  if (format == PictureJpg) file.insert(file.end(), {0xFF, 0xD9});

  std::lock_guard<std::mutex> guard(DevilLock());
  EnsureDevilReady();
  ClearDevilErrors();
  ILuint name = 0;
  ilGenImages(1, &name);
  if (DevilFailed()) return OE_FAIL;
  mImageName = name;
  mHasImage = true;
  ilBindImage(name);
  if (DevilFailed() || ilLoadL(type, file.data(), static_cast<ILuint>(file.size())) != IL_TRUE || DevilFailed() ||
      !IndicesInPalette() || ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) != IL_TRUE || DevilFailed()) {
    DeleteImage();
    return OE_FAIL;
  }
  const ILint width = ilGetInteger(IL_IMAGE_WIDTH);
  const ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
  const ILint bytesPerPixel = ilGetInteger(IL_IMAGE_BPP);
  const ILint dataSize = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
  const ILint origin = ilGetInteger(IL_IMAGE_ORIGIN);
  const ILubyte* pixels = ilGetData();
  if (DevilFailed() || !pixels || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      bytesPerPixel < 3 || bytesPerPixel > 4 ||
      static_cast<int64_t>(dataSize) < int64_t{width} * height * bytesPerPixel) {
    DeleteImage();
    return OE_FAIL;
  }
  mWidth = width;
  mHeight = height;
  mSourceBytesPerPixel = bytesPerPixel;
  mBytesPerPixel = 4;
  mMipLevels = 1;
  mKind = ImageKindPixels;
  mLowerLeft = origin == IL_ORIGIN_LOWER_LEFT;
  mPixels = pixels;
  return OE_OK;
}

OEResultEnum ImageDataDevil::Fill(uint32_t pitch, void* pixels, HitMask& mask) {
  std::lock_guard<std::mutex> guard(DevilLock());
  if (!mHasImage || !mPixels || !pixels) return OE_FAIL;
  const uint32_t width = static_cast<uint32_t>(mWidth);
  const uint32_t height = static_cast<uint32_t>(mHeight);
  const size_t sourcePitch = size_t{width} * static_cast<size_t>(mSourceBytesPerPixel);
  const bool hasAlpha = mSourceBytesPerPixel == 4;
  uint8_t* destinationRow = static_cast<uint8_t*>(pixels);
  for (uint32_t y = 0; y < height; ++y, destinationRow += pitch) {
    const uint32_t sourceY = mLowerLeft ? height - 1 - y : y;
    const uint8_t* source = mPixels + sourceY * sourcePitch;
    uint32_t* destination = reinterpret_cast<uint32_t*>(destinationRow);
    if (hasAlpha) {
      for (uint32_t x = 0; x < width; ++x, source += 4) {
        destination[x] = uint32_t{source[3]} << 24 | uint32_t{source[0]} << 16 | uint32_t{source[1]} << 8 | source[2];
      }
      const uint8_t* row = mPixels + sourceY * sourcePitch;
      mask.SetRun(y * width, width, [row](uint32_t x) { return row[x * 4 + 3] >= kDevilHitAlpha; });
    } else {
      for (uint32_t x = 0; x < width; ++x, source += mSourceBytesPerPixel) {
        destination[x] = 0xFF000000u | uint32_t{source[0]} << 16 | uint32_t{source[1]} << 8 | source[2];
      }
      mask.SetRun(y * width, width, [](uint32_t) { return true; });
    }
  }
  DeleteImage();
  return OE_OK;
}

} // namespace render
