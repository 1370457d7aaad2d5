#pragma once
// One open platform file. Results are OE_OK / OE_FAIL.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>
#include <string>

namespace file {

class FileHandleWin32 {
 public:
  // access: 0 read, 1 write, 2 read and write (shared with other openers for
  // both), anything else no rights. creation: 0 create or truncate, 1 create
  // a new file only, 2 open an existing file only; anything else fails.
  enum Access : int { AccessRead = 0, AccessWrite = 1, AccessReadWrite = 2 };
  enum Creation : int { CreateAlways = 0, CreateNew = 1, OpenExisting = 2 };

  FileHandleWin32();
  FileHandleWin32(const FileHandleWin32&) = delete;
  FileHandleWin32& operator=(const FileHandleWin32&) = delete;
  virtual ~FileHandleWin32();

  // An open handle is closed first. The path is kept even when opening fails.
  OEResultEnum Open(const std::wstring& path, int access, int creation);
  // `done` may be null.
  OEResultEnum Read(void* buffer, uint32_t count, uint32_t* done);
  OEResultEnum Write(const void* buffer, uint32_t count, uint32_t* done);
  // origin 0 from the start, 1 from the current position, any other from the
  // end. Returns the new position, or the unchanged one when the move fails.
  uint32_t Seek(int32_t distance, int origin);
  // Low 32 bits of the size; 0 while closed.
  uint32_t Size() const;
  OEResultEnum Close();

  bool IsOpen() const;
  const std::wstring& Path() const { return mPath; }

 private:
  void* mHandle;
  std::wstring mPath;
};

} // namespace file
