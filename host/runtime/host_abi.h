// What a plug-in sees of the host: opaque object and class references, the string
// record's words, and the class-definition record layouts. Every word is one
// pointer-width word; word indexes are those of the record layouts, so byte offsets
// scale with the word size.
#pragma once

#include <cstddef>
#include <cstdint>

// A host object. Plug-ins reach their instance data at the object's address plus the
// offset the host wrote into word 4 of the class record.
struct REALobjectStruct;
// A class reference as handed out by "pluginObjectType".
struct REALclassStruct;

// A host string. Word 1 points at the buffer, whose text starts one byte after it;
// word 3 holds the byte length. The other words belong to the host.
struct REALstringStruct {
  uintptr_t words[6];
};

namespace voqhost {

using Word = uintptr_t;

// Host string record words.
enum StringWord : int {
  kStringRefs = 0,      // reference count
  kStringBuffer = 1,    // buffer pointer; text at buffer + 1
  kStringEncoding = 2,  // CFStringEncoding attached to the text
  kStringLength = 3,    // length of the text in bytes
  kStringTag = 4,       // kStringTagValue while the string is alive
  kStringSerial = 5,    // creation number, for reports
};
constexpr Word kStringTagValue = 0x5354524EU;  // 'STRN'

// A getter or setter of all ones: direct access to the instance-data field at the
// byte offset held in the property's parameter word.
constexpr Word kDirectAccessor = ~Word{0};

// Class record (record versions 10 to 13: 29 words; version 9: the first 25).
enum ClassWord : int {
  kClassVersion = 0,
  kClassName = 1,
  kClassSuperName = 2,
  kClassDataSize = 3,
  kClassDataOffset = 4,  // written by the host at registration
  kClassConstructor = 5,
  kClassDestructor = 6,
  kClassProperties = 7,
  kClassPropertyCount = 8,
  kClassMethods = 9,
  kClassMethodCount = 10,
  kClassEvents = 11,
  kClassEventCount = 12,
  kClassEventInstances = 13,
  kClassEventInstanceCount = 14,
  kClassInterfaces = 15,
  kClassFurtherList = 16,
  kClassFurtherCount = 17,
  kClassConstants = 18,
  kClassConstantCount = 19,
  kClassFlags = 20,
  kClassSharedProperties = 21,
  kClassSharedPropertyCount = 22,
  kClassSharedMethods = 23,
  kClassSharedMethodCount = 24,
};

// Property record words (12 in versions 10-13, the first 10 in version 9).
enum PropertyWord : int {
  kPropGroup = 0,
  kPropName = 1,
  kPropType = 2,
  kPropFlags = 3,
  kPropGetter = 4,
  kPropSetter = 5,
  kPropParam = 6,
  kPropEditor = 7,
  kPropEnum1 = 8,
  kPropEnum2 = 9,
  kPropAttributes = 10,
  kPropAttributeCount = 11,
};

// Method record words (6 in versions 10-13, the first 4 in version 9).
enum MethodWord : int {
  kMethodFunction = 0,
  kMethodSetter = 1,
  kMethodDeclaration = 2,
  kMethodFlags = 3,
  kMethodAttributes = 4,
  kMethodAttributeCount = 5,
};

// Event record words (4 / 2) and constant record words (5 / 3).
enum EventWord : int { kEventDeclaration = 0, kEventSecond = 1 };
enum ConstantWord : int { kConstDeclaration = 0, kConstReserved = 1, kConstFlags = 2 };

struct RecordLayout {
  int classWords, propertyWords, methodWords, eventWords, constantWords;
};
constexpr RecordLayout kLegacyLayout{25, 10, 4, 2, 3};
constexpr RecordLayout kModernLayout{29, 12, 6, 4, 5};
constexpr RecordLayout layoutFor(int recordVersion) {
  return recordVersion == 9 ? kLegacyLayout : kModernLayout;
}

// Class, member and property flag bits the host understands.
constexpr Word kFlagConsole = 0x4;
constexpr Word kFlagConsole2 = 0x8;
constexpr Word kFlagDeferredConsole = 0x40000;
constexpr Word kFlagDeferredConsole2 = 0x80000;

// Element types of "RuntimeArrayCreateSingleDimBoundedArray": these two, or the VarType
// of the array itself (4096 + the VarType code of its elements: 4098 Integer, 4101
// Double, 4107 Boolean, ...).
constexpr int32_t kArrayOfStrings = 3;
constexpr int32_t kArrayOfObjects = 4;

// Text encodings (CFStringEncoding values) the host knows by name.
constexpr uint32_t kEncodingMacRoman = 0x0;
constexpr uint32_t kEncodingUTF16 = 0x100;
constexpr uint32_t kEncodingISOLatin1 = 0x201;
constexpr uint32_t kEncodingWindowsLatin1 = 0x500;
constexpr uint32_t kEncodingASCII = 0x600;
constexpr uint32_t kEncodingUTF8 = 0x08000100;
constexpr uint32_t kEncodingUTF32 = 0x0C000100;
constexpr uint32_t kEncodingUnknown = 0xFFFF;

}  // namespace voqhost
