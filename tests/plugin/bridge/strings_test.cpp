// Strings between the host and Core Foundation, through the real host, once per host
// configuration: a modern host, an older one (before 2012.0), one without ready-made
// CFStrings, and hosts without the string-array insert procedures.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "bridge/rb_data.h"
#include "bridge/rb_strings.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_array.h"
#include "foundation/ns_string.h"
#include "frame/host_version.h"
#include "frame/rb/host_refs.h"
#include "plugin/test_host.h"

namespace {

using voqtest::InternalsTest;

class Strings : public InternalsTest {
 protected:
  static bool olderHost() { return voq::rbversion() < 2012.0; }
  bool hostMakesCFStrings() { return !host().options().hidden.count("REALGetStringCFString"); }

  // A string the caller owns, as the plug-in hands it out.
  static voqhost::HostString adopt(REALstring s) {
    return voqhost::HostString::adopt(reinterpret_cast<REALstringStruct*>(s));
  }
};

std::u16string characters(CFStringRef text) {
  std::u16string out(static_cast<size_t>(CFStringGetLength(text)), u'\0');
  CFStringGetCharacters(text, CFRangeMake(0, CFStringGetLength(text)),
                        reinterpret_cast<UniChar*>(out.data()));
  return out;
}

// Holds a CFString the test owns.
struct Owned {
  CFStringRef text;
  explicit Owned(CFStringRef t) : text(t) {}
  ~Owned() {
    if (text) CFRelease(text);
  }
};

// UTF-16 or UTF-32 text as the host keeps it: in the machine's byte order, without a
// byte-order mark.
std::string bytesOf(const std::u16string& units) {
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}
std::string bytesOf(const std::u32string& units) {
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 4);
}

// Host string -> CFString.

TEST_F(Strings, NullConvertsToNull) {
  EXPECT_EQ(voq::RBString2CFString(nullptr), nullptr);
  EXPECT_EQ(voq::NewNSString(nullptr), nullptr);
  EXPECT_EQ(voq::CFString2RBString(nullptr), nullptr);
  EXPECT_EQ(voq::NSStringRB(nullptr), nullptr);
}

TEST_F(Strings, UnknownEncodingIsReadAsMacRomanWithoutAskingTheHost) {
  voqhost::HostString text = host().stringWithoutEncoding("\xA5 x\x8E");
  const long asked = host().calls("REALGetStringCFString");
  Owned made(voq::RBString2CFString(text.get()));
  ASSERT_NE(made.text, nullptr);
  EXPECT_EQ(characters(made.text), u"\u2022 x\u00E9");
  EXPECT_EQ(host().calls("REALGetStringCFString"), asked);
}

TEST_F(Strings, EncodedStringsConvertWithTheirEncoding) {
  struct Row {
    std::string bytes;
    uint32_t encoding;
    std::u16string expected;
  };
  const Row rows[] = {
      {"h\xC3\xA9llo", voqhost::kEncodingUTF8, u"h\u00E9llo"},
      {"caf\xE9", voqhost::kEncodingISOLatin1, u"caf\u00E9"},
      {"\x80 euro", voqhost::kEncodingWindowsLatin1, u"\u20AC euro"},
      {"\x8E", voqhost::kEncodingMacRoman, u"\u00E9"},
      {bytesOf(u"\u00E9t\u00E9"), voqhost::kEncodingUTF16, u"\u00E9t\u00E9"},
      {bytesOf(U"\u00E9t\U0001F600"), voqhost::kEncodingUTF32, u"\u00E9t\U0001F600"},
      {"", voqhost::kEncodingUTF8, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.encoding) + " " + row.bytes);
    voqhost::HostString text = host().string(row.bytes, row.encoding);
    const long asked = host().calls("REALGetStringCFString");
    const long lookedUp = host().hiddenLookups("REALGetStringCFString");
    Owned made(voq::RBString2CFString(text.get()));
    ASSERT_NE(made.text, nullptr);
    EXPECT_EQ(characters(made.text), row.expected);
    if (hostMakesCFStrings()) {
      EXPECT_EQ(host().calls("REALGetStringCFString") - asked, 1) << "the host's string is taken";
    } else {
      // A missing entry point is asked for again at every call: by the copying and the
      // plain wrapper on a modern host, by the plain one on an older host.
      EXPECT_EQ(host().hiddenLookups("REALGetStringCFString") - lookedUp, olderHost() ? 1 : 2);
    }
  }
}

