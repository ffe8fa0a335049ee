// Strict conversions between UTF-8 file names and UTF-16 name records.
#pragma once

#include <string>
#include <string_view>

#include "carbon/mac_types.h"

namespace voq::carbon {

// False for malformed UTF-8 (overlong forms, surrogates, values above U+10FFFF,
// truncated sequences); `out` is then unspecified.
VOQ_EXPORT bool utf8ToUTF16(std::string_view utf8, std::u16string* out);
// False for unpaired surrogates.
VOQ_EXPORT bool utf16ToUTF8(const UniChar* units, size_t count, std::string* out);

}  // namespace voq::carbon
