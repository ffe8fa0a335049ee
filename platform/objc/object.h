// NSObject, the root of every Foundation, AppKit, Core Foundation and Core Graphics
// object: class link, atomic retain count, autorelease, type tests.
//
// C++ methods stand for selectors: the selector's parts joined by '_' with the colons
// dropped (initWithData: -> initWithData, drawInRect:fromRect:operation:fraction: ->
// drawInRect_fromRect_operation_fraction). Class methods are static members.
// Objects are made only through objc::make (behind each class's alloc()); a failing
// initialiser releases the object and returns null, as in Cocoa.
#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "objc/class.h"
#include "objc/types.h"

class NSString;

namespace objc {
template <class T, class... A>
T* make(A&&... args);
template <class T, class... A>
T* makeWithClass(Class cls, A&&... args);
VOQ_EXPORT void makeImmortal(id object);
}  // namespace objc

// Declares the class object accessor and alloc() of a class; pair with
// VOQ_DEFINE_CLASS in the class's source file.
#define VOQ_DECLARE_CLASS(Name)                         \
 public:                                                \
  static Class classObject();                           \
  static Name* alloc() { return ::objc::make<Name>(); } \
                                                        \
 private:                                               \
  template <class T_, class... A_>                      \
  friend T_* ::objc::make(A_&&...);                     \
  template <class T_, class... A_>                      \
  friend T_* ::objc::makeWithClass(Class, A_&&...);     \
                                                        \
 public:

// Defines the class object of Name with its superclass and the selectors it answers
// natively; the class is registered when the library loads, so objc_getClass finds it.
#define VOQ_DEFINE_CLASS(Name, Super, ...)                          \
  Class Name::classObject() {                                       \
    static Class cls = [] {                                         \
      Class c = ::objc::registerClass(#Name, Super::classObject()); \
      c->addNativeMethods({__VA_ARGS__});                           \
      return c;                                                     \
    }();                                                            \
    return cls;                                                     \
  }                                                                 \
  [[maybe_unused]] static const Class voqClassAtLoad_##Name = Name::classObject();

class VOQ_EXPORT NSObject {
 public:
  static Class classObject();
  static NSObject* alloc() { return objc::make<NSObject>(); }

  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

  NSObject* init() { return this; }

  id retain();
  void release();
  id autorelease();
  NSUInteger retainCount() const;

  Class class_() const { return isa_; }  // -class
  Class superclass() const { return isa_ ? isa_->superclass : nullptr; }
  const char* className() const { return isa_ ? isa_->name.c_str() : "?"; }
  bool isKindOfClass(Class cls) const { return isa_ && cls && isa_->isSubclassOf(cls); }
  bool isMemberOfClass(Class cls) const { return isa_ == cls; }
  bool respondsToSelector(SEL sel) const { return isa_ && isa_->instancesRespondToSelector(sel); }

  // -description as an autoreleased NSString (built from descriptionText()).
  NSString* description() const;
  // The text of -description in UTF-8; classes with a meaningful text override it.
  virtual std::string descriptionText() const;
  virtual bool isEqual(const NSObject* other) const { return other == this; }
  virtual NSUInteger hash() const { return reinterpret_cast<NSUInteger>(this); }
  // -copy for immutable objects is a retain; mutable classes override.
  virtual id copy() { return retain(); }

 protected:
  NSObject() = default;
  // -dealloc: runs when the last reference goes.
  virtual ~NSObject();

 private:
  template <class T_, class... A_>
  friend T_* objc::make(A_&&...);
  template <class T_, class... A_>
  friend T_* objc::makeWithClass(Class, A_&&...);
  friend void objc::makeImmortal(id);

  void attachClass(Class cls);

  Class isa_ = nullptr;
  std::atomic<intptr_t> retainCount_{1};
  bool immortal_ = false;
};

VOQ_EXPORT const char* object_getClassName(const NSObject* object);
VOQ_EXPORT Class object_getClass(const NSObject* object);

namespace objc {

template <class T, class... A>
T* make(A&&... args) {
  T* object = new T(std::forward<A>(args)...);
  object->attachClass(T::classObject());
  return object;
}

// An instance of the C++ type T that reports a class of its own (a subclass known only
// by name, or a class made at run time).
template <class T, class... A>
T* makeWithClass(Class cls, A&&... args) {
  T* object = new T(std::forward<A>(args)...);
  object->attachClass(cls ? cls : T::classObject());
  return object;
}

// Sends a retain/release pair through an RAII owner: holds one reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Adopts a reference the caller owns (from alloc/init, copy, Create).
  static Ref adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Takes a reference of its own.
  static Ref retain(T* p) {
    if (p) p->retain();
    return adopt(p);
  }
  Ref(const Ref& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Gives up ownership without releasing.
  T* leak() { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

}  // namespace objc
