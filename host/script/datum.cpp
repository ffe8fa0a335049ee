/*
 * Makes Datums of a given kind, names the Type of what one holds, and makes zero values. A factory
 * starts from a Nil Datum and sets kind_ together with the field that the matching accessor reads.
 * Boolean, Integer and Color share i_, and Single and Double share d_, so kind_ is what tells them
 * apart.
 */
#include "host/script/datum.h"

#include "host/api/host.h"

namespace voqhost::script {

Datum Datum::boolean(bool b) {
  Datum d;
  d.kind_ = Kind::Boolean;
  d.i_ = b ? 1 : 0;
  return d;
}

Datum Datum::integer(int64_t i) {
  Datum d;
  d.kind_ = Kind::Integer;
  d.i_ = i;
  return d;
}

Datum Datum::real(double v) {
  Datum d;
  d.kind_ = Kind::Double;
  d.d_ = v;
  return d;
}

Datum Datum::single(float f) {
  Datum d;
  d.kind_ = Kind::Single;
  d.d_ = f;
  return d;
}

Datum Datum::color(uint32_t c) {
  Datum d;
  d.kind_ = Kind::Color;
  // Widening from unsigned keeps i_ at zero or above: 0xFF000000 is held as 4278190080.
  d.i_ = c;
  return d;
}

Datum Datum::string(HostString s) {
  Datum d;
  d.kind_ = Kind::String;
  d.s_ = std::move(s);
  return d;
}

Datum Datum::pointer(void* p) {
  Datum d;
  d.kind_ = Kind::Ptr;
  d.p_ = p;
  return d;
}

Datum Datum::object(HostObject o) {
  Datum d;
  // Leaving before kind_ is set means that Kind::Object implies a real reference, which
  // runtimeType relies on when it asks for the class. array does the same for a_.
  if (!o) return d;
  d.kind_ = Kind::Object;
  d.o_ = std::move(o);
  return d;
}

Datum Datum::array(std::shared_ptr<ScriptArray> a) {
  Datum d;
  if (!a) return d;
  d.kind_ = Kind::Array;
  d.a_ = std::move(a);
  return d;
}

Type Datum::runtimeType() const {
  using K = Type::Kind;
  switch (kind_) {
    case Kind::Nil:
      return Type::of(K::Nil);
    case Kind::Boolean:
      return Type::of(K::Boolean);
    case Kind::Integer:
      // A Datum does not record the declared width of an integer, so one type stands for them all.
      return Type::integer();
    case Kind::Single:
      return Type::of(K::Single);
    case Kind::Double:
      return Type::of(K::Double);
    case Kind::Color:
      return Type::of(K::Color);
    case Kind::String:
      return Type::of(K::String);
    case Kind::Ptr:
      return Type::of(K::Ptr);
    case Kind::Object:
      return Type::ofClass(o_.hostClass());
    case Kind::Array:
      return Type::arrayOf(a_->element);
  }
  return Type::of(K::Nil);
}

Datum zeroValue(const Type& type) {
  using K = Type::Kind;
  switch (type.kind) {
    case K::Boolean:
      return Datum::boolean(false);
    case K::Integer:
      return Datum::integer(0);
    case K::Single:
      return Datum::single(0);
    case K::Double:
      return Datum::real(0);
    case K::Color:
      return Datum::color(0);
    case K::String:
      return Datum::string(Host::get().string(""));
    case K::Ptr:
      return Datum::pointer(nullptr);
    case K::Array: {
      // Arrays are shared by reference, so a fresh one is needed per call; otherwise two variables
      // would see each other's items.
      auto a = std::make_shared<ScriptArray>();
      a->element = *type.element;
      return Datum::array(std::move(a));
    }
    default:
      return Datum();
  }
}

}  // namespace voqhost::script
