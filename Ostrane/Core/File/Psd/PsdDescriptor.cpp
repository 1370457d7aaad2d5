/*
 * Walks the keyed, typed values of a descriptor block through one read position that all the
 * methods share. A caller reads a key, then its type, then passes the type to a reader, which
 * starts at the value's first byte; a type that the reader does not handle is skipped whole, so
 * the walk can go on with the next item. Readers of compound values open the object, take its item
 * count and pick out the keys they know. Contour gathers its curve points first and hands them to
 * PsdContourTable, which turns them into a 256-entry lookup table.
 */
#include "Ostrane/Core/File/Psd/PsdDescriptor.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps into an "Objc" value past its class name and id; any other type is
// skipped whole. False when there is no object to read.
bool OpenObject(PsdDescriptorReader& d, uint32_t type) {
  // Callers must return at once on false, since the position is then already past the value.
  if (type != PsdKey("Objc")) {
    d.SkipValue(type);
    return false;
  }
  d.SkipClassName();
  // The class id is taken as a zero length and a 4-letter id, 8 bytes in all. This leaves the
  // reader at the item count, which the callers read next.
  d.r.Skip(8);
  return true;
}

// The UTF-16 unit count of a "TEXT" value, or -1 when the block cannot hold
// that many: damage, which ends the object being read.
int64_t TextLength(PsdDescriptorReader& d) {
  // Held in 64 bits so that doubling a large count cannot overflow. With 10 bytes left, 5 units
  // pass and 6 give -1.
  const int64_t n = d.r.I32();
  return n < 0 || n * 2 > d.Left() ? -1 : n;
}

// A "TEXT" value as a name; false on damage, as for TextLength.
bool ReadName(PsdDescriptorReader& d, std::vector<uint16_t>& name) {
  const int64_t n = TextLength(d);
  if (n < 0) return false;
  // PsdReadUnits checks the count only against the reader's remaining data, so the tighter limit
  // of this block has to be checked first.
  PsdReadUnits(d.r, n, name);
  return true;
}

// Each gradient stop takes well over 64 bytes; a count of more than the
// block can hold is damage (-1), and the gradient ends there without its
// stops.
int64_t StopCount(PsdDescriptorReader& d) {
  const int64_t stops = d.r.I32();
  return stops < 0 || stops > d.Left() / 64 ? -1 : stops;
}

}  // namespace

// A zero length means that a 4-letter id follows, so such a key takes 8 bytes. Any other length is
// that of a text key: "linearBurn" is stored as 10 and then its ten letters.
PsdKeyValue PsdDescriptorReader::Key() {
  PsdKeyValue key;
  const int64_t length = r.I32();
  if (length == 0) {
    key.id = r.U32();
    return key;
  }
  key.isText = true;
  if (length < 0 || length > Left()) {
    // A key longer than its block cannot be real; the walk ends here.
    r.MoveTo(mEnd);
    return key;
  }
  // At most 255 characters are kept, so the zero-filled array stays terminated for strcmp. The
  // rest is skipped to reach the type that follows the key.
  const size_t kept = static_cast<size_t>(std::min<int64_t>(length, 255));
  r.Read(key.text, kept);
  r.Skip(length - static_cast<int64_t>(kept));
  return key;
}

void PsdDescriptorReader::SkipClassName() {
  const int64_t count = r.I32();
  if (count > 0) r.Skip(count * 2);
}

// Recurses through SkipValue with depth + 1 for each item, so nested objects and lists both count
// towards kMaxDepth.
void PsdDescriptorReader::SkipDescriptorBody(int depth) {
  SkipClassName();
  Key();
  const int64_t count = r.I32();
  for (int64_t i = 0; i < count && More(); ++i) {
    Key();
    SkipValue(r.U32(), depth + 1);
  }
}

