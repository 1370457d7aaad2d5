#pragma once
// Path string helpers. They touch no file system and accept both "/" and
// "\" as separators.
#include <cstddef>
#include <string>

namespace file {

// True when the data starts with the UTF-8 signature EF BB BF; false when
// fewer than three bytes are there.
bool HasUtf8Bom(const void* bytes, size_t size);
bool HasUtf8Bom(const std::string& bytes);

std::wstring GetFileName(const std::wstring& path);
std::wstring GetFileNameWithoutExtension(const std::wstring& path);
// From the last "." on, "." included, when it lies in the file name.
std::wstring GetExtension(const std::wstring& path);
// Up to and including the last separator.
std::wstring GetFolder(const std::wstring& path);
// Like GetFolder without a leading drive ("X:"); empty for a drive-relative
// path such as "C:data/x.png".
std::wstring GetFolderWithoutDrive(const std::wstring& path);
std::wstring TrimTrailingSeparators(const std::wstring& path);
std::wstring ToForwardSlashes(const std::wstring& path);
// "/" separators and exactly one trailing "/"; empty when nothing but
// separators is given.
std::wstring NormalizeFolder(const std::wstring& path);

} // namespace file
