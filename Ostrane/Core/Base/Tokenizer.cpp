/*
 * Splits a text at a separator into trimmed fields and converts fields to numbers. Next is the
 * core: the stream operators pull a field through it and hand that to ParseInt or ParseFloat, and
 * Count reuses it when empty fields are skipped. A negative mPosition marks the text as used up.
 */
#include "Ostrane/Core/Base/Tokenizer.h"

#include <cfloat>
#include <climits>
#include <cctype>
#include <cstdlib>

namespace base {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

void Trim(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsBlank(text[begin])) ++begin;
  text.erase(end);
  text.erase(0, begin);
}

Tokenizer::Tokenizer(const std::string& text, char separator, bool skipEmpty)
    : mText(text), mSeparator(separator), mSkipEmpty(skipEmpty) {
  Trim(mText);
}

bool Tokenizer::Next(std::string* field) {
  while (mPosition >= 0) {
    const size_t begin = static_cast<size_t>(mPosition);
    size_t end = mText.find(mSeparator, begin);
    const bool last = end == std::string::npos;
    if (last) end = mText.size();
    bool empty = true;
    if (field) {
      field->assign(mText, begin, end - begin);
      Trim(*field);
      empty = field->empty();
    } else {
      for (size_t i = begin; i < end && empty; ++i) empty = IsBlank(mText[i]);
    }
    // A separator at the very end still leaves one empty field: "a,b," has three unless empty ones
    // are skipped.
    mPosition = last ? -1 : static_cast<int64_t>(end) + 1;
    if (!(mSkipEmpty && empty)) return true;
  }
  return false;
}

int Tokenizer::Count() {
  if (mFieldCount >= 0) return mFieldCount;
  int count = 0;
  if (mSkipEmpty) {
    // Restoring the position lets Count be called in the middle of reading.
    const int64_t saved = mPosition;
    mPosition = 0;
    while (Next(nullptr)) ++count;
    mPosition = saved;
  } else {
    count = 1;
    for (char c : mText) {
      if (c == mSeparator) ++count;
    }
  }
  mFieldCount = count;
  return count;
}

Tokenizer& Tokenizer::operator>>(int& target) {
  std::string field;
  // With no field left the target keeps its value; an empty field sets it to 0.
  if (Next(&field)) target = ParseInt(field);
  return *this;
}

Tokenizer& Tokenizer::operator>>(float& target) {
  std::string field;
  if (Next(&field)) target = ParseFloat(field);
  return *this;
}

int ParseInt(const std::string& text) {
  // Text after the number is ignored, and text without one gives 0.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

float ParseFloat(const std::string& text) {
  // Only the decimal form counts, as in "0x10" reading 0: no sheet can put
  // a hexadecimal value, an infinity or a NaN into the game's numbers.
  const size_t n = text.size();
  auto digit = [&](size_t i) { return i < n && text[i] >= '0' && text[i] <= '9'; };
  size_t i = 0;
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  for (; digit(i); ++i) ++digits;
  if (i < n && text[i] == '.') {
    for (++i; digit(i); ++i) ++digits;
  }
  if (digits == 0) return 0.0f;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    // The exponent counts only if a digit follows, so "2e+" reads as 2.
    if (digit(j)) {
      while (digit(j)) ++j;
      i = j;
    }
  }
  // Passing just the checked part keeps strtod from seeing the "x10" of "0x10".
  const double value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
  // Beyond the float range the value is clamped, never made infinite.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

} // namespace base