void PsdDescriptorReader::SkipValue(uint32_t type, int depth) {
  if (depth > kMaxDepth) {
    // Moving to the block's end makes More() false, which stops the loops of all the enclosing
    // levels as well.
    r.MoveTo(mEnd);
    return;
  }
  switch (type) {
    case PsdKey("bool"): r.Skip(1); return;
    case PsdKey("doub"): r.Skip(8); return;
    case PsdKey("long"): r.Skip(4); return;
    case PsdKey("enum"): Key(); Key(); return;
    // A 4-byte unit and an 8-byte double.
    case PsdKey("UntF"): r.Skip(12); return;
    // Text has the same layout as a class name: a count, then that many 2-byte units.
    case PsdKey("TEXT"): SkipClassName(); return;
    case PsdKey("alis"): {
      const int64_t n = r.I32();
      if (n > 0) r.Skip(n);
      return;
    }
    case PsdKey("type"):
    case PsdKey("GlbC"): SkipClassName(); Key(); return;
    case PsdKey("Objc"):
    case PsdKey("GlbO"): SkipDescriptorBody(depth); return;
    case PsdKey("VlLs"): {
      const int64_t count = r.I32();
      // List items have no keys; each one starts directly with its type.
      for (int64_t i = 0; i < count && More(); ++i) SkipValue(r.U32(), depth + 1);
      return;
    }
    // A reference is a list of forms, each with its own fixed sequence of names, keys and 4-byte
    // numbers. The forms must be consumed exactly, because no byte size is stored to jump by.
    case PsdKey("obj "): {
      const int64_t count = r.I32();
      for (int64_t i = 0; i < count && More(); ++i) {
        switch (r.U32()) {
          case PsdKey("Clss"): SkipClassName(); Key(); break;
          case PsdKey("Enmr"): SkipClassName(); Key(); Key(); Key(); break;
          case PsdKey("prop"): SkipClassName(); Key(); Key(); break;
          case PsdKey("rele"): SkipClassName(); Key(); r.Skip(4); break;
          case PsdKey("Idnt"):
          case PsdKey("indx"): r.Skip(4); break;
          case PsdKey("name"): SkipClassName(); break;
          default: break;
        }
      }
      return;
    }
    default: return;
  }
}

// The unit of "UntF" is dropped, so percentages, angles and pixels all come back as bare numbers
// and the caller must know which one it asked for.
std::optional<double> PsdDescriptorReader::Number(uint32_t type) {
  switch (type) {
    case PsdKey("UntF"): r.Skip(4); return r.F64();
    case PsdKey("doub"): return r.F64();
    case PsdKey("long"): return static_cast<double>(r.I32());
    case PsdKey("bool"): return static_cast<double>(r.U8());
    default: SkipValue(type); return std::nullopt;
  }
}

std::optional<bool> PsdDescriptorReader::Boolean(uint32_t type) {
  if (type != PsdKey("bool")) {
    SkipValue(type);
    return std::nullopt;
  }
  return r.U8() != 0;
}

std::optional<uint8_t> PsdDescriptorReader::Percent(uint32_t type) {
  const std::optional<double> v = Number(type);
  if (!v) return std::nullopt;
  // Adding 0.5 before truncation rounds to the nearest byte: 25 percent gives 63.75 + 0.5 = 64.25,
  // so 64. The clamp handles percentages outside 0 to 100.
  const int32_t b = PsdTruncate(*v * 2.55 + 0.5);
  return static_cast<uint8_t>(std::clamp(b, 0, 255));
}

std::optional<PsdKeyValue> PsdDescriptorReader::Enum(uint32_t type) {
  if (type != PsdKey("enum")) {
    SkipValue(type);
    return std::nullopt;
  }
  // The first key names the enumeration and the second is the chosen value. Both must be read, in
  // this order.
  Key();
  return Key();
}

// Gives the same mode numbers as PsdBlendModeFromKey, so the tables must be changed together:
// "Mltp" here and "mul " there are both 3. An unknown value gives 0, while a value that is no enum
// gives nothing.
std::optional<int32_t> PsdDescriptorReader::BlendMode(uint32_t type) {
  const std::optional<PsdKeyValue> v = Enum(type);
  if (!v) return std::nullopt;
  // Some modes are written with text keys and the others with 4-letter ids, so each form has its
  // own table.
  if (v->isText) {
    static const struct { const char* text; int32_t mode; } texts[] = {
        {"linearBurn", 5}, {"linearDodge", 9}, {"vividLight", 13},
        {"linearLight", 14}, {"pinLight", 15}, {"hardMix", 16},
    };
    for (const auto& t : texts)
      if (v->Is(t.text)) return t.mode;
    return 0;
  }
  static const struct { uint32_t id; int32_t mode; } ids[] = {
      {PsdKey("Dslv"), 1},  {PsdKey("Drkn"), 2},  {PsdKey("Mltp"), 3},  {PsdKey("CBrn"), 4},
      {PsdKey("Lghn"), 6},  {PsdKey("Scrn"), 7},  {PsdKey("CDdg"), 8},  {PsdKey("Ovrl"), 10},
      {PsdKey("SftL"), 11}, {PsdKey("HrdL"), 12}, {PsdKey("Dfrn"), 17}, {PsdKey("Xclu"), 18},
      {PsdKey("H   "), 19}, {PsdKey("Strt"), 20}, {PsdKey("Clr "), 21}, {PsdKey("Lmns"), 22},
  };
  for (const auto& t : ids)
    if (v->id == t.id) return t.mode;
  return 0;
}

