/*
 * Converts the archive's table of contents between its byte form and a map ordered by UTF-16 code
 * units. Reading pulls bytes through a buffering reader that knows how much the file still holds,
 * so a length or count is tested against that before memory is set aside for it. Each record is
 * then decoded, checked and put into the map. Writing goes the other way: it walks the map in
 * order, builds the whole header in memory and hands it to the stream in one call.
 */
#include "Ostrane/Core/File/ArchiveHeader.h"

#include "Ostrane/Core/Base/Stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace file {

namespace {

const char kTag[] = "oepack";
// Leaves out the literal's terminating NUL, which is not stored in the file.
constexpr uint32_t kTagLength = 6;
// Name length, size, offset, flag and reserved: the smallest record.
constexpr uint32_t kRecordFixedBytes = 4 + 4 + 4 + 1 + 4;

// Yields the UTF-16 code units of a wide string one at a time.
class Utf16Units {
 public:
  explicit Utf16Units(const std::wstring& text) : mText(text) {}
  bool Next(uint16_t& unit) {
    // 0 can mark "nothing pending" because a low surrogate is at least 0xDC00.
    if (mPendingLow) {
      unit = mPendingLow;
      mPendingLow = 0;
      return true;
    }
    if (mIndex >= mText.size()) return false;
    const uint32_t c = static_cast<uint32_t>(mText[mIndex++]);
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D now, and its low ten
      // bits, 0x200, give 0xDE00 on the next call.
      unit = static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
      mPendingLow = static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit = static_cast<uint16_t>(c);
    }
    return true;
  }

 private:
  // Held by reference, so the string must outlive this object.
  const std::wstring& mText;
  size_t mIndex = 0;
  uint16_t mPendingLow = 0;
};

// Keeps surrogate pairs as one character and lone surrogates as they are,
// so writing the name back gives the same code units.
std::wstring DecodeUtf16Le(const uint8_t* bytes, uint32_t units) {
  std::wstring text;
  text.reserve(units);
  for (uint32_t i = 0; i < units; ++i) {
    const uint32_t unit = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    // The last unit has no partner, so the bound on i keeps the look-ahead inside the buffer.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
      const uint32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        // The reverse of the split: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is
        // U+1F600.
        text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    text += static_cast<wchar_t>(unit);
  }
  return text;
}

void PutUInt32(std::string& out, uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 24)};
  out.append(bytes, 4);
}

uint32_t GetUInt32(const uint8_t* bytes) {
  // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
  // bit.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Reads the header through a buffer, so a header of many small records
// costs a few large reads. `Remaining` is what the file still holds.
class HeaderReader {
 public:
  explicit HeaderReader(base::Stream& stream) : mStream(stream) {
    // The budget runs from the stream's current position to its end; a position past the end
    // leaves nothing to read.
    const uint32_t size = stream.Size();
    const uint32_t position = stream.Seek(0, 1);
    mRemaining = position <= size ? size - position : 0;
  }

  // Counts the bytes still in the stream plus those buffered but not yet taken.
  uint64_t Remaining() const { return mRemaining + (mBuffer.size() - mUsed); }

  bool Take(void* out, uint32_t count) {
    auto* target = static_cast<uint8_t*>(out);
    while (count > 0) {
      // When the data runs out midway, the target has already been partly filled, so its content
      // must not be used after false.
      if (mUsed == mBuffer.size() && !Refill()) return false;
      const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(mBuffer.size() - mUsed));
      std::memcpy(target, mBuffer.data() + mUsed, n);
      mUsed += n;
      target += n;
      count -= n;
    }
    return true;
  }

 private:
  bool Refill() {
    if (mRemaining == 0) return false;
    const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(mRemaining, 64 * 1024));
    mBuffer.resize(chunk);
    const uint32_t got = mStream.Read(mBuffer.data(), chunk);
    mBuffer.resize(got);
    mUsed = 0;
    // A short read is taken as the end: the bytes received are still served, but no further read
    // is tried.
    mRemaining = got == chunk ? mRemaining - got : 0;
    return got > 0;
  }

  base::Stream& mStream;
  uint64_t mRemaining = 0;
  std::vector<uint8_t> mBuffer;
  size_t mUsed = 0;
};

OEResultEnum Fail(std::wstring* error, const std::wstring& reason) {
  if (error) *error = reason;
  return OE_FAIL;
}

} // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
  // Below U+D800 code points and code units order alike, so only a
  // difference at or above it needs the strings taken apart.
  const size_t common = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < common && a[i] == b[i]) ++i;
  // When one string is the beginning of the other, the shorter sorts first; equal strings give
  // false, as the map's ordering requires.
  if (i == common) return a.size() < b.size();
  if (static_cast<uint32_t>(a[i]) < 0xD800 && static_cast<uint32_t>(b[i]) < 0xD800) return a[i] < b[i];
  // The equal leading characters give equal code units: compare the rest.
  const std::wstring restA = a.substr(i);
  const std::wstring restB = b.substr(i);
  // U+1F600 sorts before U+FF21 here, because its first unit 0xD83D is below 0xFF21, although its
  // code point is larger.
  Utf16Units left(restA);
  Utf16Units right(restB);
  for (;;) {
    uint16_t l = 0;
    uint16_t r = 0;
    const bool hasLeft = left.Next(l);
    const bool hasRight = right.Next(r);
    // Both sides can run out together when one holds a surrogate pair as two characters and the
    // other as one; they then count as equal.
    if (!hasLeft || !hasRight) return !hasLeft && hasRight;
    if (l != r) return l < r;
  }
}

