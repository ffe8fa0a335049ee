// Host strings through the entry points plug-ins use: the record's words, reference
// counts, attached encodings and conversions between encodings.
#include <gmock/gmock.h>

#include "host_fixture.h"

namespace voqhost::testing {
namespace {

using ::testing::HasSubstr;

template <class F>
F entry(const char* name) {
  return reinterpret_cast<F>(Host::resolver()(name));
}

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

}  // namespace
}  // namespace voqhost::testing
