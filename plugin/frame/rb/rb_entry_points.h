// The host entry points the plug-in calls, each a HostFunction named as the host SDK
// names the call, bound to its resolver name (with a second name where the host offers
// the call under another name on older versions). A missing entry point makes the
// call return 0, false or null and is looked up again at the next call.
#pragma once

#include "corefoundation/cf_base.h"
#include "corefoundation/cf_string.h"
#include "frame/rb/host_function.h"
#include "frame/rb/rb_records.h"

struct REALpictureDescription;
struct FSRef;
struct FSSpec;
struct HFSUniStr255;
class CGImage;

// Objects.
inline constinit voq::HostFunction<REALobject(const char* className)> REALnewInstance{
    "PluginNewInstance"};
inline constinit voq::HostFunction<void(REALobject)> REALLockObject{"REALLockObject"};
inline constinit voq::HostFunction<void(REALobject)> REALUnlockObject{"REALUnlockObject"};
inline constinit voq::HostFunction<RBBoolean(REALobject, REALclassRef)> REALObjectIsA{
    "RuntimeObjectIsa"};
inline constinit voq::HostFunction<REALclassRef(const char* className)> REALGetClassRef{
    "pluginObjectType"};
inline constinit voq::HostFunction<void*(REALobject, const char* declaration)> REALLoadObjectMethod{
    "REALLoadObjectMethod"};
// A global method by module ("" or null for the global namespace) and declaration.
inline constinit voq::HostFunction<void*(const char* module, const char* declaration)>
    REALLoadFrameworkMethod{"REALLoadGlobalMethod"};
inline constinit voq::HostFunction<void(REALclassDefinition*)> REALRegisterClass{
    "PluginRegisterClass"};

// Properties by name; the getters report success.
namespace voq {
template <class Value>
using PropertyGetter = HostFunction<RBBoolean(REALobject, const char* name, Value*)>;
template <class Value>
using PropertySetter = HostFunction<RBBoolean(REALobject, const char* name, Value)>;
}  // namespace voq
inline constinit voq::PropertyGetter<int32_t> REALGetPropValueInt32{"REALGetPropValueInt"};
inline constinit voq::PropertyGetter<int64_t> REALGetPropValueInt64{"REALGetPropValueInt64"};
inline constinit voq::PropertyGetter<float> REALGetPropValueSingle{"REALGetPropValueSingle"};
inline constinit voq::PropertyGetter<double> REALGetPropValueDouble{"REALGetPropValueDouble"};
inline constinit voq::PropertyGetter<REALstring> REALGetPropValueString{"REALGetPropValueString"};
inline constinit voq::PropertyGetter<REALobject> REALGetPropValueObject{"REALGetPropValueObject"};
inline constinit voq::PropertySetter<int32_t> REALSetPropValueInt32{"REALSetPropValueInt"};
inline constinit voq::PropertySetter<REALstring> REALSetPropValueString{"REALSetPropValueString"};

// Variants: each makes a new variant object holding the value, one reference for the
// caller.
inline constinit voq::HostFunction<REALobject(REALstring)> REALNewVariantString{"StringToVariant"};
inline constinit voq::HostFunction<REALobject(int32_t)> REALNewVariantInt32{"Int32ToVariant"};
inline constinit voq::HostFunction<REALobject(uint32_t)> REALNewVariantUInt32{"UInt32ToVariant"};
inline constinit voq::HostFunction<REALobject(int64_t)> REALNewVariantInt64{"Int64ToVariant"};
inline constinit voq::HostFunction<REALobject(uint64_t)> REALNewVariantUInt64{"UInt64ToVariant"};
inline constinit voq::HostFunction<REALobject(float)> REALNewVariantSingle{"SingleToVariant"};
inline constinit voq::HostFunction<REALobject(double)> REALNewVariantDouble{"DoubleToVariant"};
inline constinit voq::HostFunction<REALobject(RBBoolean)> REALNewVariantBoolean{"BooleanToVariant"};
// Variant readers; the string carries one reference for the caller.
inline constinit voq::HostFunction<REALstring(REALobject)> REALGetVariantString{"VariantToString"};
inline constinit voq::HostFunction<int32_t(REALobject)> REALGetVariantInt32{"VariantToInt32"};
inline constinit voq::HostFunction<int64_t(REALobject)> REALGetVariantInt64{"VariantToInt64"};
inline constinit voq::HostFunction<float(REALobject)> REALGetVariantSingle{"VariantToSingle"};
inline constinit voq::HostFunction<double(REALobject)> REALGetVariantDouble{"VariantToDouble"};

