// Conversion between bytes in a text encoding and UTF-16, behind CFStringCreateWithBytes
// and CFStringGetBytes. Byte encodings: Mac Roman, ISO Latin 1, Windows Latin 1
// (cp1252), ASCII. Unicode: UTF-8, UTF-16 and UTF-32 (host order, BE, LE).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cf::codec {

using Encoding = uint32_t;

bool isSupported(Encoding encoding);

// Decodes bytes into UTF-16 and appends them to out. With `external`, a byte-order
// mark is looked for as CFStringCreateWithBytes does (a UTF-8 BOM is always skipped).
// False, with out unchanged, when the bytes are not valid in the encoding or the
// encoding is not supported.
bool decode(const uint8_t* bytes, size_t length, Encoding encoding, bool external,
            std::u16string& out);

struct EncodeResult {
  size_t consumed = 0;  // UTF-16 units converted
  size_t written = 0;   // bytes written (or needed, without a buffer)
};

// Encodes chars[0..count) into buffer (at most capacity bytes; a null buffer only
// counts). Stops before the first unit that cannot be represented when lossByte is 0
// (otherwise lossByte stands in for it) and before a character that would not fit
// whole. With `external`, UTF-8, UTF-16 and UTF-32 start with a byte-order mark.
EncodeResult encode(const char16_t* chars, size_t count, Encoding encoding, uint8_t lossByte,
                    bool external, uint8_t* buffer, size_t capacity);

// The most bytes `count` UTF-16 units can take in the encoding (no BOM), 0 when
// unsupported or on overflow.
size_t maximumSize(size_t count, Encoding encoding);

// Lenient UTF-8 decoding for texts made inside the program (descriptions, format
// output): invalid sequences become U+FFFD instead of failing.
void appendUTF8Lenient(const char* bytes, size_t length, std::u16string& out);
// UTF-16 to UTF-8 where lone surrogates become U+FFFD; for log lines and messages.
std::string toUTF8Lenient(const char16_t* chars, size_t count);
// Strict UTF-16 to UTF-8: false on a lone surrogate.
bool toUTF8(const char16_t* chars, size_t count, std::string& out);

}  // namespace cf::codec
