/*
 * Serves the pictures of one exported folder through the parent container. The constructor parses
 * layers.xml once into a map of records by name and a vector of pointers to those records in list
 * order, and nothing is added after that. Lookups and listings answer from these two, while
 * opening a picture goes back to the parent with mPath put in front. Names and paths handed out
 * stay relative to the folder, except an atlas path, which starts from RootPath().
 */
#include "Ostrane/Core/File/PsdFolder.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/Base/Stream.h"

#include <tinyxml2.h>

namespace file {

namespace {

// The picture files an image may have, in the order they are tried; the
// texture loader uses the same table.
const wchar_t* const kPictureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};
constexpr int kPictureExtensionCount = static_cast<int>(sizeof(kPictureExtensions) / sizeof(kPictureExtensions[0]));

// An empty prefix matches every text, which lets an empty folder filter take in all names.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Attributes that are missing or not numbers keep the default.
int IntAttribute(const tinyxml2::XMLElement* element, const char* name, int fallback) {
  int value = fallback;
  element->QueryIntAttribute(name, &value);
  return value;
}

float FloatAttribute(const tinyxml2::XMLElement* element, const char* name, float fallback) {
  float value = fallback;
  element->QueryFloatAttribute(name, &value);
  return value;
}

} // namespace

PsdFolder::PsdFolder(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent) {
  // Without a parent there is nothing to read from, and the folder stays empty.
  if (mParent) ReadLayers();
}

void PsdFolder::ReadLayers() {
  std::unique_ptr<FileInfo> info = mParent->Open(mPath + L"/layers.xml");
  if (!info) return;
  std::unique_ptr<base::Stream> stream = info->OpenStream();
  if (!stream) return;
  // The stream's size is the file's own, so the buffer is bounded by it.
  std::string text(stream->Size(), '\0');
  // A short read drops the whole list, so a cut-off file does not yield part of its layers. An
  // empty file skips the read and is turned away by Parse.
  if (!text.empty() && stream->Read(&text[0], static_cast<uint32_t>(text.size())) != text.size()) return;

  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return;
  const tinyxml2::XMLElement* layers = document.FirstChildElement("Layers");
  if (!layers) return;

  const float scale = PictureScale();
  for (const tinyxml2::XMLElement* layer = layers->FirstChildElement("Layer"); layer;
       layer = layer->NextSiblingElement("Layer")) {
    const char* name = layer->Attribute("name");
    // A layer without a name ends the list.
    if (!name) break;
    const std::wstring key = base::ToWide(name, base::Utf8);
    const math::RectI rect(IntAttribute(layer, "x", 0), IntAttribute(layer, "y", 0), IntAttribute(layer, "width", 0),
                           IntAttribute(layer, "height", 0));
    const uint32_t opacity = static_cast<uint32_t>(IntAttribute(layer, "opacity", 255));
    const uint32_t index = static_cast<uint32_t>(IntAttribute(layer, "ind", 0));
    // try_emplace leaves an existing record alone, so a repeated name keeps the rectangle, opacity
    // and index of its first layer. Map nodes do not move on later inserts, which keeps the
    // pointers in mLayerOrder valid; a container that relocates its elements would break them.
    auto stored = mImages.try_emplace(key, key, rect, opacity, index, true, false, scale).first;
    base::ImageInfo& record = stored->second;
    if (const char* atlas = layer->Attribute("atlas")) {
      // A repeated name's atlas lands in the first record, as stored.
      const float tu1 = FloatAttribute(layer, "tu1", 0.0f);
      const float tv1 = FloatAttribute(layer, "tv1", 0.0f);
      const float tu2 = FloatAttribute(layer, "tu2", 1.0f);
      const float tv2 = FloatAttribute(layer, "tv2", 1.0f);
      // For example, tv1 0.5 and tv2 0.75 give a top of 1 - 0.75 = 0.25 and a height of 0.25.
      // Without the four attributes the region is the whole picture: 0, 0, 1, 1.
      record.mIsAtlas = true;
      record.mAtlasPath = RootPath() + base::ToWide(atlas, base::Utf8);
      // The list counts v from the bottom, the record from the top.
      record.mAtlasRegion = math::RectF(tu1, 1.0f - tv2, tu2 - tu1, tv2 - tv1);
    }
    mLayerOrder.push_back(&record);
  }
}

