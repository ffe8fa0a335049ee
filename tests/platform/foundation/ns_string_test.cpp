// NSString and NSMutableString as the plug-in uses them, and the shared formatter.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corefoundation/cf_string.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"
#include "support/books.h"

namespace {

NSString* S(const char* utf8) { return NSString::stringWithUTF8String(utf8); }
// Turns null into visible text, so that a call that wrongly returns null shows as a mismatch and
// does not crash the test.
std::string U(NSString* s) { return s ? s->utf8() : "<null>"; }

// Expects body to raise an NSException of the given name.
template <class F>
void expectRaises(NSString* name, F body) {
  // Reaching the line after body() means nothing was raised. The failure is not fatal, so the
  // remaining checks of the test still run. Exceptions other than NSException pass through.
  try {
    body();
    ADD_FAILURE() << "no exception";
  } catch (NSException* e) {
    EXPECT_TRUE(e->name()->isEqualToString(name)) << U(e->name()) << ": " << U(e->reason());
  }
}

using Strings = voq::test::BooksTest;

TEST_F(Strings, UTF8InAndOut) {
  NSString* s = S("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->length(), 7u);  // g r ü ß space + a surrogate pair
  // Indexes count UTF-16 units and not bytes: the letter at index 2 takes two bytes in the UTF-8
  // input.
  EXPECT_EQ(s->characterAtIndex(2), 0x00FC);
  EXPECT_STREQ(s->UTF8String(), "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
  // A lead byte without its continuation makes the whole conversion fail; no replacement character
  // is put in.
  EXPECT_EQ(NSString::stringWithUTF8String("\xC3"), nullptr);
  EXPECT_EQ(NSString::stringWithUTF8String(nullptr), nullptr);
  EXPECT_EQ(NSString::string()->length(), 0u);
  EXPECT_STREQ(NSString::string()->UTF8String(), "");
}

TEST_F(Strings, UTF8StringLivesAsLongAsThePool) {
  // The starting count is kept because other buffers may already be alive; the checks look at the
  // difference.
  long buffers = objc::liveInstances("NSStringCBuffer");
  const char* text;
  {
    // The braces end the pool before the final count, when the buffer must be gone. After that
    // text dangles and is not read again.
    objc::AutoreleasePool pool;
    NSString* s = NSString::alloc()->initWithUTF8String("pooled");
    text = s->UTF8String();
    s->release();  // the buffer does not depend on the string
    EXPECT_STREQ(text, "pooled");
    EXPECT_EQ(objc::liveInstances("NSStringCBuffer"), buffers + 1);
  }
  EXPECT_EQ(objc::liveInstances("NSStringCBuffer"), buffers);
}

TEST_F(Strings, CharacterAtIndexRaisesPastTheEnd) {
  NSString* s = S("ab");
  EXPECT_EQ(s->characterAtIndex(1), u'b');
  // The string has length 2, so index 2 is already one past the end. The range {1, 2} below starts
  // inside but ends at 3, which must raise too.
  expectRaises(NSRangeException, [&] { s->characterAtIndex(2); });
  expectRaises(NSRangeException, [&] { s->substringFromIndex(3); });
  expectRaises(NSRangeException, [&] { s->substringWithRange(NSMakeRange(1, 2)); });
  expectRaises(NSInvalidArgumentException, [&] { s->stringByAppendingString(nullptr); });
}

TEST_F(Strings, ComparisonAndPieces) {
  EXPECT_TRUE(S("abc")->isEqualToString(S("abc")));
  EXPECT_FALSE(S("abc")->isEqualToString(S("abC")));
  EXPECT_FALSE(S("abc")->isEqualToString(nullptr));
  // Mutability plays no part in equality.
  EXPECT_TRUE(S("abc")->isEqual(NSMutableString::stringWithUTF8String("abc")));
  EXPECT_TRUE(S("NSImageVOQ")->hasPrefix(S("NSImage")));
  // An empty prefix does not count as a match, unlike in most string libraries.
  EXPECT_FALSE(S("NSImageVOQ")->hasPrefix(S("")));
  EXPECT_FALSE(S("NS")->hasPrefix(S("NSImage")));
  EXPECT_TRUE(S("photo.JPG")->hasSuffix(S(".JPG")));
  EXPECT_EQ(U(S("ab")->stringByAppendingString(S("cd"))), "abcd");
  EXPECT_EQ(U(S("MiXeD \xC3\x89T\xC3\x89")->lowercaseString()), "mixed \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(U(S("MiXeD \xC3\xA9t\xC3\xA9")->uppercaseString()), "MIXED \xC3\x89T\xC3\x89");
  // The composed letter U+00E9 becomes "e" followed by the combining accent U+0301, and the next
  // line goes the other way.
  EXPECT_EQ(U(S("caf\xC3\xA9")->decomposedStringWithCanonicalMapping()), "cafe\xCC\x81");
  EXPECT_EQ(U(S("cafe\xCC\x81")->precomposedStringWithCanonicalMapping()), "caf\xC3\xA9");
  // The default comparison treats the composed and decomposed spellings as the same text.
  EXPECT_EQ(S("caf\xC3\xA9")->compare(S("cafe\xCC\x81")), NSOrderedSame);
  // A literal comparison looks at the units: at index 3, 0xE9 is greater than 'e' (0x65), hence
  // descending.
  EXPECT_EQ(S("caf\xC3\xA9")->compare_options(S("cafe\xCC\x81"), NSLiteralSearch),
            NSOrderedDescending);
  EXPECT_EQ(S("a")->caseInsensitiveCompare(S("B")), NSOrderedAscending);
  EXPECT_EQ(U(S("hello")->substringWithRange(NSMakeRange(1, 3))), "ell");
  // The replacement contains the text being searched for, so the search has to go on after the
  // inserted piece or it would never finish.
  EXPECT_EQ(U(S("a-b-c")->stringByReplacingOccurrencesOfString_withString(S("-"), S("+-+"))),
            "a+-+b+-+c");
  EXPECT_TRUE(S("needle in haystack")->containsString(S("in hay")));
}

TEST_F(Strings, NumbersFromText) {
  // Leading spaces are skipped and reading stops at the first character that is not a digit.
  // Values out of range are clamped to the limits of the result type, and text that does not start
  // with a number gives 0.
  EXPECT_EQ(S("  42abc")->intValue(), 42);
  EXPECT_EQ(S("-17")->integerValue(), -17);
  EXPECT_EQ(S("99999999999")->intValue(), INT32_MAX);
  EXPECT_EQ(S("-99999999999999999999")->longLongValue(), INT64_MIN);
  EXPECT_EQ(S("x1")->intValue(), 0);
  EXPECT_DOUBLE_EQ(S(" 2.5e3 ")->doubleValue(), 2500.0);
  EXPECT_FLOAT_EQ(S("+0.25")->floatValue(), 0.25f);
  EXPECT_TRUE(S(" yes")->boolValue());
  // Leading zeros are passed over until a nonzero digit decides, so "007" is true and "000" is
  // false.
  EXPECT_TRUE(S("007")->boolValue());
  EXPECT_FALSE(S("000")->boolValue());
  EXPECT_FALSE(S("no")->boolValue());
}

// An input path followed by the expected result of each of the four path methods.
struct PathCase {
  const char* path;
  const char* last;
  const char* extension;
  const char* deletingLast;
  const char* deletingExtension;
};

TEST_F(Strings, PathComponents) {
  // Trailing slashes are ignored, and the root is its own last component and its own parent. A
  // leading dot does not start an extension, so ".hidden" has none. Of several extensions the last
  // one counts, and a dot in a directory name, as in "/a.b/c", is not mistaken for one.
  const std::vector<PathCase> cases = {
      {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp", "/tmp/scratch"},
      {"/tmp/scratch", "scratch", "", "/tmp", "/tmp/scratch"},
      {"/tmp/", "tmp", "", "/", "/tmp"},
      {"scratch///", "scratch", "", "", "scratch"},
      {"/", "/", "", "/", "/"},
      {"", "", "", "", ""},
      {"/tmp/lock/", "lock", "", "/tmp", "/tmp/lock"},
      {"scratch.tiff", "scratch.tiff", "tiff", "", "scratch"},
      {"/a.b/c", "c", "", "/a.b", "/a.b/c"},
      {".hidden", ".hidden", "", "", ".hidden"},
      {"/x/.scratch.tiff", ".scratch.tiff", "tiff", "/x", "/x/.scratch"},
      {"/x/archive.tar.gz", "archive.tar.gz", "gz", "/x", "/x/archive.tar"},
  };
  for (const PathCase& c : cases) {
    // Adds the path to each failure reported in this round of the loop.
    SCOPED_TRACE(c.path);
    NSString* p = S(c.path);
    EXPECT_EQ(U(p->lastPathComponent()), c.last);
    EXPECT_EQ(U(p->pathExtension()), c.extension);
    EXPECT_EQ(U(p->stringByDeletingLastPathComponent()), c.deletingLast);
    EXPECT_EQ(U(p->stringByDeletingPathExtension()), c.deletingExtension);
  }
  struct Join {
    const char* base;
    const char* component;
    const char* joined;
  };
  // Joining leaves a single slash between the parts however many each side brings: "/tmp//" and
  // "/sub/" give "/tmp/sub". An empty side adds no slash.
  for (Join j :
       {Join{"/tmp", "scratch.tiff", "/tmp/scratch.tiff"},
        Join{"/tmp/", "scratch.tiff", "/tmp/scratch.tiff"},
        Join{"/", "scratch.tiff", "/scratch.tiff"}, Join{"", "scratch.tiff", "scratch.tiff"},
        Join{"/tmp", "", "/tmp"}, Join{"/tmp//", "/sub/", "/tmp/sub"}}) {
    EXPECT_EQ(U(S(j.base)->stringByAppendingPathComponent(S(j.component))), j.joined) << j.base;
  }
  EXPECT_EQ(U(S("/tmp/file")->stringByAppendingPathExtension(S("png"))), "/tmp/file.png");
  // The root has no file name to extend, so the result is null and not "/.png".
  EXPECT_EQ(S("/")->stringByAppendingPathExtension(S("png")), nullptr);
  EXPECT_TRUE(S("/abs")->isAbsolutePath());
  EXPECT_FALSE(S("rel/x")->isAbsolutePath());
}

TEST_F(Strings, FileSystemRepresentation) {
  EXPECT_STREQ(S("/tmp/caf\xC3\xA9.png")->fileSystemRepresentation(), "/tmp/caf\xC3\xA9.png");
  // Half of a surrogate pair on its own has no UTF-8 form.
  const unichar lone[] = {'/', 0xDC00};
  expectRaises(NSCharacterConversionException,
               [&] { NSString::stringWithCharacters_length(lone, 2)->fileSystemRepresentation(); });
  // A zero inside the string would end the C path early and name "/a" instead, so the conversion
  // has to raise.
  const unichar nul[] = {'/', 'a', 0, 'b'};
  expectRaises(NSCharacterConversionException,
               [&] { NSString::stringWithCharacters_length(nul, 4)->fileSystemRepresentation(); });
  // "/short" needs 6 bytes and a terminator, 7 of the 8 available. "/much/too/long" has 14
  // characters, and the method returns false for it.
  char buffer[8];
  EXPECT_FALSE(S("/much/too/long")->getFileSystemRepresentation_maxLength(buffer, sizeof buffer));
  EXPECT_TRUE(S("/short")->getFileSystemRepresentation_maxLength(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/short");
}

TEST_F(Strings, BytesInFoundationEncodings) {
  struct Init {
    NSStringEncoding encoding;
    // A vector carries its own length, so zero bytes inside the input are counted.
    std::vector<uint8_t> bytes;
    const char* utf8;  // null: initialiser fails
  };
  // In the UTF-16 row without a named byte order, the mark ff fe selects little-endian and does
  // not appear in the result. Shift JIS and 999 fail even for a plain 'a', so an unsupported
  // encoding is refused before the bytes matter.
  const std::vector<Init> cases = {
      {NSMacOSRomanStringEncoding, {0xA5, 'x'}, "\xE2\x80\xA2x"},
      {NSWindowsCP1252StringEncoding, {0x80}, "\xE2\x82\xAC"},
      {NSISOLatin1StringEncoding, {0xE9}, "\xC3\xA9"},
      {NSASCIIStringEncoding, {'o', 'k'}, "ok"},
      {NSUTF8StringEncoding, {0xC3, 0xA9}, "\xC3\xA9"},
      {NSUTF8StringEncoding, {0xC3}, nullptr},
      {NSUTF16StringEncoding, {0xFF, 0xFE, 'h', 0, 'i', 0}, "hi"},
      {NSUTF16BigEndianStringEncoding, {0, 'h', 0, 'i'}, "hi"},
      {NSUTF16LittleEndianStringEncoding, {'h', 0, 'i', 0}, "hi"},
      {NSUTF32LittleEndianStringEncoding, {'h', 0, 0, 0}, "h"},
      {NSShiftJISStringEncoding, {'a'}, nullptr},
      {999, {'a'}, nullptr},
  };
  for (const Init& c : cases) {
    SCOPED_TRACE(c.encoding);
    NSString* s = NSString::alloc()->initWithBytes_length_encoding(c.bytes.data(), c.bytes.size(),
                                                                   c.encoding);
    // A failed initialiser returns null, so this branch has nothing to release; a successful one
    // gives an owned string, released at the end of the loop.
    if (!c.utf8) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->utf8(), c.utf8);
    s->release();
  }
  EXPECT_STREQ(S("caf\xC3\xA9")->cStringUsingEncoding(NSMacOSRomanStringEncoding), "caf\x8E");
  // The euro sign is not in Latin-1, and the strict conversion returns null instead of
  // substituting a character.
  EXPECT_EQ(S("\xE2\x82\xAC")->cStringUsingEncoding(NSISOLatin1StringEncoding), nullptr);
  EXPECT_EQ(S("\xE2\x82\xAC")->lengthOfBytesUsingEncoding(NSUTF8StringEncoding), 3u);
  EXPECT_FALSE(S("\xE2\x82\xAC")->canBeConvertedToEncoding(NSASCIIStringEncoding));
}

// The results are formatted while the table is being built, so every call has run before the first
// comparison.
struct FormatCase {
  const char* expected;
  NSString* result;
};

// Overrides the description so that the %@ rows can show that an object is formatted through its
// virtual method and that its text is read as UTF-8.
class Described : public NSObject {
  VOQ_DECLARE_CLASS(Described)
 public:
  std::string descriptionText() const override { return "described \xC3\xA9"; }

 protected:
  Described() = default;
  ~Described() override = default;
};

}  // namespace

VOQ_DEFINE_CLASS(Described, NSObject)

namespace {

TEST_F(Strings, FormatConversions) {
  Described* object = Described::alloc();
  // Ends with 0 because %S is given no length and reads up to a terminator.
  const unichar wide[] = {'w', 0x00E9, 0};
  // The sign counts towards a zero-padded width, so -7 in %04d is "-007". With %hhd, 251 is cut to
  // a signed byte, 251 - 256 = -5. A star takes its width from the argument before the value. An
  // unknown conversion such as %y ends formatting, and the rest is copied as text, because the
  // size of its argument can't be known.
  const FormatCase cases[] = {
      {"42", NSString::stringWithFormat("%d", 42)},
      {"-7|  -7|-7  |-007", NSString::stringWithFormat("%d|%4d|%-4d|%04d", -7, -7, -7, -7)},
      {"3.14|  2.50|1e+06", NSString::stringWithFormat("%.2f|%6.2f|%g", 3.14159, 2.5, 1e6)},
      {"ff FF 17 101", NSString::stringWithFormat("%x %X %o %u", 255u, 255u, 15u, 101u)},
      {"9223372036854775807 18446744073709551615",
       NSString::stringWithFormat("%lld %llu", INT64_MAX, UINT64_MAX)},
      {"123 -5 7 8", NSString::stringWithFormat("%ld %hhd %zu %qd", 123L, 251, size_t(7), 8LL)},
      {"[  abc][ab]", NSString::stringWithFormat("[%5s][%.2s]", "abc", "abc")},
      {"(null) (null)", NSString::stringWithFormat("%s %@", static_cast<const char*>(nullptr),
                                                   static_cast<id>(nullptr))},
      {"caf\xC3\xA9 done", NSString::stringWithFormat("%@ %s", S("caf\xC3\xA9"), "done")},
      {"described \xC3\xA9", NSString::stringWithFormat("%@", object)},
      {"[   ab][des]", NSString::stringWithFormat("[%5@][%.3@]", S("ab"), object)},
      {"100% sure", NSString::stringWithFormat("%d%% sure", 100)},
      {"x\xC3\xA9y w\xC3\xA9", NSString::stringWithFormat("x%Cy %S", unichar(0x00E9), wide)},
      {"A", NSString::stringWithFormat("%c", 'A')},
      {"w\xC3\xA9\xF0\x9F\x98\x80|w",
       NSString::stringWithFormat("%ls|%.1ls", L"w\u00E9\U0001F600", L"wide")},
      {"[   5][5   ]", NSString::stringWithFormat("[%*d][%-*d]", 4, 5, 4, 5)},
      {"0x0", NSString::stringWithFormat("%p", static_cast<void*>(nullptr))},
      {"1 %y %d", NSString::stringWithFormat("%d %y %d", 1, 2)},  // unknown: rest as text
      {"%1$d", NSString::stringWithFormat("%1$d", 5)},
      {"end %", NSString::stringWithFormat("end %")},
      {"\xE2\x82\xAC 5", NSString::stringWithFormat(S("\xE2\x82\xAC %d"), 5)},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(U(c.result), c.expected);
  NSMutableString* m = NSMutableString::string();
  m->appendFormat(S("%d-%@"), 1, S("one"));
  EXPECT_EQ(U(m), "1-one");
  // Rows of the table format this object, so it is released only after they are built.
  object->release();
}

TEST_F(Strings, MutableStrings) {
  // The text goes from "hello world" to ">hello world", to ">ello world" when index 1 is deleted,
  // and to "<<ello world" when the first character is replaced by two.
  NSMutableString* m = NSMutableString::stringWithString(S("hello"));
  m->appendString(S(" world"));
  m->insertString_atIndex(S(">"), 0);
  m->deleteCharactersInRange(NSMakeRange(1, 1));
  m->replaceCharactersInRange_withString(NSMakeRange(0, 1), S("<<"));
  EXPECT_EQ(U(m), "<<ello world");
  // Source and destination are the same string, so the text must be taken before the buffer
  // changes. The length doubles from 12 to 24.
  m->insertString_atIndex(m, m->length());  // inserting itself
  EXPECT_EQ(U(m), "<<ello world<<ello world");
  expectRaises(NSRangeException, [&] { m->insertString_atIndex(S("x"), 100); });
  // The range starts inside the 24 characters but ends at 30.
  expectRaises(NSRangeException, [&] { m->deleteCharactersInRange(NSMakeRange(20, 10)); });
  expectRaises(NSInvalidArgumentException, [&] { m->appendString(nullptr); });

  id copy = m->copy();  // an immutable snapshot
  m->setString(S("changed"));
  EXPECT_FALSE(copy->isKindOfClass(NSMutableString::classObject()));
  EXPECT_EQ(U(static_cast<NSString*>(copy)), "<<ello world<<ello world");
  copy->release();
  // mutableCopy returns a string the test owns, and appending to it doesn't need the source to be
  // mutable.
  NSMutableString* again = S("immutable")->mutableCopy();
  again->appendString(S("!"));
  EXPECT_EQ(U(again), "immutable!");
  again->release();
  // Mutable and immutable strings share one CF type ID, so the ID can't tell them apart.
  EXPECT_EQ(CFGetTypeID(m), CFStringGetTypeID());
}

}  // namespace
