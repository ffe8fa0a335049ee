// "GetInstancesDictionaryVOQ", the class message the companion adds to NSException: the
// instance registry shared by the plug-ins of its family (AppKit object -> host object).
#include "companion_classes.h"
#include "corefoundation/cf_dictionary.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_exception.h"
#include "objc/class.h"

namespace companion {

namespace {

CFMutableDictionaryRef gInstances = nullptr;

// Created with no callbacks: host objects are no Core Foundation objects, so values are
// neither retained nor released, and neither are the keys, which the plug-ins remove
// before they let go of the objects.
CFMutableDictionaryRef getInstancesDictionary(Class, SEL) { return gInstances; }

}  // namespace

void ForgetInstance(const void* object, const void* wrapper) {
  if (gInstances && object && CFDictionaryGetValue(gInstances, object) == wrapper) {
    CFDictionaryRemoveValue(gInstances, object);
  }
}

void AddInstancesDictionary() {
  if (!gInstances) {
    gInstances = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr);
    // Lives as long as the process; not counted among the objects a test may leak.
    objc::makeImmortal(gInstances);
  }
  class_addClassMethod(NSException::classObject(), "GetInstancesDictionaryVOQ",
                       reinterpret_cast<IMP>(getInstancesDictionary), "^v@:");
}

}  // namespace companion
