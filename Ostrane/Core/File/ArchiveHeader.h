#pragma once
// The data archive's header: tag, entry count and one record per file.
// Integers are 32-bit little-endian, names UTF-16 LE without terminator;
// the files' bytes follow the header at the offsets the records give.
#include "Ostrane/Core/Base/Result.h"

#include <cstdint>
#include <map>
#include <string>

namespace base {
class Stream;
}

namespace file {

struct ArchiveEntry {
  uint32_t mSize = 0;
  uint32_t mOffset = 0;
  uint8_t mFlag = 0;
  uint32_t mReserved = 0;
};

// Orders wide strings by their UTF-16 code units, the order the archive
// keeps its records in (a character above U+FFFF sorts with its surrogates,
// below U+E000).
struct Utf16Less {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// Number of UTF-16 code units of `text`; 0xFFFFFFFF when a character cannot
// be written as UTF-16.
uint32_t Utf16Length(const std::wstring& text);

class ArchiveHeader {
 public:
  using EntryMap = std::map<std::wstring, ArchiveEntry, Utf16Less>;

  // Reads the header from the stream's current position. Every length,
  // count, size and offset is checked against the stream's size before it
  // is used, and entry names that are absolute or climb with ".." are
  // refused; on failure `error` (when given) says why, and the map holds
  // the entries read before the damage.
  OEResultEnum Read(base::Stream& stream, std::wstring* error = nullptr);
  OEResultEnum Write(base::Stream& stream) const;
  // Byte size of the header for the current entries.
  uint32_t Size() const;

  EntryMap mEntries;
};

// True for a name an archive may hold: not empty, not absolute (no leading
// separator, no drive) and without ".." components.
bool IsSafeEntryName(const std::wstring& name);

} // namespace file
