#pragma once
// The field reader of every ";"-separated sheet and of the font reader's
// number lists: a copy of the text cut at one separator character, each
// field trimmed of blanks and tabs. There is no quoting: a separator always
// ends a field.
#include <cstdint>
#include <string>

namespace base {

// Removes leading and trailing blanks (0x20) and tabs in place; nothing
// else, a carriage return in particular, counts as blank.
void Trim(std::string& text);

class Tokenizer {
 public:
  // With skipEmpty, fields that are empty after trimming are passed over.
  Tokenizer(const std::string& text, char separator, bool skipEmpty = false);

  // The next field, trimmed; false when none is left. Without a field the
  // field is passed over uncopied (the skip-empty test still applies).
  bool Next(std::string* field = nullptr);
  bool Next(std::string& field) { return Next(&field); }
  // Fields of the whole text, counted once: with skipEmpty what Next yields
  // from the start, otherwise the separators plus one.
  int Count();

  // Only the field's leading decimal number counts ("0x10" is 0, "1e3" is 1
  // as an integer and 1000 as a float) and text that is no number reads 0. With no field left the
  // target keeps its value, so chained reads of a short line leave the
  // missing columns as they were.
  Tokenizer& operator>>(int& target);
  Tokenizer& operator>>(float& target);

 private:
  std::string mText;
  char mSeparator;
  // Where the next field starts; -1 once the text is used up. 64 bits, so
  // a text past 2 GB cannot wrap the position.
  int64_t mPosition = 0;
  bool mSkipEmpty;
  int mFieldCount = -1;
};

// The C library's atoi and atof on decimal text, without their undefined
// results: a value outside the target's range is clamped to it, and a float
// is never read as hexadecimal, infinite or NaN.
int ParseInt(const std::string& text);
float ParseFloat(const std::string& text);

} // namespace base
