/*
 * Turns numbers and text into padded output under a FormatSpec, either set directly or parsed from
 * a printf-like format. BasicStringFormatter alternates two steps: ParseNext copies literal text
 * and stops after a conversion, leaving its spec in mSpec, then an Add call writes one argument
 * under that spec and parses on. Integers are built in reverse in a small buffer, floats go
 * through LocalText and BuildFloat, and both end up appended to the string mOutput points to. The
 * first ParseNext runs in the constructor, so a spec is ready before the first argument.
 */
#include "Ostrane/Core/Base/StringFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Phases are ordered by value: within one conversion they may repeat or rise but never fall, which
// is how ParseNext detects misplaced characters. A precision shares the width phase.
constexpr int kPhaseNone = 0;
constexpr int kPhaseFlag = 1;
constexpr int kPhaseWidth = 2;
constexpr int kPhaseLength = 4;
constexpr int kPhaseConversion = 5;

// What each 7-bit character does inside a conversion spec.
enum CharKind : unsigned char {
  KindNone, KindLeft, KindCentre, KindPlus, KindSpace, KindPrefix, KindZero, KindDigit, KindDot,
  KindLength, KindPlain, KindHex, KindHexUpper, KindOctal, KindBinary, KindExp, KindExpUpper,
  KindFixed, KindGeneral, KindGeneralUpper,
};

// Characters not set here stay 0, which is KindNone and ends a conversion as malformed. The index
// must be below 128; ParseNext checks that before calling HandleChar.
struct CharTable {
  unsigned char kind[128] = {};
  CharTable() {
    kind['-'] = KindLeft;
    kind['='] = KindCentre;
    kind['+'] = KindPlus;
    kind[' '] = KindSpace;
    kind['#'] = KindPrefix;
    kind['0'] = KindZero;
    for (int c = '1'; c <= '9'; ++c) kind[c] = KindDigit;
    kind['.'] = KindDot;
    kind['h'] = kind['l'] = kind['L'] = KindLength;
    for (const char c : {'d', 'i', 'u', 'c', 's', 'p', 'n'}) kind[static_cast<int>(c)] = KindPlain;
    kind['x'] = KindHex;
    kind['X'] = KindHexUpper;
    kind['o'] = KindOctal;
    kind['b'] = KindBinary;
    kind['e'] = KindExp;
    kind['E'] = KindExpUpper;
    kind['f'] = KindFixed;
    kind['g'] = KindGeneral;
    kind['G'] = KindGeneralUpper;
  }
};

const CharTable& Table() {
  static const CharTable table;
  return table;
}

// Parse state of one conversion, cleared at each "%".
struct ParseState {
  // Highest phase reached so far; a character of a lower phase makes the spec malformed.
  int highest = 0;
  // Once set, by a digit or the dot, a '0' is a digit and no longer the zero-pad flag.
  bool digitsSeen = false;
  bool inPrecision = false;
  uint32_t width = 0;
  uint32_t precision = 0;
  bool prefix = false;
};