// Arrays. Element type codes of REALCreateArray: 3 strings, 4 objects.
inline constinit voq::HostFunction<RBInteger(REALarray)> REALGetArrayUBound{"RuntimeUBound"};
inline constinit voq::HostFunction<REALarray(int32_t elementType, RBInteger upperBound)>
    REALCreateArray{"RuntimeArrayCreateSingleDimBoundedArray"};
using REALStringArrayInsertProc = void (*)(REALarray, RBInteger index, REALstring);
using REALObjectArrayInsertProc = void (*)(REALarray, RBInteger index, REALobject);
// Each returns the insert function of the given array, or null.
inline constinit voq::HostFunction<REALStringArrayInsertProc(REALarray)>
    REALGetStringArrayInsertProc{"PluginStringArrayInsertProc", "RuntimeArrayDirectGetInsertProc"};
inline constinit voq::HostFunction<REALObjectArrayInsertProc(REALarray)>
    REALGetObjectArrayInsertProc{"PluginObjectArrayInsertProc", "RuntimeArrayDirectGetInsertProc"};
// Each returns the element getter of the given array, or null; a string or object
// element carries one reference for the caller.
template <class T>
using REALArrayGetProc = T (*)(REALarray, RBInteger index);
inline constinit voq::HostFunction<REALArrayGetProc<RBInteger>(REALarray)>
    REALGetIntegerArrayGetProc{"PluginIntegerArrayGetProc", "RuntimeArrayDirectGetGetterProc"};
inline constinit voq::HostFunction<REALArrayGetProc<int64_t>(REALarray)> REALGetInt64ArrayGetProc{
    "PluginInt64ArrayGetProc", "RuntimeArrayDirectGetGetterProc"};
inline constinit voq::HostFunction<REALArrayGetProc<float>(REALarray)> REALGetSingleArrayGetProc{
    "PluginSingleArrayGetProc", "RuntimeArrayDirectGetGetterProc"};
inline constinit voq::HostFunction<REALArrayGetProc<double>(REALarray)> REALGetDoubleArrayGetProc{
    "PluginDoubleArrayGetProc", "RuntimeArrayDirectGetGetterProc"};
inline constinit voq::HostFunction<REALArrayGetProc<RBBoolean>(REALarray)>
    REALGetBooleanArrayGetProc{"PluginBooleanArrayGetProc", "RuntimeArrayDirectGetGetterProc"};
inline constinit voq::HostFunction<REALArrayGetProc<REALstring>(REALarray)>
    REALGetStringArrayGetProc{"PluginStringArrayGetProc", "RuntimeArrayDirectGetGetterProc"};
inline constinit voq::HostFunction<REALArrayGetProc<REALobject>(REALarray)>
    REALGetObjectArrayGetProc{"PluginObjectArrayGetProc", "RuntimeArrayDirectGetGetterProc"};

// Strings. A string made by the host carries one reference for the caller.
inline constinit voq::HostFunction<REALstring(const void* bytes, RBInteger length)> REALBuildString{
    "REALBuildString"};
inline constinit voq::HostFunction<REALstring(const void* bytes, RBInteger length, RBEncoding)>
    REALBuildStringWithEncoding{"REALBuildStringWithEncoding"};
inline constinit voq::HostFunction<void(REALstring)> REALLockString{"REALLockString"};
inline constinit voq::HostFunction<void(REALstring)> REALUnlockString{"REALUnlockString"};
// Both make a CFString the caller owns; the flag strips ampersands (always 0 here).
inline constinit voq::HostFunction<CFStringRef(REALstring, RBBoolean stripAmpersands)>
    REALGetStringCFString{"REALGetStringCFString"};
inline constinit voq::HostFunction<CFStringRef(REALstring, RBBoolean stripAmpersands)>
    REALCopyStringCFString{"REALGetStringCFString"};
inline constinit voq::HostFunction<RBEncoding(REALstring)> REALGetStringEncoding{
    "REALGetStringEncoding"};
inline constinit voq::HostFunction<void(REALstring, RBEncoding)> REALSetStringEncoding{
    "REALSetStringEncoding"};
inline constinit voq::HostFunction<REALstring(REALstring, RBEncoding)> REALConvertString{
    "REALConvertString"};

// Pictures.
inline constinit voq::HostFunction<REALpicture(RBInteger width, RBInteger height, RBInteger depth)>
    REALNewPicture{"newPicture"};
