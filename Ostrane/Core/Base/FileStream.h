#pragma once
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/Base/Win32/FileHandleWin32.h"

namespace base {

// A stream over one platform file. Built closed; its creator opens File().
// Keeps the default IsEnd: a file stream never reports its end.
class FileStream : public Stream {
 public:
  FileStream() = default;

  file::FileHandleWin32& File() { return mFile; }

  uint32_t Size() const override { return mFile.Size(); }
  // Both give 0 when the platform call fails.
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  uint32_t Seek(int32_t offset, int origin) override { return mFile.Seek(offset, origin); }

 private:
  file::FileHandleWin32 mFile;
};

} // namespace base