uint32_t Utf16Length(const std::wstring& text) {
  uint64_t units = 0;
  for (wchar_t c : text) {
    const uint32_t code = static_cast<uint32_t>(c);
    if (code > 0x10FFFF) return 0xFFFFFFFFu;
    units += code >= 0x10000 ? 2 : 1;
  }
  // Lengths that do not fit are clamped to the same value that marks an unwritable character, so
  // callers have a single failure value to test.
  return units >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(units);
}

bool IsSafeEntryName(const std::wstring& name) {
  if (name.empty() || name[0] == L'/' || name[0] == L'\\') return false;
  if (name.size() >= 2 && name[1] == L':') return false;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of(L"/\\", start);
    const size_t length = (end == std::wstring::npos ? name.size() : end) - start;
    // The whole component must be "..": "a/../b" is refused, while "a/..b" passes because that
    // component has three characters.
    if (length == 2 && name.compare(start, 2, L"..") == 0) return false;
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

// The map is not cleared first, so an entry already in it wins over a record of the same name.
OEResultEnum ArchiveHeader::Read(base::Stream& stream, std::wstring* error) {
  HeaderReader reader(stream);
  const uint64_t fileSize = stream.Size();
  uint8_t word[4];
  if (!reader.Take(word, 4)) return Fail(error, L"the file ends before the tag");
  const uint32_t tagLength = GetUInt32(word);
  char tag[kTagLength];
  if (tagLength != kTagLength || !reader.Take(tag, kTagLength) || std::memcmp(tag, kTag, kTagLength) != 0) {
    return Fail(error, L"the tag is not \"oepack\"");
  }
  if (!reader.Take(word, 4)) return Fail(error, L"the file ends before the entry count");
  const uint32_t count = GetUInt32(word);
  // Dividing avoids overflow in a product. With 170 bytes left and 17 for the smallest record, a
  // count of 11 is refused before the loop starts.
  if (count > reader.Remaining() / kRecordFixedBytes) {
    return Fail(error, L"the entry count " + std::to_wstring(count) + L" is more than the file can hold");
  }
  std::vector<uint8_t> nameBytes;
  for (uint32_t i = 0; i < count; ++i) {
    const std::wstring where = L"entry " + std::to_wstring(i);
    if (!reader.Take(word, 4)) return Fail(error, L"the file ends inside " + where);
    const uint32_t units = GetUInt32(word);
    // The 13 fixed bytes after the name are set aside first: with 33 bytes left, at most 10 units
    // fit. The inner minimum keeps the unsigned subtraction from wrapping when fewer than 13
    // remain.
    if (units > (reader.Remaining() - std::min<uint64_t>(reader.Remaining(), kRecordFixedBytes - 4)) / 2) {
      return Fail(error, L"the name length of " + where + L" reaches past the end of the file");
    }
    nameBytes.resize(2 * static_cast<size_t>(units));
    uint8_t fixed[kRecordFixedBytes - 4];
    if (!reader.Take(nameBytes.data(), 2 * units) || !reader.Take(fixed, sizeof fixed)) {
      return Fail(error, L"the file ends inside " + where);
    }
    std::wstring name = DecodeUtf16Le(nameBytes.data(), units);
    ArchiveEntry entry;
    entry.mSize = GetUInt32(fixed);
    entry.mOffset = GetUInt32(fixed + 4);
    entry.mFlag = fixed[8];
    entry.mReserved = GetUInt32(fixed + 9);
    // Added in 64 bits, because in 32 bits an offset of 0xFFFFFFF0 with a size of 0x20 would wrap
    // to 0x10 and pass.
    if (static_cast<uint64_t>(entry.mOffset) + entry.mSize > fileSize) {
      return Fail(error, L"the data of " + where + L" reaches past the end of the file");
    }
    if (!IsSafeEntryName(name)) return Fail(error, L"the name of " + where + L" is absolute or climbs with \"..\"");
    // A name listed twice keeps its first record.
    mEntries.emplace(std::move(name), entry);
  }
  return OE_OK;
}

OEResultEnum ArchiveHeader::Write(base::Stream& stream) const {
  std::string out;
  out.reserve(Size());
  PutUInt32(out, kTagLength);
  out.append(kTag, kTagLength);
  PutUInt32(out, static_cast<uint32_t>(mEntries.size()));
  for (const auto& [name, entry] : mEntries) {
    const uint32_t units = Utf16Length(name);
    // Nothing has reached the stream yet, so an unwritable name leaves it untouched.
    if (units == 0xFFFFFFFFu) return OE_FAIL;
    PutUInt32(out, units);
    Utf16Units source(name);
    for (uint16_t unit = 0; source.Next(unit);) {
      // The low byte goes first, matching DecodeUtf16Le.
      out += static_cast<char>(unit);
      out += static_cast<char>(unit >> 8);
    }
    PutUInt32(out, entry.mSize);
    PutUInt32(out, entry.mOffset);
    out += static_cast<char>(entry.mFlag);
    PutUInt32(out, entry.mReserved);
  }
  if (out.size() > 0xFFFFFFFFu) return OE_FAIL;
  const uint32_t size = static_cast<uint32_t>(out.size());
  return stream.Write(out.data(), size) == size ? OE_OK : OE_FAIL;
}

// Must follow the layout Write produces: a single entry "a/b" takes 14 + 17 + 6 = 37 bytes. A name
// that cannot be written drives the total to the 0xFFFFFFFF limit.
uint32_t ArchiveHeader::Size() const {
  uint64_t size = 4 + kTagLength + 4;
  for (const auto& [name, entry] : mEntries) size += kRecordFixedBytes + 2 * static_cast<uint64_t>(Utf16Length(name));
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

} // namespace file