// Applies one character's effect and reports its phase; kPhaseNone leaves
// the spec as it was.
int HandleChar(unsigned code, ParseState& state, FormatSpec& spec) {
  switch (Table().kind[code]) {
    case KindLeft: spec.mAlignment = AlignLeft; return kPhaseFlag;
    case KindCentre: spec.mAlignment = AlignCentre; return kPhaseFlag;
    case KindPlus: spec.mPlus = 1; return kPhaseFlag;
    case KindSpace: spec.mSpace = 1; return kPhaseFlag;
    case KindPrefix: state.prefix = true; return kPhaseFlag;
    case KindZero:
      // In "%010d" the first 0 is the flag and the second belongs to the width 10. In "%.05f" the
      // dot has already set digitsSeen, so the 0 is a precision digit.
      if (!state.digitsSeen) {
        spec.mZeroPad = 1;
        return kPhaseFlag;
      }
      [[fallthrough]];
    case KindDigit: {
      state.digitsSeen = true;
      uint32_t& value = state.inPrecision ? state.precision : state.width;
      // Clamping after every digit leaves at most 1024 * 10 + 9 for the next step, so the 32-bit
      // value cannot wrap however long the number is.
      value = std::min<uint32_t>(value * 10 + (code - '0'), kFormatMaxWidth);
      return kPhaseWidth;
    }
    case KindDot:
      if (state.inPrecision) return kPhaseNone;
      state.digitsSeen = true;
      state.inPrecision = true;
      return kPhaseWidth;
    case KindLength: return kPhaseLength;
    case KindPlain: return kPhaseConversion;
    case KindHex: spec.mBase = BaseHex; return kPhaseConversion;
    case KindHexUpper: spec.mBase = BaseHex; spec.mUpper = 1; return kPhaseConversion;
    case KindOctal: spec.mBase = BaseOctal; return kPhaseConversion;
    case KindBinary: spec.mBase = BaseBinary; return kPhaseConversion;
    case KindExp: spec.mFloatStyle = FloatExponent; return kPhaseConversion;
    case KindExpUpper: spec.mFloatStyle = FloatExponent; spec.mUpper = 1; return kPhaseConversion;
    case KindFixed: spec.mFloatStyle = FloatFixed; return kPhaseConversion;
    case KindGeneral: spec.mFloatStyle = FloatGeneral; return kPhaseConversion;
    case KindGeneralUpper: spec.mFloatStyle = FloatGeneral; spec.mUpper = 1; return kPhaseConversion;
    default: return kPhaseNone;
  }
}

template <class Char>
unsigned CodeOf(Char c) {
  // Going through the unsigned type of the same size stops sign extension: a signed char of -23
  // becomes 233 and not a huge number.
  return static_cast<unsigned>(static_cast<typename std::make_unsigned<Char>::type>(c));
}

// Fixed-capacity text built on the stack; conversions never need more.
struct LocalText {
  char data[256];
  size_t size = 0;
  void Put(char c) {
    // Characters beyond the capacity are dropped.
    if (size < sizeof(data)) data[size++] = c;
  }
  void Put(const char* s) {
    while (*s) Put(*s++);
  }
};

void PutUnsigned64(LocalText& out, uint64_t value) {
  char digits[24];
  size_t n = 0;
  // The body runs at least once, so 0 still gives one digit.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) out.Put(digits[--n]);
}

// Exact decimal digits of a whole, non-negative double of any size.
void PutWholeDouble(LocalText& out, double whole) {
  // The limit is 2^63; whole values below it convert to a 64-bit integer without loss.
  if (whole < 9223372036854775808.0) {
    PutUnsigned64(out, static_cast<uint64_t>(whole));
    return;
  }
  int exponent = 0;
  const double fraction = std::frexp(whole, &exponent);
  // The fraction lies in [0.5, 1) and a double has 53 significant bits, so scaling by 2^53 gives
  // an exact integer. The value is then mantissa * 2^exponent: 2^63 becomes 2^52 with 11 doublings
  // left.
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  // Little-endian decimal digits, doubled `exponent` times.
  unsigned char digits[400];
  size_t n = 0;
  while (mantissa) {
    digits[n++] = static_cast<unsigned char>(mantissa % 10);
    mantissa /= 10;
  }
  for (int i = 0; i < exponent; ++i) {
    int carry = 0;
    for (size_t k = 0; k < n; ++k) {
      const int d = digits[k] * 2 + carry;
      digits[k] = static_cast<unsigned char>(d % 10);
      carry = d / 10;
    }
    // Doubling a digit with its carry gives at most 19, so the number grows by one digit at most
    // per pass.
    if (carry && n < sizeof(digits)) digits[n++] = static_cast<unsigned char>(carry);
  }
  while (n) out.Put(static_cast<char>('0' + digits[--n]));
}

