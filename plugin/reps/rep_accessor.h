// The accessor shape of NSImageRepVOQ and its four subclasses: the handle is the word of
// NSImageRepVOQ's instance data (the subclasses add none), found through that record's
// offset, and is taken as the subclass's AppKit class. Built on the shape of
// image/accessor.h: empty handle, zero value; otherwise the body inside the guard.
#pragma once

#include "bridge/host_string_record.h"
#include "bridge/rb_strings.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"
#include "frame/standard_exceptions.h"
#include "image/accessor.h"

namespace voq {

template <class T, class Body>
auto RepAccessor(REALobject object, Body&& body) noexcept {
  return HandleAccessor<T>(object, NSImageRepVOQClass, body);
}

template <class T, class Body>
auto RepAccessorWithPool(REALobject object, Body&& body) noexcept {
  return HandleAccessorWithPool<T>(object, NSImageRepVOQClass, body);
}

// For the few accessors that answer for an empty object too (size and the rectangles
// make their value object either way): the body gets the handle, null when empty,
// inside the guard.
template <class T, class Body>
auto RepAccessorOrEmpty(REALobject object, Body&& body) noexcept {
  return CatchStandardExceptions([&] {
    T* rep = HandleOf<T>(object, NSImageRepVOQClass);
    return NSExceptionGuard([&] { return body(rep); });
  });
}

template <auto Getter>
constexpr auto RepGetter = &HandleGetter<NSImageRepVOQClass, Getter>;
template <auto Setter>
constexpr auto RepSetter = &HandleSetter<NSImageRepVOQClass, Setter>;

// A host string argument that names something (a colour space, a property key): nil for
// nil and for an empty string, otherwise an autoreleased NSString in the caller's pool.
inline NSString* NameOrNil(REALstring name) {
  if (!name || ReadHostStringRecord(name).length == 0) return nullptr;
  return NewNSString(name);
}

}  // namespace voq
