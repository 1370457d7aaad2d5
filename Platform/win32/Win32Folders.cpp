/*
 * Provides Win32 folder calls on top of POSIX: wide paths are turned into UTF-8 with forward
 * slashes, handed to the system, and errno is mapped back to a last-error value. A search handle
 * is a heap FindState that FindFirstFileW creates, FindNextFileW advances and FindClose frees, so
 * a successful search must end with FindClose. Both find calls pull entries through NextMatch,
 * which filters by pattern and lets FillFindData describe the entry. Moves can additionally sync
 * the source before the rename and the target's folder after it.
 */
#include "Platform/win32/Win32Folders.h"

#include "Platform/win32/Win32Process.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// The object behind a search handle. It owns the open directory stream, so whoever deletes it must
// call closedir first.
struct FindState {
  DIR* dir = nullptr;
  std::string folder;   // with a trailing "/", or empty for the current folder
  std::string pattern;  // fnmatch pattern; empty matches everything
};

// A null path becomes an empty string, which callers check for before they ask the system.
std::string ToSystemPath(const wchar_t* path) {
  std::wstring wide = path ? path : L"";
  for (wchar_t& c : wide) {
    if (c == L'\\') c = L'/';
  }
  return WideToUtf8(wide);
}

// ENOENT becomes "file not found" here; callers for which it means a missing folder translate it
// to ERROR_PATH_NOT_FOUND themselves. Codes without a case, EACCES among them, end up as
// ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
  }
}

// Takes an errno value, not a Win32 code, and returns FALSE so that callers can write "return
// Fail(errno)".
BOOL Fail(int error) {
  SetLastError(ErrorFromErrno(error));
  return 0;
}

BOOL Succeed() {
  SetLastError(ERROR_SUCCESS);
  return 1;
}

// Fills `data` from the entry `name` of the search; false when the entry
// cannot be named by a wide path (a name that is not UTF-8).
bool FillFindData(const FindState& state, const char* name, WIN32_FIND_DATAW* data) {
  const std::wstring wide = Utf8ToWide(name);
  // The round trip back to UTF-8 detects names that did not survive the conversion. The length
  // limit leaves room for the terminator: at most 259 characters plus the zero.
  if (WideToUtf8(wide) != name || wide.size() >= static_cast<size_t>(MAX_PATH)) return false;
  *data = WIN32_FIND_DATAW();
  std::wmemcpy(data->cFileName, wide.c_str(), wide.size() + 1);
  // The name is relative to the searched folder, not to the current one, so the folder must go in
  // front before stat.
  const std::string full = (state.folder.empty() ? std::string("./") : state.folder) + name;
  struct stat info;
  // A dangling link still shows up, as a file of size 0.
  if (stat(full.c_str(), &info) != 0 && lstat(full.c_str(), &info) != 0) {
    // Both lookups failed, for instance because the entry was deleted after readdir returned it.
    // It is still reported by name, with the size left at 0.
    data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    return true;
  }
  if (S_ISDIR(info.st_mode)) {
    data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    // The size is split into two 32-bit halves: 5 GiB is 0x140000000, giving high 1 and low
    // 0x40000000.
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
  }
  return true;
}

bool NextMatch(FindState& state, WIN32_FIND_DATAW* data) {
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each read because the calls made for the previous entry may have set it;
    // FindNextFileW relies on this.
    errno = 0;
    const dirent* entry = readdir(state.dir);
    if (!entry) return false;
    // Without flags, fnmatch lets a wildcard match a leading dot, so "*.cfg" also finds ".cfg".
    if (!state.pattern.empty() && fnmatch(state.pattern.c_str(), entry->d_name, 0) != 0) continue;
    if (FillFindData(state, entry->d_name, data)) return true;
  }
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/", so the result can always be
// opened as a folder.
std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Only regular files and folders hold data to flush; anything else (a named
// pipe would block the open) has nothing to sync.
bool SyncPath(const std::string& path, int flags) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return true;
  // O_NONBLOCK keeps the open from waiting should the path have become a pipe since the stat
  // above.
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

} // namespace

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return InvalidFindHandle();
  }
  const std::string path = ToSystemPath(pattern);
  auto* state = new FindState();
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    state->pattern = path;
  } else {
    state->folder = path.substr(0, slash + 1);
    state->pattern = path.substr(slash + 1);
  }
  // Windows treats "*.*" as "every name", dotted or not.
  if (state->pattern == "*" || state->pattern == "*.*") state->pattern.clear();
  state->dir = opendir(state->folder.empty() ? "." : state->folder.c_str());
  if (!state->dir) {
    // Saved at once, since freeing the state may change errno.
    const int error = errno;
    delete state;
    SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error));
    return InvalidFindHandle();
  }
  // The first match is fetched here already. If there is none, the caller gets no handle to close,
  // so the stream and the state are released on the spot.
  if (!NextMatch(*state, data)) {
    closedir(state->dir);
    delete state;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return InvalidFindHandle();
  }
  SetLastError(ERROR_SUCCESS);
  return state;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  if (!find || find == InvalidFindHandle() || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto* state = static_cast<FindState*>(find);
  if (!NextMatch(*state, data)) {
    // errno still comes from the last readdir: 0 means the listing simply ended.
    SetLastError(errno != 0 ? ErrorFromErrno(errno) : ERROR_NO_MORE_FILES);
    return 0;
  }
  return Succeed();
}

