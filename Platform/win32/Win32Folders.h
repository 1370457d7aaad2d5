#pragma once
// Folder services of the Win32 stand-in: enumeration, attributes, the
// current folder, creation, deletion and moves. Paths are wide; "\" and "/"
// both separate, as on Windows. They reach the system as UTF-8.
#include "Platform/win32/Win32Files.h"
#include "Platform/win32/Win32Types.h"

#include <cstdint>

namespace win32 {

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
// Neither a regular file nor a folder: a named pipe, socket or device.
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_DISK_FULL = 112;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

constexpr int MAX_PATH = 260;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes = 0;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  // A system file name is at most 255 bytes, so it always fits.
  wchar_t cFileName[MAX_PATH] = {};
};

// Returned by FindFirstFileW when nothing matches or the folder is missing.
inline HANDLE InvalidFindHandle() { return reinterpret_cast<HANDLE>(~uintptr_t(0)); }

// `pattern` is a folder, a separator and a name pattern in which "*" and
// "?" are wildcards ("data/*"). Entries come in the system's order, "." and
// ".." included. The last-error value tells why nothing was found.
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES at the end.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// Attributes of a file or folder (links followed): FILE_ATTRIBUTE_NORMAL,
// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_DEVICE; INVALID_FILE_ATTRIBUTES
// when it does not exist.
DWORD GetFileAttributesW(const wchar_t* path);

BOOL SetCurrentDirectoryW(const wchar_t* path);
// Writes the current folder into `buffer`; returns its length, or the size
// needed (terminator included) when the buffer is too small, or 0.
DWORD GetCurrentDirectoryW(DWORD size, wchar_t* buffer);

// One level only: ERROR_PATH_NOT_FOUND when the parent is missing,
// ERROR_ALREADY_EXISTS when the entry exists.
BOOL CreateDirectoryW(const wchar_t* path, void* security);
// Files only; a folder is refused with ERROR_ACCESS_DENIED.
BOOL DeleteFileW(const wchar_t* path);
BOOL RemoveDirectoryW(const wchar_t* path);

// Renames a file. Without MOVEFILE_REPLACE_EXISTING an existing target is
// left alone and the move fails with ERROR_ALREADY_EXISTS. The replacement
// is atomic: a reader sees the old file or the new one, never a mix. With
// MOVEFILE_WRITE_THROUGH the call returns only once the file's data and the
// rename are on the disk.
BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);

} // namespace win32