// Cuts after the last digit instead of rounding, so the caller must have added half a unit of that
// digit beforehand. Multiplying by ten brings the next digit in front of the point, and
// subtracting it leaves the rest.
void PutFraction(LocalText& out, double rounded, int precision) {
  double f = rounded - std::floor(rounded);
  out.Put('.');
  for (int i = 0; i < precision; ++i) {
    f *= 10;
    int digit = static_cast<int>(f);
    if (digit > 9) digit = 9;
    out.Put(static_cast<char>('0' + digit));
    f -= digit;
  }
}

// The sign is always written and the exponent is filled up to three digits: 5 gives "e+005".
void PutExponent(LocalText& out, int exponent, bool upper) {
  out.Put(upper ? 'E' : 'e');
  out.Put(exponent < 0 ? '-' : '+');
  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  char digits[12];
  size_t n = 0;
  unsigned v = magnitude;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n < 3) digits[n++] = '0';
  while (n) out.Put(digits[--n]);
}

// The conversion to int cuts toward zero, so values below 1 need one less: log10(0.05) is about
// -1.3, cut to -1, corrected to -2. A logarithm that is a whole negative number comes out one too
// low; the callers make up for it by raising the exponent when their scaled value has a digit too
// many. Zero must not be passed.
int DecimalExponent(double magnitude) {
  int e = static_cast<int>(std::log10(magnitude));
  if (magnitude < 1) --e;
  return e;
}