BOOL FindClose(HANDLE find) {
  if (!find || find == InvalidFindHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto* state = static_cast<FindState*>(find);
  closedir(state->dir);
  delete state;
  return Succeed();
}

DWORD GetFileAttributesW(const wchar_t* path) {
  const std::string system = ToSystemPath(path);
  struct stat info;
  if (system.empty() || stat(system.c_str(), &info) != 0) {
    SetLastError(system.empty() ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  SetLastError(ERROR_SUCCESS);
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
}

BOOL SetCurrentDirectoryW(const wchar_t* path) {
  const std::string system = ToSystemPath(path);
  if (system.empty()) return Fail(ENOENT);
  return chdir(system.c_str()) == 0 ? Succeed() : Fail(errno);
}

DWORD GetCurrentDirectoryW(DWORD size, wchar_t* buffer) {
  char path[PATH_MAX];
  if (!getcwd(path, sizeof path)) {
    Fail(errno);
    return 0;
  }
  const std::wstring wide = Utf8ToWide(path);
  // The two results count differently: for "/tmp" a buffer of 5 or more yields 4, the length,
  // while a smaller or null one yields 5, the size needed with the terminator.
  if (!buffer || wide.size() + 1 > size) return static_cast<DWORD>(wide.size() + 1);
  std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(wide.size());
}

BOOL CreateDirectoryW(const wchar_t* path, void*) {
  const std::string system = ToSystemPath(path);
  if (system.empty()) return Fail(ENOENT);
  if (mkdir(system.c_str(), 0777) == 0) return Succeed();
  const int error = errno;
  // For mkdir, ENOENT means that a parent is missing, hence the path error instead of the file
  // error.
  SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error));
  return 0;
}

BOOL DeleteFileW(const wchar_t* path) {
  const std::string system = ToSystemPath(path);
  struct stat info;
  // lstat does not follow links, so a link to a folder passes the check below and unlink removes
  // the link, not what it points to.
  if (system.empty() || lstat(system.c_str(), &info) != 0) return Fail(system.empty() ? ENOENT : errno);
  if (S_ISDIR(info.st_mode)) return Fail(EACCES);
  return unlink(system.c_str()) == 0 ? Succeed() : Fail(errno);
}

BOOL RemoveDirectoryW(const wchar_t* path) {
  const std::string system = ToSystemPath(path);
  if (system.empty()) return Fail(ENOENT);
  return rmdir(system.c_str()) == 0 ? Succeed() : Fail(errno);
}

BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) {
  const std::string source = ToSystemPath(from);
  const std::string target = ToSystemPath(to);
  if (source.empty() || target.empty()) return Fail(ENOENT);
  const bool writeThrough = (flags & MOVEFILE_WRITE_THROUGH) != 0;
  // The data must be on the disk before the new name points at it, or a
  // crash right after the rename could leave an empty file in place.
  if (writeThrough && !SyncPath(source, O_RDONLY)) return Fail(errno);
  if (flags & MOVEFILE_REPLACE_EXISTING) {
    if (rename(source.c_str(), target.c_str()) != 0) return Fail(errno);
  } else {
    // The check for a free target and the rename are one atomic step; an existing target gives
    // EEXIST, which becomes ERROR_ALREADY_EXISTS.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
      // File systems without the no-replace rename: a hard link is made only
      // when the target is free, so an existing file is still never replaced.
      if (link(source.c_str(), target.c_str()) != 0) return Fail(errno);
      // Until this unlink the file has both names, so an interruption in between leaves a second
      // name rather than a lost file.
      unlink(source.c_str());
    }
  }
  // The new name is an entry in the target's folder, so syncing the file alone would not cover the
  // rename.
  if (writeThrough) SyncPath(ParentFolder(target), O_RDONLY | O_DIRECTORY);
  return Succeed();
}

} // namespace win32
