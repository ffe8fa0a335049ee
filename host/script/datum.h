// A value while a host program runs: a scalar, a host string, a host object
// reference, a raw pointer or an array of values. Strings and objects hold one host
// reference each (HostString / HostObject), so every value gives back what it holds
// when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/api/handles.h"
#include "host/script/types.h"

namespace voqhost::script {

class Datum;

// Arrays are shared by reference, as in the host language.
struct ScriptArray {
  Type element;
  std::vector<Datum> items;
};

class Datum {
 public:
  enum class Kind { Nil, Boolean, Integer, Single, Double, Color, String, Ptr, Object, Array };

  Datum() = default;
  static Datum boolean(bool b);
  static Datum integer(int64_t i);
  static Datum real(double d);
  static Datum single(float f);
  static Datum color(uint32_t c);
  static Datum string(HostString s);
  static Datum pointer(void* p);
  static Datum object(HostObject o);  // a nil object is Nil
  static Datum array(std::shared_ptr<ScriptArray> a);

  Kind kind() const { return kind_; }
  bool isNil() const { return kind_ == Kind::Nil; }
  bool isNumber() const {
    return kind_ == Kind::Integer || kind_ == Kind::Single || kind_ == Kind::Double;
  }
  bool asBoolean() const { return i_ != 0; }
  int64_t asInteger() const { return i_; }
  double asReal() const { return kind_ == Kind::Integer ? static_cast<double>(i_) : d_; }
  uint32_t asColor() const { return static_cast<uint32_t>(i_); }
  const HostString& asString() const { return s_; }
  const HostObject& asObject() const { return o_; }
  void* asPointer() const { return p_; }
  ScriptArray& asArray() const { return *a_; }
  const std::shared_ptr<ScriptArray>& arrayRef() const { return a_; }

  // The type of what is held (Class for objects, Nil for nil).
  Type runtimeType() const;

 private:
  Kind kind_ = Kind::Nil;
  int64_t i_ = 0;
  double d_ = 0;
  void* p_ = nullptr;
  HostString s_;
  HostObject o_;
  std::shared_ptr<ScriptArray> a_;
};

// The zero value of a type: 0, False, "", Nil, or a new empty array.
Datum zeroValue(const Type& type);

}  // namespace voqhost::script