TEST_F(Strings, WithoutReadyStringsUTF16IsReadInWholeUnits) {
  if (hostMakesCFStrings()) GTEST_SKIP() << "only without the host's CFStrings";
  voqhost::HostString text = host().string(bytesOf(u"abc") + "d", voqhost::kEncodingUTF16);
  ASSERT_EQ(text.size(), 7u);
  Owned made(voq::RBString2CFString(text.get()));
  ASSERT_NE(made.text, nullptr);
  EXPECT_EQ(characters(made.text), u"abc") << "the odd byte is dropped";

  voqhost::HostString invalid = host().string("\xFF\xFE", voqhost::kEncodingUTF8);
  EXPECT_EQ(voq::RBString2CFString(invalid.get()), nullptr) << "not UTF-8";
}

TEST_F(Strings, NewNSStringBelongsToThePool) {
  voqhost::HostString text = host().string("pooled");
  const long before = objc::liveInstances("NSString", true);
  {
    objc::AutoreleasePool pool;
    NSString* made = voq::NewNSString(text.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(characters(made), u"pooled");
  }
  EXPECT_EQ(objc::liveInstances("NSString", true), before);
}

// CFString -> host string: always UTF-8, every character kept.

TEST_F(Strings, EmptyCFStringIsANullHostString) {
  Owned empty(CFStringCreateWithCharacters(kCFAllocatorDefault, nullptr, 0));
  EXPECT_EQ(voq::CFString2RBString(empty.text), nullptr);
}

TEST_F(Strings, CFStringsOfEveryLengthConvertCompletely) {
  struct Row {
    std::u16string text;
    std::string utf8;
  };
  auto repeat = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const Row rows[] = {
      {u"x", "x"},
      {std::u16string(99, u'x'), std::string(99, 'x')},
      {std::u16string(100, u'x'), std::string(100, 'x')},
      {std::u16string(100000, u'y'), std::string(100000, 'y')},
      {std::u16string(99, u'\u00E9'), repeat("\xC3\xA9", 99)},
      {std::u16string(99, u'\u20AC'), repeat("\xE2\x82\xAC", 99)},
      {[] {
         std::u16string s;
         for (int i = 0; i < 60; ++i) s += u"\U0001F600";
         return s;
       }(),
       repeat("\xF0\x9F\x98\x80", 60)},
      {std::u16string(u"ab\0cd", 5), std::string("ab\0cd", 5)},
      {std::u16string(u"\0", 1), std::string("\0", 1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.size());
    Owned text(CFStringCreateWithCharacters(kCFAllocatorDefault,
                                            reinterpret_cast<const UniChar*>(row.text.data()),
                                            static_cast<CFIndex>(row.text.size())));
    voqhost::HostString made = adopt(voq::CFString2RBString(text.text));
    ASSERT_TRUE(made);
    EXPECT_EQ(made.bytes(), row.utf8);
    EXPECT_EQ(made.encoding(), voqhost::kEncodingUTF8);
    EXPECT_EQ(made.refCount(), 1);
  }
}

TEST_F(Strings, ALoneSurrogateCannotBecomeUTF8) {
  const UniChar lone[] = {u'a', 0xD800, u'b'};
  Owned text(CFStringCreateWithCharacters(kCFAllocatorDefault, lone, 3));
  EXPECT_EQ(voq::CFString2RBString(text.text), nullptr);
}

// rbData. A reference is taken only on hosts that can give it back; the caller's own
// reference is never given away.

class RbData : public Strings {
 protected:
  bool hostLocks(const char* lock, const char* unlock) {
    return !host().options().hidden.count(lock) && !host().options().hidden.count(unlock);
  }
  bool hostKnowsSizes() { return !host().options().hidden.count("memoryBlockGetSize"); }
};

TEST_F(RbData, HoldsAStringForItsScope) {
  const bool locks = hostLocks("REALLockString", "REALUnlockString");
  voqhost::HostString text = host().string("hello");
  {
    voq::rbData data(text.get());
    EXPECT_EQ(text.refCount(), locks ? 2 : 1);
    ASSERT_NE(data.bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.bytes), data.length), "hello");
  }
  EXPECT_EQ(text.refCount(), 1) << "the caller's reference is still the caller's";
  EXPECT_EQ(text.utf8(), "hello");
  voq::rbData none(static_cast<REALstring>(nullptr));
  EXPECT_EQ(none.bytes, nullptr);
  EXPECT_EQ(none.length, 0u);
}

