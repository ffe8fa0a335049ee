// The shape of every property accessor and plain method of NSImageVOQ and of the
// representation classes: read the handle; with an empty handle give the zero value of
// the result (AppKit's messages to nil answer zero and do nothing); otherwise run the
// body inside the NSException guard, with a local pool where it makes temporaries. The
// host-facing boundary turns any other exception into a host exception, so nothing
// escapes into the host.
//
//   RBBoolean isValid(REALobject object, RBInteger) {
//     return ImageAccessor(object, [](NSImage* image) -> RBBoolean { return image->isValid(); });
//   }
//
// Plain properties need no function of their own: ImageGetter and ImageSetter make it
// from the AppKit accessors, for a row of one line:
//
//   {.name = "isFlipped", .type = "Boolean", .flags = 0x6,
//    .getter = proc(ImageGetter<&NSImage::isFlipped>),
//    .setter = proc(ImageSetter<&NSImage::setFlipped>)},
#pragma once

#include <type_traits>

#include "bridge/rb_strings.h"
#include "foundation/ns_string.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"
#include "frame/rb/rb_records.h"
#include "frame/standard_exceptions.h"

class NSImage;

namespace voq {

// The handle of an object of `cls` (or of a subclass), as T; null for a null object.
template <class T>
T* HandleOf(REALobject object, const REALclassDefinition& cls) {
  if (!object) return nullptr;
  return static_cast<T*>(ClassData<HandleData>(object, cls)->handle);
}

namespace accessor {

// The shape itself; the body runs in the guard with a local pool when WithPool.
template <class T, bool WithPool, class Body>
auto Guarded(REALobject object, const REALclassDefinition& cls, Body& body) noexcept
    -> std::invoke_result_t<Body&, T*> {
  using Result = std::invoke_result_t<Body&, T*>;
  return CatchStandardExceptions([&]() -> Result {
    T* handle = HandleOf<T>(object, cls);
    if (!handle) return Result();
    auto call = [&]() -> Result { return body(handle); };
    if constexpr (WithPool) {
      return NSExceptionGuardWithPool(call);
    } else {
      return NSExceptionGuard(call);
    }
  });
}

}  // namespace accessor

template <class T, class Body>
auto HandleAccessor(REALobject object, const REALclassDefinition& cls, Body&& body) noexcept {
  return accessor::Guarded<T, false>(object, cls, body);
}

template <class T, class Body>
auto HandleAccessorWithPool(REALobject object, const REALclassDefinition& cls,
                            Body&& body) noexcept {
  return accessor::Guarded<T, true>(object, cls, body);
}

template <class Body>
auto ImageAccessor(REALobject object, Body&& body) noexcept {
  return HandleAccessor<NSImage>(object, NSImageVOQClass, body);
}

template <class Body>
auto ImageAccessorWithPool(REALobject object, Body&& body) noexcept {
  return HandleAccessorWithPool<NSImage>(object, NSImageVOQClass, body);
}

// Values between AppKit and the host: BOOL and the host's Boolean are both signed
// chars (the platform's bool flags go as Booleans too); integers and enumerations go as
// the host's Integer; CGFloat widens to Double; strings are host strings (nil and "" are
// the same to the host).
namespace accessor {

template <class V>
auto ToHost(V value) {
  if constexpr (std::is_same_v<V, BOOL> || std::is_same_v<V, bool>) {
    return static_cast<RBBoolean>(value ? 1 : 0);
  } else if constexpr (std::is_floating_point_v<V>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
    return static_cast<RBInteger>(value);
  } else {
    static_assert(std::is_convertible_v<V, NSString*>, "no host type for this AppKit type");
    return CFString2RBString(value);
  }
}

template <class V>
using HostType = decltype(ToHost(std::declval<V>()));

// A setter's host argument as the AppKit type. A host string becomes an autoreleased
// NSString in the caller's pool (property setters open none).
template <class V>
V FromHost(HostType<V> value) {
  if constexpr (std::is_same_v<V, BOOL>) {
    return value ? YES : NO;
  } else if constexpr (std::is_same_v<V, bool>) {
    return value != 0;
  } else if constexpr (std::is_same_v<HostType<V>, REALstring>) {
    return NewNSString(value);
  } else {
    return static_cast<V>(value);
  }
}

template <class M>
struct Member;
template <class C, class R>
struct Member<R (C::*)() const> {
  using Class = C;
  using Value = std::remove_cv_t<R>;
};
template <class C, class A>
struct Member<void (C::*)(A)> {
  using Class = C;
  using Value = std::remove_cvref_t<A>;
};

}  // namespace accessor

// The property getter the host calls as (object, parameter) for an AppKit getter of
// the class whose record is `Record`.
template <const REALclassDefinition& Record, auto Getter>
accessor::HostType<typename accessor::Member<decltype(Getter)>::Value> HandleGetter(
    REALobject object, RBInteger) noexcept {
  using M = accessor::Member<decltype(Getter)>;
  return HandleAccessor<typename M::Class>(object, Record, [](typename M::Class* handle) {
    return accessor::ToHost((handle->*Getter)());
  });
}

// The property setter the host calls as (object, parameter, value).
template <const REALclassDefinition& Record, auto Setter>
void HandleSetter(
    REALobject object, RBInteger,
    accessor::HostType<typename accessor::Member<decltype(Setter)>::Value> value) noexcept {
  using M = accessor::Member<decltype(Setter)>;
  HandleAccessor<typename M::Class>(object, Record, [&](typename M::Class* handle) {
    (handle->*Setter)(accessor::FromHost<typename M::Value>(value));
  });
}

template <auto Getter>
constexpr auto ImageGetter = &HandleGetter<NSImageVOQClass, Getter>;
template <auto Setter>
constexpr auto ImageSetter = &HandleSetter<NSImageVOQClass, Setter>;

}  // namespace voq
