// The string constants that an older system does not have: the bitmap property key
// NSImageFallbackBackgroundColor (10.5). Where they are left out, their weak symbols
// stay unresolved (null).
#include "appkit/ns_bitmap_image_rep.h"
#include "corefoundation/cf_string.h"

#ifndef VOQ_OLDER_SYSTEM
NSString* const NSImageFallbackBackgroundColor = CFSTR("NSImageFallbackBackgroundColor");
#endif
