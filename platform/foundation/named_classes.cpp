#include "foundation/named_classes.h"

#include <iterator>

#include "foundation/ns_enumerator.h"
#include "objc/class.h"

namespace foundation {

namespace {

// Superclasses first.
constexpr objc::ClassName kNamedClasses[] = {
    {"NSLocale", "NSObject"},
    {"NSRunLoop", "NSObject"},
    {"NSPredicate", "NSObject"},
    {"NSCompoundPredicate", "NSPredicate"},
    {"NSComparisonPredicate", "NSPredicate"},
    {"NSUserDefaults", "NSObject"},
    {"NSURLCache", "NSObject"},
    {"NSAffineTransform", "NSObject"},
    {"NSCharacterSet", "NSObject"},
    {"NSError", "NSObject"},
    {"NSBundle", "NSObject"},
    {"NSDirectoryEnumerator", "NSEnumerator"},
    {"NSUndoManager", "NSObject"},
    {"NSNotificationCenter", "NSObject"},
    {"NSDistributedNotificationCenter", "NSNotificationCenter"},
    {"NSNotification", "NSObject"},
    {"NSPipe", "NSObject"},
    {"NSTask", "NSObject"},
    {"NSFileHandle", "NSObject"},
    {"NSCoder", "NSObject"},
    {"NSTimer", "NSObject"},
    {"NSAssertionHandler", "NSObject"},
    {"NSHTTPCookie", "NSObject"},
    {"NSHTTPCookieStorage", "NSObject"},
    {"NSAppleScript", "NSObject"},
    {"NSAppleEventDescriptor", "NSObject"},
    {"NSURLDownload", "NSObject"},
    {"NSFileManager", "NSObject"},
    {"NSURLConnection", "NSObject"},
    {"NSDateComponents", "NSObject"},
    {"NSURLRequest", "NSObject"},
    {"NSMetadataItem", "NSObject"},
    {"NSMetadataQuery", "NSObject"},
    {"NSMetadataQueryResultGroup", "NSObject"},
    {"NSSortDescriptor", "NSObject"},
    {"NSExpression", "NSObject"},
    {"NSCalendar", "NSObject"},
    {"NSOperation", "NSObject"},
    {"NSAttributedString", "NSObject"},
    {"NSMutableAttributedString", "NSAttributedString"},
    {"NSIndexSet", "NSObject"},
    {"NSFileWrapper", "NSObject"},
};

}  // namespace

void registerNamedClasses() {
  [[maybe_unused]] static const bool registered = [] {
    objc::registerClassNames({NSObject::classObject(), NSEnumerator::classObject()},
                             std::begin(kNamedClasses), std::end(kNamedClasses));
    return true;
  }();
}

namespace {
[[maybe_unused]] const bool kRegisteredAtLoad = (registerNamedClasses(), true);
}

}  // namespace foundation
