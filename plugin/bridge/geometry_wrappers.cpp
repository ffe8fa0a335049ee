#include "bridge/geometry_wrappers.h"

#include <cstring>
#include <type_traits>

#include "frame/companion.h"
#include "frame/rb/host_refs.h"
#include "frame/wrapper_data.h"

namespace voq {

namespace {

// The structures are laid out as the classes' fields: x, y, width, height; location,
// length.
static_assert(sizeof(NSRect) == 4 * sizeof(float) && sizeof(NSSize) == 2 * sizeof(float) &&
              sizeof(NSPoint) == 2 * sizeof(float) && sizeof(NSRange) == 2 * sizeof(uint32_t));

template <class T>
REALobject newValue(const char* hostClass, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  ObjectRef instance(REALnewInstance(hostClass));
  RBWord* words = WrapperWords(instance.get());
  if (!words) return nullptr;
  std::memcpy(words, &value, sizeof value);
  return instance.release();
}

template <class T>
T valueOf(REALobject object) {
  T value{};
  if (const RBWord* words = WrapperWords(object))
    std::memcpy(static_cast<void*>(&value), words, sizeof value);
  return value;
}

}  // namespace

REALobject NewNSRectVOQ(NSRect rect) { return newValue(kNSRectVOQ, rect); }
REALobject NewNSSizeVOQ(NSSize size) { return newValue(kNSSizeVOQ, size); }
REALobject NewNSPointVOQ(NSPoint point) { return newValue(kNSPointVOQ, point); }
REALobject NewNSRangeVOQ(NSRange range) { return newValue(kNSRangeVOQ, range); }

NSRect GetNSRect(REALobject object) { return valueOf<NSRect>(object); }
NSSize GetNSSize(REALobject object) { return valueOf<NSSize>(object); }
NSPoint GetNSPoint(REALobject object) { return valueOf<NSPoint>(object); }
NSRange GetNSRange(REALobject object) { return valueOf<NSRange>(object); }

}  // namespace voq
