/*
 * Implements file handles as heap objects that each own one POSIX descriptor, the object's address
 * being the handle. CreateFileW registers the object in a mutex-guarded set, the read, write, seek
 * and size calls look a handle up there before using it, and CloseFileHandle removes it from the
 * set before freeing it. The lock covers only the set, so a handle must stay open until calls
 * using it on other threads have returned. Reads, writes and seeks share the descriptor's file
 * position.
 */
#include "Platform/win32/Win32Files.h"

#include "Platform/win32/Win32Process.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace win32 {

const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~static_cast<uintptr_t>(0));

namespace {

struct FileObject {
  int fd = -1;
};

// Live file handles, so CloseHandle can tell them from other handle kinds.
// Never destroyed: files are still closed by singletons torn down at exit.
std::mutex gFilesMutex;
// Callers hold gFilesMutex for as long as they use the returned set.
std::unordered_set<const void*>& Files() {
  static auto* files = new std::unordered_set<const void*>;
  return *files;
}

// Only the address is compared, so a handle of another kind is turned away without being
// dereferenced.
FileObject* Lookup(HANDLE handle) {
  std::lock_guard<std::mutex> lock(gFilesMutex);
  return Files().count(handle) ? static_cast<FileObject*>(handle) : nullptr;
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_INVALID_PARAMETER;
  }
}

} // namespace

HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD, void*, DWORD creation, DWORD, HANDLE) {
  if (!path || !path[0]) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC;
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  if (read && write) flags |= O_RDWR;
  else if (write) flags |= O_WRONLY;
  else flags |= O_RDONLY;  // no rights asked: an open usable for queries only
  switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  // O_TRUNC on a read-only open is unspecified in POSIX, so CREATE_ALWAYS with GENERIC_READ alone
  // stops here, before the file is touched.
  if ((flags & O_TRUNC) && !write) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const std::string narrow = WideToUtf8(path);
  // Without O_NONBLOCK, opening a named pipe waits for its other end.
  const int fd = ::open(narrow.c_str(), flags | O_NONBLOCK, 0644);
  if (fd < 0) {
    SetLastError(errno == ENXIO ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // Files on disk are regular files (or devices such as /dev/null); a
  // folder, pipe or socket is no file to read or write.
  struct stat info;
  // The checks run on the open descriptor, so they judge the very file that was opened. O_NONBLOCK
  // served only the open and is cleared last, so later reads and writes block normally.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto* file = new FileObject{fd};
  {
    std::lock_guard<std::mutex> lock(gFilesMutex);
    Files().insert(file);
  }
  SetLastError(ERROR_SUCCESS);
  return file;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* done, void*) {
  if (done) *done = 0;
  FileObject* file = Lookup(handle);
  if (!file || (!buffer && count)) {
    SetLastError(file ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  DWORD total = 0;
  auto* bytes = static_cast<char*>(buffer);
  // With 10 bytes left and a count of 16, one read may give 10 and the next 0; the call then
  // succeeds with *done = 10, so reaching the end is no error.
  while (total < count) {
    const ssize_t n = ::read(file->fd, bytes + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(ErrorFromErrno(errno));
      if (done) *done = total;
      return 0;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (done) *done = total;
  return 1;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* done, void*) {
  if (done) *done = 0;
  FileObject* file = Lookup(handle);
  if (!file || (!buffer && count)) {
    SetLastError(file ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  DWORD total = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (total < count) {
    const ssize_t n = ::write(file->fd, bytes + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Lookup has accepted the handle, so EBADF points to a file opened without GENERIC_WRITE: a
      // matter of access, not of a bad handle.
      SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT);
      if (done) *done = total;
      return 0;
    }
    // Without this exit a write that accepts nothing could repeat forever.
    if (n == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      if (done) *done = total;
      return 0;
    }
    total += static_cast<DWORD>(n);
  }
  if (done) *done = total;
  return 1;
}

DWORD SetFilePointer(HANDLE handle, int32_t distance, int32_t* distanceHigh, DWORD method) {
  FileObject* file = Lookup(handle);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  int whence = SEEK_SET;
  if (method == FILE_CURRENT) whence = SEEK_CUR;
  else if (method == FILE_END) whence = SEEK_END;
  else if (method != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit value.
  int64_t offset = distanceHigh
                       ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                              static_cast<uint32_t>(distance))
                       : static_cast<int64_t>(distance);
  // The two halves were joined as unsigned bits: distance -1 with a high part of 0 means
  // 4294967295, while -1 without a high part means one byte back.
  const off_t position = ::lseek(file->fd, static_cast<off_t>(offset), whence);
  if (position < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  const uint64_t result = static_cast<uint64_t>(position);
  if (distanceHigh) *distanceHigh = static_cast<int32_t>(result >> 32);
  return static_cast<DWORD>(result & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
  FileObject* file = Lookup(handle);
  struct stat info;
  if (!file || ::fstat(file->fd, &info) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // A size whose low half is 0xFFFFFFFF returns the same value as INVALID_FILE_SIZE; the cleared
  // last error tells the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

bool CloseFileHandle(HANDLE handle, BOOL* closed) {
  {
    std::lock_guard<std::mutex> lock(gFilesMutex);
    // Erasing under the lock lets just one of two competing closes go on. The other gets false
    // with *closed left unset, as does any handle that is not a file.
    if (!Files().erase(handle)) return false;
  }
  auto* file = static_cast<FileObject*>(handle);
  const int result = ::close(file->fd);
  // The object is freed even when close reports an error, since its handle has already left the
  // set and cannot be closed again.
  delete file;
  if (closed) *closed = result == 0 ? 1 : 0;
  return true;
}

} // namespace win32
