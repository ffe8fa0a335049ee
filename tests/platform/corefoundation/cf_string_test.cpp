// Core Foundation strings: encodings both ways, invalid input, byte-order marks, the
// Mac Roman table, normalisation, comparison and the CF base functions.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corefoundation/cf_string.h"
#include "foundation/ns_string.h"
#include "support/books.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives the string functions mostly from tables: a row gives input and expected output, and a
// trace names the row that fails. Bytes become a string through a Create function, chars exposes
// its UTF-16 units for comparison, and bytesOf encodes it again. A null string reads as a visible
// marker, so a failed conversion cannot pass for an empty one. Results of Create functions are
// held in an owner that releases them at the end of the scope, except where a test releases by
// hand to check reference counts.
std::u16string chars(CFStringRef s) { return s ? s->characters() : u"<null>"; }

// Owns the result of a Create function.
struct Owned {
  // Takes over the caller's reference without retaining. Null is accepted, so a failed Create call
  // can be stored and then tested.
  explicit Owned(CFStringRef s) : str(s) {}
  ~Owned() {
    if (str) CFRelease(str);
  }
  // A copy would release the same string twice, so copying is ruled out.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  CFStringRef str;
};

// Encodes in two passes: a null buffer measures, then a buffer of exactly that size is filled.
// Both passes must agree on characters and bytes. If a character cannot be encoded and no loss
// byte is given, the result is the part before it, and converted reports how many UTF-16 units
// that covers.
Bytes bytesOf(CFStringRef s, CFStringEncoding encoding, bool external = false, UInt8 loss = 0,
              CFIndex* converted = nullptr) {
  CFIndex length = CFStringGetLength(s), needed = 0;
  CFIndex n =
      CFStringGetBytes(s, CFRangeMake(0, length), encoding, loss, external, nullptr, 0, &needed);
  Bytes out(static_cast<size_t>(needed));
  CFIndex used = 0;
  CFIndex m = CFStringGetBytes(s, CFRangeMake(0, length), encoding, loss, external, out.data(),
                               CFIndex(out.size()), &used);
  EXPECT_EQ(n, m);
  EXPECT_EQ(used, needed);
  if (converted) *converted = m;
  return out;
}

// One row of a conversion table. The table of invalid input uses the same type and leaves text
// empty, since there is no string to compare.
struct Case {
  const char* name;
  CFStringEncoding encoding;
  Bytes bytes;
  std::u16string text;
};

