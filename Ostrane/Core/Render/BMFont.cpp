/*
 * Loads a bitmap font's XML description and its page images. DoLoad reads the whole .fnt file and
 * passes it with the application's font scale to LoadDescription, which also works on text already
 * in memory. That method goes through info, common, pages, chars and kernings in this order,
 * because the page count sizes the page list and a kerning needs its glyph to exist. The font owns
 * the page images; a failed read, an unload and the destructor all free them through DeletePages.
 */
#include "Ostrane/Core/Render/BMFont.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/Base/Tokenizer.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <tinyxml2.h>

#include <memory>

namespace render {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XML_SUCCESS;

bool ReadText(const XMLElement* e, const char* name, std::string& out) {
  const char* value = e->Attribute(name);
  if (!value) return false;
  out = value;
  return true;
}

bool ReadFloat(const XMLElement* e, const char* name, float& out) {
  return e->QueryFloatAttribute(name, &out) == XML_SUCCESS;
}

bool ReadBool(const XMLElement* e, const char* name, bool& out) {
  return e->QueryBoolAttribute(name, &out) == XML_SUCCESS;
}

// Reads into a local first, so out keeps its value when the attribute is missing or is not a
// number.
bool ReadUnsigned(const XMLElement* e, const char* name, uint32_t& out) {
  unsigned value = 0;
  if (e->QueryUnsignedAttribute(name, &value) != XML_SUCCESS) return false;
  out = value;
  return true;
}

// Comma-separated numbers; a missing field leaves its value as it was.
template <class T, int N>
void SplitNumbers(const std::string& text, T (&out)[N]) {
  base::Tokenizer fields(text, ',', false);
  for (T& value : out) fields >> value;
}

float ApplicationFontScale() {
  // A font read without an application (tools, tests) is not scaled.
  return app::Application::HasInstance() ? app::Application::Instance()->FontScale() : 1.0f;
}

} // namespace

BMFont::~BMFont() { DeletePages(); }

OEResultEnum BMFont::Release() { return resource::ResourceManager::Instance()->Release<BMFont>(this); }

// Slots may still be null when a read stopped early, and deleting null does nothing. Clearing the
// list makes a second call harmless, such as the destructor's after an unload.
void BMFont::DeletePages() {
  for (Image* page : mPages) delete page;
  mPages.clear();
}

OEResultEnum BMFont::DoUnLoad() {
  DeletePages();
  return OE_OK;
}

OEResultEnum BMFont::DoLoad() {
  const std::wstring path = Name() + L".fnt";
  std::unique_ptr<file::FileInfo> info = file::FileManager::Instance()->Open(path);
  if (!info) {
    OE_LOG_BLOCK(L"font %s: file not found\n", path);
    return OE_FAIL;
  }
  std::unique_ptr<base::Stream> stream = info->OpenStream();
  if (!stream) return OE_FAIL;
  const uint32_t size = stream->Size();
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  if (stream->Read(buffer.data(), size) != size) {
    OE_LOG_BLOCK(L"font %s: short read\n", path);
    return OE_FAIL;
  }
  return LoadDescription(buffer.data(), size, file::GetFolder(Name()), ApplicationFontScale());
}

