// Memory blocks: host objects of class "MemoryBlock" owning a zero-filled byte buffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/values/memory_block_values.h"
#include "host/runtime/values/memory_blocks.h"

namespace voqhost {

namespace {

struct BlockData {
  void* bytes;
  intptr_t size;
};

const HostClass* gMemoryBlockClass = nullptr;

BlockData* blockData(REALobjectStruct* block, const char* who) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(block, who);
  if (!h) return nullptr;
  if (!h->cls->isSubclassOf(gMemoryBlockClass)) {
    rt->fault(std::string(who) + ": an object of " + h->cls->name + " is not a MemoryBlock");
    return nullptr;
  }
  return static_cast<BlockData*>(rt->instanceData(block, gMemoryBlockClass));
}

void destroyBlock(REALobjectStruct* block) {
  auto* d = static_cast<BlockData*>(runtime()->instanceData(block, gMemoryBlockClass));
  std::free(d->bytes);
  d->bytes = nullptr;
  d->size = 0;
}

// Resizing keeps the bytes that fit and zero-fills the rest.
bool resize(BlockData* d, intptr_t size) {
  if (size < 0 || size > kMaxMemoryBlockSize) return false;
  void* bytes = std::calloc(static_cast<size_t>(size ? size : 1), 1);
  if (!bytes) return false;
  if (d->bytes) std::memcpy(bytes, d->bytes, static_cast<size_t>(std::min(size, d->size)));
  std::free(d->bytes);
  d->bytes = bytes;
  d->size = size;
  return true;
}

intptr_t getSize(REALobjectStruct* block, intptr_t) {
  BlockData* d = blockData(block, "MemoryBlock.Size");
  return d ? d->size : 0;
}

void setSize(REALobjectStruct* block, intptr_t, intptr_t size) {
  BlockData* d = blockData(block, "MemoryBlock.Size");
  if (d && !resize(d, size))
    raiseHostException("OutOfMemoryException", "Cannot resize the MemoryBlock.");
}

// New MemoryBlock(size) in host code.
void Constructor(REALobjectStruct* block, intptr_t size) {
  BlockData* d = blockData(block, "MemoryBlock.Constructor");
  if (d && !resize(d, size))
    raiseHostException("OutOfMemoryException",
                       "Cannot allocate a MemoryBlock of " + std::to_string(size) + " bytes.");
}

REALobjectStruct* newMemoryBlock(intptr_t size) {
  VOQ_HOST_ENTRY("newMemoryBlock") return nullptr;
  return makeMemoryBlock(size);
}

void* memoryBlockGetPtr(REALobjectStruct* block) {
  VOQ_HOST_ENTRY("memoryBlockGetPtr") return nullptr;
  if (!block) return nullptr;
  BlockData* d = blockData(block, "memoryBlockGetPtr");
  return d ? d->bytes : nullptr;
}

intptr_t memoryBlockGetSize(REALobjectStruct* block) {
  VOQ_HOST_ENTRY("memoryBlockGetSize") return 0;
  if (!block) return 0;
  BlockData* d = blockData(block, "memoryBlockGetSize");
  return d ? d->size : 0;
}

void registerClasses(Runtime& rt) {
  gMemoryBlockClass =
      addMemoryBlockValueMembers(ClassBuilder(rt, "MemoryBlock", nullptr, sizeof(BlockData))
                                     .property("Size", "Integer", getSize, setSize)
                                     .method("Constructor(Size as Integer)", Constructor))
          .registerClass();
  rt.setHooks(gMemoryBlockClass, ClassHooks{&destroyBlock});
}

const EntryPoint kEntries[] = {
    {"newMemoryBlock", newMemoryBlock},
    {"memoryBlockGetPtr", memoryBlockGetPtr},
    {"memoryBlockGetSize", memoryBlockGetSize},
};

}  // namespace

REALobjectStruct* makeMemoryBlock(intptr_t size) {
  Runtime* rt = runtime();
  if (size < 0 || size > kMaxMemoryBlockSize) return nullptr;
  REALobjectStruct* block = rt->newObject(gMemoryBlockClass);
  if (!block) return nullptr;
  if (!resize(static_cast<BlockData*>(rt->instanceData(block, gMemoryBlockClass)), size)) {
    rt->unlockObject(block, "newMemoryBlock");
    return nullptr;
  }
  return block;
}

bool memoryBlockContents(REALobjectStruct* block, void** bytes, intptr_t* size) {
  if (!runtime()->isObject(block)) return false;
  auto* h = runtime()->header(block);
  if (!h->cls->isSubclassOf(gMemoryBlockClass)) return false;
  auto* d = static_cast<BlockData*>(runtime()->instanceData(block, gMemoryBlockClass));
  *bytes = d->bytes;
  *size = d->size;
  return true;
}

const HostModule kMemoryBlockModule{.entries = kEntries, .setUp = registerClasses};

}  // namespace voqhost
