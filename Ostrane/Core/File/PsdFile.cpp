#include "Ostrane/Core/File/PsdFile.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/File/Psd/PsdDocument.h"
#include "Ostrane/Core/File/PsdStreamSource.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace file {

namespace {

// Bound on the characters of all keys together; real documents stay far
// below it (Photoshop nests groups at most ten deep).
constexpr size_t kMaxKeyCharacters = size_t{1} << 23;

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::wstring LayerName(const PsdLayerRecord& layer) {
  // The stored Pascal name is at most 255 bytes; the array may lack a NUL.
  const size_t length = strnlen(layer.name, sizeof(layer.name));
  return base::ToWide(std::string(layer.name, length), base::Ansi);
}

base::ImageInfo MakeRecord(const PsdLayerRecord* layer, const std::wstring& key, uint32_t index, float scale) {
  math::RectI rect(layer->left, layer->top, layer->width, layer->height);
  bool isPicture = true;
  if (key.find(L"|box") != std::wstring::npos) {
    isPicture = false;
  } else if (key.find(L"|center") != std::wstring::npos) {
    // Halves truncate toward zero; 64 bits keep hostile edges from wrapping.
    rect = math::RectI(ClampToInt32(int64_t{layer->left} + layer->width / 2),
                       ClampToInt32(int64_t{layer->top} + layer->height / 2), 0, 0);
    isPicture = false;
  }
  return base::ImageInfo(key, rect, layer->opacity, index, isPicture, true, scale);
}

} // namespace

PsdFileLayer::PsdFileLayer(const PsdLayerRecord* layer, const std::wstring& key, uint32_t index, float scale)
    : base::ImageInfo(MakeRecord(layer, key, index, scale)), mLayer(layer) {}

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent) {
  // Read through the parent, so a document inside a data archive (or the
  // per-user folder) is found where the container was opened.
  std::unique_ptr<base::Stream> stream = parent ? parent->OpenStream(path) : nullptr;
  if (!stream) {
    OE_LOG(L"Photoshop file '%s' cannot be opened.\n", path);
    return;
  }
  PsdStreamSource source(*stream);
  const int status = PsdLoadFromSource(&mDocument, &source);
  if (status != PSD_OK || !mDocument) {
    OE_LOG(L"Photoshop file '%s' cannot be read (decoder status %d).\n", path, status);
    mDocument = nullptr;
    return;
  }
  OE_LOG(L"Layers count: %d\n", static_cast<int>(mDocument->layerCount));

  const float scale = PictureScale();
  const int64_t count = std::min<int64_t>(mDocument->layerCount, static_cast<int64_t>(mDocument->layers.size()));
  // The prefix holds every open group's name and "/"; each entry of
  // `openGroups` is the prefix length before that group was opened.
  std::wstring prefix;
  std::vector<size_t> openGroups;
  size_t keyCharacters = 0;
  // The bottom-most record (index 0) is never an image.
  for (int64_t i = count - 1; i >= 1; --i) {
    const PsdLayerRecord& layer = mDocument->layers[static_cast<size_t>(i)];
    if (layer.kind == PSD_LAYER_GROUP) {
      openGroups.push_back(prefix.size());
      prefix += LayerName(layer) + L"/";
      continue;
    }
    if (layer.kind == PSD_LAYER_GROUP_END) {
      if (!openGroups.empty()) {
        prefix.resize(openGroups.back());
        openGroups.pop_back();
      }
      continue;
    }
    const std::wstring key = prefix + LayerName(layer);
    // Deeply nested groups of long names would make every key huge.
    keyCharacters += key.size();
    if (keyCharacters > kMaxKeyCharacters) {
      OE_LOG(L"Photoshop file '%s' nests its groups too deeply; its layers are not taken.\n", path);
      mLayerOrder.clear();
      mImages.clear();
      PsdFree(mDocument);
      mDocument = nullptr;
      return;
    }
    auto stored = mImages.try_emplace(key, &layer, key, static_cast<uint32_t>(i), scale).first;
    mLayerOrder.push_back(&stored->second);
  }
}

PsdFile::~PsdFile() {
  mLayerOrder.clear();
  mImages.clear();
  if (mDocument) PsdFree(mDocument);
}

std::unique_ptr<base::Stream> PsdFile::OpenStream(const std::wstring& key) {
  const auto found = mImages.find(key);
  if (found == mImages.end()) return nullptr;
  const auto& pixels = found->second.Layer()->pixels;
  // The decoder bounds a layer side to 30000 pixels, so the bytes fit 32 bits.
  return std::make_unique<base::MemoryStream>(pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
}

std::unique_ptr<ImageFileInfo> PsdFile::OpenImage(const std::wstring& key, const wchar_t* const* extensions, int count,
                                                  int* index) {
  const auto found = mImages.find(key);
  if (found == mImages.end()) return nullptr;
  if (extensions && index) {
    for (int i = 0; i < count; ++i) {
      if (extensions[i] && extensions[i][0] == L'\0') *index = i;
    }
  }
  return std::make_unique<ImageFileInfo>(GetFileNameWithoutExtension(key), key, this, true, found->second);
}

const base::ImageInfo* PsdFile::FindImage(const std::wstring& key) const {
  const auto found = mImages.find(key);
  return found == mImages.end() ? nullptr : &found->second;
}

const base::ImageInfo* PsdFile::GetImage(size_t position) const {
  return position < mLayerOrder.size() ? mLayerOrder[position] : nullptr;
}

} // namespace file
