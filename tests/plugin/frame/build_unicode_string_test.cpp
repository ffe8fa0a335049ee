// Host strings built from bytes in an encoding, through the real host, on a modern
// host, an older one (before 2012.0, which cannot convert UTF-32) and one without a
// version; the UTF-32 transcoder and the zero-filled blocks they use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/build_unicode_string.h"
#include "frame/clear_memory.h"
#include "frame/host_version.h"
#include "frame/utf32_to_utf16.h"
#include "plugin/test_host.h"

namespace {

class BuildUnicodeString : public voqtest::InternalsTest {
 protected:
  static bool olderHost() { return voq::rbversion() < 2012.0; }

  // A string the caller owns, as the plug-in hands it out.
  static voqhost::HostString adopt(REALstring s) {
    return voqhost::HostString::adopt(reinterpret_cast<REALstringStruct*>(s));
  }
};

std::string bytesOf(const std::u16string& units) {
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

std::string bytesOf(const std::u32string& values) {
  return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 4);
}

// Host strings from bytes.

TEST_F(BuildUnicodeString, NoBytesGiveNoString) {
  const long calls = host().totalCalls();
  for (uint32_t encoding :
       {voqhost::kEncodingMacRoman, voqhost::kEncodingUTF16, voqhost::kEncodingUTF8,
        voqhost::kEncodingUTF32, voqhost::kEncodingUnknown, voqhost::kEncodingASCII}) {
    EXPECT_EQ(voq::REALBuildUnicodeString("abc", 0, encoding), nullptr);
    EXPECT_EQ(voq::REALBuildUnicodeString("abc", -1, encoding), nullptr);
    EXPECT_EQ(voq::REALBuildUnicodeString(nullptr, 3, encoding), nullptr);
    EXPECT_EQ(voq::REALBuildUnicodeString("abc", 0x80000000LL, encoding), nullptr);
  }
  EXPECT_EQ(host().totalCalls(), calls) << "the host is not asked";
}

TEST_F(BuildUnicodeString, SevenBitTextOfTheLatinEncodingsBecomesASCII) {
  struct Row {
    std::string bytes;
    uint32_t given, kept;
  };
  const Row rows[] = {
      {"plain", voqhost::kEncodingMacRoman, voqhost::kEncodingASCII},
      {"plain", voqhost::kEncodingWindowsLatin1, voqhost::kEncodingASCII},
      {"plain", voqhost::kEncodingUnknown, voqhost::kEncodingASCII},
      {"caf\x8E", voqhost::kEncodingMacRoman, voqhost::kEncodingMacRoman},
      {"\x80", voqhost::kEncodingWindowsLatin1, voqhost::kEncodingWindowsLatin1},
      {"\xFF", voqhost::kEncodingUnknown, voqhost::kEncodingUnknown},
      {"plain", voqhost::kEncodingISOLatin1, voqhost::kEncodingISOLatin1},
      {"plain", voqhost::kEncodingUTF8, voqhost::kEncodingUTF8},
      {"plain", voqhost::kEncodingASCII, voqhost::kEncodingASCII},
  };
  for (const Row& row : rows) {
    voqhost::HostString made = adopt(voq::REALBuildUnicodeString(
        row.bytes.data(), static_cast<long long>(row.bytes.size()), row.given));
    ASSERT_TRUE(made);
    EXPECT_EQ(made.bytes(), row.bytes);
    EXPECT_EQ(made.encoding(), row.kept) << row.bytes << " given " << row.given;
  }
}

TEST_F(BuildUnicodeString, UTF16AndUTF32BecomeUTF8) {
  std::string utf16 = bytesOf(u"h\u00E9\U0001F600");
  voqhost::HostString fromUTF16 =
      adopt(voq::REALBuildUnicodeStringUTF16(utf16.data(), static_cast<long long>(utf16.size())));
  ASSERT_TRUE(fromUTF16);
  EXPECT_EQ(fromUTF16.bytes(), "h\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(fromUTF16.encoding(), voqhost::kEncodingUTF8);

  std::string utf32 = bytesOf(U"A\U0001F600");
  const long withEncoding = host().calls("REALBuildStringWithEncoding");
  voqhost::HostString fromUTF32 = adopt(voq::REALBuildUnicodeString(
      utf32.data(), static_cast<long long>(utf32.size()), voqhost::kEncodingUTF32));
  ASSERT_TRUE(fromUTF32);
  EXPECT_EQ(fromUTF32.bytes(), "A\xF0\x9F\x98\x80");
  EXPECT_EQ(fromUTF32.encoding(), voqhost::kEncodingUTF8);
  // A modern host converts UTF-32 itself; older ones get UTF-16 that was built with
  // REALBuildString.
  EXPECT_EQ(host().calls("REALBuildStringWithEncoding") - withEncoding, olderHost() ? 0 : 1);
}

// UTF-32 that holds no character gives no string, whether the host converts it or the
// plug-in transcodes it for an older host.
TEST_F(BuildUnicodeString, UTF32WithoutACharacterGivesNoString) {
  const std::string inputs[] = {
      std::string("A"),
      std::string("A\0", 2),
      std::string("A\0\0", 3),
      bytesOf(std::u32string{char32_t{0xD800}}),
      bytesOf(std::u32string{char32_t{0xDC00}, char32_t{0xDFFF}}) + std::string("\0", 1),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    EXPECT_EQ(voq::REALBuildUnicodeString(input.data(), static_cast<long long>(input.size()),
                                          voqhost::kEncodingUTF32),
              nullptr);
  }
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(BuildUnicodeString, UTF32OnAnOlderHostIsTranscoded) {
  if (!olderHost()) GTEST_SKIP() << "only hosts before 2012.0 need the transcoder";
  struct Row {
    std::string bytes;
    std::string utf8;
  };
  std::u32string many(300, U'z');
  const Row rows[] = {
      {bytesOf(U"\U0001F600"), "\xF0\x9F\x98\x80"},
      {bytesOf(std::u32string{U'A', char32_t{0xD800}, U'B'}), "AB"},
      {bytesOf(std::u32string{char32_t{0x110000}}), "\xEF\xBF\xBD"},
      {bytesOf(U"AB") + "\x43\x00", "AB"},
      {bytesOf(many), std::string(300, 'z')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8.substr(0, 8));
    voqhost::HostString made = adopt(voq::REALBuildUnicodeString(
        row.bytes.data(), static_cast<long long>(row.bytes.size()), voqhost::kEncodingUTF32));
    ASSERT_TRUE(made);
    EXPECT_EQ(made.bytes(), row.utf8);
    EXPECT_EQ(made.encoding(), voqhost::kEncodingUTF8);
  }
}

TEST(TranscodeUTF32ToUTF16, Rows) {
  struct Row {
    std::u32string input;
    std::u16string output;
  };
  const Row rows[] = {
      {U"", u""},
      {U"\U0001F600", u"\xD83D\xDE00"},
      {std::u32string{char32_t{0xD800}, char32_t{0xDFFF}, U'x'}, u"x"},
      {std::u32string{char32_t{0x110000}, char32_t{0xFFFFFFFF}}, u"\xFFFD\xFFFD"},
      {U"\uFFFF\U00010000\U0010FFFF", u"\xFFFF\xD800\xDC00\xDBFF\xDFFF"},
  };
  for (const Row& row : rows) {
    // An input that starts on an odd address, as bytes inside a host string do.
    std::string bytes = "?" + bytesOf(row.input);
    std::u16string out(voq::UTF16UnitsForUTF32(row.input.size()), u'\x1234');
    size_t written =
        voq::TranscodeUTF32ToUTF16(reinterpret_cast<const uint8_t*>(bytes.data()) + 1,
                                   row.input.size(), reinterpret_cast<uint16_t*>(out.data()));
    EXPECT_EQ(out.substr(0, written), row.output);
    EXPECT_EQ(out[written], u'\0') << "terminated";
  }
}

// Shared memory blocks.

TEST(ClearMemory, RangeAndZeroFill) {
  for (long long count : {0LL, -1LL, 0x80000000LL, -0x7FFFFFFFLL}) {
    EXPECT_EQ(voq::AllocateClearMemory(count), nullptr) << count;
  }
  for (long long count : {1LL, 601LL}) {
    voq::ClearMemory block(count);
    ASSERT_TRUE(block);
    const auto* bytes = block.as<unsigned char>();
    EXPECT_TRUE(std::all_of(bytes, bytes + count, [](unsigned char b) { return b == 0; }));
  }
  voq::FreeMemoryNow(nullptr);
}

}  // namespace