// Locks the description in the given storage form (4 GWorld, 10 console record);
// hosts before 2012 leave it locked also when that fails.
inline constinit voq::HostFunction<RBBoolean(REALpicture, REALpictureDescription*, RBInteger type)>
    REALLockPictureDescription{"REALLockPictureDescription"};
// Locks the description in the picture's own storage form.
inline constinit voq::HostFunction<RBBoolean(REALpicture, REALpictureDescription*)>
    REALLockPictureDescriptionWithNativeType{"lockPictureDescription"};
inline constinit voq::HostFunction<void(REALpicture)> REALUnlockPictureDescription{
    "unlockPictureDescription"};
inline constinit voq::HostFunction<void(REALpicture)> REALPictureClearCache{
    "REALPictureClearCache"};
inline constinit voq::HostFunction<REALgraphics(REALpicture)> REALGetPictureGraphics{
    "pluginPictureGraphicsGetter"};
inline constinit voq::HostFunction<REALpicture(REALpicture, RBBoolean create)> REALGetPictureMask{
    "REALGetPictureMask"};
inline constinit voq::HostFunction<CGImage*(REALpicture)> REALCopyPictureCGImage{
    "REALCopyPictureCGImage"};
inline constinit voq::HostFunction<RBInteger(REALpicture)> REALGetPictureType{
    "PluginPictureGetType"};

// Memory blocks.
inline constinit voq::HostFunction<REALmemoryBlock(RBInteger bytes)> REALNewMemoryBlock{
    "newMemoryBlock"};
inline constinit voq::HostFunction<void*(REALmemoryBlock)> REALMemoryBlockGetPtr{
    "memoryBlockGetPtr"};
inline constinit voq::HostFunction<RBInteger(REALmemoryBlock)> REALMemoryBlockGetSize{
    "memoryBlockGetSize"};

// Files.
inline constinit voq::HostFunction<REALfolderItem(const FSSpec*)> REALFolderItemFromFSSpec{
    "FolderItemFromFSSpec"};
inline constinit voq::HostFunction<REALfolderItem(const FSRef* parent, const HFSUniStr255* name)>
    REALFolderItemFromParentFSRef{"REALFolderItemFromParentFSRef"};
inline constinit voq::HostFunction<RBBoolean(REALfolderItem, FSRef* ref, HFSUniStr255* name)>
    REALFSRefFromFolderItem{"REALFSRefFromFolderItem"};

// Run time. A raised exception reaches host code when the plug-in function returns.
inline constinit voq::HostFunction<void(REALobject exception)> REALRaiseException{
    "RuntimeRaiseException"};
inline constinit voq::HostFunction<void()> REALYieldToRB{"REALYieldToRB"};

// Pointer-wide Integers. Older hosts have only the 32-bit calls; there the value read is
// widened, and a value written that 32 bits cannot carry is refused (false, or null)
// rather than cut.
namespace voq::wide {
inline constinit PropertyGetter<RBInteger> GetPropValueInteger{"REALGetPropValueInteger"};
inline constinit PropertySetter<RBInteger> SetPropValueInteger{"REALSetPropValueInteger"};
inline constinit HostFunction<REALobject(RBInteger)> NewVariantInteger{"IntegerToVariant"};
constexpr bool FitsInt32(RBInteger value) { return value >= INT32_MIN && value <= INT32_MAX; }
}  // namespace voq::wide

inline RBBoolean REALGetPropValueInteger(REALobject object, const char* name, RBInteger* value) {
  if (voq::wide::GetPropValueInteger.available()) {
    return voq::wide::GetPropValueInteger(object, name, value);
  }
  int32_t narrow = 0;
  if (!value || !REALGetPropValueInt32(object, name, &narrow)) return 0;
  *value = narrow;
  return 1;
}

inline RBBoolean REALSetPropValueInteger(REALobject object, const char* name, RBInteger value) {
  if (voq::wide::SetPropValueInteger.available()) {
    return voq::wide::SetPropValueInteger(object, name, value);
  }
  if (!voq::wide::FitsInt32(value)) return 0;
  return REALSetPropValueInt32(object, name, static_cast<int32_t>(value));
}

inline REALobject REALNewVariantInteger(RBInteger value) {
  if (voq::wide::NewVariantInteger.available()) return voq::wide::NewVariantInteger(value);
  if (!voq::wide::FitsInt32(value)) return nullptr;
  return REALNewVariantInt32(static_cast<int32_t>(value));
}
