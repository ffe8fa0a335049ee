// Host objects as the AppKit, Foundation and Core Foundation objects they stand for:
// GetObjectAsNSObject, a chain of class tests whose first match gives the result.
#include <array>
#include <iterator>

#include "bridge/geometry_wrappers.h"
#include "bridge/rb_dictionaries.h"
#include "bridge/rb_files.h"
#include "bridge/rb_memory_blocks.h"
#include "bridge/rb_variants.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_url.h"
#include "foundation/ns_value.h"
#include "frame/companion.h"
#include "frame/rb/rb_entry_points.h"
#include "frame/wrapper_data.h"

namespace voq {

namespace {

// Wrapper classes whose word 0 is the object, tested in this order. Their class
// references are looked up once, at the first conversion: a class the host did not
// know then stays unknown.
constexpr const char* kWrapperClasses[] = {
    "NSPathComponentCellVOQ",
    "NSPathCellVOQ",
    "NSPathControlVOQ",
    "NSPipeVOQ",
    "NSTaskVOQ",
    "NSFileHandleVOQ",
    "NSClipViewVOQ",
    "NSAnimationVOQ",
    "NSCoderVOQ",
    "NSTimeZoneVOQ",
    "NSDateComponentsVOQ",
    "NSAnimationContextVOQ",
    "NSTimerVOQ",
    "NSBoxVOQ",
    "NSComboBoxVOQ",
    "NSImageViewVOQ",
    "NSPopUpButtonVOQ",
    "NSTextFieldVOQ",
    "NSSearchFieldCellVOQ",
    "NSSecureTextFieldVOQ",
    "NSSecureTextFieldCellVOQ",
    "NSApplicationVOQ",
    "NSSearchFieldVOQ",
    "NSTabViewVOQ",
    "NSTabViewItemVOQ",
    "NSStepperVOQ",
    "NSURLRequestVOQ",
    "NSURLDownloadVOQ",
    "NSURLConnectionVOQ",
    "NSFontPanelVOQ",
    "NSFontManagerVOQ",
    "NSImageVOQ",
    "NSImageRepVOQ",
    "NSAffineTransformVOQ",
    "NSFontVOQ",
    "NSToolbarItemVOQ",
    "NSShadowVOQ",
    "NSToolbarVOQ",
    "NSScreenVOQ",
    "NSCharacterSetVOQ",
    "NSTextStorageVOQ",
    "NSColorVOQ",
    "NSAttributedStringVOQ",
    "NSAssertionHandlerVOQ",
    "NSMenuVOQ",
    "NSFontDescriptorVOQ",
    "NSMenuItemVOQ",
    "NSErrorVOQ",
    "NSViewControllerVOQ",
    "NSWindowControllerVOQ",
    "NSHTTPCookieVOQ",
    "NSHTTPCookieStorageVOQ",
    "NSPasteboardVOQ",
    "NSBundleVOQ",
    "NSEnumeratorVOQ",
    "NSDirectoryEnumeratorVOQ",
    "NSRunningApplicationVOQ",
    "NSURLCacheVOQ",
    "NSCellVOQ",
    "NSFileManagerVOQ",
    "NSSoundVOQ",
    "NSBezierPathVOQ",
    "NSCursorVOQ",
    "NSEventVOQ",
    "NSIndexSetVOQ",
    "NSCalendarVOQ",
    "NSViewVOQ",
    "NSWindowVOQ",
    "NSColorListVOQ",
    "NSColorSpaceVOQ",
    "NSTableColumnVOQ",
    "NSUndoManagerVOQ",
    "NSScrollerVOQ",
    "NSResponderVOQ",
    "NSFileWrapperVOQ",
    "NSTextAttachmentVOQ",
    "NSTextFieldCellVOQ",
    "NSTextVOQ",
    "NSTableHeaderViewVOQ",
    "NSOperationVOQ",
    "NSNotificationVOQ",
    "NSNotificationCenterVOQ",
    "NSDistributedNotificationCenterVOQ",
    "QuartzFilterVOQ",
    "QCCompositionRepositoryVOQ",
    "QCCompositionVOQ",
    "NSUserDefaultsVOQ",
    "NSDockTileVOQ",
    "NSLocaleVOQ",
    "NSAppleEventDescriptorVOQ",
    "NSAppleScriptVOQ",
    "NSTableViewVOQ",
    "NSLayoutManagerVOQ",
    "NSTextContainerVOQ",
    "NSTextViewVOQ",
    "NSTextTabVOQ",
    "NSParagraphStyleVOQ",
    "NSDraggingImageComponentVOQ",
    "NSPasteboardItemVOQ",
    "NSRunLoopVOQ",
    "NSMetadataQueryVOQ",
    "NSMetadataItemVOQ",
    "NSPredicateVOQ",
    "NSCompoundPredicateVOQ",
    "NSSortDescriptorVOQ",
    "NSMetadataQueryResultGroupVOQ",
    "NSComparisonPredicateVOQ",
    "NSExpressionVOQ",
    "WebUIDelegateVOQ",
    "WebResourceLoadDelegateVOQ",
    "WebFrameLoadDelegateVOQ",
    "WebDownloadDelegateVOQ",
    "DRBurnVOQ",
    "PDFAnnotationVOQ",
    "PDFActionVOQ",
};

// Value classes: the host object's fields as an NSValue. The time classes belong to
// the companion, which makes their NSValues (sent without a test: it always answers).
struct ValueClass {
  const char* name;
  NSValue* (*convert)(REALobject object);
};

template <const char* Selector>
NSValue* timeValue(REALobject object) {
  return CompanionTimeValue(Selector, object);
}

constexpr ValueClass kValueClasses[] = {
    {"NSSizeVOQ", [](REALobject o) { return NSValue::valueWithSize(GetNSSize(o)); }},
    {"NSRectVOQ", [](REALobject o) { return NSValue::valueWithRect(GetNSRect(o)); }},
    {"NSRangeVOQ", [](REALobject o) { return NSValue::valueWithRange(GetNSRange(o)); }},
    {"NSPointVOQ", [](REALobject o) { return NSValue::valueWithPoint(GetNSPoint(o)); }},
    {"QTKitTimeVOQ", &timeValue<kValueWithQTTimeVOQ>},
    {"QTKitTimeRangeVOQ", &timeValue<kValueWithQTTimeRangeVOQ>},
    {"CMTimeMappingVOQ", &timeValue<kValueWithCMTimeMappingVOQ>},
    {"CMTimeRangeVOQ", &timeValue<kValueWithCMTimeRangeVOQ>},
    {"CMTimeVOQ", &timeValue<kValueWithCMTimeVOQ>},
};

// Further wrappers whose word 0 is the object; CFObjectVOQ also stands for every class
// derived from it (CFStringVOQ, ...).
constexpr const char* kLaterWrapperClasses[] = {
    "WebPolicyDelegateVOQ", "CFObjectVOQ", "CGColorVOQ",   "CGFontVOQ",  "CGImageVOQ",
    "CGColorSpaceVOQ",      "CGPathVOQ",   "CGContextVOQ", "CGLayerVOQ",
};

bool isInstanceOf(REALobject object, const char* className) {
  REALclassRef cls = REALGetClassRef(className);
  return cls && REALObjectIsA(object, cls);
}

// The class references of kWrapperClasses, looked up at the first call.
const std::array<REALclassRef, std::size(kWrapperClasses)>& wrapperClassRefs() {
  static const auto refs = [] {
    std::array<REALclassRef, std::size(kWrapperClasses)> found{};
    for (size_t i = 0; i < found.size(); ++i) found[i] = REALGetClassRef(kWrapperClasses[i]);
    return found;
  }();
  return refs;
}

}  // namespace

id GetObjectAsNSObject(REALobject object) {
  if (!object) return nullptr;
  if (IsMemoryBlock(object)) return NewNSData(static_cast<REALmemoryBlock>(object));
  if (IsFolderItem(object)) return NewNSURLfile(static_cast<REALfolderItem>(object));
  if (IsDictionary(object)) return NewNSDictionary(object);
  for (REALclassRef cls : wrapperClassRefs()) {
    if (cls && REALObjectIsA(object, cls)) return static_cast<id>(WrappedObject(object));
  }
  for (const ValueClass& value : kValueClasses) {
    if (isInstanceOf(object, value.name)) return value.convert(object);
  }
  for (const char* name : kLaterWrapperClasses) {
    if (isInstanceOf(object, name)) return static_cast<id>(WrappedObject(object));
  }
  if (objc_getClass("VOQREALobjectWrapper")) return CompanionWrapHostObject(object);
  return nullptr;
}

}  // namespace voq
