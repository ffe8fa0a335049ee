// The QuickDraw functions the picture code calls, taken at run time from the
// ApplicationServices framework bundle (loaded once it is found, and kept), each
// looked up by name with CFBundleGetFunctionPointerForName at its first call and
// cached in its own static. While the bundle or a function is missing, a call returns
// the zero value of its result (a null pixel map, depth 0, false, no row bytes) and the
// next call asks again, so the step that needs it fails and nothing else does.
#pragma once

#include "frame/rb/host_function.h"
#include "quickdraw/quickdraw_types.h"

namespace voq {

// The function `name` of the bundle, or null (there is no second name).
void* FindQuickDrawFunction(const char* name, const char* fallback);

template <class Signature>
using QuickDrawFunction = HostFunction<Signature, FindQuickDrawFunction>;

namespace qd {
inline constinit QuickDrawFunction<PixMapHandle(GWorldPtr)> GetGWorldPixMap{"GetGWorldPixMap"};
inline constinit QuickDrawFunction<short(PixMapHandle)> GetPixDepth{"GetPixDepth"};
inline constinit QuickDrawFunction<Boolean(PixMapHandle)> LockPixels{"LockPixels"};
inline constinit QuickDrawFunction<void(PixMapHandle)> UnlockPixels{"UnlockPixels"};
inline constinit QuickDrawFunction<Ptr(PixMapHandle)> GetPixBaseAddr{"GetPixBaseAddr"};
inline constinit QuickDrawFunction<long(PixMapHandle)> GetPixRowBytes{"GetPixRowBytes"};
inline constinit QuickDrawFunction<void(CGrafPtr, GDHandle)> SetGWorld{"SetGWorld"};
}  // namespace qd

// The pixels of a pixel map, locked for the life of this object when LockPixels
// succeeded, and unlocked when it goes.
class LockedPixels {
 public:
  explicit LockedPixels(PixMapHandle pm) : pixMap_(pm), locked_(pm && qd::LockPixels(pm)) {}
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;
  ~LockedPixels() {
    if (locked_) qd::UnlockPixels(pixMap_);
  }
  bool locked() const { return locked_; }

 private:
  PixMapHandle pixMap_;
  bool locked_;
};

}  // namespace voq
