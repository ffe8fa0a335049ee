// One-word wrapper classes: word 0 of the instance data holds the wrapped object with
// one reference, given back when the host destroys the wrapper. A class whose AppKit
// superclass is wrapped too is registered as its host subclass and shares its word.
#include <array>
#include <iterator>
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

}  // namespace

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
