#include "frame/build_unicode_string.h"

#include <cstdint>

#include "frame/clear_memory.h"
#include "frame/host_version.h"
#include "frame/rb/host_refs.h"
#include "frame/standard_exceptions.h"
#include "frame/utf32_to_utf16.h"

namespace voq {

namespace {

// The transcoded units as a host string; none (only surrogate values) give none, as the
// hosts that convert UTF-32 themselves refuse such text.
REALstring buildFromUTF16Units(const uint16_t* units, size_t count) {
  if (count == 0) return nullptr;
  return REALBuildUnicodeStringUTF16(units, static_cast<long long>(count * 2));
}

// Hosts before 2012.0 cannot convert UTF-32: it goes through UTF-16 here.
REALstring buildFromUTF32OnOlderHost(const uint8_t* data, long long length) {
  size_t values = static_cast<size_t>(length) / 4;
  size_t units = UTF16UnitsForUTF32(values);
  if (length <= 799) {
    uint16_t buffer[UTF16UnitsForUTF32(799 / 4)];
    return buildFromUTF16Units(buffer, TranscodeUTF32ToUTF16(data, values, buffer));
  }
  ClearMemory buffer(units > 0x7FFFFFFF / 2 ? -1 : static_cast<long long>(units * 2));
  if (!buffer) return nullptr;
  return buildFromUTF16Units(buffer.as<uint16_t>(),
                             TranscodeUTF32ToUTF16(data, values, buffer.as<uint16_t>()));
}

// Mac Roman, Windows Latin 1 and unknown-encoding text that is pure 7-bit is ASCII.
RBEncoding withASCIIShortcut(const uint8_t* data, long long length, RBEncoding encoding) {
  if (encoding != kEncodingMacRoman && encoding != kEncodingWindowsLatin1 &&
      encoding != kTextEncodingUnknown) {
    return encoding;
  }
  for (long long i = 0; i < length; ++i) {
    if (data[i] >= 0x80) return encoding;
  }
  return kEncodingASCII;
}

}  // namespace

REALstring REALBuildUnicodeStringUTF16(const void* data, long long length) {
  return CatchStandardExceptions([&]() -> REALstring {
    if (rbversion() >= 2012.0) {
      StringRef intermediate(REALBuildStringWithEncoding(data, length, kEncodingUTF16));
      return REALConvertString(intermediate.get(), kEncodingUTF8);
    }
    StringRef intermediate(REALBuildString(data, length));
    if (!intermediate) return nullptr;
    REALSetStringEncoding(intermediate.get(), kEncodingUTF16);
    return REALConvertString(intermediate.get(), kEncodingUTF8);
  });
}

REALstring REALBuildUnicodeString(const void* data, long long length, RBEncoding encoding) {
  if (!data || length < 1 || length > 0x7FFFFFFF) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  return CatchStandardExceptions([&]() -> REALstring {
    if (encoding == kEncodingUTF32) {
      // Fewer bytes than one value hold no character.
      if (length < 4) return nullptr;
      if (rbversion() >= 2012.0) {
        StringRef intermediate(REALBuildStringWithEncoding(data, length, kEncodingUTF32));
        return REALConvertString(intermediate.get(), kEncodingUTF8);
      }
      return buildFromUTF32OnOlderHost(bytes, length);
    }
    if (encoding == kEncodingUTF16) return REALBuildUnicodeStringUTF16(data, length);
    RBEncoding used = withASCIIShortcut(bytes, length, encoding);
    StringRef made(REALBuildString(data, length));
    if (!made) return nullptr;
    REALSetStringEncoding(made.get(), used);
    return made.release();
  });
}

}  // namespace voq
