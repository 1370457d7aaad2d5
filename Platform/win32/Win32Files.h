#pragma once
// File services of the Win32 stand-in over POSIX descriptors. Wide paths are
// handed to the system as UTF-8. Handles are closed with CloseHandle
// (Win32Sync.h), which passes file handles on to CloseFileHandle.
#include "Platform/win32/Win32Types.h"

#include <cstdint>

namespace win32 {

extern const HANDLE INVALID_HANDLE_VALUE;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;

// Sharing is advisory on this system: every opener may read and write.
// INVALID_HANDLE_VALUE on failure, with the last-error value set.
HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                   HANDLE templateFile);

// Both loop over short transfers; a read returns fewer bytes only at the end.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, void* overlapped);

// 64-bit position split as Win32 does: low part returned, high part through
// `distanceHigh` when given. INVALID_SET_FILE_POINTER with the last error set
// on failure.
DWORD SetFilePointer(HANDLE file, int32_t distance, int32_t* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// True when `handle` was a file handle, which is then closed; *closed tells
// whether closing succeeded.
bool CloseFileHandle(HANDLE handle, BOOL* closed);

} // namespace win32
