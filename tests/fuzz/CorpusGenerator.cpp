// fuzz_corpus <corpus folder>: writes the generated seeds of every parser,
// valid files from the areas' fixture writers and damaged copies of them,
// as "<parser>/gen-*". Files not named "gen-*" (hand-made and regression
// seeds) are left alone.
#include "animation/AnimFixtures.h"
#include "bass/BassFixtures.h"
#include "draw/FontFixture.h"
#include "files/FileTestSupport.h"
#include "particles/ParticleTestUtil.h"
#include "pictures/PictureFixtures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Set once by main before the first seed is written; each Put builds its path from it.
fs::path gRoot;
int gWritten = 0;

// Copies by the string's length, so zero bytes inside binary text such as an archive survive.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// All seeds pass through here. The "gen-" prefix is what lets main find and delete them on the
// next run, so a seed written without it would stay for good.
void Put(const std::string& parser, const std::string& name, const Bytes& bytes) {
  // Exactly 65536 bytes still pass. A larger seed ends the whole run with status 1, which leaves
  // the later seeds unwritten.
  if (bytes.size() > 64 * 1024) {
    std::fprintf(stderr, "seed %s/%s is %zu bytes; seeds stay under 64 KB\n", parser.c_str(), name.c_str(),
                 bytes.size());
    std::exit(1);
  }
  const fs::path path = gRoot / parser / ("gen-" + name);
  fs::create_directories(path.parent_path());
  // Binary mode keeps line ends and control bytes as they are; text mode would alter them on
  // Windows. An existing file of the same name is replaced, so names must be unique within a
  // parser.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ++gWritten;
}

void Put(const std::string& parser, const std::string& name, const std::string& text) {
  Put(parser, name, ToBytes(text));
}

