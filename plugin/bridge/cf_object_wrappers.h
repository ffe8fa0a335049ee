// Host objects for Core Foundation and Core Graphics objects, and the readers of the
// object a wrapper holds. Every New function returns one host reference for the
// caller, or null; none raises and none uses the instance registry.
#pragma once

#include "corefoundation/cf_base.h"
#include "frame/rb/rb_types.h"

class CGImage;
class CGColorSpace;
class CGColor;
class CGContext;
class CGFont;
class CGLayer;
class CGPath;

namespace voq {

// A wrapper of the host class for the reference's Core Foundation type (CFStringVOQ,
// CFURLVOQ, ...; "CFObjectVOQ" for a type without a class of its own or whose class the
// host does not know), retaining the reference. Null for null, when the host knows
// neither class, or when the instance lacks the 'RBCF' tag its constructor writes.
REALobject NewCFObjectVOQ(CFTypeRef reference);

// A new "CGImageVOQ" holding the image (retained), its tag written; null for null or
// when the host does not know the class.
REALobject NewCGImageVOQ(CGImage* image);

// True for a non-null instance of the companion's "CGImageVOQ" (false without the
// companion, whose class it is).
bool IsCGImageVOQ(REALobject object);

// Word 0 of a wrapper's instance data, not retained and not checked against the class;
// null for a null object.
CFTypeRef GetCFTypeRef(REALobject object);
CGImage* GetCGImageRef(REALobject object);
CGColorSpace* GetCGColorSpaceRef(REALobject object);
CGColor* GetCGColorRef(REALobject object);
CGContext* GetCGContextRef(REALobject object);
CGFont* GetCGFontRef(REALobject object);
CGLayer* GetCGLayerRef(REALobject object);
const CGPath* GetCGPathRef(REALobject object);

}  // namespace voq
