// Class objects: name, superclass link, selector tables that categories may extend at
// run time, and a count of live instances for leak checks.
#pragma once

#include <atomic>
#include <initializer_list>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include "objc/types.h"

namespace objc {

struct VOQ_EXPORT ClassObject {
  ClassObject(std::string name, ClassObject* superclass);
  ClassObject(const ClassObject&) = delete;
  ClassObject& operator=(const ClassObject&) = delete;

  const std::string name;
  ClassObject* const superclass;

  // Core Foundation type ID; 0 means "that of the superclass".
  unsigned long cfTypeID = 0;

  // Live instances of exactly this class (not of subclasses).
  std::atomic<long> liveInstances{0};
  // Instances ever made of exactly this class.
  std::atomic<long> allocations{0};

  bool isSubclassOf(const ClassObject* other) const;  // also true for itself

  // Selector tables. An entry with a null IMP marks a method implemented natively by
  // the C++ class: it answers respondsToSelector: but cannot be sent dynamically.
  void addMethod(SEL sel, IMP imp);
  void addClassMethod(SEL sel, IMP imp);
  void addNativeMethods(std::initializer_list<const char*> selectors);
  void addNativeClassMethods(std::initializer_list<const char*> selectors);

  bool instancesRespondToSelector(SEL sel) const;
  bool respondsToSelector(SEL sel) const;  // class methods
  // Null when no class in the chain has a sendable implementation.
  IMP methodImplementation(SEL sel) const;
  IMP classMethodImplementation(SEL sel) const;

 private:
  bool findIn(bool classSide, SEL sel, IMP* found) const;

  mutable std::shared_mutex lock_;
  std::map<std::string, IMP, std::less<>> instanceMethods_;
  std::map<std::string, IMP, std::less<>> classMethods_;
};

// Registry of every class by name. A class made with the same name twice is the
// same class object; asking with a different superclass is a programming error.
VOQ_EXPORT Class registerClass(const char* name, Class superclass);
// All registered classes, for listings and leak reports.
VOQ_EXPORT std::vector<Class> allClasses();

// A class known by its name and superclass only: the classes the plug-in recognises by
// name (isKindOfClass:, the walk up the class chain) without sending them anything.
struct ClassName {
  const char* name;
  const char* superclass;
};
// Registers each class of the table after its superclass, which is an earlier entry or
// a class registered before (one of `known` is registered by being named there). A
// superclass found nowhere is a programming error (std::logic_error).
VOQ_EXPORT void registerClassNames(std::initializer_list<Class> known, const ClassName* begin,
                                   const ClassName* end);

// Live instances of a class (and, with includeSubclasses, of its subclasses).
VOQ_EXPORT long liveInstances(Class cls, bool includeSubclasses = false);
VOQ_EXPORT long liveInstances(const char* className, bool includeSubclasses = false);
// Live instances of every class, immortal objects excluded.
VOQ_EXPORT long totalLiveObjects();
// "NSImage: 2, NSString: 1" for the classes with live instances; for test failures.
VOQ_EXPORT std::string liveObjectReport();

// Raised by senders when a receiver cannot answer a selector: NSInvalidArgumentException
// with "-[Class sel]: unrecognized selector sent to instance 0x..." (or "+[...] ... class").
[[noreturn]] VOQ_EXPORT void raiseUnrecognizedSelector(const char* receiverClass, SEL sel,
                                                       bool classSide,
                                                       const void* receiver = nullptr);

}  // namespace objc

// The run-time functions under their usual names.
VOQ_EXPORT Class objc_getClass(const char* name);  // null when unknown
VOQ_EXPORT const char* class_getName(Class cls);
VOQ_EXPORT Class class_getSuperclass(Class cls);
VOQ_EXPORT bool class_addMethod(Class cls, SEL sel, IMP imp, const char* types);
VOQ_EXPORT bool class_addClassMethod(Class cls, SEL sel, IMP imp, const char* types);
VOQ_EXPORT bool class_respondsToSelector(Class cls, SEL sel);  // instances of cls
