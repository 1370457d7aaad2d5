#pragma once
// PackBits, the run-length coding of a Photoshop file's RLE channel rows;
// the demo pictures and the Photoshop test fixtures both write it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datagen {

// Runs of 2 to 128 equal bytes, literals of up to 128; a literal ends where
// a run of two begins.
inline std::vector<uint8_t> PackBitsRow(const uint8_t* row, size_t length) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < length) {
    size_t run = 1;
    while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t literal = 1;
    while (i + literal < length && literal < 128 &&
           !(i + literal + 1 < length && row[i + literal] == row[i + literal + 1])) {
      ++literal;
    }
    out.push_back(static_cast<uint8_t>(literal - 1));
    out.insert(out.end(), row + i, row + i + literal);
    i += literal;
  }
  return out;
}

} // namespace datagen