// Works on its own copy, so the caller's bytes stay whole. The minimum stops resize from padding a
// short input with zeros.
Bytes Truncated(Bytes bytes, size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

// Overwrites four bytes with the lowest first: value 3 at offset 10 writes 03 00 00 00. Bytes past
// the end are skipped, so the size never changes. Checksums in the format are not updated.
Bytes PatchLE32(Bytes bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// Same as PatchLE32 but with the highest byte first, as PNG stores its numbers.
Bytes PatchBE32(Bytes bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
  return bytes;
}

// Valid, a cut at the middle and one inside the header.
void PutWithCuts(const std::string& parser, const std::string& name, const Bytes& bytes, size_t headerCut) {
  // The suffix follows the extension, giving names such as "gen-13x9.png-cut-half". headerCut
  // depends on the format and has to be chosen by the caller.
  Put(parser, name, bytes);
  Put(parser, name + "-cut-half", Truncated(bytes, bytes.size() / 2));
  Put(parser, name + "-cut-header", Truncated(bytes, headerCut));
}

// ---------------------------------------------------------------- archive

void Archives() {
  using filetest::BuildArchive;
  // Two small entries whose exact layout the offsets below rely on. Changing a name or its length
  // here moves all later fields and makes the patches hit other bytes.
  const std::string sample = BuildArchive({{u"a.txt", "abc"}, {u"b/c.txt", "defg"}});
  Put("archive", "empty.dat", BuildArchive({}));
  Put("archive", "two.dat", sample);
  Put("archive", "folders.dat",
      BuildArchive({{u"td/data/x.png", "png"}, {u"td/data/sub/y.xml", "<a/>"}, {u"td/z", ""}, {u"top", "t"}}));
  Put("archive", "names.dat",
      BuildArchive({{u"B.png", "1"}, {u"\u00e9t\u00e9/\U0001F600.txt", "smile"}, {u"\uFFFD", "r"}}));
  std::vector<filetest::RawEntry> many;
  // Entry i holds i bytes, so the sizes run from 0 to 39 and the first entry is empty.
  for (int i = 0; i < 40; ++i) {
    std::u16string name = u"f/";
    // Archive names are UTF-16 and to_string gives narrow digits, so each digit is widened one by
    // one.
    for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
    many.push_back({name, std::string(static_cast<size_t>(i), 'x')});
  }
  Put("archive", "many.dat", BuildArchive(many));
  const Bytes two = ToBytes(sample);
  // Offsets: tag length 0, tag 4, count 10, first record 14 (name length),
  // its name 18, size 28, offset 32, flag 36, reserved 37, second record 41.
  Put("archive", "tag-length-huge.dat", PatchLE32(two, 0, 0xFFFFFFFFu));
  Put("archive", "count-huge.dat", PatchLE32(two, 10, 0xFFFFFFFFu));
  // One record more than is stored: a reader that trusts the count takes the bytes after the
  // second record for a third one.
  Put("archive", "count-one-more.dat", PatchLE32(two, 10, 3));
  Put("archive", "name-length-huge.dat", PatchLE32(two, 14, 0x7FFFFFFFu));
  Put("archive", "size-past-end.dat", PatchLE32(two, 28, 1000));
  Put("archive", "offset-past-end.dat", PatchLE32(two, 32, 1000));
  // The end wraps in 32 bits: 0xFFFFFFF0 + 0x20 is 0x10, which looks as if it lay inside the file.
  // A range check has to add in a wider type or subtract instead.
  Put("archive", "offset-wraps.dat", PatchLE32(PatchLE32(two, 32, 0xFFFFFFF0u), 28, 0x20));
  // This name leads out of the archive's folder; the next one is absolute.
  Put("archive", "climbing-name.dat", BuildArchive({{u"a.txt", "abc"}, {u"../x", "x"}}));
  Put("archive", "absolute-name.dat", BuildArchive({{u"/etc/x", "x"}}));
  // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
  // one of them.
  Put("archive", "lone-surrogate.dat", BuildArchive({{u"a\xD800" u"b", "x"}}));
  // Byte 30 is in the middle of the first record's size field, which covers 28 to 31.
  Put("archive", "cut.dat", Truncated(two, 30));
}

// ---------------------------------------------------------------- font

void Fonts() {
  using draw_test::FntOptions;
  using draw_test::MakeFnt;
  // Each variant below copies a valid description and changes one aspect, so a seed stays valid
  // apart from that.
  FntOptions base;
  base.pages = R"(<page id="0" file="page0.tga"/>)";
  Put("font", "valid.fnt", MakeFnt(base));
  FntOptions twoPages = base;
  twoPages.common = R"(lineHeight="22" base="16" scaleW="64" scaleH="64" pages="2" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4")";
  twoPages.pages = R"(<page id="0" file="page0.tga"/><page id="1" file="page1.tga"/>)";
  twoPages.extraChars = draw_test::Glyph('B', 0, 0, 10, 8, 1) + draw_test::Glyph('C', 8, 0, 10, 8, 1);
  Put("font", "two-pages.fnt", MakeFnt(twoPages));
  FntOptions pageOutside = base;
  pageOutside.extraChars = draw_test::Glyph('B', 0, 0, 10, 8, 7);
  Put("font", "glyph-page-outside.fnt", MakeFnt(pageOutside));
  // The common line still announces two pages, but the list holds just the one with id 1.
  FntOptions missingPage = twoPages;
  missingPage.pages = R"(<page id="1" file="page1.tga"/>)";
  Put("font", "page-not-listed.fnt", MakeFnt(missingPage));
  // 4000000000 fits an unsigned 32-bit number but not a signed one, and is far too large to use as
  // an allocation size.
  FntOptions manyPages = base;
  manyPages.common = R"(lineHeight="22" base="16" scaleW="64" scaleH="64" pages="4000000000" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4")";
  Put("font", "pages-huge.fnt", MakeFnt(manyPages));
  // Codes 0x1F600 and 70000 need more than 16 bits. The second kerning amount, 1e30, does not fit
  // an integer.
  FntOptions wide = base;
  wide.extraChars = draw_test::Glyph(0x1F600, 0, 0, 10) + draw_test::Glyph(70000, 0, 0, -1000000, 100000);
  wide.kernings = R"(<kernings count="2"><kerning first="65" second="86" amount="-3"/><kerning first="9" second="70000" amount="1e30"/></kernings>)";
  Put("font", "wide-codes.fnt", MakeFnt(wide));
  // Not-a-number, infinite and negative metrics in one glyph, and in the other a channel mask with
  // all 32 bits set.
  FntOptions extreme = base;
  extreme.extraChars =
      R"(<char id="66" x="-1e30" y="nan" width="1e30" height="-5" xoffset="inf" yoffset="0" xadvance="nan" page="0" chnl="15"/>)"
      R"(<char id="67" x="60" y="60" width="64" height="64" xoffset="-3" yoffset="-40" xadvance="0" page="0" chnl="4294967295"/>)";
  Put("font", "metrics-extreme.fnt", MakeFnt(extreme));
  FntOptions noChars = base;
  noChars.withChars = false;
  Put("font", "no-chars.fnt", MakeFnt(noChars));
  FntOptions climb = base;
  climb.pages = R"(<page id="0" file="../../../../etc/passwd"/>)";
  Put("font", "page-climbs.fnt", MakeFnt(climb));
  const std::string valid = MakeFnt(base);
  Put("font", "cut.fnt", valid.substr(0, valid.size() / 2));
  // The plain-text form of a font description, which is no XML at all.
  Put("font", "not-xml.fnt", std::string("info face=\"Probe\" size=20\ncommon lineHeight=22\n"));
}

// ---------------------------------------------------------------- particles

