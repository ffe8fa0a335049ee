/*
 * Turns a run-time description of a C signature into a real call through libffi. callNative
 * converts each RawValue into a slot of its exact C width, describes the signature in a call
 * interface, makes the call and folds the result back into a RawValue. ffiType and store switch
 * over the same CType values, so the width libffi reads for an argument is the width store wrote.
 * Nothing is kept between calls.
 */
#include "host/runtime/calls/native_call.h"

#include <ffi.h>

#include <cstring>
#include <stdexcept>

#include "objc/autorelease_pool.h"

namespace voqhost {

namespace {

ffi_type* ffiType(CType t) {
  switch (t) {
    case CType::Void:
      return &ffi_type_void;
    case CType::IntPtr:
      // The pointer width picks the equivalent fixed-width type, as libffi is given no intptr_t
      // type of its own here.
      return sizeof(intptr_t) == 8 ? &ffi_type_sint64 : &ffi_type_sint32;
    case CType::Int8:
      return &ffi_type_sint8;
    case CType::Int16:
      return &ffi_type_sint16;
    case CType::Int32:
      return &ffi_type_sint32;
    case CType::Int64:
      return &ffi_type_sint64;
    case CType::UInt8:
      return &ffi_type_uint8;
    case CType::UInt16:
      return &ffi_type_uint16;
    case CType::UInt32:
      return &ffi_type_uint32;
    case CType::UInt64:
      return &ffi_type_uint64;
    case CType::Float:
      return &ffi_type_float;
    case CType::Double:
      return &ffi_type_double;
    case CType::Bool:
      return &ffi_type_schar;
    case CType::String:
    case CType::Object:
    case CType::Pointer:
      return &ffi_type_pointer;
  }
  return &ffi_type_void;
}

// Storage for one argument of any type.
union Slot {
  int8_t i8;
  int16_t i16;
  int32_t i32;
  int64_t i64;
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
  intptr_t ip;
  signed char b;
  float f;
  double d;
  void* p;
};

// The casts cut an integer to the width of `t`: 300 stored as UInt8 becomes 44. Single values
// travel as double in `d` and are narrowed to float here, since libffi copies the bytes of the
// slot and converts nothing.
void store(Slot& s, CType t, const RawValue& v) {
  std::memset(&s, 0, sizeof s);
  switch (t) {
    case CType::Void:
      break;
    case CType::IntPtr:
      s.ip = static_cast<intptr_t>(v.i);
      break;
    case CType::Int8:
      s.i8 = static_cast<int8_t>(v.i);
      break;
    case CType::Int16:
      s.i16 = static_cast<int16_t>(v.i);
      break;
    case CType::Int32:
      s.i32 = static_cast<int32_t>(v.i);
      break;
    case CType::Int64:
      s.i64 = v.i;
      break;
    case CType::UInt8:
      s.u8 = static_cast<uint8_t>(v.i);
      break;
    case CType::UInt16:
      s.u16 = static_cast<uint16_t>(v.i);
      break;
    case CType::UInt32:
      s.u32 = static_cast<uint32_t>(v.i);
      break;
    case CType::UInt64:
      s.u64 = static_cast<uint64_t>(v.i);
      break;
    case CType::Bool:
      s.b = static_cast<signed char>(v.i);
      break;
    case CType::Float:
      s.f = static_cast<float>(v.d);
      break;
    case CType::Double:
      s.d = v.d;
      break;
    case CType::String:
    case CType::Object:
    case CType::Pointer:
      s.p = v.p;
      break;
  }
}

}  // namespace

RawValue callNative(void* function, CType result, const std::vector<CType>& argTypes,
                    const std::vector<RawValue>& args) {
  if (!function) throw std::logic_error("callNative: null function");
  if (argTypes.size() != args.size()) throw std::logic_error("callNative: argument count");
  std::vector<ffi_type*> types;
  // Sized once, before the loop: `values` holds the addresses of these slots, and growing the
  // vector later could move them.
  std::vector<Slot> slots(args.size());
  std::vector<void*> values;
  for (size_t i = 0; i < args.size(); ++i) {
    types.push_back(ffiType(argTypes[i]));
    store(slots[i], argTypes[i], args[i]);
  }
  for (Slot& s : slots) values.push_back(&s);
  ffi_cif cif;
  // The interface keeps a pointer to the `types` array rather than a copy, so `types` must live
  // until ffi_call is done.
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), ffiType(result),
                   types.empty() ? nullptr : types.data()) != FFI_OK)
    throw std::runtime_error("callNative: ffi_prep_cif failed");
  // Integer results narrower than a register come back widened to ffi_arg.
  union {
    ffi_arg word;
    ffi_sarg sword;
    Slot slot;
  } out;
  std::memset(&out, 0, sizeof out);
  {
    // The host application drains an autorelease pool for every event it handles, so
    // plug-in code may autorelease without a pool of its own; one pool per call into
    // native code gives it that.
    objc::AutoreleasePool eventPool;
    ffi_call(&cif, reinterpret_cast<void (*)()>(function), &out,
             values.empty() ? nullptr : values.data());
  }

  RawValue r;
  r.type = result;
  switch (result) {
    case CType::Void:
      break;
    case CType::Int8:
    case CType::Int16:
    case CType::Int32:
    case CType::Bool:
      // An Int8 result of -1 fills the whole widened word, so it is read as a word and then cut to
      // its width, giving -1. Reading one byte at the start of `out` would pick the wrong end on a
      // big-endian machine.
      r.i = normalizeInteger(result, static_cast<int64_t>(out.sword));
      break;
    case CType::UInt8:
    case CType::UInt16:
    case CType::UInt32:
      r.i = normalizeInteger(result, static_cast<int64_t>(out.word));
      break;
    case CType::IntPtr:
      r.i = out.slot.ip;
      break;
    case CType::Int64:
      r.i = out.slot.i64;
      break;
    case CType::UInt64:
      // The bits are kept, so results from 2^63 up show as negative: 2^64 - 1 gives -1.
      r.i = static_cast<int64_t>(out.slot.u64);
      break;
    case CType::Float:
      // Floating-point results are not widened to ffi_arg, so a Single is read as a float and
      // becomes a double here.
      r.d = out.slot.f;
      break;
    case CType::Double:
      r.d = out.slot.d;
      break;
    case CType::String:
    case CType::Object:
    case CType::Pointer:
      r.p = out.slot.p;
      break;
  }
  return r;
}

}  // namespace voqhost