// NaN, infinities and zero are handled first because the digit code below needs a finite value
// with a logarithm. These early results ignore the plus and space flags, though positive infinity
// carries its own '+'.
void BuildFloat(LocalText& out, double value, const FormatSpec& spec) {
  if (std::isnan(value)) {
    out.Put("NaN");
    return;
  }
  if (std::isinf(value)) {
    out.Put(value < 0 ? "-INF" : "+INF");
    return;
  }
  // A precision of 0 becomes 6 and anything above 7 becomes 7.
  const int precision = spec.mPrecision == 0 ? 6 : (spec.mPrecision >= 7 ? 7 : static_cast<int>(spec.mPrecision));
  const bool upper = spec.mUpper != 0;
  if (value == 0) {
    if (spec.mFloatStyle == FloatGeneral) {
      out.Put('0');
      return;
    }
    out.Put("0.");
    for (int i = 0; i < precision; ++i) out.Put('0');
    if (spec.mFloatStyle == FloatExponent) PutExponent(out, 0, upper);
    return;
  }
  if (value < 0) out.Put('-');
  else if (spec.mPlus) out.Put('+');
  else if (spec.mSpace) out.Put(' ');
  const double a = std::fabs(value);

  if (spec.mFloatStyle == FloatFixed) {
    // Adding half a unit of the last decimal before splitting lets a carry reach the whole part:
    // 0.999 with two decimals becomes 1.004 and prints "1.00".
    const double r = a + 0.5 * std::pow(10.0, -precision);
    PutWholeDouble(out, std::floor(r));
    PutFraction(out, r, precision);
    return;
  }

  int e = DecimalExponent(a);
  if (spec.mFloatStyle == FloatExponent) {
    double r = a * std::pow(10.0, -e) + 0.5 * std::pow(10.0, -precision);
    // Rounding may push the leading digit to ten: 9.996 with two decimals becomes 10.001, which is
    // rescaled to 1.0001 and prints "1.00e+001".
    if (r >= 10) {
      r /= 10;
      ++e;
    }
    const int lead = static_cast<int>(r);
    out.Put(static_cast<char>('0' + (lead > 9 ? 9 : lead)));
    PutFraction(out, r, precision);
    PutExponent(out, e, upper);
    return;
  }

  // General: N holds the `precision` significant digits.
  uint64_t n = static_cast<uint64_t>((a + 5 * std::pow(10.0, e - precision)) * std::pow(10.0, precision - 1 - e));
  // With six digits, 1234.5678 has become 123457 here. Rounding up can produce one digit too many:
  // 999999.5 becomes 1000000, so it is cut back to 100000 and the exponent rises from 5 to 6.
  uint64_t limit = 1;
  for (int i = 0; i < precision; ++i) limit *= 10;
  while (n >= limit) {
    n /= 10;
    ++e;
  }
  char digits[24];
  size_t count = 0;
  {
    char reversed[24];
    size_t k = 0;
    do {
      reversed[k++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n);
    while (k) digits[count++] = reversed[--k];
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  // Exponent form is chosen from the exponent after rounding: with six digits 0.0001 stays
  // "0.0001", while 0.00001 prints "1e-005" and 1000000 prints "1e+006".
  if (e < -4 || e >= precision) {
    out.Put(digits[0]);
    if (count > 1) {
      out.Put('.');
      for (size_t i = 1; i < count; ++i) out.Put(digits[i]);
    }
    PutExponent(out, e, upper);
  } else if (e < 0) {
    out.Put("0.");
    for (int i = 0; i < -e - 1; ++i) out.Put('0');
    for (size_t i = 0; i < count; ++i) out.Put(digits[i]);
  } else {
    const size_t whole = static_cast<size_t>(e) + 1;
    // Trailing zeros were stripped above, so those before the decimal point are put back: 1200 is
    // held as "12" and needs two more.
    for (size_t i = 0; i < whole; ++i) out.Put(i < count ? digits[i] : '0');
    if (count > whole) {
      out.Put('.');
      for (size_t i = whole; i < count; ++i) out.Put(digits[i]);
    }
  }
}

} // namespace

template <class Char>
BasicValueFormatter<Char>::BasicValueFormatter(uint32_t width, uint32_t precision) : mOutput(&mOwnOutput) {
  mSpec.mWidth = std::min(width, kFormatMaxWidth);
  mSpec.mPrecision = std::min(precision, kFormatMaxWidth);
}

// Digits go in lowest first and the sign or prefix last, so reading the buffer backwards gives the
// right order. The longest case is 32 binary digits, well within the buffer.
template <class Char>
void BasicValueFormatter<Char>::FormatIntegerBits(uint32_t bits, bool negative, bool signedDecimal) {
  // Built least significant first.
  char buffer[254];
  size_t n = 0;
  const auto put = [&](char c) {
    if (n < sizeof(buffer)) buffer[n++] = c;
  };
  const char* digitSet = mSpec.mUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  bool hexPrefix = false;
  switch (mSpec.mBase) {
    case BaseHex:
      do { put(digitSet[bits & 15]); bits >>= 4; } while (bits);
      if (mSpec.mPrefix) {
        put(mSpec.mUpper ? 'X' : 'x');
        put('0');
        hexPrefix = true;
      }
      break;
    case BaseOctal:
      do { put(static_cast<char>('0' + (bits & 7))); bits >>= 3; } while (bits);
      if (mSpec.mPrefix) put('0');
      break;
    case BaseBinary:
      do { put(static_cast<char>('0' + (bits & 1))); bits >>= 1; } while (bits);
      break;
    default: {
      uint32_t magnitude = bits;
      // Unsigned negation also covers the smallest int: 0x80000000 maps to itself and prints
      // 2147483648 after the minus sign.
      if (signedDecimal && negative) magnitude = 0u - bits;
      do { put(static_cast<char>('0' + magnitude % 10)); magnitude /= 10; } while (magnitude);
      if (signedDecimal) {
        if (negative) put('-');
        else if (mSpec.mPlus) put('+');
        else if (mSpec.mSpace) put(' ');
      }
      break;
    }
  }

  String& out = *mOutput;
  const size_t width = std::min(mSpec.mWidth, kFormatMaxWidth);
  size_t i = n;  // next character to write is buffer[i - 1]
  if (n >= width) {
    while (i) out += static_cast<Char>(buffer[--i]);
    return;
  }
  if (mSpec.mZeroPad) {
    // Zeros go between the sign or "0x" and the digits: -42 at width 6 gives "-00042", and 0x2a at
    // width 8 gives "0x00002a". Zero padding takes precedence over the alignment.
    size_t lead = 0;
    const char first = buffer[n - 1];
    if (hexPrefix) lead = 2;
    else if (mSpec.mBase == BaseDecimal && (first == '-' || first == '+' || first == ' ')) lead = 1;
    for (size_t k = 0; k < lead; ++k) out += static_cast<Char>(buffer[--i]);
    out.append(width - n, static_cast<Char>('0'));
    while (i) out += static_cast<Char>(buffer[--i]);
    return;
  }
  const size_t pad = width - n;
  // When centring an odd number of blanks, the extra one goes to the right: 3 split into 1 and 2.
  const size_t before = mSpec.mAlignment == AlignLeft ? 0 : (mSpec.mAlignment == AlignCentre ? pad / 2 : pad);
  out.append(before, static_cast<Char>(' '));
  while (i) out += static_cast<Char>(buffer[--i]);
  out.append(pad - before, static_cast<Char>(' '));
}

template <class Char>
BasicValueFormatter<Char>& BasicValueFormatter<Char>::FormatInteger(int32_t value) {
  // The sign matters in decimal only; in the other bases the two's complement bits are written, so
  // -1 in hexadecimal is "ffffffff".
  FormatIntegerBits(static_cast<uint32_t>(value), value < 0, true);
  return *this;
}

template <class Char>
BasicValueFormatter<Char>& BasicValueFormatter<Char>::FormatUnsigned(uint32_t value) {
  FormatIntegerBits(value, false, false);
  return *this;
}

template <class Char>
BasicValueFormatter<Char>& BasicValueFormatter<Char>::FormatFloat(float value) {
  LocalText text;
  BuildFloat(text, static_cast<double>(value), mSpec);
  // The text is built from plain ASCII characters, so widening them one by one is enough for
  // either character type.
  Char wide[sizeof(text.data)];
  for (size_t i = 0; i < text.size; ++i) wide[i] = static_cast<Char>(text.data[i]);
  return AppendAligned(wide, text.size);
}

template <class Char>
BasicValueFormatter<Char>& BasicValueFormatter<Char>::AppendAligned(const Char* text, size_t length) {
  String& out = *mOutput;
  const size_t width = std::min(mSpec.mWidth, kFormatMaxWidth);
  if (length >= width) {
    out.append(text, length);
    return *this;
  }
  const size_t pad = width - length;
  const size_t before = mSpec.mAlignment == AlignLeft ? 0 : (mSpec.mAlignment == AlignCentre ? pad / 2 : pad);
  out.append(before, static_cast<Char>(' '));
  out.append(text, length);
  out.append(pad - before, static_cast<Char>(' '));
  return *this;
}

template <class Char>
BasicStringFormatter<Char>::BasicStringFormatter(const Char* format)
    : BasicStringFormatter(format ? String(format) : String()) {}

// The base receives the address of mOwnOutput before that string is constructed, which works
// because it merely stores the pointer. Parsing has to wait for the body, when all members exist.
template <class Char>
BasicStringFormatter<Char>::BasicStringFormatter(const String& format)
    : BasicValueFormatter<Char>(&mOwnOutput), mFormat(format) {
  mFinished = ParseNext() ? 1 : 0;
}

// Resumes at mPosition, which stands just behind the last conversion. The spec is reset on entry
// and at every '%', so flags of one conversion cannot leak into the next.
template <class Char>
bool BasicStringFormatter<Char>::ParseNext() {
  FormatSpec& spec = this->mSpec;
  String& out = mOwnOutput;
  spec = FormatSpec();
  const size_t size = mFormat.size();
  while (mPosition < size) {
    const Char c = mFormat[mPosition];
    if (c != static_cast<Char>('%')) {
      // Copy the whole literal run at once.
      size_t end = mPosition + 1;
      while (end < size && mFormat[end] != static_cast<Char>('%')) ++end;
      out.append(mFormat, mPosition, end - mPosition);
      mPosition = static_cast<uint32_t>(end);
      continue;
    }
    ++mPosition;
    spec = FormatSpec();
    ParseState state;
    // A lone '%' at the very end is kept as text, so "100%" comes out unchanged.
    if (mPosition >= size) {
      out += c;
      return true;
    }
    for (;;) {
      if (mPosition >= size) {
        out += mFormat[mPosition - 1];
        return true;
      }
      const Char ch = mFormat[mPosition];
      const unsigned code = CodeOf(ch);
      const int phase = (code == 0 || code > 127) ? kPhaseNone : HandleChar(code, state, spec);
      // This also turns "%%" into "%", since '%' has no kind. In "%5-d" the flag follows the
      // width, so the output is "-d" and no argument is consumed.
      if (phase == kPhaseNone || phase < state.highest) {
        // Malformed: the spec text is dropped, the offending character kept.
        out += ch;
        ++mPosition;
        break;
      }
      ++mPosition;
      if (phase == kPhaseConversion) {
        spec.mWidth = state.width;
        spec.mPrecision = state.precision;
        spec.mPrefix = state.prefix ? 1 : 0;
        return false;
      }
      state.highest = phase;
    }
  }
  return true;
}

template <class Char>
BasicStringFormatter<Char>& BasicStringFormatter<Char>::AddInt(int32_t value) {
  // Surplus arguments are ignored once the format is used up.
  if (mFinished) return *this;
  this->FormatInteger(value);
  mFinished = ParseNext() ? 1 : 0;
  return *this;
}

template <class Char>
BasicStringFormatter<Char>& BasicStringFormatter<Char>::AddUInt(uint32_t value) {
  if (mFinished) return *this;
  this->FormatUnsigned(value);
  mFinished = ParseNext() ? 1 : 0;
  return *this;
}

template <class Char>
BasicStringFormatter<Char>& BasicStringFormatter<Char>::AddFloat(float value) {
  if (mFinished) return *this;
  this->FormatFloat(value);
  mFinished = ParseNext() ? 1 : 0;
  return *this;
}

template <class Char>
BasicStringFormatter<Char>& BasicStringFormatter<Char>::AddString(const Char* text) {
  if (mFinished) return *this;
  static const Char kEmpty[1] = {0};
  const size_t length = text ? std::char_traits<Char>::length(text) : 0;
  this->AppendAligned(text ? text : kEmpty, length);
  mFinished = ParseNext() ? 1 : 0;
  return *this;
}

template <class Char>
BasicStringFormatter<Char>& BasicStringFormatter<Char>::AddString(const String& text) {
  if (mFinished) return *this;
  this->AppendAligned(text.data(), text.size());
  mFinished = ParseNext() ? 1 : 0;
  return *this;
}

template <class Char>
BasicStringFormatter<Char>& BasicStringFormatter<Char>::AppendRest() {
  // A conversion already parsed but not fed is lost, and later ones are copied as raw text: "%d %d
  // %d" after a single AddInt(3) ends as "3  %d". Moving the position to the end makes a second
  // call add nothing.
  if (mPosition < mFormat.size()) mOwnOutput.append(mFormat, mPosition, String::npos);
  mPosition = static_cast<uint32_t>(mFormat.size());
  return *this;
}

// The templates are defined only in this source file, so another character type needs its own
// instantiation here to link.
template class BasicValueFormatter<wchar_t>;
template class BasicValueFormatter<char>;
template class BasicStringFormatter<wchar_t>;
template class BasicStringFormatter<char>;