// Unlisted values fall back to 0; only a value of another type gives nothing. GradientType follows
// the same rule.
std::optional<int32_t> PsdDescriptorReader::Technique(uint32_t type) {
  const std::optional<PsdKeyValue> v = Enum(type);
  if (!v) return std::nullopt;
  if (v->Is(PsdKey("PrBL"))) return 1;
  if (v->Is(PsdKey("Slmt"))) return 2;
  return 0;
}

std::optional<int32_t> PsdDescriptorReader::GradientType(uint32_t type) {
  const std::optional<PsdKeyValue> v = Enum(type);
  if (!v) return std::nullopt;
  if (v->Is(PsdKey("Rdl "))) return 1;
  if (v->Is(PsdKey("Angl"))) return 2;
  if (v->Is(PsdKey("Rflc"))) return 3;
  if (v->Is(PsdKey("Dmnd"))) return 4;
  return 0;
}

uint32_t PsdDescriptorReader::ColorBody() {
  // Fixed layout of an RGB colour descriptor: the item keys and types
  // between the three components are skipped unread.
  SkipClassName();
  // Class id (8), item count (4), then the first item's key (8) and type (4). The later skips of
  // 12 are again a key and a type.
  r.Skip(24);
  // The components are read in separate statements because each read moves the position, and the
  // order of evaluation inside one expression is not fixed.
  const double red = r.F64();
  r.Skip(12);
  const double green = r.F64();
  r.Skip(12);
  const double blue = r.F64();
  auto c = [](double v) { return static_cast<uint32_t>(PsdTruncate(v)) & 0xFF; };
  // Alpha is always set to opaque: components 255, 128 and 0 give 0xFFFF8000.
  return 0xFF000000u | c(red) << 16 | c(green) << 8 | c(blue);
}

std::optional<uint32_t> PsdDescriptorReader::Color(uint32_t type) {
  if (type != PsdKey("Objc")) {
    SkipValue(type);
    return std::nullopt;
  }
  return ColorBody();
}

void PsdDescriptorReader::Gradient(uint32_t type, PsdGradient& out) {
  if (!OpenObject(*this, type)) return;
  const int64_t count = r.I32();
  for (int64_t i = 0; i < count && More(); ++i) {
    const PsdKeyValue key = Key();
    const uint32_t itemType = r.U32();
    if (key.Is(PsdKey("Nm  ")) && itemType == PsdKey("TEXT")) {
      if (!ReadName(*this, out.name)) return;
    } else if (key.Is(PsdKey("GrdF"))) {
      // An enum made of two 4-letter keys, 8 bytes each. The value is not used.
      r.Skip(16);
    } else if (key.Is(PsdKey("Intr"))) {
      if (auto v = Number(itemType)) out.interpolation = PsdTruncate(*v);
    } else if (key.Is(PsdKey("Clrs")) && itemType == PsdKey("VlLs")) {
      const int64_t stops = StopCount(*this);
      if (stops < 0) return;
      // Cleared only after the count has passed, so a damaged count leaves the stops already in
      // out as they were.
      out.colorStops.clear();
      for (int64_t s = 0; s < stops && More(); ++s) {
        PsdColorStop stop;
        // A stop has a fixed layout: its type (4), the class name, then class id, item count, and
        // the colour's key and type (24). The reader then stands where ColorBody expects to start.
        r.Skip(4);
        SkipClassName();
        r.Skip(24);
        stop.color = ColorBody();
        // The key and type of the kind item (12), the enumeration's key (8) and the zero length of
        // the value key (4), which leaves the value's id to read.
        r.Skip(24);
        const uint32_t kind = r.U32();
        stop.kind = kind == PsdKey("FrgC") ? 0 : kind == PsdKey("BckC") ? 1 : kind == PsdKey("UsrS") ? 2 : 0;
        r.Skip(12);
        stop.location = r.I32();
        r.Skip(12);
        stop.midpoint = r.I32();
        out.colorStops.push_back(stop);
      }
    } else if (key.Is(PsdKey("Trns")) && itemType == PsdKey("VlLs")) {
      const int64_t stops = StopCount(*this);
      if (stops < 0) return;
      out.transparencyStops.clear();
      for (int64_t s = 0; s < stops && More(); ++s) {
        PsdTransparencyStop stop;
        r.Skip(4);
        SkipClassName();
        // As for a colour stop, but 4 bytes more for the unit in front of the opacity's double.
        r.Skip(28);
        // Opacity keeps its stored scale here; it is not turned into a byte as Percent does.
        stop.opacity = static_cast<int16_t>(PsdTruncate(r.F64()));
        r.Skip(12);
        stop.location = r.I32();
        r.Skip(12);
        stop.midpoint = r.I32();
        out.transparencyStops.push_back(stop);
      }
    } else {
      SkipValue(itemType);
    }
  }
}

