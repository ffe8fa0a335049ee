// Fuzz entry point: host strings of every encoding the host attaches, made from the
// input's bytes, through the plug-in's string conversions: host string to CFString and
// NSString and back, in variants of the text types, host strings built from raw bytes,
// UTF-32 to UTF-16. The first byte picks the encoding, the rest is the text. A string
// that converts must convert back to the same text; every host string and platform
// object taken is given back, and the host records no misuse.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/rb_strings.h"
#include "bridge/rb_variants.h"
#include "corefoundation/cf_base.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_string.h"
#include "frame/build_unicode_string.h"
#include "frame/host_version.h"
#include "frame/rb/host_function.h"
#include "frame/rb/rb_entry_points.h"
#include "frame/utf32_to_utf16.h"
#include "host/api/host.h"
#include "objc/objc.h"

namespace {

// Every encoding a host string may carry that the conversions tell apart, and some
// they do not know.
constexpr uint32_t kEncodings[] = {
    kCFStringEncodingMacRoman,
    kCFStringEncodingWindowsLatin1,
    kCFStringEncodingISOLatin1,
    kCFStringEncodingNextStepLatin,
    kCFStringEncodingASCII,
    kCFStringEncodingUTF8,
    kCFStringEncodingNonLossyASCII,
    kCFStringEncodingUTF16,
    kCFStringEncodingUTF16BE,
    kCFStringEncodingUTF16LE,
    kCFStringEncodingUTF32,
    kCFStringEncodingUTF32BE,
    kCFStringEncodingUTF32LE,
    voq::kTextEncodingUnknown,
    kCFStringEncodingInvalidId,
    0x0A01 /* Shift JIS */,
    0x7FFFFFFF,
};

[[noreturn]] void finding(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "strings_fuzz finding: %s %s\n", what, detail.c_str());
  std::abort();
}

void unlock(REALstring text) { REALUnlockString(text); }

voqhost::Host& host() {
  static voqhost::Host& h = []() -> voqhost::Host& {
    voqhost::Options options;
    options.companion = false;
    voqhost::Host& started = voqhost::Host::start(options);
    voq::setHostResolver(voqhost::Host::resolver());
    voq::setHostVersion(started.options().version.value_or(0.0));
    return started;
  }();
  return h;
}

std::string describe(CFStringRef text) {
  return std::to_string(CFStringGetLength(text)) + " units \"" +
         reinterpret_cast<const NSObject*>(text)->descriptionText() + "\"";
}

// Host string -> CFString -> host string -> CFString: the two CFStrings are equal.
void roundTrip(REALstring text) {
  CFStringRef first = voq::RBString2CFString(text);
  if (!first) return;
  REALstring back = voq::CFString2RBString(first);
  // A lone surrogate from UTF-16 or UTF-32 text has no UTF-8 form: no string back.
  if (back) {
    CFStringRef again = voq::RBString2CFString(back);
    if (!again) finding("our UTF-8 host string does not convert");
    // CF skips a leading BOM of UTF-8 bytes, so a text that starts with U+FEFF comes
    // back without it.
    CFStringRef expected = first;
    const CFIndex length = CFStringGetLength(first);
    if (length > 0 && CFStringGetCharacterAtIndex(first, 0) == 0xFEFF)
      expected = CFStringCreateWithSubstring(nullptr, first, CFRangeMake(1, length - 1));
    const bool same = CFEqual(expected, again);
    if (expected != first) CFRelease(expected);
    if (!same)
      finding("the text changed on the way back:", describe(first) + " became " + describe(again));
    CFRelease(again);
    unlock(back);
  }
  CFRelease(first);
}

void fuzzText(uint32_t encoding, const uint8_t* bytes, size_t length) {
  const std::string text(reinterpret_cast<const char*>(bytes), length);
  {
    voqhost::HostString hs = host().string(text, encoding);
    roundTrip(hs.get());
    if (NSString* ns = voq::NewNSString(hs.get())) {
      if (REALstring back = voq::NSStringRB(ns)) unlock(back);
    }
  }
  // The string in a variant of each type the host reads as text, to an NSString and
  // back into a variant.
  for (const intptr_t type : {8, 18, 20, 37}) {
    voqhost::HostObject boxed = host().variant(voqhost::Value(host().string(text, encoding)), type);
    if (id object = voq::GetVariantAsNSObject(boxed.get())) {
      voqhost::HostObject::adopt(voq::NewVariantFromNSObject(object));
    }
    if (REALstring read = voq::GetVariantString(boxed.get())) unlock(read);
  }
  {
    voqhost::HostString bare = host().stringWithoutEncoding(text);
    roundTrip(bare.get());
  }
  if (REALstring built =
          voq::REALBuildUnicodeString(bytes, static_cast<long long>(length), encoding)) {
    roundTrip(built);
    unlock(built);
  }
  if (REALstring built = voq::REALBuildUnicodeStringUTF16(bytes, static_cast<long long>(length))) {
    roundTrip(built);
    unlock(built);
  }
  const size_t values = length / 4;
  std::vector<uint16_t> units(voq::UTF16UnitsForUTF32(values));
  const size_t written = voq::TranscodeUTF32ToUTF16(bytes, values, units.data());
  if (written >= units.size() || units[written] != 0) finding("UTF-16 output overran");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  voqhost::Host& h = host();
  const uint32_t encoding = kEncodings[data[0] % (sizeof kEncodings / sizeof kEncodings[0])];
  const voqhost::Books before = h.books();
  const long objectsBefore = objc::totalLiveObjects();
  {
    objc::AutoreleasePool pool;
    fuzzText(encoding, data + 1, size - 1);
  }
  if (auto raised = h.takeException()) (void)raised;
  const std::string unbalanced = voqhost::Host::unbalanced(before, h.books());
  if (!unbalanced.empty()) finding("host books unbalanced:", unbalanced);
  if (objc::totalLiveObjects() != objectsBefore)
    finding("platform objects left behind:", objc::liveObjectReport());
  if (!h.faults().empty()) finding("host misuse:", h.faults().front());
  return 0;
}
