// The host calls of pointer-wide Integers through the real host, once on a host that
// has them and once on one that has only their 32-bit forms ("REALGetPropValueInt",
// "REALSetPropValueInt", "Int32ToVariant"): either way a value means what it says, and
// one the 32-bit form cannot carry is refused rather than cut.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"
#include "plugin/test_host.h"

namespace {

using voqtest::InternalsTest;

class IntegerCalls : public InternalsTest {
 protected:
  bool onlyNarrow() { return host().options().hidden.count("REALGetPropValueInteger") != 0; }
  static REALobject asObject(const voqhost::HostObject& o) { return o.get(); }
};

constexpr RBInteger kBeyond32Bits = (RBInteger{1} << 32) + 5;

TEST_F(IntegerCalls, PropertiesKeepTheirSign) {
  voqhost::HostObject error = host().newInstance("RuntimeException");
  ASSERT_TRUE(error);
  for (RBInteger value :
       {RBInteger{-2}, RBInteger{INT32_MIN}, RBInteger{INT32_MAX}, RBInteger{0}}) {
    SCOPED_TRACE(value);
    error.set("ErrorNumber", static_cast<long>(value));
    RBInteger read = 77;
    ASSERT_TRUE(REALGetPropValueInteger(asObject(error), "ErrorNumber", &read));
    EXPECT_EQ(read, value);

    error.set("ErrorNumber", 12345L);
    ASSERT_TRUE(REALSetPropValueInteger(asObject(error), "ErrorNumber", value));
    EXPECT_EQ(error.get("ErrorNumber").integer(), value);
  }
  RBInteger untouched = 77;
  EXPECT_FALSE(REALGetPropValueInteger(asObject(error), "NoSuchProperty", &untouched));
  EXPECT_EQ(untouched, 77);
}

TEST_F(IntegerCalls, AValueBeyond32BitsIsWrittenWholeOrNotAtAll) {
  voqhost::HostObject error = host().newInstance("RuntimeException");
  error.set("ErrorNumber", -3L);
  const bool written = REALSetPropValueInteger(asObject(error), "ErrorNumber", kBeyond32Bits);
  EXPECT_EQ(written, !onlyNarrow());
  EXPECT_EQ(error.get("ErrorNumber").integer(), written ? kBeyond32Bits : -3);
}

TEST_F(IntegerCalls, VariantsHoldTheWholeValue) {
  for (RBInteger value : {RBInteger{-2}, RBInteger{INT32_MAX}, kBeyond32Bits}) {
    SCOPED_TRACE(value);
    voq::ObjectRef variant(REALNewVariantInteger(value));
    if (onlyNarrow() && value == kBeyond32Bits) {
      EXPECT_FALSE(variant) << "the 32-bit form cannot hold it";
      continue;
    }
    ASSERT_TRUE(variant);
    voqhost::HostObject box = voqhost::HostObject::retain(variant.get());
    EXPECT_EQ(host().unbox(box).integer(), value);
  }
}

}  // namespace
