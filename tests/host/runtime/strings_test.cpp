// Host strings through the entry points plug-ins use: the record's words, reference
// counts, attached encodings and conversions between encodings.
#include <gmock/gmock.h>

#include "corefoundation/cf_string.h"
#include "host/host_fixture.h"
#include "objc/class.h"

namespace voqhost::testing {
namespace {

using ::testing::HasSubstr;

class Strings : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    build = entry<REALstringStruct* (*)(const char*, intptr_t)>("REALBuildString");
    buildWith = entry<REALstringStruct* (*)(const char*, intptr_t, uint32_t)>(
        "REALBuildStringWithEncoding");
    lock = entry<void (*)(REALstringStruct*)>("REALLockString");
    unlock = entry<void (*)(REALstringStruct*)>("REALUnlockString");
    getEncoding = entry<uint32_t (*)(REALstringStruct*)>("REALGetStringEncoding");
    setEncoding = entry<void (*)(REALstringStruct*, uint32_t)>("REALSetStringEncoding");
  }
  REALstringStruct* (*build)(const char*, intptr_t) = nullptr;
  REALstringStruct* (*buildWith)(const char*, intptr_t, uint32_t) = nullptr;
  void (*lock)(REALstringStruct*) = nullptr;
  void (*unlock)(REALstringStruct*) = nullptr;
  uint32_t (*getEncoding)(REALstringStruct*) = nullptr;
  void (*setEncoding)(REALstringStruct*, uint32_t) = nullptr;
};

TEST_F(Strings, TheRecordHoldsTheBufferAndTheLength) {
  const char text[] = "ab\0cd";
  REALstringStruct* s = build(text, 5);
  ASSERT_NE(s, nullptr);
  const uintptr_t* words = reinterpret_cast<const uintptr_t*>(s);
  EXPECT_EQ(words[3], 5u) << "word 3: byte length";
  const char* buffer = reinterpret_cast<const char*>(words[1]);
  EXPECT_EQ(std::string(buffer + 1, 5), std::string(text, 5)) << "text one byte after word 1";
  EXPECT_EQ(buffer[6], '\0') << "and a terminator after it";
  EXPECT_EQ(host().books().liveStrings, before_.liveStrings + 1);
  unlock(s);
  EXPECT_EQ(host().books().liveStrings, before_.liveStrings);
}

TEST_F(Strings, BuildingChecksItsInput) {
  EXPECT_EQ(build(nullptr, 3), nullptr);
  EXPECT_EQ(build("abc", -1), nullptr);
  HostString empty = HostString::adopt(build(nullptr, 0));
  ASSERT_TRUE(empty) << "zero bytes make an empty string";
  EXPECT_EQ(empty.size(), 0u);
  HostString e2 = HostString::adopt(build("", 0));
  EXPECT_EQ(e2.bytes(), "");
}

TEST_F(Strings, EncodingsAreAttachedAndChanged) {
  HostString plain = HostString::adopt(build("abc", 3));
  EXPECT_EQ(getEncoding(plain.get()), kEncodingUnknown) << "no encoding attached";
  HostString latin = HostString::adopt(buildWith("\xE9", 1, kEncodingISOLatin1));
  EXPECT_EQ(getEncoding(latin.get()), kEncodingISOLatin1);
  setEncoding(plain.get(), kEncodingASCII);
  EXPECT_EQ(getEncoding(plain.get()), kEncodingASCII);
  EXPECT_EQ(plain.bytes(), "abc") << "re-labelling leaves the bytes";
  EXPECT_EQ(getEncoding(nullptr), kEncodingUnknown);
}

TEST_F(Strings, ReferencesAreCounted) {
  REALstringStruct* s = buildWith("x", 1, kEncodingUTF8);
  lock(s);
  lock(s);
  EXPECT_EQ(HostString::retain(s).refCount(), 4);
  unlock(s);
  unlock(s);
  EXPECT_EQ(host().books().liveStrings, before_.liveStrings + 1);
  unlock(s);
  EXPECT_EQ(host().books().liveStrings, before_.liveStrings);
  // Given back once too often: recorded, harmless.
  unlock(s);
  lock(nullptr);
  unlock(nullptr);
  auto faults = takeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_THAT(faults[0], HasSubstr("not a live host string"));
}

struct ConversionCase {
  std::string bytes;
  uint32_t from;
  uint32_t to;
  bool ok;
  std::string expected;
};

