// Text conversion between encodings, done the way the host does it: through the
// platform's CFString functions (CFStringCreateWithBytes, then CFStringGetBytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace voqhost {

// Converts `bytes` in encoding `from` (kEncodingUnknown is read as Mac Roman, the
// host's default) into `to`. Characters `to` cannot hold become '?'. False when the
// bytes are not valid in `from` or an encoding is not supported.
bool convertBytes(std::string_view bytes, uint32_t from, uint32_t to, std::string& out);

}  // namespace voqhost
