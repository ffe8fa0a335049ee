// The companion's class records, built at entry in the layout the host speaks: record
// version 9 (25-word class records, 10-word property records) or 10 to 13 (29 and 12
// words). Records stay alive for the life of the process; the host writes each class's
// instance-data offset into word 4 of its record.
#pragma once

#include <cstdint>
#include <vector>

#include "host_calls.h"

namespace companion {

using Word = uintptr_t;

// A getter or setter of all ones: the host reads or writes the instance-data field at
// the byte offset in the property's parameter word.
inline const Word kDirectAccess = ~Word{0};

struct PropertySpec {
  const char* name = nullptr;
  const char* type = nullptr;
  Word getter = kDirectAccess;
  Word setter = kDirectAccess;
  Word param = 0;
};

struct ClassSpec {
  const char* name = nullptr;
  const char* superName = nullptr;
  Word dataSize = 0;
  void (*constructor)(RBObject) = nullptr;
  void (*destructor)(RBObject) = nullptr;
  std::vector<PropertySpec> properties = {};
};

// The record version for a host version (0.0 when the host reports none).
int RecordVersionForHost(double hostVersion);

// Builds the record for `recordVersion` and hands it to the host. The result is the
// record, whose word 4 holds the instance-data offset once the host has registered it.
const Word* RegisterClass(const ClassSpec& spec, int recordVersion);

// The instance data of the class of `record` inside a host object.
template <class T>
T* InstanceData(RBObject object, const Word* record) {
  return reinterpret_cast<T*>(static_cast<char*>(object) + record[4]);
}

}  // namespace companion
