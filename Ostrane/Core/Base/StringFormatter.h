#pragma once
// printf-like formatting with the engine's own number-to-text rules; never
// consults the C library's locale. Arguments are fed one call at a time and
// the feeder, not the conversion character, decides how a value is written.
#include <cstdint>
#include <string>

// Widths and precisions stop growing at this many characters, whether they
// come from the format text or the constructor: a field like %4000000000d
// would otherwise build gigabytes (or wrap past 2^32 into a small number).
constexpr uint32_t kFormatMaxWidth = 1024;

struct FormatSpec {
  uint32_t mWidth = 0;
  uint32_t mPrecision = 0;  // 0 = not given (floats then use 6)
  uint8_t mZeroPad = 0;
  uint8_t mPlus = 0;
  uint8_t mSpace = 0;
  uint8_t mUpper = 0;
  uint8_t mPrefix = 0;
  int32_t mFloatStyle = 0;  // 0 general, 1 exponent, 2 fixed
  int32_t mAlignment = 0;   // 0 right, 1 left, 2 centre
  int32_t mBase = 0;        // 0 decimal, 1 hexadecimal, 2 octal, 3 binary
};

enum FormatFloatStyle : int32_t { FloatGeneral = 0, FloatExponent = 1, FloatFixed = 2 };
enum FormatAlignment : int32_t { AlignRight = 0, AlignLeft = 1, AlignCentre = 2 };
enum FormatBase : int32_t { BaseDecimal = 0, BaseHex = 1, BaseOctal = 2, BaseBinary = 3 };

// One number at a time under a fixed spec; conversions append to the output.
template <class Char>
class BasicValueFormatter {
 public:
  using String = std::basic_string<Char>;

  BasicValueFormatter(uint32_t width, uint32_t precision);

  BasicValueFormatter& FormatInteger(int32_t value);
  // Like FormatInteger, but in decimal the digits are the unsigned value's
  // and no sign is ever written.
  BasicValueFormatter& FormatUnsigned(uint32_t value);
  BasicValueFormatter& FormatFloat(float value);
  // Pads with blanks to the width by the alignment; never cuts.
  BasicValueFormatter& AppendAligned(const Char* text, size_t length);

  const String& GetString() const { return *mOutput; }
  FormatSpec& Spec() { return mSpec; }

 protected:
  explicit BasicValueFormatter(String* output) : mOutput(output) {}

  void FormatIntegerBits(uint32_t bits, bool negative, bool signedDecimal);

  FormatSpec mSpec;
  String* mOutput;

 private:
  String mOwnOutput;
};

template <class Char>
class BasicStringFormatter : public BasicValueFormatter<Char> {
 public:
  using String = std::basic_string<Char>;

  explicit BasicStringFormatter(const Char* format);
  explicit BasicStringFormatter(const String& format);
  BasicStringFormatter(const BasicStringFormatter&) = delete;
  BasicStringFormatter& operator=(const BasicStringFormatter&) = delete;

  BasicStringFormatter& AddInt(int32_t value);
  BasicStringFormatter& AddUInt(uint32_t value);
  BasicStringFormatter& AddFloat(float value);
  BasicStringFormatter& AddString(const Char* text);  // null counts as empty
  BasicStringFormatter& AddString(const String& text);

  // Copies the rest of the format unparsed; call once after the last argument.
  BasicStringFormatter& AppendRest();

  // Copies literal text up to the next conversion. False when a conversion
  // waits for its argument, true when the format is used up.
  bool ParseNext();

  bool IsFinished() const { return mFinished != 0; }
  const String& GetString() const { return mOwnOutput; }

 private:
  String mFormat;
  uint32_t mPosition = 0;
  uint8_t mFinished = 0;
  String mOwnOutput;
};

using ValueFormatter = BasicValueFormatter<wchar_t>;
using ValueFormatterA = BasicValueFormatter<char>;
using StringFormatter = BasicStringFormatter<wchar_t>;
using StringFormatterA = BasicStringFormatter<char>;

extern template class BasicValueFormatter<wchar_t>;
extern template class BasicValueFormatter<char>;
extern template class BasicStringFormatter<wchar_t>;
extern template class BasicStringFormatter<char>;