std::unique_ptr<base::Stream> PsdFolder::OpenStream(const std::wstring& fullName) {
  return mParent ? mParent->OpenStream(mPath + L"/" + fullName) : nullptr;
}

// The name must be in the list, so a picture file that the list does not mention is not opened
// here. The index is written only when an extension search ran and found a file.
std::unique_ptr<ImageFileInfo> PsdFolder::OpenImage(const std::wstring& name, const wchar_t* const* extensions,
                                                    int count, int* index) {
  const auto found = mImages.find(name);
  if (found == mImages.end() || !mParent) return nullptr;
  std::wstring fullPath = name;
  // For an atlas image no file is looked for, and without extensions there is nothing to try; in
  // both cases the path stays the bare name.
  if (!found->second.mIsAtlas && extensions && count > 0) {
    int at = 0;
    if (!mParent->Exists(mPath + L"/" + name, extensions, count, &at)) return nullptr;
    // The position indexes the caller's table below, so one outside it counts as not found.
    if (at < 0 || at >= count) return nullptr;
    if (index) *index = at;
    fullPath += extensions[at];
  }
  // The path leaves out mPath because OpenStream adds it: "ui/ok" found with ".png" is kept as
  // "ui/ok.png" and read from mPath + "/ui/ok.png". Adding the folder here too would double it.
  return std::make_unique<ImageFileInfo>(GetFileNameWithoutExtension(name), std::move(fullPath), this,
                                         mParent->IsInArchive(), found->second);
}

const base::ImageInfo* PsdFolder::FindImage(const std::wstring& name) const {
  const auto found = mImages.find(name);
  return found == mImages.end() ? nullptr : &found->second;
}

// Positions follow the list, so a repeated name takes several positions that all give the same
// record. A position past the end gives null.
const base::ImageInfo* PsdFolder::GetImage(size_t position) const {
  return position < mLayerOrder.size() ? mLayerOrder[position] : nullptr;
}

OEResultEnum PsdFolder::ListImages(const std::wstring& folder, bool recursive, FileList& list, bool relative) {
  const std::wstring f = LowerAscii(NormalizeFolder(folder));
  for (const base::ImageInfo* record : mLayerOrder) {
    const std::wstring& name = record->mName;
    if (!StartsWith(name, f)) continue;
    // A slash after the folder part means the name lies in a subfolder: with f as "ui/", "ui/ok"
    // stays and "ui/menu/ok" is left out unless the listing is recursive.
    if (!recursive && name.find(L'/', f.size()) != std::wstring::npos) continue;
    list.push_back(relative ? name.substr(f.size()) : name);
  }
  return OE_OK;
}

OEResultEnum PsdFolder::ListImageFolders(const std::wstring& folder, FileList& list, bool relative) {
  const std::wstring f = LowerAscii(NormalizeFolder(folder));
  // Names below one subfolder are contiguous in name order, so skipping a
  // repeat of the previous value leaves each subfolder once.
  std::wstring previous;
  // Tells the first subfolder from a previous value that is still empty, so an empty first name is
  // not taken for a repeat.
  bool any = false;
  // The walk starts at the first name that can match and stops at the first that does not. With f
  // as "ui/", the names "ui/a/1", "ui/a/2" and "ui/b/1" give "a" and "b".
  for (auto it = mImages.lower_bound(f); it != mImages.end() && StartsWith(it->first, f); ++it) {
    const size_t slash = it->first.find(L'/', f.size());
    if (slash == std::wstring::npos) continue;
    std::wstring sub = it->first.substr(f.size(), slash - f.size());
    if (any && sub == previous) continue;
    any = true;
    previous = sub;
    list.push_back(std::move(sub));
  }
  return OE_OK;
}

bool PsdFolder::HasImage(const std::wstring& name) { return mImages.count(LowerAscii(name)) != 0; }

// Asks the parent for files instead of searching the list, so an image held only in an atlas gives
// false.
bool PsdFolder::HasImageFile(const std::wstring& name) {
  return mParent && mParent->Exists(mPath + L"/" + name, kPictureExtensions, kPictureExtensionCount);
}

bool PsdFolder::HasImageFolder(const std::wstring& folder) {
  const std::wstring f = LowerAscii(NormalizeFolder(folder));
  if (f.empty()) return false;
  // The first name not less than f is the only one to test: if it lacks the prefix, no name has
  // it.
  const auto it = mImages.lower_bound(f);
  return it != mImages.end() && StartsWith(it->first, f);
}

} // namespace file
