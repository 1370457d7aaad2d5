/*
 * Splits and rewrites path strings by searching for the last separator, the last dot and the first
 * colon. A dot counts as the start of an extension only when it comes after the last separator.
 * Results are new strings, and a part that is absent comes back empty.
 */
#include "Ostrane/Core/Base/PathHelpers.h"

namespace file {

namespace {

const size_t npos = std::wstring::npos;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"/\\"); }

} // namespace

bool HasUtf8Bom(const void* bytes, size_t size) {
  if (!bytes || size < 3) return false;
  // Read as unsigned, since a signed char could never equal 0xEF.
  const auto* b = static_cast<const unsigned char*>(bytes);
  return b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

bool HasUtf8Bom(const std::string& bytes) { return HasUtf8Bom(bytes.data(), bytes.size()); }

std::wstring GetFileName(const std::wstring& path) {
  const size_t separator = LastSeparator(path);
  // A path that ends in a separator gives an empty name.
  return separator == npos ? path : path.substr(separator + 1);
}

std::wstring GetFileNameWithoutExtension(const std::wstring& path) {
  const size_t separator = LastSeparator(path);
  const size_t start = separator == npos ? 0 : separator + 1;
  const size_t dot = path.rfind(L'.');
  // In "a.b/file" the dot belongs to the folder, so the name is "file". A name whose only dot
  // comes first, such as ".cfg", is returned whole.
  if (dot == npos || start >= dot) return path.substr(start);
  return path.substr(start, dot - start);
}

std::wstring GetExtension(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  if (dot == npos) return std::wstring();
  const size_t separator = LastSeparator(path);
  if (separator == npos || dot >= separator) return path.substr(dot);
  return std::wstring();
}

std::wstring GetFolder(const std::wstring& path) {
  const size_t separator = LastSeparator(path);
  return separator == npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring GetFolderWithoutDrive(const std::wstring& path) {
  const size_t separator = LastSeparator(path);
  if (separator == npos) return std::wstring();
  const size_t colon = path.find(L':');
  size_t start = 0;
  if (colon != npos) {
    // For "C:/data/x.png" start is 2 and the last separator is at 7, which gives "/data/".
    start = colon + 1;
    if (start < path.size() && !IsSeparator(path[start])) return std::wstring();
  }
  // Reached when the colon is the last character, as in "data/x:"; the length below would wrap.
  if (start > separator) return std::wstring();
  return path.substr(start, separator + 1 - start);
}

std::wstring TrimTrailingSeparators(const std::wstring& path) {
  size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

std::wstring ToForwardSlashes(const std::wstring& path) {
  std::wstring result = path;
  for (wchar_t& c : result) {
    if (c == L'\\') c = L'/';
  }
  return result;
}

std::wstring NormalizeFolder(const std::wstring& path) {
  // Testing "/" alone is enough after the conversion. Doubled separators inside the path stay.
  std::wstring result = ToForwardSlashes(path);
  while (!result.empty() && result.back() == L'/') result.pop_back();
  // Adding "/" to an empty result would turn it into the root folder.
  if (result.empty()) return result;
  result += L'/';
  return result;
}

} // namespace file