void PsdDescriptorReader::PatternRef(uint32_t type, PsdPatternRef& out) {
  if (!OpenObject(*this, type)) return;
  const int64_t count = r.I32();
  for (int64_t i = 0; i < count && More(); ++i) {
    const PsdKeyValue key = Key();
    const uint32_t itemType = r.U32();
    if (key.Is(PsdKey("Nm  ")) && itemType == PsdKey("TEXT")) {
      if (!ReadName(*this, out.name)) return;
    } else if (key.Is(PsdKey("Idnt")) && itemType == PsdKey("TEXT")) {
      const int64_t n = TextLength(*this);
      if (n < 0) return;
      std::memset(out.identifier, 0, sizeof out.identifier);
      // Units beyond the first 255 are still read, so that the next item is found, but not stored.
      // Only the low byte of each unit is kept.
      for (int64_t u = 0; u < n; ++u) {
        const uint16_t unit = r.U16();
        if (u < 255) out.identifier[u] = static_cast<char>(unit & 0xFF);
      }
    } else {
      SkipValue(itemType);
    }
  }
}

// Writes a coordinate only when its key is present, so the caller's initial values serve as
// defaults.
void PsdDescriptorReader::Point(uint32_t type, int32_t* x, int32_t* y) {
  if (!OpenObject(*this, type)) return;
  const int64_t count = r.I32();
  for (int64_t i = 0; i < count && More(); ++i) {
    r.I32();  // key length, taken to be 0
    const uint32_t id = r.U32();
    const uint32_t itemType = r.U32();
    if (id == PsdKey("Hrzn") || id == PsdKey("Vrtc")) {
      // Without a unit the value is taken to be a plain double.
      if (itemType == PsdKey("UntF")) r.Skip(4);
      const int32_t v = PsdTruncate(r.F64());
      *(id == PsdKey("Hrzn") ? x : y) = v;
    } else {
      SkipValue(itemType);
    }
  }
}

void PsdDescriptorReader::Contour(uint32_t type, uint8_t table[256]) {
  if (!OpenObject(*this, type)) return;
  const int32_t items = r.I32();
  // With two items a text comes before the curve: its key and type (12), then the counted units.
  // The curve's own key and type are skipped after that.
  if (items == 2) {
    r.Skip(12);
    SkipClassName();
  }
  r.Skip(12);
  const int64_t points = r.I32();
  int xs[256], ys[256];
  bool corners[256];
  int kept = 0;
  for (int64_t p = 0; p < points && More(); ++p) {
    r.Skip(4);
    SkipClassName();
    r.Skip(8);
    const int64_t count = r.I32();
    int x = 0, y = 0;
    bool corner = false;
    for (int64_t i = 0; i < count && More(); ++i) {
      r.I32();
      const uint32_t id = r.U32();
      const uint32_t itemType = r.U32();
      if ((id == PsdKey("Hrzn") || id == PsdKey("Vrtc")) && itemType == PsdKey("doub")) {
        // The mask keeps levels within 0 to 255, which PsdContourTable relies on when it uses them
        // as table indices.
        const int v = PsdTruncate(r.F64()) & 0xFF;
        (id == PsdKey("Hrzn") ? x : y) = v;
      } else if (id == PsdKey("Cnty") && itemType == PsdKey("bool")) {
        // The flag says that the curve is smooth, so false makes a corner. A point without the
        // flag counts as smooth.
        corner = r.U8() == 0;
      } else {
        SkipValue(itemType);
      }
    }
    // Points beyond the table's 256 levels are read and dropped.
    if (kept < 256) {
      xs[kept] = x;
      ys[kept] = y;
      corners[kept] = corner;
      ++kept;
    }
  }
  // With no points the caller's table is left untouched.
  if (kept > 0) PsdContourTable(xs, ys, corners, kept, table);
}