// Each case decodes to text and text encodes back to the same bytes.
const std::vector<Case>& roundTrips() {
  // Built once, on the first call. The U+1F600 rows show one character in three shapes: F0 9F 98
  // 80 in UTF-8, the pair D83D DE00 in UTF-16 and 0001F600 in UTF-32. In Mac Roman 0x8E is U+00E9,
  // while ISO Latin 1 has it at 0xE9.
  static const std::vector<Case> cases = {
      {"MacRoman",
       kCFStringEncodingMacRoman,
       {'C', 'a', 'f', 0x8E, ' ', 0xA5, 0xDB, 0xF0},
       u"Caf\u00E9 \u2022\u20AC\uF8FF"},
      {"ISOLatin1",
       kCFStringEncodingISOLatin1,
       {'C', 'a', 'f', 0xE9, 0x80, 0xFF},
       u"Caf\u00E9\u0080\u00FF"},
      {"WindowsLatin1",
       kCFStringEncodingWindowsLatin1,
       {'C', 0xE9, 0x80, 0x8A, 0x9F, 0xA0},
       u"C\u00E9\u20AC\u0160\u0178\u00A0"},
      {"ASCII", kCFStringEncodingASCII, {'p', 'l', 'a', 'i', 'n', ' ', '~'}, u"plain ~"},
      {"UTF8",
       kCFStringEncodingUTF8,
       {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
       u"a\u00E9\u20AC\U0001F600"},
      {"UTF16BE",
       kCFStringEncodingUTF16BE,
       {0x00, 'a', 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00},
       u"a\u20AC\U0001F600"},
      {"UTF16LE",
       kCFStringEncodingUTF16LE,
       {'a', 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE},
       u"a\u20AC\U0001F600"},
      {"UTF16 host order", kCFStringEncodingUTF16, {'a', 0x00, 0xAC, 0x20}, u"a\u20AC"},
      {"UTF32BE", kCFStringEncodingUTF32BE, {0, 0, 0, 'a', 0, 0x01, 0xF6, 0x00}, u"a\U0001F600"},
      {"UTF32LE", kCFStringEncodingUTF32LE, {'a', 0, 0, 0, 0x00, 0xF6, 0x01, 0}, u"a\U0001F600"},
  };
  return cases;
}

using CFStrings = voq::test::BooksTest;

TEST_F(CFStrings, EveryEncodingConvertsBothWays) {
  for (const Case& c : roundTrips()) {
    SCOPED_TRACE(c.name);
    Owned s(CFStringCreateWithBytes(nullptr, c.bytes.data(), CFIndex(c.bytes.size()), c.encoding,
                                    false));
    ASSERT_NE(s.str, nullptr);
    EXPECT_EQ(chars(s.str), c.text);
    CFIndex converted = 0;
    EXPECT_EQ(bytesOf(s.str, c.encoding, false, 0, &converted), c.bytes);
    // The count is in UTF-16 units, not bytes or characters: the UTF-8 row has 10 bytes and 4
    // characters but gives 5, because the last one is a surrogate pair.
    EXPECT_EQ(converted, CFStringGetLength(s.str));
  }
}

TEST_F(CFStrings, InvalidInputGivesNull) {
  // Some rows are well formed at first sight: ED A0 80 would decode to the surrogate U+D800, and
  // F4 90 80 80 to 0x110000, one past the Unicode limit. In the UTF-32 row without a mark, the
  // bytes read as 0x61000000, which is out of range too.
  const std::vector<Case> invalid = {
      {"overlong NUL", kCFStringEncodingUTF8, {0xC0, 0x80}, u""},
      {"overlong slash", kCFStringEncodingUTF8, {0xE0, 0x80, 0xAF}, u""},
      {"encoded surrogate", kCFStringEncodingUTF8, {0xED, 0xA0, 0x80}, u""},
      {"above U+10FFFF", kCFStringEncodingUTF8, {0xF4, 0x90, 0x80, 0x80}, u""},
      {"F5 lead", kCFStringEncodingUTF8, {0xF5, 0x80, 0x80, 0x80}, u""},
      {"lone continuation", kCFStringEncodingUTF8, {'a', 0x80}, u""},
      {"truncated", kCFStringEncodingUTF8, {'a', 0xE2, 0x82}, u""},
      {"bad continuation", kCFStringEncodingUTF8, {0xE2, 0x28, 0xA1}, u""},
      {"UTF-32 0x110000", kCFStringEncodingUTF32BE, {0x00, 0x11, 0x00, 0x00}, u""},
      {"UTF-32 0xFFFFFFFF", kCFStringEncodingUTF32LE, {0xFF, 0xFF, 0xFF, 0xFF}, u""},
      {"UTF-32 surrogate", kCFStringEncodingUTF32BE, {0x00, 0x00, 0xD8, 0x00}, u""},
      {"UTF-32 host order without BOM reads as big-endian",
       kCFStringEncodingUTF32,
       {'a', 0, 0, 0},
       u""},
      {"cp1252 undefined 0x81", kCFStringEncodingWindowsLatin1, {'a', 0x81}, u""},
      {"cp1252 undefined 0x9D", kCFStringEncodingWindowsLatin1, {0x9D}, u""},
      {"unsupported encoding", 0x0A01 /* ShiftJIS */, {'a'}, u""},
      {"NonLossyASCII is not offered", kCFStringEncodingNonLossyASCII, {'a'}, u""},
  };
  for (const Case& c : invalid) {
    SCOPED_TRACE(c.name);
    // Tried with both values of the external flag, as treating the input as external must not make
    // bad bytes acceptable.
    EXPECT_EQ(
        CFStringCreateWithBytes(nullptr, c.bytes.data(), CFIndex(c.bytes.size()), c.encoding, true),
        nullptr);
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, c.bytes.data(), CFIndex(c.bytes.size()), c.encoding,
                                      false),
              nullptr);
  }
  // A null pointer is refused when the length says there is data. With length zero, as at the end
  // of this test, it gives an empty string instead.
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, nullptr, 3, kCFStringEncodingUTF8, false), nullptr);
  const UInt8 a = 'a';
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, &a, -1, kCFStringEncodingUTF8, false), nullptr);
  EXPECT_EQ(CFStringCreateWithCharacters(nullptr, nullptr, 2), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
  // The byte 0xFF occurs nowhere in valid UTF-8.
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xFF", kCFStringEncodingUTF8), nullptr);
  Owned empty(CFStringCreateWithBytes(nullptr, nullptr, 0, kCFStringEncodingUTF8, false));
  ASSERT_NE(empty.str, nullptr);
  EXPECT_EQ(CFStringGetLength(empty.str), 0);
}

