// RAII handles for host references, and the typed values that travel through calls
// by declaration. A handle holds exactly one reference and gives it back when it goes;
// copying takes another. Handles work on the host's books directly, so they never
// show up in the entry-point call counts that tests read for the plug-in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/host_abi.h"
#include "host/runtime/objects/host_class.h"

namespace voqhost {

class Value;

class HostString {
 public:
  HostString() = default;
  // Takes over one reference the caller owns.
  static HostString adopt(REALstringStruct* s);
  // Takes a new reference.
  static HostString retain(REALstringStruct* s);
  HostString(const HostString& other);
  HostString(HostString&& other) noexcept;
  HostString& operator=(HostString other) noexcept;
  ~HostString();

  REALstringStruct* get() const { return s_; }
  // Hands the reference to the caller.
  REALstringStruct* release();
  explicit operator bool() const { return s_ != nullptr; }

  std::string bytes() const;  // the raw bytes; "" for nil
  size_t size() const;
  uint32_t encoding() const;  // kEncodingUnknown for nil
  // The text converted to UTF-8 by the host's own conversion ("" for nil or when the
  // bytes are not valid in the string's encoding).
  std::string utf8() const;
  intptr_t refCount() const;

 private:
  REALstringStruct* s_ = nullptr;
};

class HostObject {
 public:
  HostObject() = default;
  static HostObject adopt(REALobjectStruct* o);
  static HostObject retain(REALobjectStruct* o);
  HostObject(const HostObject& other);
  HostObject(HostObject&& other) noexcept;
  HostObject& operator=(HostObject other) noexcept;
  ~HostObject();

  REALobjectStruct* get() const { return o_; }
  REALobjectStruct* release();
  explicit operator bool() const { return o_ != nullptr; }
  bool operator==(const HostObject& other) const { return o_ == other.o_; }

  const HostClass* hostClass() const;
  std::string className() const;  // "" for nil
  bool isA(std::string_view className) const;
  intptr_t refCount() const;

  // Properties by name (this class and its superclasses).
  Value get(std::string_view property) const;
  void set(std::string_view property, const Value& value) const;
  // Methods by declaration (or a bare name that names one method); missing trailing
  // arguments take the declaration's defaults.
  // (Two overloads rather than a default argument: clang cannot default a vector of a
  // class that is not yet complete.)
  Value call(std::string_view declaration) const;
  Value call(std::string_view declaration, std::vector<Value> args) const;
  // Assignment through a method's setter: obj.method(args) = value.
  void assign(std::string_view declaration, std::vector<Value> args, const Value& value) const;

  // Instance data of the named class of the chain (the object's own class when empty).
  void* data(std::string_view className = {}) const;
  template <class T>
  T& field(size_t offset, std::string_view className = {}) const {
    return *reinterpret_cast<T*>(static_cast<char*>(data(className)) + offset);
  }

  // Memory blocks: the bytes; arrays: the elements (String or object Values).
  std::string bytes() const;
  std::vector<Value> elements() const;

 private:
  REALobjectStruct* o_ = nullptr;
};

class Value {
 public:
  enum class Kind { Nil, Integer, Double, Single, Boolean, String, Object, Pointer };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : kind_(Kind::Integer), i_(v) {}
  Value(long v) : kind_(Kind::Integer), i_(v) {}
  Value(long long v) : kind_(Kind::Integer), i_(v) {}
  Value(unsigned v) : kind_(Kind::Integer), i_(v) {}
  Value(unsigned long v) : kind_(Kind::Integer), i_(static_cast<int64_t>(v)) {}
  Value(unsigned long long v) : kind_(Kind::Integer), i_(static_cast<int64_t>(v)) {}
  Value(double v) : kind_(Kind::Double), d_(v) {}
  Value(float v) : kind_(Kind::Single), d_(v) {}
  Value(bool v) : kind_(Kind::Boolean), i_(v ? 1 : 0) {}
  // A new UTF-8 host string.
  Value(const char* utf8);
  Value(const std::string& utf8);
  Value(HostString s) : kind_(Kind::String), s_(std::move(s)) {}
  Value(HostObject o) : kind_(Kind::Object), o_(std::move(o)) {}

  static Value pointer(void* p);
  // A Boolean with this raw byte, for testing how non-0/1 values are read.
  static Value rawBoolean(signed char b);
  static Value nilString() { return Value(HostString()); }
  static Value nilObject() { return Value(HostObject()); }

  Kind kind() const { return kind_; }
  // Nil, or a nil string or object.
  bool isNil() const;
  int64_t integer() const;  // Integer, Boolean (raw)
  double real() const;      // Double, Single, Integer
  float single() const;     // Single, Double
  bool boolean() const;     // Boolean: raw != 0
  signed char rawBoolean() const;
  const HostString& string() const;  // String (nil string for Nil)
  const HostObject& object() const;  // Object (nil object for Nil)
  void* pointer() const;
  // String: the text as UTF-8 ("" for nil).
  std::string text() const;
  std::string describe() const;

 private:
  void expect(Kind k, const char* what) const;
  Kind kind_ = Kind::Nil;
  int64_t i_ = 0;
  double d_ = 0;
  void* p_ = nullptr;
  HostString s_;
  HostObject o_;
};

const char* kindName(Value::Kind k);

// Misuse of the test API (an unknown class, a declaration that matches nothing, a
// value of the wrong type): thrown so that the test fails loudly.
struct UsageError : std::logic_error {
  using std::logic_error::logic_error;
};

}  // namespace voqhost
