#include "appkit/named_classes.h"

#include <iterator>

#include "appkit/ns_image_rep.h"
#include "foundation/named_classes.h"
#include "objc/class.h"

namespace appkit {

namespace {

// Superclasses first.
constexpr objc::ClassName kNamedClasses[] = {
    {"NSResponder", "NSObject"},
    {"NSView", "NSResponder"},
    {"NSControl", "NSView"},
    {"NSText", "NSView"},
    {"NSTextView", "NSText"},
    {"NSTextField", "NSControl"},
    {"NSComboBox", "NSTextField"},
    {"NSSecureTextField", "NSTextField"},
    {"NSSearchField", "NSTextField"},
    {"NSPathControl", "NSControl"},
    {"NSScroller", "NSControl"},
    {"NSTableView", "NSControl"},
    {"NSImageView", "NSControl"},
    {"NSButton", "NSControl"},
    {"NSPopUpButton", "NSButton"},
    {"NSStepper", "NSControl"},
    {"NSTableHeaderView", "NSView"},
    {"NSClipView", "NSView"},
    {"NSBox", "NSView"},
    {"NSTabView", "NSView"},
    {"NSWindow", "NSResponder"},
    {"NSPanel", "NSWindow"},
    {"NSFontPanel", "NSPanel"},
    {"NSViewController", "NSResponder"},
    {"NSWindowController", "NSResponder"},
    {"NSCell", "NSObject"},
    {"NSActionCell", "NSCell"},
    {"NSTextFieldCell", "NSActionCell"},
    {"NSSearchFieldCell", "NSTextFieldCell"},
    {"NSSecureTextFieldCell", "NSTextFieldCell"},
    {"NSPathComponentCell", "NSTextFieldCell"},
    {"NSPathCell", "NSActionCell"},
    {"NSTabViewItem", "NSObject"},
    {"NSTextStorage", "NSMutableAttributedString"},
    {"NSLayoutManager", "NSObject"},
    {"NSColorList", "NSObject"},
    {"NSTextContainer", "NSObject"},
    {"NSTextTab", "NSObject"},
    {"NSTableColumn", "NSObject"},
    {"NSTextAttachment", "NSObject"},
    {"NSFont", "NSObject"},
    {"NSFontManager", "NSObject"},
    {"NSFontDescriptor", "NSObject"},
    {"NSPasteboardItem", "NSObject"},
    {"NSRunningApplication", "NSObject"},
    {"NSScreen", "NSObject"},
    {"NSSound", "NSObject"},
    {"NSBezierPath", "NSObject"},
    {"NSEvent", "NSObject"},
    {"NSCursor", "NSObject"},
    {"NSMenu", "NSObject"},
    {"NSMenuItem", "NSObject"},
    {"NSShadow", "NSObject"},
    {"NSAnimation", "NSObject"},
    {"NSAnimationContext", "NSObject"},
    {"NSDockTile", "NSObject"},
    {"NSToolbarItem", "NSObject"},
    {"NSToolbar", "NSObject"},
    {"NSParagraphStyle", "NSObject"},
};

}  // namespace

void registerNamedClasses() {
  [[maybe_unused]] static const bool registered = [] {
    foundation::registerNamedClasses();
    objc::registerClassNames({NSObject::classObject(), NSImageRep::classObject()},
                             std::begin(kNamedClasses), std::end(kNamedClasses));
    registerLaterSystemClasses();
    return true;
  }();
}

namespace {
[[maybe_unused]] const bool kRegisteredAtLoad = (registerNamedClasses(), true);
}

}  // namespace appkit