TEST_F(CFStrings, OddTrailingBytesAreIgnored) {
  // Seven bytes hold three whole UTF-16 units; the lone 'd' is dropped without failing the
  // conversion.
  const Bytes utf16 = {'a', 0, 'b', 0, 'c', 0, 'd'};
  Owned s16(CFStringCreateWithBytes(nullptr, utf16.data(), 7, kCFStringEncodingUTF16LE, false));
  EXPECT_EQ(chars(s16.str), u"abc");
  // Ten bytes hold two whole UTF-32 units, with two bytes left over.
  const Bytes utf32 = {0, 0, 0, 'a', 0, 0, 0, 'b', 0, 0};
  Owned s32(CFStringCreateWithBytes(nullptr, utf32.data(), 10, kCFStringEncodingUTF32BE, false));
  EXPECT_EQ(chars(s32.str), u"ab");
  // Less than one unit still makes a string, an empty one rather than null.
  Owned single(CFStringCreateWithBytes(nullptr, utf16.data(), 1, kCFStringEncodingUTF16, false));
  EXPECT_EQ(chars(single.str), u"");
}

TEST_F(CFStrings, LoneSurrogatesDoNotConvertToUTF8) {
  // A high surrogate with no low one after it, which has no valid UTF-8 form.
  const UniChar lone[] = {'a', 0xD800, 'b'};
  Owned s(CFStringCreateWithCharacters(nullptr, lone, 3));
  ASSERT_NE(s.str, nullptr);
  char buffer[16];
  EXPECT_FALSE(CFStringGetCString(s.str, buffer, sizeof buffer, kCFStringEncodingUTF8));
  EXPECT_EQ(s.str->UTF8String(), nullptr);
  CFIndex used = 0;
  UInt8 out[16];
  // With no loss byte the conversion stops before the surrogate, so one unit and one byte are
  // reported, whereas CFStringGetCString above treats the same text as a failure.
  EXPECT_EQ(
      CFStringGetBytes(s.str, CFRangeMake(0, 3), kCFStringEncodingUTF8, 0, false, out, 16, &used),
      1);
  EXPECT_EQ(used, 1);
  // A loss byte stands in for what cannot be converted.
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingUTF8, false, '?'), (Bytes{'a', '?', 'b'}));
  // The loss byte is written as a full character of the target encoding, here four bytes.
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingUTF32LE, false, '?'),
            (Bytes{'a', 0, 0, 0, '?', 0, 0, 0, 'b', 0, 0, 0}));
  // UTF-16 carries them unchanged, and a string can be made from them.
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingUTF16BE), (Bytes{0, 'a', 0xD8, 0x00, 0, 'b'}));
  // Both halves are present but in the wrong order, so they do not form a pair.
  const UniChar lowFirst[] = {0xDC00, 0xD800};
  Owned t(CFStringCreateWithCharacters(nullptr, lowFirst, 2));
  EXPECT_FALSE(CFStringGetCString(t.str, buffer, sizeof buffer, kCFStringEncodingUTF8));
}

// A decoding row that also carries the external flag, which can decide whether a leading mark is
// consumed or kept.
struct BomCase {
  const char* name;
  CFStringEncoding encoding;
  bool external;
  Bytes bytes;
  std::u16string text;
};

TEST_F(CFStrings, ByteOrderMarks) {
  // The same bytes FF FE 61 00 read as plain UTF-16 give "a" when external and U+FEFF followed by
  // "a" when internal. UTF-8 and plain UTF-32 drop the mark for internal data as well. Encodings
  // that name their byte order keep it as a character, and in Mac Roman the bytes EF BB are
  // ordinary characters.
  const std::vector<BomCase> cases = {
      {"UTF16 external BE BOM", kCFStringEncodingUTF16, true, {0xFE, 0xFF, 0, 'a'}, u"a"},
      {"UTF16 external LE BOM", kCFStringEncodingUTF16, true, {0xFF, 0xFE, 'a', 0}, u"a"},
      {"UTF16 external, no BOM: big-endian", kCFStringEncodingUTF16, true, {0, 'a', 0, 'b'}, u"ab"},
      {"UTF16 internal: host order, BOM kept",
       kCFStringEncodingUTF16,
       false,
       {0xFF, 0xFE, 'a', 0},
       u"\uFEFFa"},
      {"UTF16BE keeps its BOM", kCFStringEncodingUTF16BE, true, {0xFE, 0xFF, 0, 'a'}, u"\uFEFFa"},
      {"UTF16LE keeps its BOM", kCFStringEncodingUTF16LE, true, {0xFF, 0xFE, 'a', 0}, u"\uFEFFa"},
      {"UTF32 BE BOM, internal too",
       kCFStringEncodingUTF32,
       false,
       {0, 0, 0xFE, 0xFF, 0, 0, 0, 'a'},
       u"a"},
      {"UTF32 LE BOM", kCFStringEncodingUTF32, true, {0xFF, 0xFE, 0, 0, 'a', 0, 0, 0}, u"a"},
      {"UTF32 no BOM: big-endian", kCFStringEncodingUTF32, true, {0, 0, 0, 'a'}, u"a"},
      {"UTF32BE keeps its BOM",
       kCFStringEncodingUTF32BE,
       true,
       {0, 0, 0xFE, 0xFF, 0, 0, 0, 'a'},
       u"\uFEFFa"},
      {"UTF8 BOM skipped, external", kCFStringEncodingUTF8, true, {0xEF, 0xBB, 0xBF, 'a'}, u"a"},
      {"UTF8 BOM skipped, internal", kCFStringEncodingUTF8, false, {0xEF, 0xBB, 0xBF, 'a'}, u"a"},
      {"MacRoman has no BOM", kCFStringEncodingMacRoman, true, {0xEF, 0xBB, 'a'}, u"\u00D4\u00AAa"},
  };
  for (const BomCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned s(CFStringCreateWithBytes(nullptr, c.bytes.data(), CFIndex(c.bytes.size()), c.encoding,
                                    c.external));
    EXPECT_EQ(chars(s.str), c.text);
  }
}

