// One-word wrapper classes: word 0 of the instance data holds the wrapped object with
// one reference, given back when the host destroys the wrapper. A class whose AppKit
// superclass is wrapped too is registered as its host subclass and shares its word.
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "class_records.h"
#include "companion_classes.h"
#include "objc/object.h"

namespace companion {

namespace {

struct Wrapper {
  const char* name;
  const char* superName;  // a wrapper listed before this one, or null
};

// Superclasses first.
constexpr Wrapper kWrappers[] = {
    {"NSResponderVOQ", nullptr},
    {"NSViewVOQ", "NSResponderVOQ"},
    {"NSWindowVOQ", "NSResponderVOQ"},
    {"NSApplicationVOQ", "NSResponderVOQ"},
    {"NSViewControllerVOQ", "NSResponderVOQ"},
    {"NSWindowControllerVOQ", "NSResponderVOQ"},
    {"NSTextVOQ", "NSViewVOQ"},
    {"NSTextViewVOQ", "NSTextVOQ"},
    {"NSFontPanelVOQ", "NSWindowVOQ"},
    {"NSTextFieldVOQ", "NSViewVOQ"},
    {"NSComboBoxVOQ", "NSTextFieldVOQ"},
    {"NSSecureTextFieldVOQ", "NSTextFieldVOQ"},
    {"NSSearchFieldVOQ", "NSTextFieldVOQ"},
    {"NSPathControlVOQ", "NSViewVOQ"},
    {"NSScrollerVOQ", "NSViewVOQ"},
    {"NSTableViewVOQ", "NSViewVOQ"},
    {"NSImageViewVOQ", "NSViewVOQ"},
    {"NSPopUpButtonVOQ", "NSViewVOQ"},
    {"NSStepperVOQ", "NSViewVOQ"},
    {"NSTableHeaderViewVOQ", "NSViewVOQ"},
    {"NSClipViewVOQ", "NSViewVOQ"},
    {"NSBoxVOQ", "NSViewVOQ"},
    {"NSTabViewVOQ", "NSViewVOQ"},
    {"QTMovieViewVOQ", "NSViewVOQ"},
    {"NSCellVOQ", nullptr},
    {"NSTextFieldCellVOQ", "NSCellVOQ"},
    {"NSSearchFieldCellVOQ", "NSTextFieldCellVOQ"},
    {"NSSecureTextFieldCellVOQ", "NSTextFieldCellVOQ"},
    {"NSPathComponentCellVOQ", "NSTextFieldCellVOQ"},
    {"NSPathCellVOQ", "NSCellVOQ"},
    {"NSAttributedStringVOQ", nullptr},
    {"NSTextStorageVOQ", "NSAttributedStringVOQ"},
    {"NSEnumeratorVOQ", nullptr},
    {"NSDirectoryEnumeratorVOQ", "NSEnumeratorVOQ"},
    {"NSNotificationCenterVOQ", nullptr},
    {"NSDistributedNotificationCenterVOQ", "NSNotificationCenterVOQ"},
    {"NSPredicateVOQ", nullptr},
    {"NSCompoundPredicateVOQ", "NSPredicateVOQ"},
    {"NSComparisonPredicateVOQ", "NSPredicateVOQ"},
    {"NSIndexSetVOQ", nullptr},
    {"NSColorVOQ", nullptr},
    {"NSColorSpaceVOQ", nullptr},
    {"CGColorSpaceVOQ", nullptr},
    {"NSLocaleVOQ", nullptr},
    {"NSDraggingImageComponentVOQ", nullptr},
    {"NSFileWrapperVOQ", nullptr},
    {"NSTextAttachmentVOQ", nullptr},
    {"NSRunLoopVOQ", nullptr},
    {"NSLayoutManagerVOQ", nullptr},
    {"QuartzFilterVOQ", nullptr},
    {"NSColorListVOQ", nullptr},
    {"NSTextContainerVOQ", nullptr},
    {"NSTextTabVOQ", nullptr},
    {"NSTableColumnVOQ", nullptr},
    {"NSUserDefaultsVOQ", nullptr},
    {"NSURLCacheVOQ", nullptr},
    {"NSAffineTransformVOQ", nullptr},
    {"NSFontVOQ", nullptr},
    {"NSCharacterSetVOQ", nullptr},
    {"NSErrorVOQ", nullptr},
    {"NSPasteboardVOQ", nullptr},
    {"NSBundleVOQ", nullptr},
    {"NSRunningApplicationVOQ", nullptr},
    {"NSScreenVOQ", nullptr},
    {"NSSoundVOQ", nullptr},
    {"NSBezierPathVOQ", nullptr},
    {"NSEventVOQ", nullptr},
    {"NSUndoManagerVOQ", nullptr},
    {"NSUserNotificationVOQ", nullptr},
    {"NSMenuVOQ", nullptr},
    {"NSFontManagerVOQ", nullptr},
    {"NSCursorVOQ", nullptr},
    {"NSPasteboardItemVOQ", nullptr},
    {"NSMenuItemVOQ", nullptr},
    {"NSNotificationVOQ", nullptr},
    {"NSShadowVOQ", nullptr},
    {"NSPipeVOQ", nullptr},
    {"NSTaskVOQ", nullptr},
    {"NSFileHandleVOQ", nullptr},
    {"NSCoderVOQ", nullptr},
    {"NSTabViewItemVOQ", nullptr},
    {"NSTimerVOQ", nullptr},
    {"NSAssertionHandlerVOQ", nullptr},
    {"NSAnimationVOQ", nullptr},
    {"NSAnimationContextVOQ", nullptr},
    {"NSHTTPCookieVOQ", nullptr},
    {"NSHTTPCookieStorageVOQ", nullptr},
    {"NSDockTileVOQ", nullptr},
    {"NSAppleScriptVOQ", nullptr},
    {"NSAppleEventDescriptorVOQ", nullptr},
    {"NSToolbarItemVOQ", nullptr},
    {"NSToolbarVOQ", nullptr},
    {"NSURLDownloadVOQ", nullptr},
    {"NSFileManagerVOQ", nullptr},
    {"NSURLConnectionVOQ", nullptr},
    {"NSFontDescriptorVOQ", nullptr},
    {"NSTimeZoneVOQ", nullptr},
    {"NSDateComponentsVOQ", nullptr},
    {"NSParagraphStyleVOQ", nullptr},
    {"NSURLRequestVOQ", nullptr},
    {"NSMetadataItemVOQ", nullptr},
    {"NSMetadataQueryVOQ", nullptr},
    {"NSSortDescriptorVOQ", nullptr},
    {"NSMetadataQueryResultGroupVOQ", nullptr},
    {"NSExpressionVOQ", nullptr},
    {"NSCalendarVOQ", nullptr},
    {"QCCompositionVOQ", nullptr},
    {"QCCompositionRepositoryVOQ", nullptr},
    {"NSOperationVOQ", nullptr},
    {"WebUIDelegateVOQ", nullptr},
    {"WebResourceLoadDelegateVOQ", nullptr},
    {"WebFrameLoadDelegateVOQ", nullptr},
    {"WebDownloadDelegateVOQ", nullptr},
    {"WebPolicyDelegateVOQ", nullptr},
    {"DRBurnVOQ", nullptr},
    {"PDFAnnotationVOQ", nullptr},
    {"PDFActionVOQ", nullptr},
    {"CGColorVOQ", nullptr},
    {"CGFontVOQ", nullptr},
    {"CGPathVOQ", nullptr},
    {"CGContextVOQ", nullptr},
    {"CGLayerVOQ", nullptr},
};
constexpr size_t kWrapperCount = std::size(kWrappers);

std::array<const Word*, kWrapperCount> gRecords{};

// The destructor of the root wrapper at `Index`: its record tells where word 0 is.
// The plug-ins record some of these wrappers in the instance registry; the entry goes
// with the wrapper.
template <size_t Index>
void releaseWrapped(RBObject object) {
  NSObject** wrapped = InstanceData<NSObject*>(object, gRecords[Index]);
  if (NSObject* held = *wrapped) {
    *wrapped = nullptr;
    ForgetInstance(held, object);
    held->release();
  }
}

template <size_t... Index>
constexpr std::array<void (*)(RBObject), kWrapperCount> destructors(std::index_sequence<Index...>) {
  return {&releaseWrapped<Index>...};
}

// The record of the root class whose word the named wrapper class uses; null for a
// name not in the table. Superclasses are listed first, so the walk ends.
const Word* rootRecordOf(std::string_view name) {
  for (size_t step = 0; step < kWrapperCount; ++step) {
    const Wrapper* found = std::find_if(std::begin(kWrappers), std::end(kWrappers),
                                        [&](const Wrapper& w) { return name == w.name; });
    if (found == std::end(kWrappers)) return nullptr;
    if (!found->superName) return gRecords[size_t(found - kWrappers)];
    name = found->superName;
  }
  return nullptr;
}

}  // namespace

RBObject NewWrapper(const char* className, NSObject* object) {
  const Word* root = object ? rootRecordOf(className) : nullptr;
  if (!root) return nullptr;
  RBObject wrapper = newInstance(className);
  if (!wrapper) return nullptr;
  *InstanceData<NSObject*>(wrapper, root) = object->retain();
  return wrapper;
}

void RegisterWrapperClasses(int recordVersion) {
  constexpr auto kDestructors = destructors(std::make_index_sequence<kWrapperCount>());
  for (size_t i = 0; i < kWrapperCount; ++i) {
    const Wrapper& wrapper = kWrappers[i];
    ClassSpec spec{.name = wrapper.name, .superName = wrapper.superName};
    if (!wrapper.superName) {
      spec.dataSize = sizeof(NSObject*);
      spec.destructor = kDestructors[i];
    }
    gRecords[i] = RegisterClass(spec, recordVersion);
  }
}

}  // namespace companion
