#pragma once
// Byte sources the Photoshop decoder reads from. The decoder only ever moves
// forward, so a source needs no more than sequential reads, an absolute seek
// and its total size.
#include <cstdint>
#include <cstdio>
#include <vector>

class PsdByteSource {
 public:
  virtual ~PsdByteSource() = default;
  // Copies up to count bytes; fewer only at the end of the data or on error.
  virtual size_t Read(void* destination, size_t count) = 0;
  // Absolute position; false when the source cannot move there.
  virtual bool Seek(int64_t offset) = 0;
  // Total size in bytes, negative when unknown.
  virtual int64_t Size() = 0;
};

// Reads a file opened by narrow (UTF-8) path with the C runtime.
class PsdFileSource : public PsdByteSource {
 public:
  PsdFileSource() = default;
  ~PsdFileSource() override;
  PsdFileSource(const PsdFileSource&) = delete;
  PsdFileSource& operator=(const PsdFileSource&) = delete;

  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return mFile != nullptr; }

  size_t Read(void* destination, size_t count) override;
  bool Seek(int64_t offset) override;
  int64_t Size() override;

 private:
  FILE* mFile = nullptr;
  int64_t mSize = -1;
};

// Reads a block of memory the caller keeps alive while the decoder runs.
class PsdMemorySource : public PsdByteSource {
 public:
  PsdMemorySource(const void* data, size_t size)
      : mData(static_cast<const uint8_t*>(data)), mSize(size) {}

  size_t Read(void* destination, size_t count) override;
  bool Seek(int64_t offset) override;
  int64_t Size() override { return static_cast<int64_t>(mSize); }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPosition = 0;
};