TEST_F(CFStrings, ExternalRepresentationWritesABomForPlainUnicodeForms) {
  Owned s(CFStringCreateWithCString(nullptr, "a", kCFStringEncodingASCII));
  // The expected bytes assume a little-endian host, since plain UTF-16 is written in host order
  // behind its mark.
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingUTF16, true), (Bytes{0xFF, 0xFE, 'a', 0}));  // host: LE
  // A name that fixes the byte order leaves nothing for a mark to tell, so none is written.
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingUTF16BE, true), (Bytes{0, 'a'}));
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingUTF32, true), (Bytes{0xFF, 0xFE, 0, 0, 'a', 0, 0, 0}));
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingUTF8, true), (Bytes{0xEF, 0xBB, 0xBF, 'a'}));
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingMacRoman, true), (Bytes{'a'}));
  // What is written with a BOM reads back.
  Bytes b = bytesOf(s.str, kCFStringEncodingUTF32, true);
  // The mark matters here: without it these little-endian bytes would be read as big-endian and be
  // refused.
  Owned back(
      CFStringCreateWithBytes(nullptr, b.data(), CFIndex(b.size()), kCFStringEncodingUTF32, true));
  EXPECT_TRUE(CFEqual(back.str, s.str));
}

TEST_F(CFStrings, MacRomanFullTableRoundTrip) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
  Owned s(CFStringCreateWithBytes(nullptr, all.data(), 256, kCFStringEncodingMacRoman, true));
  // One unit per byte, so the index in the lines below is also the Mac Roman byte. A different
  // length would make those lookups meaningless, hence the assertion.
  ASSERT_EQ(CFStringGetLength(s.str), 256);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0x41), u'A');
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0xA5), 0x2022);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0xBD), 0x03A9);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0xC6), 0x2206);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0xCA), 0x00A0);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0xDB), 0x20AC);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0xF0), 0xF8FF);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.str, 0xFF), 0x02C7);
  // 256 distinct characters: the table is a bijection, and it maps back.
  std::u16string text = chars(s.str);
  // std::unique drops adjacent duplicates, so the text is sorted first; getting end() back means
  // there were none. The sort works on a copy, and the string itself keeps its order for the check
  // below.
  std::sort(text.begin(), text.end());
  EXPECT_EQ(std::unique(text.begin(), text.end()), text.end());
  EXPECT_EQ(bytesOf(s.str, kCFStringEncodingMacRoman), all);

  // U+2126, the ohm sign, is canonically equivalent to U+03A9, which sits at 0xBD, so it can be
  // encoded though the table holds no entry of its own for it.
  const UniChar ohm[] = {0x2126};
  Owned o(CFStringCreateWithCharacters(nullptr, ohm, 1));
  EXPECT_EQ(bytesOf(o.str, kCFStringEncodingMacRoman), (Bytes{0xBD}));
  // A letter and a combining accent become the precomposed byte.
  const UniChar decomposed[] = {'e', 0x0301, 'A', 0x030A};
  Owned d(CFStringCreateWithCharacters(nullptr, decomposed, 4));
  EXPECT_EQ(bytesOf(d.str, kCFStringEncodingMacRoman), (Bytes{0x8E, 0x81}));
  // Four units give two bytes here as well: the composed characters U+00E9 and U+00C5 have ISO
  // Latin 1 bytes of the same value.
  EXPECT_EQ(bytesOf(d.str, kCFStringEncodingISOLatin1), (Bytes{0xE9, 0xC5}));
  // U+4E00 has no Mac Roman byte. Without a loss byte the encoder stops there, leaving 'x' and a
  // count of 1.
  const UniChar unmappable[] = {'x', 0x4E00};
  Owned u(CFStringCreateWithCharacters(nullptr, unmappable, 2));
  CFIndex converted = 0;
  EXPECT_EQ(bytesOf(u.str, kCFStringEncodingMacRoman, false, 0, &converted), (Bytes{'x'}));
  EXPECT_EQ(converted, 1);
}

