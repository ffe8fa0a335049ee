#include "frame/wrapper_data.h"

#include "frame/plugin_classes.h"

namespace voq {

RBWord* WrapperWords(REALobject object) {
  if (!object) return nullptr;
  RBWord offset = NSImageVOQClass.forSystemUse;
  if (!offset) offset = NSImageRepVOQClass.forSystemUse;
  if (!offset) return nullptr;
  return reinterpret_cast<RBWord*>(reinterpret_cast<char*>(object) + offset);
}

void* WrappedObject(REALobject object) {
  RBWord* words = WrapperWords(object);
  return words ? reinterpret_cast<void*>(words[0]) : nullptr;
}

}  // namespace voq
