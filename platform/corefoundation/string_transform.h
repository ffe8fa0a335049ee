// Unicode work on UTF-16 text: normalisation forms, case mapping and the comparison
// behind CFStringCompare / -[NSString compare:options:]. Lone surrogates pass through
// unchanged.
#pragma once

#include <string>

#include "corefoundation/cf_string.h"

namespace cf::text {

void normalize(std::u16string& s, CFStringNormalizationForm form);
void lowercase(std::u16string& s);
void uppercase(std::u16string& s);

// kCFCompareCaseInsensitive, kCFCompareNonliteral (canonical equivalence) and
// kCFCompareNumerically (digit runs by value) are honoured; other flags do not change
// the order of whole strings.
CFComparisonResult compare(const char16_t* a, size_t aLength, const char16_t* b, size_t bLength,
                           CFStringCompareFlags options);

// Position of needle in haystack under the same options (plus kCFCompareBackwards and
// kCFCompareAnchored), or kCFNotFound; `length` gets the matched length.
CFIndex find(const std::u16string& haystack, const std::u16string& needle,
             CFStringCompareFlags options, CFIndex* length);

}  // namespace cf::text
