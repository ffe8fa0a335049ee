// Scoped host references: each holder gives back, once, the one reference it was
// handed (REALUnlockString / REALUnlockObject), on every path out of its scope.
#pragma once

#include <utility>

#include "frame/rb/rb_entry_points.h"

namespace voq {

template <class Reference, const HostFunction<void(Reference)>& Unlock>
class HostRef {
 public:
  HostRef() = default;
  // Adopts a reference the caller owns (a string the host just built, an object from
  // REALnewInstance or a host factory).
  explicit HostRef(Reference adopted) : reference_(adopted) {}
  HostRef(HostRef&& other) noexcept : reference_(std::exchange(other.reference_, nullptr)) {}
  HostRef& operator=(HostRef&& other) noexcept {
    std::swap(reference_, other.reference_);
    return *this;
  }
  HostRef(const HostRef&) = delete;
  HostRef& operator=(const HostRef&) = delete;
  ~HostRef() {
    if (reference_) Unlock(reference_);
  }
  Reference get() const { return reference_; }
  explicit operator bool() const { return reference_ != nullptr; }
  // Hands the reference on (to host code, as a function result).
  Reference release() { return std::exchange(reference_, nullptr); }

 private:
  Reference reference_ = nullptr;
};

using StringRef = HostRef<REALstring, REALUnlockString>;
using ObjectRef = HostRef<REALobject, REALUnlockObject>;

}  // namespace voq
