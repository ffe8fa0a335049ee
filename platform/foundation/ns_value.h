// NSValue: a value of a C type with its Objective-C type encoding. The geometry
// values report the encodings of the 32-bit system, whose geometry is 32-bit floats:
// "{_NSPoint=ff}", "{_NSSize=ff}", "{_NSRect={_NSPoint=ff}{_NSSize=ff}}", "{_NSRange=II}".
// Factories return autoreleased objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ns_geometry.h"
#include "objc/object.h"

class VOQ_EXPORT NSValue : public NSObject {
  VOQ_DECLARE_CLASS(NSValue)
 public:
  // Copies the bytes of one value of the encoded type; nil when the encoding is not
  // understood (bit fields, opaque structures, void).
  static NSValue* valueWithBytes_objCType(const void* value, const char* type);
  static NSValue* value_withObjCType(const void* value, const char* type) {
    return valueWithBytes_objCType(value, type);
  }
  static NSValue* valueWithPoint(NSPoint point);
  static NSValue* valueWithSize(NSSize size);
  static NSValue* valueWithRect(NSRect rect);
  static NSValue* valueWithRange(NSRange range);
  static NSValue* valueWithPointer(const void* pointer);
  static NSValue* valueWithNonretainedObject(id object);

  NSValue* initWithBytes_objCType(const void* value, const char* type);

  virtual const char* objCType() const { return type_.c_str(); }
  // Copies the value into buffer, which must hold sizeOfObjCType(objCType()) bytes.
  virtual void getValue(void* buffer) const;
  void getValue_size(void* buffer, NSUInteger size) const;  // at most size bytes

  // The zero value when the value holds another type.
  NSPoint pointValue() const;
  NSSize sizeValue() const;
  NSRect rectValue() const;
  NSRange rangeValue() const;
  void* pointerValue() const;
  id nonretainedObjectValue() const;

  bool isEqualToValue(NSValue* other) const;
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  std::string descriptionText() const override;

  // Size in bytes of one value of an encoded type (natural alignment of this
  // system), or 0 when the encoding is not understood.
  static size_t sizeOfObjCType(const char* type);

 protected:
  NSValue() = default;
  ~NSValue() override;

  template <class T>
  bool read(const char* type, const char* alternative, T& out) const;

  std::string type_;
  std::vector<uint8_t> bytes_;
};
