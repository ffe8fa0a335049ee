// The helper host classes the companion registers, by family, and the class messages
// it adds to NSException. Each Register function runs once, from REALPluginMain.
#pragma once

namespace companion {

// NSRectVOQ, NSSizeVOQ, NSPointVOQ, NSRangeVOQ: plain values, fields as properties.
void RegisterGeometryClasses(int recordVersion);
// One-word wrappers of AppKit and Foundation objects; destroying one releases the object.
void RegisterWrapperClasses(int recordVersion);
// CGImageVOQ, CFObjectVOQ and its subclasses: word 0 the object, word 2 the 'RBCF' tag.
void RegisterCoreFoundationClasses(int recordVersion);
// NSExceptionVOQ, the host exception that carries an NSException, with the class
// messages "NewNSExceptionVOQ:" and "PrepareNSExceptionVOQ" of NSException.
void RegisterExceptionClass(int recordVersion);
// "GetInstancesDictionaryVOQ" of NSException: the instance registry the companion owns.
void AddInstancesDictionary();
// Removes the registry entry of `object` when it names `wrapper`: a wrapper being
// destroyed must not be found again through the object it held.
void ForgetInstance(const void* object, const void* wrapper);

}  // namespace companion
