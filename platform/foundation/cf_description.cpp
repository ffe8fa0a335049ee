// The Core Foundation base functions that answer with a string: they make NSStrings.
#include "corefoundation/cf_base.h"
#include "corefoundation/string_codec.h"
#include "foundation/ns_string.h"

// The caller owns the returned string.
CFStringRef CFCopyDescription(CFTypeRef object) {
  if (!object) return nullptr;
  NSObject* o = cf::object(object);
  // A string is its own description; its UTF-16 units are taken directly, without the trip through
  // UTF-8 that other objects' text makes below.
  if (o->isKindOfClass(NSString::classObject()))
    return NSString::create(static_cast<NSString*>(o)->characters());
  std::string text = o->descriptionText();
  std::u16string chars;
  cf::codec::appendUTF8Lenient(text.data(), text.size(), chars);
  return NSString::create(std::move(chars));
}

// Gives the name of the class registered for the ID, or null when there is none.
CFStringRef CFCopyTypeIDDescription(CFTypeID typeID) {
  Class cls = cf::classForTypeID(typeID);
  if (!cls) return nullptr;
  std::u16string chars;
  cf::codec::appendUTF8Lenient(cls->name.data(), cls->name.size(), chars);
  return NSString::create(std::move(chars));
}