// Draws a Catmull-Rom curve through the points and records the output level at each input level it
// crosses. The xs must lie within 0 to 255, as they index the table directly. A single point has
// no spans, so the whole table takes its level.
void PsdContourTable(const int* xs, const int* ys, const bool* corners, int count, uint8_t table[256]) {
  if (count <= 0) return;
  // Levels outside the curve stay flat: with a first point (50, 20) and a last point (200, 240),
  // levels 0 to 49 become 20 and 200 to 255 become 240.
  for (int i = 0; i < xs[0] && i < 256; ++i) table[i] = static_cast<uint8_t>(ys[0]);
  for (int i = xs[count - 1]; i < 256; ++i) table[i] = static_cast<uint8_t>(ys[count - 1]);
  auto clamp255 = [](double v) {
    const int32_t i = PsdTruncate(v);
    return std::clamp(i, 0, 255);
  };
  for (int k = 0; k + 1 < count; ++k) {
    // The neighbours on both sides set the slope at a span's ends. At the curve's ends and at
    // corners the point stands in for its missing neighbour, so the bend does not carry across it.
    int prev = k == 0 ? 0 : k - 1;
    int next = k + 2 < count ? k + 2 : count - 1;
    if (corners[k]) prev = k;
    if (corners[k + 1]) next = k + 1;
    const int idx[4] = {prev, k, k + 1, next};
    double coef[2][4];
    for (int axis = 0; axis < 2; ++axis) {
      const int* v = axis == 0 ? xs : ys;
      const double p0 = v[idx[0]], p1 = v[idx[1]], p2 = v[idx[2]], p3 = v[idx[3]];
      // Coefficients of a*t^3 + b*t^2 + c*t + d. For points (0, 0) and (255, 255) both axes get
      // -255, 382.5, 127.5 and 0, which run from 0 to 255 together, so the table maps each level
      // to itself.
      coef[axis][0] = 0.5 * (-p0 + 3 * p1 - 3 * p2 + p3);
      coef[axis][1] = 0.5 * (2 * p0 - 5 * p1 + 4 * p2 - p3);
      coef[axis][2] = 0.5 * (-p0 + p2);
      coef[axis][3] = 0.5 * (2 * p1);
    }
    const double h = 1.0 / 512.0;
    double f[2], d1[2], d2[2], d3[2];
    for (int axis = 0; axis < 2; ++axis) {
      const double a = coef[axis][0], b = coef[axis][1], c = coef[axis][2], d = coef[axis][3];
      f[axis] = d;
      // Forward differences: after this setup each step needs three additions per axis instead of
      // evaluating the cubic. 512 steps of h take t from 0 to 1.
      d1[axis] = a * h * h * h + b * h * h + c * h;
      d2[axis] = 6 * a * h * h * h + 2 * b * h * h;
      d3[axis] = 6 * a * h * h * h;
    }
    int px = clamp255(f[0]), py = clamp255(f[1]);
    table[px] = static_cast<uint8_t>(py);
    for (int step = 0; step < 512; ++step) {
      for (int axis = 0; axis < 2; ++axis) {
        f[axis] += d1[axis];
        d1[axis] += d2[axis];
        d2[axis] += d3[axis];
      }
      // The curve can overshoot its points, so both levels are clamped before one is used as an
      // index.
      const int x = clamp255(f[0] + 0.5), y = clamp255(f[1] + 0.5);
      if (x != px || y != py) table[x] = static_cast<uint8_t>(y);
      px = x;
      py = y;
    }
  }
  // Done last so that the given points hold exactly, whatever the rounded samples wrote. Where
  // points share an x, the last one wins.
  for (int i = 0; i < count; ++i) table[xs[i]] = static_cast<uint8_t>(ys[i]);
}
