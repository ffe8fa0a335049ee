// Scoped host references: each holder gives back, once, the one reference it was
// handed (REALUnlockString / REALUnlockObject), on every path out of its scope.
#pragma once

#include <utility>

#include "frame/rb/rb_entry_points.h"

namespace voq {

class HostString {
 public:
  HostString() = default;
  // Adopts a reference the caller owns (a string the host just built).
  explicit HostString(REALstring adopted) : string_(adopted) {}
  HostString(HostString&& other) noexcept : string_(std::exchange(other.string_, nullptr)) {}
  HostString& operator=(HostString&& other) noexcept {
    std::swap(string_, other.string_);
    return *this;
  }
  HostString(const HostString&) = delete;
  HostString& operator=(const HostString&) = delete;
  ~HostString() {
    if (string_) REALUnlockString(string_);
  }
  REALstring get() const { return string_; }
  explicit operator bool() const { return string_ != nullptr; }
  // Hands the reference on (to host code, as a function result).
  REALstring release() { return std::exchange(string_, nullptr); }

 private:
  REALstring string_ = nullptr;
};

class HostObject {
 public:
  HostObject() = default;
  // Adopts a reference the caller owns (from REALnewInstance or a host factory).
  explicit HostObject(REALobject adopted) : object_(adopted) {}
  HostObject(HostObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  HostObject& operator=(HostObject&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;
  ~HostObject() {
    if (object_) REALUnlockObject(object_);
  }
  REALobject get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  REALobject release() { return std::exchange(object_, nullptr); }

 private:
  REALobject object_ = nullptr;
};

}  // namespace voq