TEST_F(RbData, HoldsAMemoryBlockRange) {
  const bool locks = hostLocks("REALLockObject", "REALUnlockObject");
  voqhost::HostObject block = host().memoryBlock("abcdef");
  auto* memory = static_cast<REALmemoryBlock>(block.get());
  struct Row {
    uint32_t offset, length;
    const char* bytes;         // null: refused
    const char* withoutSizes;  // the same where the host cannot tell a block's size
    bool inBlock;              // ranges beyond the block are only tried where sizes are known
  };
  const Row rows[] = {{0, 0, "abcdef", nullptr, true},  {2, 3, "cde", "cde", true},
                      {2, 0, "cdef", nullptr, true},    {6, 0, "", nullptr, true},
                      {0, 6, "abcdef", "abcdef", true}, {2, 5, nullptr, nullptr, false},
                      {7, 0, nullptr, nullptr, false}};
  for (const Row& row : rows) {
    if (!row.inBlock && !hostKnowsSizes()) continue;
    SCOPED_TRACE(std::to_string(row.offset) + "+" + std::to_string(row.length));
    const char* expected = hostKnowsSizes() ? row.bytes : row.withoutSizes;
    voq::rbData data(memory, row.offset, row.length);
    EXPECT_EQ(block.refCount(), locks ? 2 : 1);
    if (expected) {
      ASSERT_NE(data.bytes, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.bytes), data.length), expected);
    } else {
      EXPECT_EQ(data.bytes, nullptr);
      EXPECT_EQ(data.length, 0u);
    }
  }
  EXPECT_EQ(block.refCount(), 1) << "the caller's reference is still the caller's";
  EXPECT_EQ(block.bytes(), "abcdef");
  voq::rbData none(static_cast<REALmemoryBlock>(nullptr), 0, 0);
  EXPECT_EQ(none.bytes, nullptr);
}

// String arrays.

class StringArrays : public Strings {
 protected:
  bool hostInserts() {
    return !(host().options().hidden.count("PluginStringArrayInsertProc") &&
             host().options().hidden.count("RuntimeArrayDirectGetInsertProc"));
  }
  static REALarrayString* asArray(const voqhost::HostObject& array) {
    return static_cast<REALarrayString*>(array.get());
  }
  static std::vector<std::string> texts(const voqhost::HostObject& array) {
    std::vector<std::string> out;
    for (const voqhost::Value& v : array.elements()) out.push_back(v.isNil() ? "<nil>" : v.text());
    return out;
  }
};

TEST_F(StringArrays, ElementsArriveInOrder) {
  voqhost::HostObject array = host().stringArray({});
  NSArray* list = NSArray::arrayWithObjects(
      {CFSTR("first"), NSString::stringWithUTF8String("s\xC3\xA9\x63ond"), CFSTR("third")});
  voq::FillStringArray(asArray(array), list);
  if (hostInserts()) {
    EXPECT_THAT(texts(array), ::testing::ElementsAre("first", "s\xC3\xA9\x63ond", "third"));
  } else {
    EXPECT_TRUE(texts(array).empty()) << "without an insert procedure nothing is inserted";
  }
}

TEST_F(StringArrays, EmptyListsAndNullsLeaveTheArrayEmpty) {
  voqhost::HostObject array = host().stringArray({});
  voq::FillStringArray(asArray(array), NSArray::array());
  voq::FillStringArray(asArray(array), nullptr);
  voq::FillStringArray(nullptr, NSArray::arrayWithObject(CFSTR("lost")));
  EXPECT_TRUE(texts(array).empty());
}

TEST_F(StringArrays, ElementsThatAreNoStringsBecomeNilStrings) {
  if (!hostInserts()) GTEST_SKIP();
  voqhost::HostObject array = host().stringArray({});
  NSObject* notAString = NSObject::alloc()->init();
  voq::FillStringArray(asArray(array),
                       NSArray::arrayWithObjects({CFSTR("a"), notAString, CFSTR("c")}));
  notAString->release();
  EXPECT_THAT(texts(array), ::testing::ElementsAre("a", "<nil>", "c"));
}

}  // namespace
