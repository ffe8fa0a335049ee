// The ApplicationServices framework bundle: the QuickDraw pixel-map functions under
// their C names, as the plug-in looks them up with CFBundleGetFunctionPointerForName.
// Each is the platform's own function (quickdraw/quickdraw.h).
#include "quickdraw/quickdraw.h"

extern "C" {

VOQ_EXPORT PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld) {
  return voq::quickdraw::GetGWorldPixMap(offscreenGWorld);
}
VOQ_EXPORT short GetPixDepth(PixMapHandle pm) { return voq::quickdraw::GetPixDepth(pm); }
VOQ_EXPORT Boolean LockPixels(PixMapHandle pm) { return voq::quickdraw::LockPixels(pm); }
VOQ_EXPORT void UnlockPixels(PixMapHandle pm) { voq::quickdraw::UnlockPixels(pm); }
VOQ_EXPORT Ptr GetPixBaseAddr(PixMapHandle pm) { return voq::quickdraw::GetPixBaseAddr(pm); }
VOQ_EXPORT long GetPixRowBytes(PixMapHandle pm) { return voq::quickdraw::GetPixRowBytes(pm); }
VOQ_EXPORT void SetGWorld(CGrafPtr port, GDHandle gdh) { voq::quickdraw::SetGWorld(port, gdh); }
VOQ_EXPORT void GetGWorld(CGrafPtr* port, GDHandle* gdh) { voq::quickdraw::GetGWorld(port, gdh); }

}  // extern "C"
