#include "host/runtime/values/memory_block_values.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/runtime/values/memory_blocks.h"

namespace voqhost {

namespace {

// The bytes at [offset, offset + length) of the block, or null after raising.
char* at(REALobjectStruct* block, intptr_t offset, intptr_t length, const char* member) {
  void* bytes = nullptr;
  intptr_t size = 0;
  if (!memoryBlockContents(block, &bytes, &size)) {
    runtime()->fault(std::string("MemoryBlock.") + member + ": not a MemoryBlock");
    return nullptr;
  }
  if (offset < 0 || length < 0 || offset > size || length > size - offset) {
    raiseHostException("OutOfBoundsException",
                       std::string("MemoryBlock.") + member + ": " + std::to_string(length) +
                           " byte(s) at offset " + std::to_string(offset) +
                           " lie outside the block of " + std::to_string(size) + " bytes");
    return nullptr;
  }
  return static_cast<char*>(bytes) + offset;
}

template <class T, const char* Name>
T get(REALobjectStruct* block, intptr_t offset) {
  T value{};
  if (char* p = at(block, offset, sizeof(T), Name)) std::memcpy(&value, p, sizeof(T));
  return value;
}

template <class T, const char* Name>
void set(REALobjectStruct* block, intptr_t offset, T value) {
  if (char* p = at(block, offset, sizeof(T), Name)) std::memcpy(p, &value, sizeof(T));
}

// "Byte" is an Integer in the host language, one byte in the block.
intptr_t getByte(REALobjectStruct* block, intptr_t offset) {
  char* p = at(block, offset, 1, "Byte");
  return p ? static_cast<unsigned char>(*p) : 0;
}

void setByte(REALobjectStruct* block, intptr_t offset, intptr_t value) {
  if (char* p = at(block, offset, 1, "Byte")) *p = static_cast<char>(value);
}

REALstringStruct* getString(REALobjectStruct* block, intptr_t offset, intptr_t length) {
  char* p = at(block, offset, length, "StringValue");
  return p ? runtime()->newString(p, static_cast<size_t>(length), kEncodingUnknown) : nullptr;
}

// Writes the string's bytes, at most `length` of them.
void setString(REALobjectStruct* block, intptr_t offset, intptr_t length, REALstringStruct* value) {
  if (!value || !runtime()->checkString(value, "MemoryBlock.StringValue")) return;
  intptr_t n = std::min<intptr_t>(length, static_cast<intptr_t>(value->words[kStringLength]));
  if (char* p = at(block, offset, n, "StringValue"))
    std::memcpy(p, reinterpret_cast<const char*>(value->words[kStringBuffer]) + 1,
                static_cast<size_t>(n));
}

constexpr char kUInt8[] = "UInt8Value", kInt8[] = "Int8Value", kUInt16[] = "UInt16Value",
               kInt16[] = "Int16Value", kUInt32[] = "UInt32Value", kInt32[] = "Int32Value",
               kUInt64[] = "UInt64Value", kInt64[] = "Int64Value", kSingle[] = "SingleValue",
               kDouble[] = "DoubleValue";

struct Accessor {
  const char* declaration;
  FunctionRef getter;
  FunctionRef setter;
};

#define VOQ_VALUE(T, type) \
  { #type "Value(offset As Integer) As " #type, get < T, k##type>, set < T, k##type> }

const Accessor kAccessors[] = {
    {"Byte(offset As Integer) As Integer", getByte, setByte},
    VOQ_VALUE(uint8_t, UInt8),
    VOQ_VALUE(int8_t, Int8),
    VOQ_VALUE(uint16_t, UInt16),
    VOQ_VALUE(int16_t, Int16),
    VOQ_VALUE(uint32_t, UInt32),
    VOQ_VALUE(int32_t, Int32),
    VOQ_VALUE(uint64_t, UInt64),
    VOQ_VALUE(int64_t, Int64),
    VOQ_VALUE(float, Single),
    VOQ_VALUE(double, Double),
    {"StringValue(offset As Integer, length As Integer) As String", getString, setString},
};
#undef VOQ_VALUE

}  // namespace

ClassBuilder& addMemoryBlockValueMembers(ClassBuilder& memoryBlock) {
  for (const Accessor& a : kAccessors) memoryBlock.method(a.declaration, a.getter, a.setter);
  return memoryBlock;
}

}  // namespace voqhost