TEST_F(CFStrings, EightBitEncodersRefuseWhatTheyCannotHold) {
  // Pairs an encoding with one UTF-16 unit it has no byte for.
  struct Refusal {
    CFStringEncoding encoding;
    UniChar unit;
  };
  // U+0081 matches the undefined Windows byte in the table of invalid input. The ohm sign fails
  // here, though Mac Roman accepts it, because code page 1252 has no omega.
  for (Refusal r :
       {Refusal{kCFStringEncodingASCII, 0x00E9}, Refusal{kCFStringEncodingISOLatin1, 0x20AC},
        Refusal{kCFStringEncodingWindowsLatin1, 0x0081}, Refusal{kCFStringEncodingMacRoman, 0x00A4},
        Refusal{kCFStringEncodingWindowsLatin1, 0x2126}}) {
    SCOPED_TRACE(r.unit);
    Owned s(CFStringCreateWithCharacters(nullptr, &r.unit, 1));
    char buffer[8];
    // Without a loss byte the whole conversion fails; with one, the next check gets exactly that
    // byte.
    EXPECT_FALSE(CFStringGetCString(s.str, buffer, sizeof buffer, r.encoding));
    EXPECT_EQ(bytesOf(s.str, r.encoding, false, '?'), (Bytes{'?'}));
  }
  // ASCII reads bytes above 0x7F as the code point of the same value.
  const UInt8 high[] = {0xE9};
  // Reading is more lenient than writing: the encoder above refuses U+00E9 for ASCII, yet the byte
  // E9 decodes to it.
  Owned s(CFStringCreateWithBytes(nullptr, high, 1, kCFStringEncodingASCII, false));
  EXPECT_EQ(chars(s.str), u"\u00E9");
}

