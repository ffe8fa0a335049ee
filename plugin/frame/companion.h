// The companion plug-in, as this plug-in knows it: class messages it adds to Foundation
// classes and the helper host classes it registers, all by name. A message the table
// marks as tested is sent only after respondsToSelector: answers true; otherwise its
// result counts as nil.
#pragma once

#include <cstdint>

#include "corefoundation/cf_dictionary.h"
#include "frame/rb/rb_types.h"
#include "objc/types.h"

class NSException;
class NSValue;

namespace voq {

// Helper host classes of the companion, with the instance data this plug-in reads and
// writes (from each class's instance-data offset).
inline constexpr const char kNSRectVOQ[] = "NSRectVOQ";    // four floats x, y, width, height
inline constexpr const char kNSSizeVOQ[] = "NSSizeVOQ";    // two floats width, height
inline constexpr const char kNSPointVOQ[] = "NSPointVOQ";  // two floats x, y
inline constexpr const char kNSRangeVOQ[] = "NSRangeVOQ";  // two uint32 location, length
inline constexpr const char kNSColorVOQ[] = "NSColorVOQ";  // word 0: the wrapped object
inline constexpr const char kNSColorSpaceVOQ[] = "NSColorSpaceVOQ";
inline constexpr const char kCGColorSpaceVOQ[] = "CGColorSpaceVOQ";
inline constexpr const char kCGImageVOQ[] = "CGImageVOQ";    // word 0 object, word 2 tag
inline constexpr const char kCFObjectVOQ[] = "CFObjectVOQ";  // word 0 object, word 2 tag

// Word 2 of CGImageVOQ and of the Core Foundation wrappers: 'RBCF' as a native integer.
inline constexpr uint32_t kRBCFTag = 0x52424346;

// "GetInstancesDictionaryVOQ" to NSException: the instance registry the companion owns
// (AppKit object -> host object, values not retained), or null.
CFMutableDictionaryRef CompanionInstancesDictionary();

// "PrepareNSExceptionVOQ" to NSException; true when the companion answered it.
bool CompanionPrepareExceptions();

// "NewNSExceptionVOQ:" to NSException: a new host exception object carrying the
// NSException, one reference for the caller, or null.
REALobject CompanionNewException(NSException* exception);

// "NewQTKitNSViewVOQ:" to NSValue: a host object for the view, or null.
REALobject CompanionNewQTKitView(id view);

// The companion's messages between NSValues of time structures and its host time
// classes (QTKitTimeVOQ, QTKitTimeRangeVOQ, CMTimeVOQ, CMTimeRangeVOQ,
// CMTimeMappingVOQ): to the value, and to the NSValue class.
inline constexpr char kQTTimeValueVOQ[] = "QTTimeValueVOQ";
inline constexpr char kQTTimeRangeValueVOQ[] = "QTTimeRangeValueVOQ";
inline constexpr char kCMTimeValueVOQ[] = "CMTimeValueVOQ";
inline constexpr char kCMTimeRangeValueVOQ[] = "CMTimeRangeValueVOQ";
inline constexpr char kCMTimeMappingValueVOQ[] = "CMTimeMappingValueVOQ";
inline constexpr char kValueWithQTTimeVOQ[] = "valueWithQTTimeVOQ:";
inline constexpr char kValueWithQTTimeRangeVOQ[] = "valueWithQTTimeRangeVOQ:";
inline constexpr char kValueWithCMTimeVOQ[] = "valueWithCMTimeVOQ:";
inline constexpr char kValueWithCMTimeRangeVOQ[] = "valueWithCMTimeRangeVOQ:";
inline constexpr char kValueWithCMTimeMappingVOQ[] = "valueWithCMTimeMappingVOQ:";

// A host time object for the time value an NSValue holds, by one of the selectors
// QTTimeValueVOQ, QTTimeRangeValueVOQ, CMTimeValueVOQ, CMTimeRangeValueVOQ and
// CMTimeMappingValueVOQ; null when the value does not answer it.
REALobject CompanionTimeObject(NSValue* value, SEL selector);

// An NSValue for a host time object, by one of the class messages valueWithQTTimeVOQ:
// and the four like it (sent without a test, as the companion always answers them).
NSValue* CompanionTimeValue(SEL selector, REALobject timeObject);

// "wrap:" to the class "VOQREALobjectWrapper": an object carrying the host object, or
// null when the class is absent. `unwrap` gives the host object back.
id CompanionWrapHostObject(REALobject object);
REALobject CompanionUnwrapHostObject(id wrapper);

}  // namespace voq
