#include "Ostrane/Core/Base/Tokenizer.h"

#include <cfloat>
#include <climits>
#include <cmath>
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
    mPosition = last ? -1 : static_cast<int64_t>(end) + 1;
    if (!(mSkipEmpty && empty)) return true;
  }
  return false;
}

int Tokenizer::Count() {
  if (mFieldCount >= 0) return mFieldCount;
  int count = 0;
  if (mSkipEmpty) {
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
  if (Next(&field)) target = ParseInt(field);
  return *this;
}

Tokenizer& Tokenizer::operator>>(float& target) {
  std::string field;
  if (Next(&field)) target = ParseFloat(field);
  return *this;
}

int ParseInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

float ParseFloat(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  // A finite double beyond the float range has no float value to convert to.
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return value > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(value);
}

} // namespace base
