#include "bridge/object_wrappers.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "frame/companion.h"
#include "frame/instance_registry.h"
#include "frame/rb/host_refs.h"
#include "frame/wrapper_data.h"
#include "objc/object.h"

namespace voq {

namespace {

// Classes wrapped under their fixed host class name, through the registry.
constexpr const char* kFixedNameClasses[] = {
    "NSImage",
    "NSLocale",
    "NSColorSpace",
    "NSDraggingImageComponent",
    "NSFileWrapper",
    "NSTextAttachment",
    "NSSearchFieldCell",
    "NSRunLoop",
    "NSPDFImageRep",
    "NSBitmapImageRep",
    "NSLayoutManager",
    "QuartzFilter",
    "NSCompoundPredicate",
    "NSColorList",
    "NSTextContainer",
    "NSTextTab",
    "NSTableColumn",
    "NSPathControl",
    "NSSecureTextFieldCell",
    "NSUserDefaults",
    "NSURLCache",
    "NSColor",
    "NSAffineTransform",
    "NSFont",
    "NSCharacterSet",
    "NSError",
    "NSViewController",
    "NSWindowController",
    "NSPasteboard",
    "NSFontPanel",
    "NSBundle",
    "NSEnumerator",
    "NSDirectoryEnumerator",
    "NSRunningApplication",
    "NSScreen",
    "NSSound",
    "NSBezierPath",
    "NSEvent",
    "NSUndoManager",
    "NSUserNotification",
    "NSScroller",
    "NSMenu",
    "NSFontManager",
    "NSCursor",
    "NSTextStorage",
    "NSPasteboardItem",
    "NSTableHeaderView",
    "NSMenuItem",
    "NSDistributedNotificationCenter",
    "NSNotification",
    "NSTableView",
    "NSClipView",
    "NSShadow",
    "NSPipe",
    "NSTask",
    "NSFileHandle",
    "NSBox",
    "NSComboBox",
    "NSImageView",
    "NSPopUpButton",
    "NSCoder",
    "NSTabView",
    "NSTabViewItem",
    "NSStepper",
    "NSTextField",
    "NSTimer",
    "NSAssertionHandler",
    "NSAnimation",
    "NSAnimationContext",
    "NSSecureTextField",
    "NSSearchField",
    "NSHTTPCookie",
    "NSHTTPCookieStorage",
    "NSApplication",
    "NSDockTile",
    "NSAppleScript",
    "NSAppleEventDescriptor",
    "NSToolbarItem",
    "NSToolbar",
    "NSURLDownload",
    "NSFileManager",
    "NSURLConnection",
    "NSPathComponentCell",
    "NSPathCell",
    "NSFontDescriptor",
    "NSTimeZone",
    "NSDateComponents",
    "NSParagraphStyle",
    "NSURLRequest",
    "NSMetadataItem",
    "NSMetadataQuery",
    "NSPredicate",
    "NSSortDescriptor",
    "NSMetadataQueryResultGroup",
    "NSComparisonPredicate",
    "NSExpression",
    "NSCalendar",
    "QCComposition",
    "QCCompositionRepository",
    "NSOperation",
};

// Classes wrapped in the host class of the nearest class of their chain.
constexpr const char* kClassChainClasses[] = {
    "NSAttributedString",
    "NSCell",
    "NSIndexSet",
    "NSView",
    "NSWindow",
    "NSResponder",
    "NSTextFieldCell",
    "NSText",
    "NSNotificationCenter",
    "NSTextView",
    "NSImageRep",
};

constexpr size_t kMaxClassNameLength = 199;

// The host class name of an AppKit class: the name followed by "VOQ", on the stack.
struct HostClassName {
  explicit HostClassName(std::string_view name) {
    std::memcpy(text, name.data(), name.size());
    std::memcpy(text + name.size(), "VOQ", 4);
  }
  char text[kMaxClassNameLength + 4];
};

bool listed(const char* const* begin, const char* const* end, std::string_view name) {
  for (const char* const* entry = begin; entry != end; ++entry) {
    if (name == *entry) return true;
  }
  return false;
}

// Hands the new instance its object: word 0 holds it with one reference.
REALobject holdIn(ObjectRef wrapper, id object) {
  RBWord* words = WrapperWords(wrapper.get());
  if (!words) return nullptr;
  words[0] = reinterpret_cast<RBWord>(object->retain());
  return wrapper.release();
}

}  // namespace

REALobject NewRegisteredWrapper(id object, const char* hostClassName) {
  if (!object) return nullptr;
  if (REALobject found = FindInstance(object)) {
    // Handed out with a reference of its own; a host without the call to add one gets a
    // wrapper of its own instead, which the registry does not record (the entry stays
    // the first wrapper's).
    if (REALLockObject.available()) {
      REALLockObject(found);
      return found;
    }
    return holdIn(ObjectRef(REALnewInstance(hostClassName)), object);
  }
  REALobject wrapper = holdIn(ObjectRef(REALnewInstance(hostClassName)), object);
  RegisterInstance(wrapper, object);
  return wrapper;
}

REALobject NewNSObjectVOQ(id object, Class requiredClass) {
  if (!object || !requiredClass || !object->isKindOfClass(requiredClass)) return nullptr;
  return NewNSObjectVOQ(object);
}

REALobject NewNSObjectVOQ(id object) {
  if (!object) return nullptr;
  for (Class cls = object->class_(); cls; cls = class_getSuperclass(cls)) {
    const char* name = class_getName(cls);
    if (!name) continue;
    size_t length = strnlen(name, kMaxClassNameLength + 1);
    if (length > kMaxClassNameLength) continue;
    HostClassName hostName({name, length});
    if (REALobject instance = REALnewInstance(hostName.text)) {
      return holdIn(ObjectRef(instance), object);
    }
  }
  return nullptr;
}

REALobject NewNSViewVOQ(id view) {
  if (REALobject companionView = CompanionNewQTKitView(view)) return companionView;
  return NewNSObjectVOQ(view, objc_getClass("NSView"));
}

REALobject NewWrapperForClass(id object, const char* className) {
  if (!className) return nullptr;
  std::string_view name = className;
  if (name == "NSView") return NewNSViewVOQ(object);
  if (listed(std::begin(kClassChainClasses), std::end(kClassChainClasses), name)) {
    return NewNSObjectVOQ(object, objc_getClass(className));
  }
  if (!listed(std::begin(kFixedNameClasses), std::end(kFixedNameClasses), name)) return nullptr;
  return NewRegisteredWrapper(object, HostClassName(name).text);
}

}  // namespace voq