TEST_F(CFStrings, GetBytesStopsAtWholeCharacters) {
  // In UTF-8 the three characters take 1, 3 and 4 bytes, 8 in all.
  Owned s(
      CFStringCreateWithCString(nullptr, "a\xE2\x82\xAC\xF0\x9F\x98\x80", kCFStringEncodingUTF8));
  ASSERT_EQ(CFStringGetLength(s.str), 4);  // a, euro, surrogate pair
  UInt8 buffer[16];
  // Starts at a value no call reports, so a call that leaves it untouched would show.
  CFIndex used = -1;
  // After 'a' two bytes of room remain and the euro sign needs three, so nothing of it is written.
  EXPECT_EQ(
      CFStringGetBytes(s.str, CFRangeMake(0, 4), kCFStringEncodingUTF8, 0, false, buffer, 3, &used),
      1);
  EXPECT_EQ(used, 1);
  // The first two characters fill four bytes, and the three left are too few for the last one,
  // which needs four.
  EXPECT_EQ(
      CFStringGetBytes(s.str, CFRangeMake(0, 4), kCFStringEncodingUTF8, 0, false, buffer, 7, &used),
      2);
  EXPECT_EQ(used, 4);
  EXPECT_EQ(CFStringGetBytes(s.str, CFRangeMake(0, 4), kCFStringEncodingUTF16BE, 0, false, buffer,
                             7, &used),
            2);
  EXPECT_EQ(used, 4);  // the pair is not split
  // A null buffer measures instead of writing: the euro sign and the pair are three units and 3 +
  // 4 = 7 bytes.
  EXPECT_EQ(CFStringGetBytes(s.str, CFRangeMake(1, 3), kCFStringEncodingUTF8, 0, false, nullptr, 0,
                             &used),
            3);
  EXPECT_EQ(used, 7);
  // The range ends at 5 in a string of length 4, so nothing is converted.
  EXPECT_EQ(CFStringGetBytes(s.str, CFRangeMake(3, 2), kCFStringEncodingUTF8, 0, false, buffer, 16,
                             &used),
            0);
  EXPECT_EQ(CFStringGetBytes(s.str, CFRangeMake(0, 1), 0x0A01, 0, false, buffer, 16, &used), 0);

  Owned ascii(CFStringCreateWithCString(nullptr, "0123456789", kCFStringEncodingASCII));
  // Plain ASCII has to stop exactly at the room given. Room 0 with a real buffer converts nothing,
  // unlike a null buffer, which measures.
  for (CFIndex room = 0; room <= 10; ++room) {
    EXPECT_EQ(CFStringGetBytes(ascii.str, CFRangeMake(0, 10), kCFStringEncodingUTF8, 0, false,
                               buffer, room, &used),
              room);
    EXPECT_EQ(used, room);
  }
  // Compares what the last round of the loop, with room for all ten bytes, left behind.
  EXPECT_EQ(std::memcmp(buffer, "0123456789", 10), 0);

  char small[4];
  EXPECT_FALSE(CFStringGetCString(s.str, small, sizeof small, kCFStringEncodingUTF8));
  // Eight bytes of text and one for the terminating NUL; the four-byte buffer above is too small
  // and the call fails.
  char exact[9];
  EXPECT_TRUE(CFStringGetCString(s.str, exact, sizeof exact, kCFStringEncodingUTF8));
  EXPECT_STREQ(exact, "a\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST_F(CFStrings, MaximumSizeForEncoding) {
  // A UTF-16 unit needs at most three bytes in UTF-8. A surrogate pair takes four for its two
  // units, so it stays within that bound.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF16), 20);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF32LE), 40);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingMacRoman), 10);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(0, kCFStringEncodingUTF8), 0);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(-1, kCFStringEncodingUTF8), kCFNotFound);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, 0x0A01), kCFNotFound);
  // Three times this length does not fit in a long, so the call reports kCFNotFound rather than an
  // overflowed size.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(LONG_MAX / 2, kCFStringEncodingUTF8), kCFNotFound);
}

TEST_F(CFStrings, ConstantStrings) {
  CFStringRef a = CFSTR("constant text");
  CFStringRef b = CFSTR("constant text");
  EXPECT_EQ(a, b);  // one object per text, across call sites
  EXPECT_EQ(CFStringMakeConstantString("constant text"), a);
  // Two releases with no retain to match would destroy an ordinary string. A constant must survive
  // them, as its one object is shared by all users of that text.
  CFRelease(a);
  CFRelease(a);
  CFRetain(a);
  EXPECT_EQ(chars(a), u"constant text");
  EXPECT_GT(CFGetRetainCount(a), 1000000);
  long strings = objc::liveInstances("NSString");
  // This text must appear nowhere else, or the constant might exist already and the unchanged
  // count would prove nothing.
  CFStringRef fresh = CFSTR("a constant made only here");
  EXPECT_EQ(objc::liveInstances("NSString"), strings);  // constants are not counted
  EXPECT_EQ(chars(fresh), u"a constant made only here");
  EXPECT_STREQ(CFStringGetCStringPtr(a, kCFStringEncodingMacRoman), "constant text");
  EXPECT_STREQ(CFSTR("caf\xC3\xA9")->UTF8String(), "caf\xC3\xA9");
  // The direct pointer is offered when the stored bytes are also right in the requested encoding.
  // This text is not ASCII, and its UTF-8 bytes would read differently as Mac Roman.
  EXPECT_EQ(CFStringGetCStringPtr(CFSTR("caf\xC3\xA9"), kCFStringEncodingMacRoman), nullptr);
  EXPECT_EQ(chars(CFSTR("caf\xC3\xA9")), u"caf\u00E9");
  Owned made(CFStringCreateWithCString(nullptr, "constant text", kCFStringEncodingASCII));
  // An ordinary string gives null even for ASCII text, so callers need CFStringGetCString to fall
  // back on.
  EXPECT_EQ(CFStringGetCStringPtr(made.str, kCFStringEncodingASCII), nullptr);
  EXPECT_TRUE(CFEqual(made.str, a));
}

TEST_F(CFStrings, NormalisationForms) {
  struct Form {
    CFStringNormalizationForm form;
    std::u16string in, out;
  };
  // Decomposition also sorts marks by combining class, so the dot below, U+0323, comes before the
  // dot above, U+0307, whichever was typed first. The ligature U+FB01 changes in the compatibility
  // forms KD and KC but not in D. A lone surrogate passes through unchanged; its expected literal
  // is split because the following "e" would otherwise be taken as another hex digit of \xD800.
  const std::vector<Form> cases = {
      {kCFStringNormalizationFormD, u"caf\u00E9", u"cafe\u0301"},
      {kCFStringNormalizationFormD, u"\u212B", u"A\u030A"},               // ANGSTROM SIGN
      {kCFStringNormalizationFormD, u"\u1E69", u"s\u0323\u0307"},         // ordered marks
      {kCFStringNormalizationFormD, u"s\u0307\u0323", u"s\u0323\u0307"},  // reordered
      {kCFStringNormalizationFormD, u"\uFB01", u"\uFB01"},                // not canonical
      {kCFStringNormalizationFormKD, u"\uFB01", u"fi"},
      {kCFStringNormalizationFormC, u"cafe\u0301", u"caf\u00E9"},
      {kCFStringNormalizationFormC, u"\u212B", u"\u00C5"},
      {kCFStringNormalizationFormKC, u"\uFB01\u00B2", u"fi2"},
      {kCFStringNormalizationFormD, u"plain ascii", u"plain ascii"},
      {kCFStringNormalizationFormD, u"\U0001D15E", u"\U0001D157\U0001D165"},  // beyond the BMP
      {kCFStringNormalizationFormD, u"\u00E9\xD800\u00E9",
       u"e\u0301\xD800"
       u"e\u0301"},
  };
  for (const Form& c : cases) {
    CFMutableStringRef s = CFStringCreateMutable(nullptr, 0);
    // Appended as raw UTF-16 units, because the row with a lone surrogate could not be carried by
    // UTF-8. The string is mutable since normalising works in place.
    CFStringAppendCharacters(s, reinterpret_cast<const UniChar*>(c.in.data()),
                             CFIndex(c.in.size()));
    CFStringNormalize(s, c.form);
    EXPECT_EQ(chars(s), c.out) << int(c.form);
    CFRelease(s);
  }
}

TEST_F(CFStrings, Comparison) {
  struct Compare {
    const char* a;
    const char* b;
    CFStringCompareFlags flags;
    CFComparisonResult result;
  };
  // Without flags units are compared by value: "file2" is greater than "file10" because '2' is
  // above '1', and U+00E9 is above plain 'e'. Numeric comparison sees 2 and 10, and ignores the
  // leading zero in 010. The nonliteral flag makes composed and decomposed accents equal.
  const std::vector<Compare> cases = {
      {"abc", "abc", 0, kCFCompareEqualTo},
      {"abc", "abd", 0, kCFCompareLessThan},
      {"abc", "ab", 0, kCFCompareGreaterThan},
      {"ABC", "abc", 0, kCFCompareLessThan},
      {"ABC", "abc", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"file2", "file10", 0, kCFCompareGreaterThan},
      {"file2", "file10", kCFCompareNumerically, kCFCompareLessThan},
      {"file010", "file10", kCFCompareNumerically, kCFCompareEqualTo},
      {"caf\xC3\xA9", "cafe\xCC\x81", 0, kCFCompareGreaterThan},
      {"caf\xC3\xA9", "cafe\xCC\x81", kCFCompareNonliteral, kCFCompareEqualTo},
  };
  for (const Compare& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    Owned a(CFStringCreateWithCString(nullptr, c.a, kCFStringEncodingUTF8));
    Owned b(CFStringCreateWithCString(nullptr, c.b, kCFStringEncodingUTF8));
    EXPECT_EQ(CFStringCompare(a.str, b.str, c.flags), c.result);
    // Swapping the operands must flip the sign and leave equality alone.
    EXPECT_EQ(CFStringCompare(b.str, a.str, c.flags), CFComparisonResult(-c.result));
  }
  // Searching backwards finds the second "two", at 8 rather than 4, but the location still counts
  // from the start.
  CFRange r = CFStringFind(CFSTR("one two two"), CFSTR("two"), kCFCompareBackwards);
  EXPECT_EQ(r.location, 8);
  EXPECT_EQ(r.length, 3);
  EXPECT_EQ(CFStringFind(CFSTR("one"), CFSTR("ONE"), 0).location, kCFNotFound);
  EXPECT_EQ(CFStringFind(CFSTR("one"), CFSTR("ONE"), kCFCompareCaseInsensitive).location, 0);
  EXPECT_TRUE(CFStringHasPrefix(CFSTR("prefix"), CFSTR("pre")));
  EXPECT_FALSE(CFStringHasSuffix(CFSTR("prefix"), CFSTR("pre")));
}

TEST_F(CFStrings, EqualityHashAndTypeIDs) {
  // The same text from two encodings, which must compare and hash alike; the mutable copy must
  // too, since equal objects need equal hashes.
  Owned a(CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8));
  Owned b(CFStringCreateWithCString(nullptr, "caf\x8E", kCFStringEncodingMacRoman));
  CFMutableStringRef m = CFStringCreateMutableCopy(nullptr, 0, a.str);
  EXPECT_TRUE(CFEqual(a.str, b.str));
  EXPECT_TRUE(CFEqual(a.str, m));
  EXPECT_EQ(CFHash(a.str), CFHash(b.str));
  EXPECT_EQ(CFHash(a.str), CFHash(m));
  EXPECT_FALSE(CFEqual(a.str, CFSTR("cafe")));
  EXPECT_FALSE(CFEqual(a.str, nullptr));
  EXPECT_TRUE(CFEqual(nullptr, nullptr));

  EXPECT_EQ(CFGetTypeID(a.str), CFStringGetTypeID());
  EXPECT_EQ(CFGetTypeID(m), CFStringGetTypeID());  // the type of the CF base class
  EXPECT_TRUE(m->respondsToSelector("_cfTypeID"));
  EXPECT_EQ(CFGetTypeID(nullptr), 0u);
  // An object that is no Core Foundation type reports type 0, the same as null.
  NSObject* plain = NSObject::alloc();
  EXPECT_EQ(CFGetTypeID(plain), 0u);
  EXPECT_FALSE(plain->respondsToSelector("_cfTypeID"));
  plain->release();

  CFStringAppend(m, CFSTR("!"));
  // The source grows while it is being appended, so the text has to be taken as it was at the
  // start: the result is exactly two copies.
  CFStringAppend(m, m);
  EXPECT_EQ(chars(m), u"caf\u00E9!caf\u00E9!");
  CFStringRef copy = CFStringCreateCopy(nullptr, m);
  EXPECT_FALSE(copy->isKindOfClass(NSMutableString::classObject()));
  // The shared object gains a reference here, which the CFRelease below gives back; the retain
  // count of 1 near the end confirms it. Owned then drops the last one.
  EXPECT_EQ(CFStringCreateCopy(nullptr, a.str), a.str);  // immutable: the same object
  CFRelease(a.str);
  CFStringRef description = CFCopyDescription(copy);
  EXPECT_TRUE(CFEqual(description, copy));
  Owned typeName(CFCopyTypeIDDescription(CFStringGetTypeID()));
  EXPECT_EQ(chars(typeName.str), u"NSString");
  CFRelease(description);
  CFRelease(copy);
  CFRelease(m);
  EXPECT_EQ(CFGetRetainCount(a.str), 1);
  // Both calls must accept null and do nothing.
  CFRetain(nullptr);
  CFRelease(nullptr);
}

