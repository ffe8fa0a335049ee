// Foundation, AppKit and Core Foundation objects as host variants: the chain of type
// tests of NewVariantFromNSObject, whose first match gives the result.
#include <array>
#include <cstring>
#include <iterator>

#include "bridge/cf_object_wrappers.h"
#include "bridge/geometry_wrappers.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_dates.h"
#include "bridge/rb_dictionaries.h"
#include "bridge/rb_files.h"
#include "bridge/rb_memory_blocks.h"
#include "bridge/rb_strings.h"
#include "bridge/rb_variants.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_date.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_null.h"
#include "foundation/ns_number.h"
#include "foundation/ns_set.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "foundation/ns_value.h"
#include "frame/companion.h"
#include "frame/instance_registry.h"
#include "frame/rb/host_refs.h"

namespace voq {

namespace {

// AppKit and Foundation classes, tested with isKindOfClass: in this order; each goes
// to its wrapper constructor (NewWrapperForClass).
constexpr const char* kWrappedClasses[] = {
    "NSPathComponentCell",
    "NSPathCell",
    "NSPathControl",
    "NSPipe",
    "NSTask",
    "NSFileHandle",
    "NSClipView",
    "NSAnimation",
    "NSCoder",
    "NSTimeZone",
    "NSDateComponents",
    "NSAnimationContext",
    "NSTimer",
    "NSBox",
    "NSComboBox",
    "NSImageView",
    "NSPopUpButton",
    "NSTextField",
    "NSSearchFieldCell",
    "NSSecureTextField",
    "NSSecureTextFieldCell",
    "NSApplication",
    "NSSearchField",
    "NSTabView",
    "NSTabViewItem",
    "NSStepper",
    "NSURLRequest",
    "NSURLDownload",
    "NSURLConnection",
    "NSFontPanel",
    "NSFontManager",
    "NSImage",
    "NSImageRep",
    "NSShadow",
    "NSAffineTransform",
    "NSFont",
    "NSToolbarItem",
    "NSToolbar",
    "NSScreen",
    "NSCharacterSet",
    "NSTextStorage",
    "NSColor",
    "NSAttributedString",
    "NSAssertionHandler",
    "NSMenu",
    "NSFontDescriptor",
    "NSMenuItem",
    "NSError",
    "NSViewController",
    "NSWindowController",
    "NSHTTPCookie",
    "NSHTTPCookieStorage",
    "NSPasteboard",
    "NSBundle",
    "NSEnumerator",
    "NSDirectoryEnumerator",
    "NSRunningApplication",
    "NSURLCache",
    "NSCell",
    "NSFileManager",
    "NSSound",
    "NSBezierPath",
    "NSCursor",
    "NSEvent",
    "NSIndexSet",
    "NSCalendar",
    "NSView",
    "NSWindow",
    "NSColorList",
    "NSColorSpace",
    "NSTableColumn",
    "NSUndoManager",
    "NSScroller",
    "NSResponder",
    "NSTextFieldCell",
    "NSText",
    "NSTableHeaderView",
    "NSOperation",
    "NSNotification",
    "NSNotificationCenter",
    "NSDistributedNotificationCenter",
    "NSUserDefaults",
    "NSDockTile",
    "NSLocale",
    "NSAppleEventDescriptor",
    "NSAppleScript",
    "NSTableView",
    "NSLayoutManager",
    "NSTextContainer",
    "NSTextView",
    "NSTextTab",
    "NSParagraphStyle",
    "NSPasteboardItem",
    "NSRunLoop",
    "NSMetadataQuery",
    "NSMetadataItem",
    "NSPredicate",
    "NSCompoundPredicate",
    "NSSortDescriptor",
    "NSMetadataQueryResultGroup",
    "NSComparisonPredicate",
    "NSFileWrapper",
    "NSTextAttachment",
    "NSExpression",
};

// Classes a running system may lack, looked up by name once; wrapped under their
// fixed host class names.
constexpr const char* kOptionalClasses[] = {
    "NSUserNotification", "NSDraggingImageComponent", "QuartzFilter",
    "QCComposition",      "QCCompositionRepository",
};

// The class objects of a list of names, looked up once for the life of the process; a
// name the system does not know stays null.
template <size_t N>
class ClassList {
 public:
  explicit ClassList(const char* const (&names)[N]) : names_(names) {
    for (size_t i = 0; i < N; ++i) classes_[i] = objc_getClass(names[i]);
  }
  // The wrapper of the first class in the list the object is a kind of; `matched`
  // says whether there was one.
  REALobject wrap(id object, bool& matched) const {
    for (size_t i = 0; i < N; ++i) {
      if (classes_[i] && object->isKindOfClass(classes_[i])) {
        matched = true;
        return NewWrapperForClass(object, names_[i]);
      }
    }
    matched = false;
    return nullptr;
  }

