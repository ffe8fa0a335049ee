// The conversion of a class record to the legacy layout (record version 9) when memory
// runs out: each allocation it makes fails in turn. The class is then left
// unregistered with its record as it was, and nothing escapes to the host, which
// would end it (REALPluginMain is noexcept). A binary of its own on a host without a
// version: it replaces operator new, and the host's own registration of the class runs
// with allocation working again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <new>
#include <string>

#include "frame/class_registration.h"
#include "frame/host_version.h"
#include "frame/rb/host_function.h"
#include "plugin/test_host.h"

namespace {

// Counts down the allocations while above 0; the one that reaches 0 fails.
long gAllocationsBeforeFailure = 0;
bool gFailed = false;

void* allocate(std::size_t size) {
  if (gAllocationsBeforeFailure > 0 && --gAllocationsBeforeFailure == 0) {
    gFailed = true;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

RBInteger one(REALobject) { return 1; }
RBInteger shared42() { return 42; }
RBInteger count(REALobject, RBInteger) { return 7; }

// Every list a record can have.
REALproperty properties[] = {
    {.name = "Count", .type = "Integer", .flags = 0x6, .getter = proc(count)},
};
REALmethodDefinition methods[] = {
    {.function = proc(one), .declaration = "One as Integer", .flags = 0x4},
    {.function = proc(one), .declaration = "Uno as Integer", .flags = 0x4},
};
REALevent events[] = {{.declaration = "Changed(value as Integer)"}};
REALconstant constants[] = {{.declaration = "kFirst=1"}};
REALmethodDefinition sharedMethods[] = {
    {.function = proc(shared42), .declaration = "Answer as Integer", .flags = 0x4},
};
const REALclassDefinition kRecord = {
    .version = kPreparedRecordVersion,
    .dataSize = sizeof(void*),
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .events = events,
    .eventCount = std::size(events),
    .constants = constants,
    .constantCount = std::size(constants),
    .flags = kFlagConsole,
    .sharedProperties = properties,
    .sharedPropertyCount = std::size(properties),
    .sharedMethods = sharedMethods,
    .sharedMethodCount = std::size(sharedMethods),
};

using RegisterFunction = void (*)(REALclassDefinition*);
RegisterFunction gHostRegister = nullptr;

// The host's registration, with allocation working again.
void registerWithMemory(REALclassDefinition* record) {
  gAllocationsBeforeFailure = 0;
  gHostRegister(record);
}

void* resolve(const char* name) {
  if (std::strcmp(name, "PluginRegisterClass") == 0)
    return reinterpret_cast<void*>(&registerWithMemory);
  return voqhost::Host::resolver()(name);
}

class LegacyAllocation : public voqtest::InternalsTest {};

TEST_F(LegacyAllocation, AClassWhoseListsCannotBeMadeIsLeftOut) {
  ASSERT_EQ(voq::CurrentREALControlVersion(), 9) << "a host without a version";
  gHostRegister =
      reinterpret_cast<RegisterFunction>(voqhost::Host::resolver()("PluginRegisterClass"));
  ASSERT_NE(gHostRegister, nullptr);
  voq::setHostResolver(&resolve);

  std::deque<std::string> names;
  std::deque<REALclassDefinition> records;
  bool registered = false;
  for (long failing = 1; failing <= 100 && !registered; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    names.push_back("LegacyAllocationTestVOQ" + std::to_string(failing));
    records.push_back(kRecord);
    REALclassDefinition& record = records.back();
    record.name = names.back().c_str();

    gFailed = false;
    gAllocationsBeforeFailure = failing;
    bool handedOver = false;
    EXPECT_NO_THROW(handedOver = voq::MyREALRegisterClass(&record));
    gAllocationsBeforeFailure = 0;

    const voqhost::HostClass* known = host().findClass(names.back());
    if (!gFailed) {
      // Every allocation of the conversion went through: the class is there.
      EXPECT_TRUE(handedOver);
      EXPECT_NE(known, nullptr);
      registered = true;
      continue;
    }
    EXPECT_FALSE(handedOver);
    EXPECT_EQ(known, nullptr);
    EXPECT_EQ(record.version, kPreparedRecordVersion) << "the record keeps its layout";
    EXPECT_EQ(record.methods, methods);
    EXPECT_EQ(record.constants, constants);
    EXPECT_EQ(record.sharedMethods, sharedMethods);
  }
  EXPECT_TRUE(registered);
  voq::setHostResolver(voqhost::Host::resolver());
}

}  // namespace
