// The time values of QuickTime (QTTime, QTTimeRange) and Core Media (CMTime,
// CMTimeRange, CMTimeMapping) as host classes whose instance data is the structure
// itself, each field a property; and the NSValue messages that turn an NSValue of
// such a structure into a host object and back. A structure is recognised by the type
// encoding its NSValue carries.
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "class_records.h"
#include "companion_classes.h"
#include "foundation/ns_value.h"
#include "objc/class.h"

namespace companion {

namespace {

struct QTTime {
  int64_t timeValue;
  int32_t timeScale;  // long of the 32-bit system
  int32_t flags;
};
struct QTTimeRange {
  QTTime time, duration;
};
struct CMTime {
  int64_t value;
  int32_t timescale;
  uint32_t flags;
  int64_t epoch;
};
struct CMTimeRange {
  CMTime start, duration;
};
struct CMTimeMapping {
  CMTimeRange source, target;
};

// One field of a time structure: its name, host type and offset in the structure.
struct Field {
  std::string name;
  const char* type;
  size_t offset;
};
using Fields = std::vector<Field>;

Fields prefixed(const Fields& fields, const char* prefix, size_t base) {
  Fields out;
  for (const Field& f : fields) {
    std::string name = f.name;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    out.push_back({prefix + name, f.type, base + f.offset});
  }
  return out;
}

Fields joined(Fields a, const Fields& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Fields kQTTimeFields = {{"timeValue", "Int64", offsetof(QTTime, timeValue)},
                              {"timeScale", "Int32", offsetof(QTTime, timeScale)},
                              {"flags", "Int32", offsetof(QTTime, flags)}};
const Fields kCMTimeFields = {{"value", "Int64", offsetof(CMTime, value)},
                              {"timescale", "Int32", offsetof(CMTime, timescale)},
                              {"flags", "UInt32", offsetof(CMTime, flags)},
                              {"epoch", "Int64", offsetof(CMTime, epoch)}};
Fields rangeFields(const Fields& time, const char* first, size_t firstOffset, const char* second,
                   size_t secondOffset) {
  return joined(prefixed(time, first, firstOffset), prefixed(time, second, secondOffset));
}

// A time class: the host class, the NSValue's type encoding, the size of the
// structure, the NSValue instance method that makes the host object and the class
// method that makes the NSValue.
struct TimeKind {
  const char* hostClass;
  const char* objCType;
  size_t size;
  const char* toHost;
  const char* fromHost;
  Fields fields;
};

const std::array<TimeKind, 5>& timeKinds() {
  static const std::array<TimeKind, 5> kinds = [] {
    Fields cmRange = rangeFields(kCMTimeFields, "start", offsetof(CMTimeRange, start), "duration",
                                 offsetof(CMTimeRange, duration));
    return std::array<TimeKind, 5>{{
        {"QTKitTimeVOQ", "{?=qll}", sizeof(QTTime), "QTTimeValueVOQ",
         "valueWithQTTimeVOQ:", kQTTimeFields},
        {"QTKitTimeRangeVOQ", "{?={?=qll}{?=qll}}", sizeof(QTTimeRange), "QTTimeRangeValueVOQ",
         "valueWithQTTimeRangeVOQ:",
         rangeFields(kQTTimeFields, "time", offsetof(QTTimeRange, time), "duration",
                     offsetof(QTTimeRange, duration))},
        {"CMTimeVOQ", "{?=qiIq}", sizeof(CMTime), "CMTimeValueVOQ",
         "valueWithCMTimeVOQ:", kCMTimeFields},
        {"CMTimeRangeVOQ", "{?={?=qiIq}{?=qiIq}}", sizeof(CMTimeRange), "CMTimeRangeValueVOQ",
         "valueWithCMTimeRangeVOQ:", cmRange},
        {"CMTimeMappingVOQ", "{?={?={?=qiIq}{?=qiIq}}{?={?=qiIq}{?=qiIq}}}", sizeof(CMTimeMapping),
         "CMTimeMappingValueVOQ", "valueWithCMTimeMappingVOQ:",
         joined(prefixed(cmRange, "source", offsetof(CMTimeMapping, source)),
                prefixed(cmRange, "target", offsetof(CMTimeMapping, target)))},
    }};
  }();
  return kinds;
}

std::array<const Word*, 5> gRecords{};

// The instance method: a new host object of the kind holding the value's structure,
// one reference for the caller; null for a value of another type.
template <size_t Index>
RBObject hostObjectOfValue(NSValue* self, SEL) {
  const TimeKind& kind = timeKinds()[Index];
  if (!self || std::strcmp(self->objCType(), kind.objCType) != 0 || !gRecords[Index])
    return nullptr;
  RBObject object = newInstance(kind.hostClass);
  if (!object) return nullptr;
  self->getValue_size(InstanceData<uint8_t>(object, gRecords[Index]), kind.size);
  return object;
}

// The class method: an autoreleased NSValue of the host object's structure; nil for a
// nil object. The object must be of the kind's class.
template <size_t Index>
NSValue* valueOfHostObject(Class, SEL, RBObject object) {
  if (!object || !gRecords[Index]) return nullptr;
  return NSValue::valueWithBytes_objCType(InstanceData<uint8_t>(object, gRecords[Index]),
                                          timeKinds()[Index].objCType);
}

template <size_t Index>
void addValueMessages() {
  const TimeKind& kind = timeKinds()[Index];
  class_addMethod(NSValue::classObject(), kind.toHost,
                  reinterpret_cast<IMP>(&hostObjectOfValue<Index>), "^v@:");
  class_addClassMethod(NSValue::classObject(), kind.fromHost,
                       reinterpret_cast<IMP>(&valueOfHostObject<Index>), "@@:^v");
}

template <size_t... Index>
void addAllValueMessages(std::index_sequence<Index...>) {
  (addValueMessages<Index>(), ...);
}

// "NewQTKitNSViewVOQ:": a QTMovieViewVOQ for a view of QuickTime's movie view class,
// when the system has that class; null for every other view.
RBObject newQTKitView(Class, SEL, NSObject* view) {
  Class movieView = objc_getClass("QTMovieView");
  if (!view || !movieView || !view->isKindOfClass(movieView)) return nullptr;
  return NewWrapper("QTMovieViewVOQ", view);
}

// Names outlive the records that point at them.
const char* keptName(const std::string& name) {
  static std::deque<std::string> names;
  return names.emplace_back(name).c_str();
}

}  // namespace

void RegisterTimeClasses(int recordVersion) {
  for (size_t i = 0; i < timeKinds().size(); ++i) {
    const TimeKind& kind = timeKinds()[i];
    ClassSpec spec{.name = kind.hostClass, .dataSize = kind.size};
    for (const Field& f : kind.fields)
      spec.properties.push_back(
          {keptName(f.name), f.type, kDirectAccess, kDirectAccess, static_cast<Word>(f.offset)});
    gRecords[i] = RegisterClass(spec, recordVersion);
  }
  addAllValueMessages(std::make_index_sequence<5>());
  class_addClassMethod(NSValue::classObject(),
                       "NewQTKitNSViewVOQ:", reinterpret_cast<IMP>(&newQTKitView), "^v@:@");
}

}  // namespace companion
