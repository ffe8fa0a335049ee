// The helper host classes the companion registers, by family, and the class messages
// it adds to NSException. Each Register function runs once, from REALPluginMain.
#pragma once

#include "host_calls.h"

class NSObject;

namespace companion {

// NSRectVOQ, NSSizeVOQ, NSPointVOQ, NSRangeVOQ: plain values, fields as properties.
void RegisterGeometryClasses(int recordVersion);
// One-word wrappers of AppKit and Foundation objects; destroying one releases the object.
void RegisterWrapperClasses(int recordVersion);
// A new wrapper of one of those classes holding the object (retained), one reference
// for the caller; null for a nil object, another class or one the host cannot make.
RBObject NewWrapper(const char* className, NSObject* object);
// CGImageVOQ, CFObjectVOQ and its subclasses: word 0 the object, word 2 the 'RBCF' tag.
void RegisterCoreFoundationClasses(int recordVersion);
// NSExceptionVOQ, the host exception that carries an NSException, with the class
// messages "NewNSExceptionVOQ:" and "PrepareNSExceptionVOQ" of NSException.
void RegisterExceptionClass(int recordVersion);
// "GetInstancesDictionaryVOQ" of NSException: the instance registry the companion owns.
void AddInstancesDictionary();
// QTKitTimeVOQ, QTKitTimeRangeVOQ, CMTimeVOQ, CMTimeRangeVOQ, CMTimeMappingVOQ: the time
// values of QuickTime and Core Media, their fields as properties; and the NSValue
// messages between them and NSValues: the instance methods QTTimeValueVOQ and the four
// like it, the class methods valueWithQTTimeVOQ: and the four like it, and
// "NewQTKitNSViewVOQ:", the wrapper of a QuickTime movie view.
void RegisterTimeClasses(int recordVersion);
// The class VOQREALobjectWrapper, which carries a host object through Foundation
// collections: its class method "wrap:" and instance method "unwrap". The class itself
// exists from the moment the companion is loaded.
void AddObjectWrapperMessages();
// Removes the registry entry of `object` when it names `wrapper`: a wrapper being
// destroyed must not be found again through the object it held.
void ForgetInstance(const void* object, const void* wrapper);

}  // namespace companion