TEST_F(CFStrings, EncodingNumbers) {
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(NSMacOSRomanStringEncoding),
            kCFStringEncodingMacRoman);
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(NSUTF8StringEncoding), kCFStringEncodingUTF8);
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(NSWindowsCP1252StringEncoding),
            kCFStringEncodingWindowsLatin1);
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(NSUnicodeStringEncoding),
            kCFStringEncodingUTF16);
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(NSUTF16BigEndianStringEncoding),
            kCFStringEncodingUTF16BE);
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(NSUTF32LittleEndianStringEncoding),
            kCFStringEncodingUTF32LE);
  // An unknown number maps to the invalid marker, not to some default encoding.
  EXPECT_EQ(CFStringConvertNSStringEncodingToEncoding(12345), kCFStringEncodingInvalidId);
  EXPECT_EQ(CFStringConvertEncodingToNSStringEncoding(kCFStringEncodingISOLatin1),
            NSISOLatin1StringEncoding);
  EXPECT_EQ(CFStringConvertEncodingToNSStringEncoding(kCFStringEncodingUTF32),
            NSUTF32StringEncoding);
  EXPECT_TRUE(CFStringIsEncodingAvailable(kCFStringEncodingWindowsLatin1));
  EXPECT_FALSE(CFStringIsEncodingAvailable(kCFStringEncodingNonLossyASCII));
  EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingMacRoman);
}

TEST_F(CFStrings, LongTextThroughTheFastPaths) {
  std::string text;
  // A two-byte character at each multiple of 97 breaks up the ASCII runs, so a conversion keeps
  // moving between the two kinds. That makes 1031 accented letters, hence 101,031 bytes for
  // 100,000 units.
  for (int i = 0; i < 100000; ++i) text += (i % 97 == 0) ? "\xC3\xA9" : "x";
  Owned s(CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                  CFIndex(text.size()), kCFStringEncodingUTF8, true));
  ASSERT_NE(s.str, nullptr);
  EXPECT_EQ(CFStringGetLength(s.str), 100000);
  // The maximum size leaves out the terminating NUL, so one byte is added: 300,001 in all.
  std::vector<char> back(
      size_t(CFStringGetMaximumSizeForEncoding(100000, kCFStringEncodingUTF8) + 1));
  ASSERT_TRUE(CFStringGetCString(s.str, back.data(), CFIndex(back.size()), kCFStringEncodingUTF8));
  // The string is built up to the first NUL, so this checks the terminator as well as the text.
  EXPECT_EQ(std::string(back.data()), text);
}

}  // namespace
