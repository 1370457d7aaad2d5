/*
 * Keeps the shared picture scale, forwards the generic open call to the concrete container's image
 * lookup and lower-cases ASCII text.
 */
#include "Ostrane/Core/File/ImageContainer.h"

namespace file {

float ImageContainer::sPictureScale = 1.0f;

std::unique_ptr<FileInfo> ImageContainer::Open(const std::wstring& name, const wchar_t* const* extensions, int count,
                                               int* index) {
  return OpenImage(name, extensions, count, index);
}

// A source "ui.psd" without a parent gives "ui.psd/".
std::wstring ImageContainer::RootPath() { return (mParent ? mParent->RootPath() : std::wstring()) + mPath + L"/"; }

std::wstring LowerAscii(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

} // namespace file
