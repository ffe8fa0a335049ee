// The picture entry points of the resolver: new pictures, their descriptions (the
// pixels in their own storage form), cache clearing, masks and picture types; the
// module also registers the "Picture" class (picture_class.cpp).
#include "host/api/pictures.h"
#include "host/runtime/host_modules.h"
#include "host/runtime/pictures/picture_data.h"

namespace voqhost {

namespace {

// Implements the picture functions that plug-ins look up by name, as thin wrappers over the
// picture helpers. Each one passes the host entry check, returns quietly on a null picture, and
// then does its work through pictureOf, makePicture or pictureMask. Locking hands out pointers to
// the picture's own storage and raises a count that unlocking lowers, so successful locks and
// unlocks must be paired.
bool addressable(const HostPicture& p) {
  return p.type == kPictureMutableBitmap || p.type == kPictureImmutableBitmap;
}

uint32_t formOf(const HostPicture& p) {
  return p.console ? kDescriptionConsole : kDescriptionGWorld;
}

// Nothing is copied: pictureData points at the live record or GWorld and is valid only while the
// picture keeps those pixels. The size is filled in even when the form is kDescriptionNone.
void describe(HostPicture& p, PictureDescription* desc) {
  desc->pictureType = addressable(p) ? formOf(p) : kDescriptionNone;
  desc->pictureData = !addressable(p) ? nullptr
                      : p.console     ? static_cast<void*>(p.record.data())
                                      : static_cast<void*>(p.world);
  desc->width = p.width;
  desc->height = p.height;
}

// Hosts before 2012 leave a description locked when a lock of an explicit type fails.
bool failedLocksStayLocked() {
  // A missing version counts as old. 2011.4 gives true, 2012.0 gives false.
  const auto& version = runtime()->options().version;
  return !version || *version < 2012.0;
}

REALobjectStruct* newPictureEntry(intptr_t width, intptr_t height, intptr_t depth) {
  VOQ_HOST_ENTRY("newPicture") return nullptr;
  // The upper bounds keep the int casts below exact. Depth 0, which makePicture would take as the
  // storage's own, is refused by the next check.
  if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  if (depth != 32 && depth != 24 && depth != 16 && depth != 8) return nullptr;
  return makePicture(int(width), int(height), int(depth), kPictureMutableBitmap);
}

signed char REALLockPictureDescription(REALobjectStruct* picture, PictureDescription* desc,
                                       intptr_t type) {
  VOQ_HOST_ENTRY("REALLockPictureDescription") return 0;
  if (!picture || !desc) return 0;
  HostPicture* p = pictureOf(picture, "REALLockPictureDescription");
  if (!p) return 0;
  // The caller must name the form the picture really has; there is no conversion. On a mismatch
  // desc is left untouched, yet an older host still counts a lock, so the count stays raised until
  // unlockPictureDescription is called.
  if (addressable(*p) && type == intptr_t(formOf(*p))) {
    describe(*p, desc);
    countDescriptionLock(p, 1);
    return 1;
  }
  if (failedLocksStayLocked()) countDescriptionLock(p, 1);
  return 0;
}

// The description in the picture's own form; pictures whose pixels cannot be reached
// give the form kDescriptionNone. Locked in every case.
signed char lockPictureDescription(REALobjectStruct* picture, PictureDescription* desc) {
  VOQ_HOST_ENTRY("lockPictureDescription") return 0;
  if (!picture || !desc) return 0;
  // Asking for pixels here makes a Picture without them a fault, whereas
  // REALLockPictureDescription just returns 0 for it.
  HostPicture* p = pictureOf(picture, "lockPictureDescription", true);
  if (!p) return 0;
  describe(*p, desc);
  countDescriptionLock(p, 1);
  return 1;
}

void unlockPictureDescription(REALobjectStruct* picture) {
  VOQ_HOST_ENTRY("unlockPictureDescription") return;
  if (!picture) return;
  HostPicture* p = pictureOf(picture, "unlockPictureDescription");
  if (!p) return;
  // Keeps the count from going negative; a surplus unlock is reported and changes nothing.
  if (p->descriptionLocks == 0) {
    runtime()->fault("unlockPictureDescription: the picture's description is not locked");
    return;
  }
  countDescriptionLock(p, -1);
}

void REALPictureClearCache(REALobjectStruct* picture) {
  VOQ_HOST_ENTRY("REALPictureClearCache") return;
  if (!picture) return;
  if (HostPicture* p = pictureOf(picture, "REALPictureClearCache")) ++p->cacheClears;
}

// A mask returned here carries a reference the caller has to release. With create at 0, a picture
// without a mask gives null.
REALobjectStruct* REALGetPictureMask(REALobjectStruct* picture, signed char create) {
  VOQ_HOST_ENTRY("REALGetPictureMask") return nullptr;
  if (!picture) return nullptr;
  return pictureMask(picture, create != 0);
}

intptr_t PluginPictureGetType(REALobjectStruct* picture) {
  VOQ_HOST_ENTRY("PluginPictureGetType") return 0;
  if (!picture) return 0;
  HostPicture* p = pictureOf(picture, "PluginPictureGetType");
  // An object without pixels reports kPictureVector, while a null argument gave 0 above.
  return p ? p->type : kPictureVector;
}

const EntryPoint kEntries[] = {
    {"newPicture", newPictureEntry},
    {"REALLockPictureDescription", REALLockPictureDescription},
    {"lockPictureDescription", lockPictureDescription},
    {"unlockPictureDescription", unlockPictureDescription},
    {"REALPictureClearCache", REALPictureClearCache},
    {"REALGetPictureMask", REALGetPictureMask},
    {"PluginPictureGetType", PluginPictureGetType},
};

}  // namespace

const HostModule kPictureModule{.entries = kEntries, .setUp = registerPictureClass};

}  // namespace voqhost