OEResultEnum BMFont::LoadDescription(const char* text, size_t size, const std::wstring& folder, float scale) {
  // The steps run in a lambda so that each early return ends in the one clean-up below it. The XML
  // document dies with the lambda, which is fine because ReadText copies the strings out.
  const OEResultEnum result = [&]() -> OEResultEnum {
    tinyxml2::XMLDocument document;
    if (document.Parse(text, size) != XML_SUCCESS) return OE_FAIL;
    mScale = scale;
    const XMLElement* font = document.FirstChildElement("font");
    if (!font) return OE_FAIL;

    const XMLElement* info = font->FirstChildElement("info");
    if (!info) return OE_FAIL;
    float fontSize = 0.0f;
    if (!ReadText(info, "face", mFace) || !ReadFloat(info, "size", fontSize)) return OE_FAIL;
    mSize = fontSize * scale;
    if (!ReadBool(info, "bold", mBold) || !ReadBool(info, "italic", mItalic)) return OE_FAIL;
    // Some exporters misspell the attribute.
    const char* charsetName = info->Attribute("charset") ? "charset" : "chasrset";
    if (!ReadText(info, charsetName, mCharset)) return OE_FAIL;
    bool unicode = false;
    // Char ids become glyph keys with no charset conversion, so a font that is not marked unicode,
    // or lacks the attribute, is refused.
    if (!ReadBool(info, "unicode", unicode) || !unicode) return OE_FAIL;
    if (!ReadFloat(info, "stretchH", mStretchH) || !ReadBool(info, "smooth", mSmooth) ||
        !ReadUnsigned(info, "aa", mAa)) {
      return OE_FAIL;
    }
    std::string list;
    if (!ReadText(info, "padding", list)) return OE_FAIL;
    SplitNumbers(list, mPadding);
    if (!ReadText(info, "spacing", list)) return OE_FAIL;
    SplitNumbers(list, mSpacing);
    if (!ReadUnsigned(info, "outline", mOutline)) return OE_FAIL;

    const XMLElement* common = font->FirstChildElement("common");
    if (!common) return OE_FAIL;
    float value = 0.0f;
    if (!ReadFloat(common, "lineHeight", value)) return OE_FAIL;
    mLineHeight = value * scale;
    if (!ReadFloat(common, "base", value)) return OE_FAIL;
    mBase = value * scale;
    // The texture size stays unscaled, unlike the glyph rectangles. At scale 0.5 a glyph at x =
    // 100 is stored as 50, and dividing by mScale gives back the 100 that belongs with scaleW.
    if (!ReadFloat(common, "scaleW", mScaleW) || !ReadFloat(common, "scaleH", mScaleH)) return OE_FAIL;
    uint32_t pageCount = 0;
    if (!ReadUnsigned(common, "pages", pageCount)) return OE_FAIL;
    // Checked before the list is resized, so a wild count in the file cannot demand a huge
    // allocation. 256 pages pass, 257 fail.
    if (pageCount > kMaxPages) {
      OE_LOG_BLOCK(L"font %s: %u pages, at most %u allowed\n", Name(), pageCount, kMaxPages);
      return OE_FAIL;
    }
    // Resizing alone would keep the images of an earlier load in the surviving slots. Starting
    // from an empty list makes each slot null until its page element fills it.
    DeletePages();
    mPages.resize(pageCount, nullptr);
    uint32_t packed = 0, alpha = 0, red = 0, green = 0, blue = 0;
    if (!ReadUnsigned(common, "packed", packed) || !ReadUnsigned(common, "alphaChnl", alpha) ||
        !ReadUnsigned(common, "redChnl", red) || !ReadUnsigned(common, "greenChnl", green) ||
        !ReadUnsigned(common, "blueChnl", blue)) {
      return OE_FAIL;
    }
    if (packed != 0 || alpha != 0 || red != 4 || green != 4 || blue != 4) return OE_FAIL;

    const XMLElement* pages = font->FirstChildElement("pages");
    if (!pages) return OE_FAIL;
    for (const XMLElement* page = pages->FirstChildElement("page"); page; page = page->NextSiblingElement("page")) {
      uint32_t id = 0;
      std::string file;
      if (!ReadUnsigned(page, "id", id) || id >= pageCount || !ReadText(page, "file", file)) return OE_FAIL;
      // Needed only once a page element turns up, so a description without any gets past this
      // point with no renderer set.
      if (!mRender) return OE_FAIL;
      Image* image = mRender->LoadImage(folder + base::ToWide(file, base::Utf8));
      if (!image) {
        OE_LOG_BLOCK(L"font %s: page %s did not load\n", Name(), base::ToWide(file, base::Utf8));
        return OE_FAIL;
      }
      // A page id given twice keeps the later picture.
      delete mPages[id];
      mPages[id] = image;
    }

    const XMLElement* chars = font->FirstChildElement("chars");
    if (!chars) return OE_FAIL;
    for (const XMLElement* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
      uint32_t id = 0;
      if (!ReadUnsigned(c, "id", id)) return OE_FAIL;
      Glyph& glyph = mGlyphs[static_cast<uint16_t>(id & 0xFFFFu)];
      // Targets and names are paired by position, so both arrays must keep the same order. Each
      // value is read straight into the glyph and then scaled: width 20 at scale 0.5 ends as 10.
      float* const metrics[7] = {&glyph.x, &glyph.y, &glyph.width, &glyph.height,
                                 &glyph.xoffset, &glyph.yoffset, &glyph.xadvance};
      static const char* const names[7] = {"x", "y", "width", "height", "xoffset", "yoffset", "xadvance"};
      for (int i = 0; i < 7; ++i) {
        if (!ReadFloat(c, names[i], *metrics[i])) return OE_FAIL;
        *metrics[i] *= scale;
      }
      if (!ReadUnsigned(c, "page", glyph.page) || !ReadUnsigned(c, "chnl", glyph.chnl)) return OE_FAIL;
    }

    if (const XMLElement* kernings = font->FirstChildElement("kernings")) {
      for (const XMLElement* k = kernings->FirstChildElement("kerning"); k;
           k = k->NextSiblingElement("kerning")) {
        uint32_t first = 0, second = 0;
        float amount = 0.0f;
        if (!ReadUnsigned(k, "first", first) || !ReadUnsigned(k, "second", second) ||
            !ReadFloat(k, "amount", amount)) {
          return OE_FAIL;
        }
        // A pair is stored with its second glyph under the code of the first. With first 65,
        // second 86, amount -2 and scale 0.5, glyph 86 gets kernings[65] = -1. A second code
        // without a glyph fails the load; the first code is not checked.
        auto found = mGlyphs.find(static_cast<uint16_t>(second & 0xFFFFu));
        if (found == mGlyphs.end()) return OE_FAIL;
        found->second.kernings[static_cast<uint16_t>(first & 0xFFFFu)] = amount * scale;
      }
    }

    // Every glyph must name a page that has a picture: the draw indexes the
    // page list with it.
    for (const auto& entry : mGlyphs) {
      const uint32_t page = entry.second.page;
      // The range test must come first, as it guards the index. A null slot means the page was
      // counted but never listed: with two pages and only id 0 given, the font still loads unless
      // a glyph names page 1.
      if (page >= mPages.size() || !mPages[page]) {
        OE_LOG_BLOCK(L"font %s: glyph %u names page %u, which has no picture\n", Name(), unsigned(entry.first), page);
        return OE_FAIL;
      }
    }
    return OE_OK;
  }();
  if (result != OE_OK) {
    // The resource stays unloaded, so nothing would ever unload these.
    DeletePages();
    OE_LOG_BLOCK(L"font %s: bad description\n", Name());
  }
  return result;
}

} // namespace render
