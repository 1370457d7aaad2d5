/*
 * Keeps one Win32 file handle and turns the results of the system calls on it into OE_OK or
 * OE_FAIL. INVALID_HANDLE_VALUE in the handle is the whole closed state: Open replaces it through
 * CreateFileW, and Close puts it back. Reading, writing, seeking and sizing test it first, so a
 * closed object fails or gives 0 without reaching the system.
 */
#include "Ostrane/Core/Base/Win32/FileHandleWin32.h"

#include "Platform/win32/Win32Files.h"
#include "Platform/win32/Win32Process.h"
#include "Platform/win32/Win32Sync.h"

namespace file {

FileHandleWin32::FileHandleWin32() : mHandle(win32::INVALID_HANDLE_VALUE) {}

FileHandleWin32::~FileHandleWin32() {
  if (IsOpen()) Close();
}

bool FileHandleWin32::IsOpen() const { return mHandle != win32::INVALID_HANDLE_VALUE; }

OEResultEnum FileHandleWin32::Open(const std::wstring& path, int access, int creation) {
  if (IsOpen()) Close();
  mPath = path;
  win32::DWORD rights = 0;
  win32::DWORD share = 0;
  switch (access) {
    case AccessRead: rights = win32::GENERIC_READ; break;
    case AccessWrite: rights = win32::GENERIC_WRITE; break;
    case AccessReadWrite: rights = win32::GENERIC_READ | win32::GENERIC_WRITE; break;
    default: break;
  }
  // An unknown access value leaves both rights and share at 0 and still goes on to the open call,
  // unlike an unknown creation value.
  if (rights) share = win32::FILE_SHARE_READ | win32::FILE_SHARE_WRITE;
  win32::DWORD disposition = 0;
  switch (creation) {
    case CreateAlways: disposition = win32::CREATE_ALWAYS; break;
    case CreateNew: disposition = win32::CREATE_NEW; break;
    case OpenExisting: disposition = win32::OPEN_EXISTING; break;
    // The handle stays closed here, although mPath already holds the new path.
    default: return OE_FAIL;
  }
  mHandle = win32::CreateFileW(path.c_str(), rights, share, nullptr, disposition, win32::FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  return IsOpen() ? OE_OK : OE_FAIL;
}

OEResultEnum FileHandleWin32::Read(void* buffer, uint32_t count, uint32_t* done) {
  win32::DWORD transferred = 0;
  const bool ok = IsOpen() && win32::ReadFile(mHandle, buffer, count, &transferred, nullptr);
  // A read at the end of the file succeeds with 0 bytes, so callers need this count to notice the
  // end.
  if (done) *done = ok ? transferred : 0;
  return ok ? OE_OK : OE_FAIL;
}

OEResultEnum FileHandleWin32::Write(const void* buffer, uint32_t count, uint32_t* done) {
  win32::DWORD transferred = 0;
  const bool ok = IsOpen() && win32::WriteFile(mHandle, buffer, count, &transferred, nullptr);
  if (done) *done = ok ? transferred : 0;
  return ok ? OE_OK : OE_FAIL;
}

uint32_t FileHandleWin32::Seek(int32_t distance, int origin) {
  if (!IsOpen()) return 0;
  const win32::DWORD method =
      origin == 0 ? win32::FILE_BEGIN : (origin == 1 ? win32::FILE_CURRENT : win32::FILE_END);
  // 0xFFFFFFFF is both the failure value and a possible low half of a position, so the last error
  // decides. Clearing it keeps an older error from being taken for this call's.
  win32::SetLastError(win32::ERROR_SUCCESS);
  const win32::DWORD position = win32::SetFilePointer(mHandle, distance, nullptr, method);
  if (position == win32::INVALID_SET_FILE_POINTER && win32::GetLastError() != win32::ERROR_SUCCESS) {
    // Moving by 0 changes nothing and reports where the file still stands.
    return win32::SetFilePointer(mHandle, 0, nullptr, win32::FILE_CURRENT);
  }
  return position;
}

uint32_t FileHandleWin32::Size() const {
  if (!IsOpen()) return 0;
  const win32::DWORD size = win32::GetFileSize(mHandle, nullptr);
  return size == win32::INVALID_FILE_SIZE && win32::GetLastError() != win32::ERROR_SUCCESS ? 0 : size;
}

OEResultEnum FileHandleWin32::Close() {
  if (!IsOpen()) return OE_FAIL;
  // The handle is gone even when the system reports a failed close.
  const bool closed = win32::CloseHandle(mHandle) != 0;
  mHandle = win32::INVALID_HANDLE_VALUE;
  mPath.clear();
  return closed ? OE_OK : OE_FAIL;
}

} // namespace file
