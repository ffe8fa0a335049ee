// Why the last image NSImage or NSBitmapImageRep was asked to read or write on this
// thread could not be. Their initialisers from data, files and URLs, imageRepsWithData:
// and the bitmap's representations set the reason when they fail and clear it when
// they succeed, so a caller who got nil can log why, as errno is read after a failed
// call.
#pragma once

#include <string>

#include "objc/types.h"

class NSString;

// One line ("damaged PNG data at byte 1234: incorrect data check", "JPEG image refused:
// 70000 x 8 pixels exceed the limit of 65535 pixels a side", "JPEG holds at most 65500
// pixels a side"), autoreleased; nil when the last read or write succeeded.
VOQ_EXPORT NSString* NSImageFailureReasonVOQ();

namespace voq::appkit {

// The same reason as UTF-8; empty when there is none.
VOQ_EXPORT std::string imageFailureReason();
void setImageFailureReason(std::string reason);
// The reason imageio gave for the last decoding on this thread.
void setImageFailureFromDecoding();
void clearImageFailureReason();

}  // namespace voq::appkit