void Particles() {
  using particles_test::Document;
  // The example comes from the test data, not from a fixture writer. A file that cannot be opened
  // reads as an empty string, so the check below covers both a missing and an empty one.
  std::ifstream in(fs::path(OSTRANE_TEST_DATA) / ".." / "particles" / "data" / "example.ptc", std::ios::binary);
  const std::string example((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (example.empty()) {
    std::fprintf(stderr, "example effect document not found\n");
    std::exit(1);
  }
  Put("particles", "example.ptc", example);
  Put("particles", "example-cut.ptc", example.substr(0, example.size() / 3));
  Put("particles", "one-emitter.ptc",
      Document(R"(<effect name="e" duration="2" loop="1"><emitter atlas="0" frame="0 7" max="50" rate="40" life="0.5 1" speed="10 20" size="4 8"><color t="0" value="#FF0000"/><color t="1" value="#0000FF"/></emitter></effect>)"));
  // The burst equals the maximum, so all 65536 particles start at once and live far longer than
  // the effect's 0.1 duration.
  Put("particles", "burst-max.ptc",
      Document(R"(<effect name="e" duration="0.1"><emitter atlas="1" max="65536" burst="65536" life="3600" size="1 1"/></effect>)"));
  Put("particles", "frames-outside.ptc",
      Document(R"(<effect name="e"><emitter atlas="0" frame="0 9999" frameMode="random" max="10" rate="10"/></effect>)"));
  Put("particles", "atlas-outside.ptc", Document(R"(<effect name="e"><emitter atlas="5" max="10" rate="10"/></effect>)"));
  std::string nested = "<effect name=\"e\"><emitter max=\"4\" rate=\"8\"/></effect>";
  // The copy is taken before nested gets its folders, so both seeds wrap the same bare effect, in
  // 15 and in 20 levels. Each pass adds an outer folder, which makes the highest number the
  // outermost.
  std::string fifteen = nested;
  for (int i = 0; i < 15; ++i) fifteen = "<folder name=\"g" + std::to_string(i) + "\">" + fifteen + "</folder>";
  Put("particles", "fifteen-folders.ptc", Document(fifteen));
  for (int i = 0; i < 20; ++i) nested = "<folder name=\"f" + std::to_string(i) + "\">" + nested + "</folder>";
  Put("particles", "deep-folders.ptc", Document(nested));
  // Key times arrive as 1, 0, 0.5, with a value that is not a number. The colour key lies at 2 and
  // has digits that are not hexadecimal.
  Put("particles", "keys-unordered.ptc",
      Document(R"(<effect name="e"><emitter max="8" rate="8"><alpha t="1" value="0"/><alpha t="0" value="1"/><alpha t="0.5" value="nan"/><color t="2" value="#GG0000"/></emitter></effect>)"));
  // Ranges with the larger end first, a life of zero and two alpha keys at the same time 1, where
  // interpolation would divide by a zero span.
  Put("particles", "keys-edges.ptc",
      Document(R"(<effect name="e" loop="1"><emitter max="8" rate="8" frame="7 0" life="0 0" speed="1e6 -1e6" size="0 1e6"><alpha t="1" value="0"/><alpha t="0" value="1"/><alpha t="1" value="1"/><color t="0.5" value="#000000"/></emitter></effect>)"));
  Put("particles", "long-prerun.ptc",
      Document(R"(<effect name="e" duration="3600" prerun="3600" loop="1"><emitter max="1000" rate="1000" life="1 2"/></effect>)"));
  // Taken literally, 3600 / 0.0001 is 36 million steps before the first frame, so this seed shows
  // whether the loader bounds the work.
  Put("particles", "step-tiny.ptc",
      Document(R"(<effect name="e" duration="3600" step="0.0001" prerun="3600"><emitter max="100" rate="100000"/></effect>)"));
  // Two effects and a folder share one name, which tests lookups that expect names to be unique.
  Put("particles", "same-names.ptc",
      Document(R"(<effect name="e"><emitter max="1"/></effect><effect name="e"><emitter max="2"/></effect><folder name="e"/>)"));
}

// ---------------------------------------------------------------- layers.xml

std::string LayerList(const std::string& body) {
  // Starts with the UTF-8 byte order mark, which a reader has to skip before the XML declaration.
  return "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Layers>\n" + body + "</Layers>\n";
}

void LayerLists() {
  // "edge" leaves out most attributes, and "bg" appears twice with different x values.
  Put("layers", "plain.xml",
      LayerList("  <Layer name=\"bg\" x=\"1\" y=\"2\" width=\"30\" height=\"40\" opacity=\"128\" ind=\"7\"/>\n"
                "  <Layer name=\"edge\" x=\"5\"/>\n  <Layer name=\"bg\" x=\"99\"/>\n"));
  Put("layers", "atlas.xml",
      LayerList("<Layer name=\"star\" x=\"4\" y=\"4\" width=\"8\" height=\"8\" atlas=\"atlas.png\" tu1=\"0.25\" "
                "tv1=\"0.5\" tu2=\"0.75\" tv2=\"1.0\"/><Layer name=\"whole\" atlas=\"atlas.png\"/>"));
  // Prefixes that are easy to confuse: "button", "Button" and "buttons" are different groups for
  // an exact comparison, and the last one is not ASCII.
  Put("layers", "groups.xml",
      LayerList("<Layer name=\"button/a\"/><Layer name=\"button/sub/b\"/><Layer name=\"Button/c\"/>"
                "<Layer name=\"top\"/><Layer name=\"buttons/e\"/><Layer name=\"\xC3\xA9t\xC3\xA9/x\"/>"));
  // Text where numbers belong, the smallest signed and largest unsigned 32-bit values, and texture
  // coordinates that are not finite.
  Put("layers", "odd-values.xml",
      LayerList("<Layer name=\"odd\" x=\"wide\" y=\"-2147483648\" width=\"4294967295\" height=\"-1\" opacity=\"most\"/>"
                "<Layer name=\"nan\" atlas=\"atlas.png\" tu1=\"nan\" tv1=\"inf\" tu2=\"-1e38\" tv2=\"1e38\"/>"));
  Put("layers", "climbing.xml",
      LayerList("<Layer name=\"../../x\"/><Layer name=\"/abs\"/><Layer name=\"a\" atlas=\"../../../etc/passwd\"/>"
                "<Layer name=\"bg\"/>"));
  Put("layers", "stops-at-nameless.xml", LayerList("<Layer name=\"a\"/><Layer x=\"1\"/><Layer name=\"b\"/>"));
  Put("layers", "no-layers-element.xml", std::string("<Pictures><Layer name=\"a\"/></Pictures>"));
  Put("layers", "broken.xml", std::string("<Layers><Layer name=\"a\"></Layers"));
  Put("layers", "empty.xml", std::string());
}

// ---------------------------------------------------------------- profiles.xml

void ProfileDocuments() {
  // The current profile is the second one, so a reader that just takes the first gives a wrong
  // result.
  Put("profiles", "two.xml",
      std::string("<?xml version=\"1.0\"?>\n<Profiles currentProfile=\"Bob\">\n"
                  "  <Profile name=\"Ann\" level=\"3\"><Progress stage=\"2\"/></Profile>\n"
                  "  <Profile name=\"Bob\"/>\n</Profiles>\n"));
  Put("profiles", "no-current.xml", std::string("<Profiles><Profile name=\"Ann\"/></Profiles>"));
  Put("profiles", "nameless.xml",
      std::string("<Profiles currentProfile=\"\"><Profile/><Profile name=\"\"/><Other name=\"x\"/></Profiles>"));
  Put("profiles", "same-names.xml",
      std::string("<Profiles currentProfile=\"A\"><Profile name=\"A\"/><Profile name=\"A\"/></Profiles>"));
  // A name of four UTF-8 bytes, a broken sequence (C3 must be followed by a continuation byte, and
  // 28 is none) and a reference to a surrogate, which XML does not allow.
  Put("profiles", "wide-names.xml",
      std::string("<Profiles currentProfile=\"\xF0\x9F\x98\x80\"><Profile name=\"\xF0\x9F\x98\x80\"/>"
                  "<Profile name=\"\xC3\x28\"/><Profile name=\"&#x10FFFF;&#xD800;\"/></Profiles>"));
  Put("profiles", "wrong-root.xml", std::string("<Players><Profile name=\"A\"/></Players>"));
  Put("profiles", "broken.xml", std::string("<Profiles currentProfile=\"A\"><Profile name=\"A\">"));
  Put("profiles", "empty.xml", std::string());
  // Built from bytes because a string made from a literal would end at the first zero.
  Put("profiles", "binary.xml", Bytes{0x00, 0xFF, 0xFE, 0x3C, 0x00, 0x50});
}

// ---------------------------------------------------------------- pictures

void Pictures() {
  using fixtures::Picture;
  // The odd width matters: 13 pixels of 3 bytes are 39, so each 24-bit BMP row needs a padding
  // byte.
  const Picture picture = fixtures::MakePicture(13, 9, {0, 50, 255, 7});
  const Picture small = fixtures::MakePicture(3, 2, {255, 0});
  Picture four;
  four.width = 9;
  four.height = 7;
  // The index i * 7 / 5 % 4 runs 0, 1, 2, 0, 1, 3 and so on, giving at most four colours. That
  // suits the palette formats this picture is used for, the mapped TGA and GIF. Three times
  // 0x405060 is 0xC0F120, which leaves the alpha byte alone.
  for (int i = 0; i < 63; ++i) four.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 7 / 5 % 4) * 0x405060u);

  PutWithCuts("picture_png", "13x9.png", fixtures::WritePng(picture), 20);
  Put("picture_png", "3x2.png", fixtures::WritePng(small));
  // Width is at 16 and height at 20, after the 8-byte signature and the chunk's length and type.
  // The chunk's checksum no longer matches, so a decoder that checks it first stops there.
  Put("picture_png", "width-huge.png", PatchBE32(fixtures::WritePng(picture), 16, 0x7FFFFFFFu));
  Put("picture_png", "height-zero.png", PatchBE32(fixtures::WritePng(picture), 20, 0));

  PutWithCuts("picture_jpg", "13x9.jpg", fixtures::WriteJpeg(picture), 30);
  Put("picture_jpg", "3x2.jpg", fixtures::WriteJpeg(small));

  PutWithCuts("picture_bmp", "24.bmp", fixtures::WriteBmp24(picture), 20);
  Put("picture_bmp", "8.bmp", fixtures::WriteBmp8(picture, false));
  PutWithCuts("picture_bmp", "rle8.bmp", fixtures::WriteBmp8(picture, true), 40);
  // The patched fields are the pixel data offset at 10, the width at 18 and the height at 22.
  Put("picture_bmp", "offset-huge.bmp", PatchLE32(fixtures::WriteBmp24(picture), 10, 0x7FFFFFF0u));
  Put("picture_bmp", "width-huge.bmp", PatchLE32(fixtures::WriteBmp24(picture), 18, 0x00100000u));
  // 0xFFFFFFF7 is -9: the same 9 rows, marked as stored from the top down.
  Put("picture_bmp", "height-negative.bmp", PatchLE32(fixtures::WriteBmp24(picture), 22, 0xFFFFFFF7u));

  // A TGA header has 18 bytes. The cut at 10 falls inside it, the cuts at 18 below leave a full
  // header with nothing after it.
  PutWithCuts("picture_tga", "32.tga", fixtures::WriteTga32(picture, false), 10);
  Put("picture_tga", "32-top-down.tga", fixtures::WriteTga32(picture, true));
  PutWithCuts("picture_tga", "rle32.tga", fixtures::WriteTgaRle32(picture), 18);
  PutWithCuts("picture_tga", "mapped.tga", fixtures::WriteTgaMapped(four), 18);
  Bytes tgaHuge = fixtures::WriteTga32(small, false);
  // Bytes 12 and 13 are the 16-bit width, which becomes 65535 while the data still covers 3 x 2
  // pixels.
  tgaHuge[12] = tgaHuge[13] = 0xFF;
  Put("picture_tga", "width-huge.tga", tgaHuge);

  PutWithCuts("picture_gif", "9x7.gif", fixtures::WriteGif(four), 12);
  Picture two;
  two.width = 2;
  two.height = 3;
  two.pixels = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF102030u, 0xFF000000u};
  Put("picture_gif", "2x3.gif", fixtures::WriteGif(two));

  Bytes dxt5, dxt1;
  // Four levels from 8 x 8 down need 4 + 1 + 1 + 1 = 7 blocks of 16 bytes. The DXT1 data below
  // covers 16 x 16, which is 16 blocks of 8 bytes.
  for (int i = 0; i < 7 * 16; ++i) dxt5.push_back(static_cast<uint8_t>(i * 13));
  for (int i = 0; i < 16 * 8; ++i) dxt1.push_back(static_cast<uint8_t>(i * 29));
  PutWithCuts("picture_dds", "dxt5-mips.dds", fixtures::WriteDds(8, 8, 4, "DXT5", dxt5), 60);
  Put("picture_dds", "dxt1.dds", fixtures::WriteDds(16, 16, 1, "DXT1", dxt1));
  Put("picture_dds", "dxt3.dds", fixtures::WriteDds(4, 4, 1, "DXT3", Bytes(16, 0x55)));
  // Uncompressed, 5 * 3 pixels of 4 bytes make 60. The cut at 90 is inside the 128 bytes of magic
  // and header.
  PutWithCuts("picture_dds", "raw.dds", fixtures::WriteDds(5, 3, 1, "", Bytes(60, 0x80)), 90);
  Put("picture_dds", "levels-huge.dds", fixtures::WriteDds(8, 8, 0xFFFFFFFFu, "DXT5", dxt5));
  // 65536 * 65536 is 2^32, which becomes 0 in 32 bits, so a size check in that width would accept
  // it.
  Put("picture_dds", "sides-huge.dds", fixtures::WriteDds(0x10000, 0x10000, 1, "DXT1", dxt1));
  // Sides that are no multiple of 4 must be rounded up to whole blocks: 7 x 3 takes two blocks,
  // not one.
  Put("picture_dds", "odd-sides.dds", fixtures::WriteDds(7, 3, 3, "DXT1", dxt1));
  Put("picture_dds", "unknown-fourcc.dds", fixtures::WriteDds(4, 4, 1, "ATI2", Bytes(16, 0)));
}

// ---------------------------------------------------------------- sound

void Sounds() {
  using basstest::MakeOgg;
  using basstest::MakeWav;
  const std::vector<int16_t> mono = basstest::Constant(1, 600, 1200);
  std::vector<int16_t> stereo;
  // The samples stay between -10000 and 9999, so the cast to 16 bits loses nothing. The 800 values
  // are 400 stereo frames.
  for (int i = 0; i < 800; ++i) stereo.push_back(static_cast<int16_t>((i * 97) % 20000 - 10000));
  PutWithCuts("wav", "mono16.wav", MakeWav(1, 22050, 16, mono), 30);
  Put("wav", "stereo16.wav", MakeWav(2, 44100, 16, stereo));
  PutWithCuts("wav", "stereo8.wav", MakeWav(2, 11025, 8, stereo), 40);
  Put("wav", "extra-chunk.wav", MakeWav(1, 8000, 16, mono, true));
  Put("wav", "extensible.wav", MakeWav(2, 48000, 16, stereo, false, true));
  const Bytes wav = MakeWav(2, 44100, 16, stereo);
  // RIFF size 4, fmt size 16, channels 22, rate 24, block align 32, bits
  // 34, data size 40.
  Put("wav", "riff-size-huge.wav", PatchLE32(wav, 4, 0xFFFFFFFFu));
  Put("wav", "fmt-size-huge.wav", PatchLE32(wav, 16, 0x7FFFFFFFu));
  // The four bytes cover the channel count and block the low half of the rate behind it, so 44100
  // turns into 0 too.
  Put("wav", "channels-zero.wav", PatchLE32(wav, 22, 0x00000000u));
  Put("wav", "rate-huge.wav", PatchLE32(wav, 24, 0xFFFFFFFFu));
  // Adding the 44 bytes in front of the data wraps in 32 bits: 0xFFFFFFF0 + 44 is 28.
  Put("wav", "data-size-huge.wav", PatchLE32(wav, 40, 0xFFFFFFF0u));
  Bytes bits = wav;
  // One byte is set instead of four, because the "data" tag follows two bytes later and must stay
  // readable.
  bits[34] = 13;
  Put("wav", "bits-13.wav", bits);

  const std::vector<float> tone1 = basstest::Sine(1, 22050, 2000, 440.0f);
  const std::vector<float> tone2 = basstest::Sine(2, 44100, 2000, 220.0f);
  PutWithCuts("ogg", "mono.ogg", MakeOgg(1, 22050, tone1), 40);
  PutWithCuts("ogg", "stereo.ogg", MakeOgg(2, 44100, tone2), 100);
  Bytes ogg = MakeOgg(1, 8000, basstest::Sine(1, 8000, 500, 300.0f));
  Put("ogg", "short.ogg", ogg);
  // The first page's granule position and its serial number.
  Put("ogg", "granule-huge.ogg", PatchLE32(PatchLE32(ogg, 6, 0xFFFFFFFFu), 10, 0x7FFFFFFFu));
  Bytes header = ogg;
  // Byte 39 is the channel count: 28 bytes of page header, 7 of packet type and name, 4 of
  // version. The flip turns 1 into 65, and the page checksum is left as it was.
  if (header.size() > 40) header[39] ^= 0x40;  // inside the identification header: channels / rate
  Put("ogg", "id-header-flipped.ogg", header);
}

// ---------------------------------------------------------------- animations

using fixtures::AnimDesc;
using fixtures::ObjectDesc;

// The smallest useful animation: one object with two moving envelopes over times 0 to 1. Most
// seeds below start from a fresh copy of it.
AnimDesc Slide() {
  AnimDesc anim;
  ObjectDesc object;
  object.motion[0] = fixtures::Linear({{0.0f, 0.0f}, {1.0f, 100.0f}});
  object.motion[9] = fixtures::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}});
  anim.objects = {object};
  return anim;
}

void Animations() {
  Put("anim", "slide.anim", fixtures::WriteAnim(Slide()));
  AnimDesc coloured = Slide();
  coloured.objects[0].colourFlag = 1;
  for (int i = 0; i < 4; ++i) coloured.objects[0].colour[i] = fixtures::Linear({{0.0f, 0.2f}, {0.5f, 1.0f}});
  PutWithCuts("anim", "coloured.anim", fixtures::WriteAnim(coloured), 20);
  // Both objects name meshes of a library called "quads", so binding succeeds when that library
  // lies beside the animation. The two variants after it break one name each.
  AnimDesc meshes = Slide();
  meshes.objects[0].library = "quads";
  meshes.objects[0].mesh = "quadA";
  ObjectDesc child;
  child.name = "child";
  child.library = "quads";
  child.mesh = "tri";
  child.parent = 1;
  meshes.objects.push_back(child);
  Put("anim", "meshes.anim", fixtures::WriteAnim(meshes));
  AnimDesc missingMesh = meshes;
  missingMesh.objects[1].mesh = "none";
  Put("anim", "missing-mesh.anim", fixtures::WriteAnim(missingMesh));
  AnimDesc missingLibrary = meshes;
  missingLibrary.objects[0].library = "../../nowhere";
  Put("anim", "missing-library.anim", fixtures::WriteAnim(missingLibrary));
  AnimDesc parents = Slide();
  parents.objects[0].parent = 0xFFFFFFFFu;
  Put("anim", "parent-outside.anim", fixtures::WriteAnim(parents));
  AnimDesc shapes = Slide();
  // Gives motion[1] one key for each shape number from 0 to 6, at times 0.1 apart. It must be
  // filled before the next loop, which copies these keys.
  for (uint32_t shape = 0; shape <= 6; ++shape) {
    animation::Key key;
    key.time = 0.1f * static_cast<float>(shape);
    key.value = static_cast<float>(shape);
    key.shape = shape;
    key.p1 = 0.5f;
    key.p2 = -0.5f;
    key.p3 = 1.0f;
    key.p4 = 2.0f;
    shapes.objects[0].motion[1].keys.push_back(key);
  }
  for (uint32_t behaviour = 0; behaviour <= 6; ++behaviour) {
    // The remainder keeps the index within motion[2] to motion[7]. Behaviour 6 comes back to
    // motion[2] and replaces its pre 0 and post 6 with pre 6 and post 0.
    shapes.objects[0].motion[2 + (behaviour % 6)].pre = behaviour;
    shapes.objects[0].motion[2 + (behaviour % 6)].post = 6 - behaviour;
    shapes.objects[0].motion[2 + (behaviour % 6)].keys = shapes.objects[0].motion[1].keys;
  }
  Put("anim", "shapes.anim", fixtures::WriteAnim(shapes));
  AnimDesc equalTimes = Slide();
  // Two keys share time 1, the next goes back to 0 and the last lies at 1e30. The start is also
  // later than the end, so the animation's span is negative.
  equalTimes.objects[0].motion[0] = fixtures::Linear({{1.0f, 0.0f}, {1.0f, 5.0f}, {0.0f, 3.0f}, {1e30f, 1.0f}});
  equalTimes.start = 5.0f;
  equalTimes.end = -5.0f;
  Put("anim", "unordered-keys.anim", fixtures::WriteAnim(equalTimes));
  AnimDesc many;
  for (int i = 0; i < 30; ++i) many.objects.push_back(Slide().objects[0]);
  Put("anim", "many-objects.anim", fixtures::WriteAnim(many));
  AnimDesc none;
  Put("anim", "no-objects.anim", fixtures::WriteAnim(none));
  // Scene name length, then the object count after start and end.
  const Bytes slide = fixtures::WriteAnim(Slide());
  Put("anim", "scene-length-huge.anim", PatchLE32(slide, 0, 0xFFFFFFF0u));
  // The count follows the 4-byte name length, the name itself and two 4-byte floats. Working it
  // out from the scene name keeps the patch right if that name changes.
  const size_t countAt = 4 + Slide().scene.size() + 8;
  // Multiplied by an element size of 4, this count is 2^32 and becomes 0 in 32 bits.
  Put("anim", "object-count-huge.anim", PatchLE32(slide, countAt, 0x40000000u));
}

// ---------------------------------------------------------------- mesh libraries

void MeshLibraries() {
  using fixtures::LibraryDesc;
  const LibraryDesc quads = fixtures::TwoQuadLibrary();
  const Bytes library = fixtures::WriteLibrary(quads);
  PutWithCuts("meshlib", "quads.lib", library, 10);
  LibraryDesc endA = quads;
  // The closing value is varied on its own here and in the next seed, with the rest of the library
  // intact.
  endA.end = 2011;
  Put("meshlib", "end-2011.lib", fixtures::WriteLibrary(endA));
  LibraryDesc badEnd = quads;
  badEnd.end = 7;
  Put("meshlib", "end-wrong.lib", fixtures::WriteLibrary(badEnd));
  Put("meshlib", "empty.lib", fixtures::WriteLibrary(LibraryDesc{}));
  // Replacement ranges for one mesh, chosen by its index in the library. The vertex and index data
  // stay as they are.
  struct Variant {
    const char* name;
    size_t mesh;
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;
  };
  const Variant variants[] = {
      {"vertex-range-past.lib", 0, 8, 4, 0, 6},
      {"vertex-range-wraps.lib", 0, 0xFFFFFFFCu, 8, 0, 6},
      {"index-range-past.lib", 1, 4, 4, 10, 6},
      {"index-range-wraps.lib", 1, 4, 4, 0xFFFFFFFEu, 6},
      {"indices-outside-mesh.lib", 1, 0, 4, 6, 6},
      {"shared-indices.lib", 1, 0, 4, 0, 6},
      {"no-vertices-with-indices.lib", 2, 8, 0, 12, 3},
  };
  // A fresh copy for each variant keeps the damage to a single mesh. In the two wrapping cases the
  // 32-bit sum looks small: 0xFFFFFFFC + 8 and 0xFFFFFFFE + 6 are both 4.
  for (const Variant& v : variants) {
    LibraryDesc desc = quads;
    desc.meshes[v.mesh].firstVertex = v.firstVertex;
    desc.meshes[v.mesh].vertexCount = v.vertexCount;
    desc.meshes[v.mesh].firstIndex = v.firstIndex;
    desc.meshes[v.mesh].indexCount = v.indexCount;
    Put("meshlib", v.name, fixtures::WriteLibrary(desc));
  }
  LibraryDesc texture = quads;
  // Climbs with backslashes, so a check that knows just the forward slash misses it.
  texture.meshes[0].texture = "..\\..\\..\\etc\\passwd";
  Put("meshlib", "texture-climbs.lib", fixtures::WriteLibrary(texture));
  LibraryDesc missingTexture = quads;
  missingTexture.meshes[1].texture = "none";
  Put("meshlib", "texture-missing.lib", fixtures::WriteLibrary(missingTexture));
  // Index count first: a huge one must be refused before anything is allocated.
  Put("meshlib", "index-count-huge.lib", PatchLE32(library, 0, 0x3FFFFFFFu));
  // The vertex count follows the 4-byte index count and the indices, 4 bytes each, so its position
  // depends on how many indices the library has.
  Put("meshlib", "vertex-count-huge.lib",
      PatchLE32(library, 4 + 4 * quads.indices.size(), 0x0FFFFFFFu));
}

// ---------------------------------------------------------------- dialog effects

std::string GameXml(const std::string& effects) {
  // Supplies the document around the effects, including an unrelated Window element that the
  // reader must pass over.
  return "<?xml version=\"1.0\"?>\n<Game>\n  <Window title=\"t\"/>\n  <DialogEffects>\n" + effects +
         "  </DialogEffects>\n</Game>\n";
}

void DialogEffects() {
  const std::string data =
      "    <Data>\n"
      "      <Anim name=\"slide\" show_anim_data=\"fx/show.anim\" hide_anim_data=\"fx/hide.anim\"/>\n"
      "      <Anim name=\"fade\" show_anim_data=\"fx/show.anim\" hide_anim_data=\"fx/hide.anim\" preload=\"no\"/>\n"
      "      <Anim name=\"double\" show_anim_data=\"fx/two.anim\" hide_anim_data=\"fx/hide.anim\"/>\n"
      "    </Data>\n";
  // Three dialogs use effects from the data above; "lost" names one that is not defined.
  Put("dialog_effects", "configured.xml",
      GameXml(data + "    <Dialogs>\n      <options effects=\"slide\"/>\n      <pause effects=\"fade\"/>\n"
                     "      <two effects=\"double\"/>\n      <lost effects=\"missing\"/>\n    </Dialogs>\n"));
  Put("dialog_effects", "nothing.xml", GameXml("    <Data/>\n    <Dialogs/>\n"));
  Put("dialog_effects", "unknown-kind.xml",
      GameXml("    <Data><Sparkle name=\"a\"/></Data><Dialogs><options effects=\"a\"/></Dialogs>\n"));
  Put("dialog_effects", "same-name.xml",
      GameXml("    <Data><Anim name=\"a\" show_anim_data=\"fx/show.anim\" hide_anim_data=\"fx/hide.anim\"/>"
              "<Anim name=\"a\" show_anim_data=\"fx/show.anim\" hide_anim_data=\"fx/hide.anim\"/></Data>\n"));
  // Effect "a" has a missing show file. Effect "b" also has an empty hide path and an empty
  // preload value, which differs from leaving the attribute out.
  Put("dialog_effects", "missing-files.xml",
      GameXml("    <Data><Anim name=\"a\" show_anim_data=\"fx/none.anim\" hide_anim_data=\"fx/hide.anim\"/>"
              "<Anim name=\"b\" show_anim_data=\"fx/none.anim\" hide_anim_data=\"\" preload=\"\"/></Data>"
              "<Dialogs><options effects=\"a\"/><pause effects=\"b\"/></Dialogs>\n"));
  Put("dialog_effects", "missing-attributes.xml",
      GameXml("    <Data><Anim show_anim_data=\"fx/show.anim\"/><Anim name=\"x\"/></Data>"
              "<Dialogs><options/></Dialogs>\n"));
  // The same dialog is listed twice, and preload is written as "1" where the first seed has "no".
  Put("dialog_effects", "library-bound.xml",
      GameXml("    <Data><Anim name=\"a\" show_anim_data=\"fx/show.anim\" hide_anim_data=\"fx/two.anim\" preload=\"1\"/>"
              "</Data><Dialogs><options effects=\"a\"/><options effects=\"a\"/></Dialogs>\n"));
  Put("dialog_effects", "climbing-path.xml",
      GameXml("    <Data><Anim name=\"a\" show_anim_data=\"../../../../etc/passwd\" hide_anim_data=\"/etc/hosts\"/>"
              "</Data><Dialogs><options effects=\"a\"/></Dialogs>\n"));
  Put("dialog_effects", "no-effects.xml", std::string("<Game><Window/></Game>"));
  Put("dialog_effects", "broken.xml", std::string("<Game><DialogEffects><Data><Anim name=\"a\"</Data>"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_corpus <corpus folder>\n");
    return 2;
  }
  // Must come before the generators, which write relative to it.
  gRoot = argv[1];
  // Earlier generated seeds go first, so a seed dropped here does not linger.
  if (fs::exists(gRoot)) {
    // Paths are collected first and removed afterwards, because deleting files during the walk
    // leaves it unspecified whether the iterator still sees them.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(gRoot)) {
      // Searching backwards from position 0 can match just at the start, so this is a prefix test.
      // A name with "gen-" further inside is kept.
      if (entry.is_regular_file() && entry.path().filename().string().rfind("gen-", 0) == 0) stale.push_back(entry.path());
    }
    for (const fs::path& path : stale) fs::remove(path);
  }
  // The groups don't depend on each other, so their order is free. A failure inside one ends the
  // program after the old seeds are gone, so the corpus is then incomplete until a full run.
  Archives();
  Fonts();
  Particles();
  LayerLists();
  ProfileDocuments();
  Pictures();
  Sounds();
  Animations();
  MeshLibraries();
  DialogEffects();
  std::printf("wrote %d seeds below %s\n", gWritten, gRoot.string().c_str());
  return 0;
}