 private:
  const char* const (&names_)[N];
  std::array<Class, N> classes_{};
};

REALobject stringVariant(NSString* text) {
  StringRef converted(CFString2RBString(text));
  return REALNewVariantString(converted.get());
}

// A new host array of variants, one per element; null when the host makes none.
REALobject variantArray(NSArray* list) {
  REALarray array = REALCreateArray(4, -1);
  if (array) FillVariantArray(array, list);
  return array;
}

// NSValues by their type encoding.
struct ValueKind {
  const char* objCType;
  REALobject (*convert)(NSValue* value);
};

template <const char* Selector>
REALobject timeObject(NSValue* value) {
  return CompanionTimeObject(value, Selector);
}

constexpr ValueKind kValueKinds[] = {
    {"{_NSRect={_NSPoint=ff}{_NSSize=ff}}",
     [](NSValue* v) { return NewNSRectVOQ(v->rectValue()); }},
    {"{_NSSize=ff}", [](NSValue* v) { return NewNSSizeVOQ(v->sizeValue()); }},
    {"{_NSRange=II}", [](NSValue* v) { return NewNSRangeVOQ(v->rangeValue()); }},
    {"{_NSPoint=ff}", [](NSValue* v) { return NewNSPointVOQ(v->pointValue()); }},
    {"{?=qll}", &timeObject<kQTTimeValueVOQ>},
    {"{?={?=qll}{?=qll}}", &timeObject<kQTTimeRangeValueVOQ>},
    {"{?=qiIq}", &timeObject<kCMTimeValueVOQ>},
    {"{?={?=qiIq}{?=qiIq}}", &timeObject<kCMTimeRangeValueVOQ>},
    {"{?={?={?=qiIq}{?=qiIq}}{?={?=qiIq}{?=qiIq}}}", &timeObject<kCMTimeMappingValueVOQ>},
};

// Numbers by their objCType.
struct NumberKind {
  char objCType;
  REALobject (*convert)(NSNumber* number);
};

constexpr NumberKind kNumberKinds[] = {
    {'c', [](NSNumber* n) { return REALNewVariantBoolean(n->boolValue() ? 1 : 0); }},
    {'C', [](NSNumber* n) { return REALNewVariantInteger(n->unsignedCharValue()); }},
    {'s', [](NSNumber* n) { return REALNewVariantInteger(n->shortValue()); }},
    {'S', [](NSNumber* n) { return REALNewVariantInteger(n->unsignedShortValue()); }},
    {'i', [](NSNumber* n) { return REALNewVariantInteger(n->intValue()); }},
    {'I', [](NSNumber* n) { return REALNewVariantUInt32(n->unsignedIntValue()); }},
    {'l', [](NSNumber* n) { return REALNewVariantInteger(n->longValue()); }},
    // unsigned long is 32 bits wide on the system the type codes come from.
    {'L', [](NSNumber* n) { return REALNewVariantUInt32(uint32_t(n->unsignedLongValue())); }},
    {'q', [](NSNumber* n) { return REALNewVariantInt64(n->longLongValue()); }},
    {'Q', [](NSNumber* n) { return REALNewVariantUInt64(n->unsignedLongLongValue()); }},
    {'f', [](NSNumber* n) { return REALNewVariantSingle(n->floatValue()); }},
};

template <class T>
bool isA(id object) {
  return object->isKindOfClass(T::classObject());
}

// Steps 11 on: the AppKit and Foundation classes, the optional classes, the
// companion's host-object wrapper, values, Core Foundation objects and, last, the walk
// up the class chain.
REALobject wrapperVariant(id object) {
  static const ClassList wrapped(kWrappedClasses);
  bool matched = false;
  REALobject wrapper = wrapped.wrap(object, matched);
  if (matched) return wrapper;
  static const ClassList optional(kOptionalClasses);
  wrapper = optional.wrap(object, matched);
  if (matched) return wrapper;

  Class hostObjectWrapper = objc_getClass("VOQREALobjectWrapper");
  if (hostObjectWrapper && object->isKindOfClass(hostObjectWrapper)) {
    return CompanionUnwrapHostObject(object);
  }
  if (isA<NSValue>(object)) {
    auto* value = static_cast<NSValue*>(object);
    for (const ValueKind& kind : kValueKinds) {
      if (std::strcmp(value->objCType(), kind.objCType) == 0) return kind.convert(value);
    }
    return nullptr;
  }
  if (object->respondsToSelector("_cfTypeID")) {
    try {
      return NewCFObjectVOQ(object);
    } catch (NSException*) {
      // Not a Core Foundation object after all: the generic wrapper below.
    }
  }
  return NewNSObjectVOQ(object);
}

}  // namespace

NSString* EmptyStringConstant() { return CFSTR(""); }

REALobject NSNumberToVariant(NSNumber* number) {
  if (!number) return nullptr;
  const char* type = number->objCType();
  for (const NumberKind& kind : kNumberKinds) {
    if (type[0] == kind.objCType && type[1] == 0) return kind.convert(number);
  }
  return REALNewVariantDouble(number->doubleValue());
}

void FillVariantArray(REALarray array, NSArray* list) {
  if (!array || !list) return;
  REALObjectArrayInsertProc insert = REALGetObjectArrayInsertProc(array);
  if (!insert) return;
  RBInteger index = REALGetArrayUBound(array) + 1;
  NSEnumerator* elements = list->objectEnumerator();
  while (id element = elements->nextObject()) {
    ObjectRef variant(NewVariantFromNSObject(element));
    insert(array, index++, variant.get());
  }
}

REALobject NewVariantFromNSObject(id object) {
  if (!object || object == NSNull::null()) return nullptr;
  if (REALobject registered = FindInstance(object)) {
    REALLockObject(registered);
    return registered;
  }
  if (isA<NSURL>(object)) {
    auto* url = static_cast<NSURL*>(object);
    if (REALobject item = NSURLRBFile(url)) return item;
    return stringVariant(url->absoluteString());
  }
  if (isA<NSString>(object)) return stringVariant(static_cast<NSString*>(object));
  if (isA<NSData>(object)) return NSDataRB(static_cast<NSData*>(object));
  if (isA<NSArray>(object)) return variantArray(static_cast<NSArray*>(object));
  if (isA<NSSet>(object)) return variantArray(static_cast<NSSet*>(object)->allObjects());
  if (isA<NSNumber>(object)) return NSNumberToVariant(static_cast<NSNumber*>(object));
  if (isA<NSDate>(object)) return NSDateRB(static_cast<NSDate*>(object));
  if (isA<NSDictionary>(object)) return NSDictionaryRB(static_cast<NSDictionary*>(object));
  return wrapperVariant(object);
}

}  // namespace voq