TEST_F(Strings, ConvertingMakesANewStringInTheTargetEncoding) {
  auto convert = entry<REALstringStruct* (*)(REALstringStruct*, uint32_t)>("REALConvertString");
  const ConversionCase cases[] = {
      {"\xA5", kEncodingMacRoman, kEncodingUTF8, true, "\xE2\x80\xA2"},
      {"\xA5", kEncodingUnknown, kEncodingUTF8, true, "\xE2\x80\xA2"},  // read as Mac Roman
      {"\xC3\xA9", kEncodingUTF8, kEncodingISOLatin1, true, "\xE9"},
      {"\xC3\xA9", kEncodingUTF8, kEncodingUTF16, true, std::string("\xE9\0", 2)},
      {std::string("a\0b\0", 4), kEncodingUTF16, kEncodingUTF8, true, "ab"},
      {std::string("\0\xF6\x01\0", 4), kEncodingUTF32, kEncodingUTF8, true, "\xF0\x9F\x98\x80"},
      {"\xE9t\xE9", kEncodingWindowsLatin1, kEncodingMacRoman, true, "\x8Et\x8E"},
      {"\xE2\x82\xAC", kEncodingUTF8, kEncodingASCII, true, "?"},  // no euro sign in ASCII
      {"\xFF", kEncodingUTF8, kEncodingUTF16, false, ""},          // not UTF-8
      {"", kEncodingUTF8, kEncodingUTF16, true, ""},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.expected);
    HostString source = host().string(c.bytes, c.from);
    HostString result = HostString::adopt(convert(source.get(), c.to));
    ASSERT_EQ(bool(result), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(result.bytes(), c.expected);
    EXPECT_EQ(result.encoding(), c.to);
    EXPECT_EQ(result.refCount(), 1);
    EXPECT_EQ(source.bytes(), c.bytes) << "the source is untouched";
  }
  EXPECT_EQ(convert(nullptr, kEncodingUTF8), nullptr);
}

TEST_F(Strings, TheTestInterfaceReadsTextAsUTF8) {
  EXPECT_EQ(host().string("\xE9", kEncodingISOLatin1).utf8(), "\xC3\xA9");
  EXPECT_EQ(host().stringWithoutEncoding("\xA5").utf8(), "\xE2\x80\xA2");
  EXPECT_EQ(host().string("plain", kEncodingUnknown).utf8(), "plain");
  EXPECT_EQ(host().string("\xFF", kEncodingUTF8).utf8(), "") << "not valid UTF-8";
}

TEST_F(Strings, CFStringsAreMadeForTheCaller) {
  auto get = entry<CFStringRef (*)(REALstringStruct*, signed char)>("REALGetStringCFString");
  long objects = objc::totalLiveObjects();
  struct Case {
    std::string bytes;
    uint32_t encoding;
    signed char flag;
    std::vector<UniChar> expected;
  };
  const Case cases[] = {
      {"\xA5"
       "b",
       kEncodingMacRoman,
       0,
       {0x2022, 'b'}},
      {"\xA5", kEncodingUnknown, 0, {0x2022}},
      {"a\xC3\xA9", kEncodingUTF8, 0, {'a', 0xE9}},
      {std::string("x\0y\0z", 5), kEncodingUTF16, 0, {'x', 'y'}},
      {"S&ave && go", kEncodingUTF8, 0, {'S', '&', 'a', 'v', 'e', ' ', '&', '&', ' ', 'g', 'o'}},
      {"S&ave && go", kEncodingUTF8, 1, {'S', 'a', 'v', 'e', ' ', '&', ' ', 'g', 'o'}},
      {"", kEncodingUTF8, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    HostString s = host().string(c.bytes, c.encoding);
    CFStringRef cf = get(s.get(), c.flag);
    ASSERT_NE(cf, nullptr);
    std::vector<UniChar> chars;
    for (CFIndex i = 0; i < CFStringGetLength(cf); ++i)
      chars.push_back(CFStringGetCharacterAtIndex(cf, i));
    EXPECT_EQ(chars, c.expected);
    CFRelease(cf);
  }
  EXPECT_EQ(get(host().string("\xFF", kEncodingUTF8).get(), 0), nullptr);
  EXPECT_EQ(get(nullptr, 0), nullptr);
  EXPECT_EQ(objc::totalLiveObjects(), objects) << objc::liveObjectReport();
}

}  // namespace
}  // namespace voqhost::testing
