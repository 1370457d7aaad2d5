/*
 * Implements the two byte sources, one over a C file handle and one over caller-owned memory. Both
 * keep their own position, which Read advances and Seek sets absolutely. A source without data to
 * give returns 0 and does not throw.
 */
#include "Ostrane/Core/File/Psd/PsdSource.h"

#include <cstring>

PsdFileSource::~PsdFileSource() { Close(); }

bool PsdFileSource::Open(const char* path) {
  Close();
  if (path == nullptr) return false;
  mFile = std::fopen(path, "rb");
  if (mFile == nullptr) return false;
  // A file that cannot seek still opens, with its size left at -1 for unknown.
  mSize = -1;
  if (fseeko(mFile, 0, SEEK_END) == 0) {
    mSize = static_cast<int64_t>(ftello(mFile));
    if (fseeko(mFile, 0, SEEK_SET) != 0) mSize = -1;
  }
  return true;
}

void PsdFileSource::Close() {
  if (mFile != nullptr) std::fclose(mFile);
  mFile = nullptr;
  mSize = -1;
}

size_t PsdFileSource::Read(void* destination, size_t count) {
  if (mFile == nullptr || destination == nullptr) return 0;
  return std::fread(destination, 1, count, mFile);
}

bool PsdFileSource::Seek(int64_t offset) {
  if (mFile == nullptr || offset < 0) return false;
  return fseeko(mFile, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t PsdFileSource::Size() { return mSize; }

size_t PsdMemorySource::Read(void* destination, size_t count) {
  if (destination == nullptr || mPosition >= mSize) return 0;
  const size_t n = count < mSize - mPosition ? count : mSize - mPosition;
  std::memcpy(destination, mData + mPosition, n);
  mPosition += n;
  return n;
}

bool PsdMemorySource::Seek(int64_t offset) {
  if (offset < 0) return false;
  // A seek past the end stops at the end and succeeds; later reads return 0.
  mPosition = static_cast<uint64_t>(offset) > mSize ? mSize : static_cast<size_t>(offset);
  return true;
}
