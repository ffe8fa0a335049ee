// Host strings and URLs made from URL strings, both ways.
#pragma once

#include "corefoundation/cf_url.h"
#include "frame/rb/rb_types.h"

namespace voq {

// The URL the host string spells, one reference for the caller; null for null and for
// a string that is not a URL.
CFURLRef RBString2CFURL(REALstring text);
// The same, autoreleased.
NSURL* NewNSURL(REALstring text);

// A new host string (one reference for the caller) with the URL's absolute string;
// null for null.
REALstring NSURLRB(NSURL* url);

}  // namespace voq
