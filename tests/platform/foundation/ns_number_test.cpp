// NSNumber, CFNumber, CFBoolean, NSNull and NSValue.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coregraphics/cg_geometry.h"
#include "foundation/foundation.h"
#include "support/books.h"

namespace {

using Numbers = voq::test::BooksTest;

// The type code tells how the value is stored, not which factory made it. Unsigned values move to
// the next wider signed type, so 200 as unsigned char is "s". An unsigned long long stays "q"
// while it fits in 64 signed bits, as 1 << 40 does, and becomes "Q" beyond that.
TEST_F(Numbers, ObjCTypeOfEveryFactory) {
  struct Row {
    const char* factory;
    NSNumber* number;
    const char* objCType;
  };
  const Row rows[] = {
      {"numberWithBool", NSNumber::numberWithBool(true), "c"},
      {"numberWithChar", NSNumber::numberWithChar('A'), "c"},
      {"numberWithUnsignedChar", NSNumber::numberWithUnsignedChar(200), "s"},
      {"numberWithShort", NSNumber::numberWithShort(-5), "s"},
      {"numberWithUnsignedShort", NSNumber::numberWithUnsignedShort(60000), "i"},
      {"numberWithInt", NSNumber::numberWithInt(7), "i"},
      {"numberWithUnsignedInt", NSNumber::numberWithUnsignedInt(4000000000u), "q"},
      {"numberWithLong", NSNumber::numberWithLong(7), "q"},
      {"numberWithInteger", NSNumber::numberWithInteger(7), "q"},
      {"numberWithLongLong", NSNumber::numberWithLongLong(7), "q"},
      {"numberWithUnsignedLongLong small", NSNumber::numberWithUnsignedLongLong(1ULL << 40), "q"},
      {"numberWithUnsignedLongLong large", NSNumber::numberWithUnsignedLongLong(ULLONG_MAX), "Q"},
      {"numberWithFloat", NSNumber::numberWithFloat(1.5f), "f"},
      {"numberWithDouble", NSNumber::numberWithDouble(1.5), "d"},
  };
  // The codes are C strings, so their text is compared and not their addresses. The factory name
  // is added to a failure to tell the rows apart.
  for (const Row& r : rows) EXPECT_STREQ(r.number->objCType(), r.objCType) << r.factory;
}

TEST_F(Numbers, Getters) {
  NSNumber* big = NSNumber::numberWithUnsignedLongLong(ULLONG_MAX);
  EXPECT_EQ(big->unsignedLongLongValue(), ULLONG_MAX);
  EXPECT_EQ(big->longLongValue(), -1);  // wraps as the C conversion does
  EXPECT_TRUE(big->boolValue());
  NSNumber* half = NSNumber::numberWithDouble(2.75);
  // Conversion to an integer drops the fraction, 2.75 to 2, without rounding.
  EXPECT_EQ(half->intValue(), 2);
  EXPECT_EQ(half->integerValue(), 2);
  EXPECT_FLOAT_EQ(half->floatValue(), 2.75f);
  EXPECT_TRUE(half->boolValue());
  EXPECT_FALSE(NSNumber::numberWithDouble(0.0)->boolValue());
  EXPECT_EQ(NSNumber::numberWithDouble(1e30)->intValue(), INT_MAX);  // saturates
  EXPECT_EQ(NSNumber::numberWithDouble(-1e30)->longLongValue(), LLONG_MIN);
  // NaN has no integer value, and a plain C++ cast of it would be undefined, so the getter must
  // handle it separately and give 0.
  EXPECT_EQ(NSNumber::numberWithDouble(NAN)->intValue(), 0);
  EXPECT_EQ(NSNumber::numberWithInt(-1)->unsignedIntValue(), 0xFFFFFFFFu);
  // The value is stored in a wider signed type but must come back unchanged through the getter it
  // was made for.
  EXPECT_EQ(NSNumber::numberWithUnsignedChar(200)->unsignedCharValue(), 200);
  EXPECT_EQ(NSNumber::numberWithShort(-5)->shortValue(), -5);
  EXPECT_DOUBLE_EQ(NSNumber::numberWithLongLong(1LL << 40)->doubleValue(), 1099511627776.0);
  // Integers are cut to their low bits, unlike the saturating floating-point cases above: the low
  // byte of 1 << 20 is 0.
  EXPECT_EQ(NSNumber::numberWithInt(1 << 20)->charValue(), 0);
  // The float must be printed with float precision. Widened to double first, it would show digits
  // such as 0.10000000149.
  EXPECT_EQ(NSNumber::numberWithFloat(0.1f)->descriptionText(), "0.1");
  EXPECT_EQ(NSNumber::numberWithDouble(0.1)->descriptionText(), "0.1");
  EXPECT_EQ(NSNumber::numberWithInt(-42)->stringValue()->utf8(), "-42");
  EXPECT_EQ(big->descriptionText(), "18446744073709551615");
  EXPECT_EQ(NSNumber::numberWithBool(true)->descriptionText(), "1");

  // Type codes the factories do not give, as other number classes report them.
  NSNumber* q = NSNumber::createSigned('Q', 1LL << 40);
  EXPECT_STREQ(q->objCType(), "Q");
  EXPECT_EQ(q->unsignedLongLongValue(), 1ULL << 40);
  EXPECT_TRUE(q->isEqualToNumber(NSNumber::numberWithLongLong(1LL << 40)));
  q->release();
}

TEST_F(Numbers, EqualityAcrossTypes) {
  EXPECT_TRUE(NSNumber::numberWithInt(3)->isEqualToNumber(NSNumber::numberWithDouble(3.0)));
  EXPECT_TRUE(NSNumber::numberWithInt(3)->isEqual(NSNumber::numberWithLongLong(3)));
  // Equal objects need equal hashes whatever their storage, or the dictionary check at the end of
  // this test could look in the wrong place.
  EXPECT_EQ(NSNumber::numberWithInt(3)->hash(), NSNumber::numberWithDouble(3.0)->hash());
  EXPECT_TRUE(NSNumber::numberWithBool(true)->isEqualToNumber(NSNumber::numberWithInt(1)));
  EXPECT_FALSE(NSNumber::numberWithInt(3)->isEqualToNumber(NSNumber::numberWithDouble(3.5)));
  // Both values have the same 64-bit pattern, so comparing raw bits would call them equal; the
  // signedness of each side has to be taken into account.
  EXPECT_EQ(NSNumber::numberWithInt(-1)->compare(NSNumber::numberWithUnsignedLongLong(ULLONG_MAX)),
            NSOrderedAscending);
  // Reading the larger value as signed would turn it into -1 and reverse this result.
  EXPECT_EQ(NSNumber::numberWithUnsignedLongLong(ULLONG_MAX)
                ->compare(NSNumber::numberWithLongLong(LLONG_MAX)),
            NSOrderedDescending);
  // NaN gets a definite place below 0, although every ordered C++ comparison with it is false.
  EXPECT_EQ(NSNumber::numberWithDouble(NAN)->compare(NSNumber::numberWithInt(0)),
            NSOrderedAscending);
  EXPECT_FALSE(NSNumber::numberWithInt(1)->isEqual(NSString::stringWithUTF8String("1")));
  // As dictionary keys, equal numbers are one key.
  NSMutableDictionary* d = NSMutableDictionary::dictionary();
  d->setObject_forKey(NSString::stringWithUTF8String("int"), NSNumber::numberWithInt(2));
  // The second set finds the key stored as int 2 and replaces its value, so the count stays at 1.
  d->setObject_forKey(NSString::stringWithUTF8String("double"), NSNumber::numberWithDouble(2.0));
  EXPECT_EQ(d->count(), 1u);
}

TEST_F(Numbers, BooleansAndNullAreImmortalConstants) {
  // Compares pointers: the factory hands out the shared constants and creates no new object.
  EXPECT_EQ(NSNumber::numberWithBool(true), kCFBooleanTrue);
  EXPECT_EQ(NSNumber::numberWithBool(false), kCFBooleanFalse);
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
  EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
  // Booleans are a kind of NSNumber but have their own CF type ID, which is how CF code can tell
  // true from the number 1.
  EXPECT_NE(CFBooleanGetTypeID(), CFNumberGetTypeID());
  EXPECT_TRUE(kCFBooleanTrue->isKindOfClass(NSNumber::classObject()));
  EXPECT_STREQ(kCFBooleanTrue->objCType(), "c");
  EXPECT_EQ(CFGetTypeID(NSNumber::numberWithInt(1)), CFNumberGetTypeID());
  // Nothing here retained the constant, so these releases would destroy an ordinary object.
  // Immortal objects ignore them and stay usable.
  CFRelease(kCFBooleanTrue);
  CFRelease(kCFBooleanTrue);
  EXPECT_TRUE(kCFBooleanTrue->boolValue());

  EXPECT_EQ(NSNull::null(), kCFNull);
  EXPECT_EQ(CFGetTypeID(kCFNull), CFNullGetTypeID());
  EXPECT_EQ(NSNull::null()->descriptionText(), "<null>");
  NSNull::null()->release();
  EXPECT_EQ(NSNull::null()->retainCount(), NSUInteger(UINTPTR_MAX));
  EXPECT_TRUE(kCFNull->respondsToSelector("_cfTypeID"));
}

TEST_F(Numbers, CFNumberCreateAndGetValue) {
  int32_t i = 70000;
  CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &i);
  EXPECT_STREQ(n->objCType(), "i");
  EXPECT_EQ(CFNumberGetType(n), kCFNumberSInt32Type);
  EXPECT_EQ(CFNumberGetByteSize(n), 4);
  EXPECT_FALSE(CFNumberIsFloatType(n));
  int16_t s = 0;
  // False reports that the value did not fit, yet the low 16 bits are still written: 70000 - 65536
  // = 4464. Callers must therefore look at the result and not at the buffer.
  EXPECT_FALSE(CFNumberGetValue(n, kCFNumberSInt16Type, &s));  // lossy
  EXPECT_EQ(s, int16_t(70000 - 65536));
  int64_t l = 0;
  EXPECT_TRUE(CFNumberGetValue(n, kCFNumberSInt64Type, &l));
  EXPECT_EQ(l, 70000);
  double d = 0;
  EXPECT_TRUE(CFNumberGetValue(n, kCFNumberFloat64Type, &d));
  EXPECT_EQ(d, 70000.0);
  CFRelease(n);

  float f = 2.5f;
  // The CGFloat type is read through a pointer to float, so it is four bytes wide here and a
  // double must not be passed.
  CFNumberRef fn = CFNumberCreate(nullptr, kCFNumberCGFloatType, &f);
  EXPECT_STREQ(fn->objCType(), "f");
  EXPECT_TRUE(CFNumberIsFloatType(fn));
  int32_t truncated = 0;
  // Dropping the fraction also counts as a loss: 2 is stored but the call returns false.
  EXPECT_FALSE(CFNumberGetValue(fn, kCFNumberIntType, &truncated));
  EXPECT_EQ(truncated, 2);
  // A boolean takes part in number comparisons as 1, and 2.5 is greater.
  EXPECT_EQ(CFNumberCompare(fn, kCFBooleanTrue, nullptr), kCFCompareGreaterThan);
  CFRelease(fn);

  long long q = 5;
  // The long type reads eight bytes, so the variable has to be a 64-bit integer.
  CFNumberRef qn = CFNumberCreate(nullptr, kCFNumberLongType, &q);
  EXPECT_STREQ(qn->objCType(), "q");
  CFRelease(qn);
  // An unknown type or a null value pointer gives null, so there is nothing to release.
  EXPECT_EQ(CFNumberCreate(nullptr, CFNumberType(99), &q), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberIntType, nullptr), nullptr);
}

TEST_F(Numbers, ValuesOfGeometry) {
  struct Row {
    NSValue* value;
    const char* objCType;
  };
  const Row rows[] = {
      {NSValue::valueWithSize(NSMakeSize(10, 20)), "{_NSSize=ff}"},
      {NSValue::valueWithPoint(NSMakePoint(1, 2)), "{_NSPoint=ff}"},
      {NSValue::valueWithRect(NSMakeRect(1.5f, 2, 3, 4)), "{_NSRect={_NSPoint=ff}{_NSSize=ff}}"},
      {NSValue::valueWithRange(NSMakeRange(3, 9)), "{_NSRange=II}"},
  };
  for (const Row& r : rows) EXPECT_STREQ(r.value->objCType(), r.objCType);
  EXPECT_TRUE(NSEqualSizes(rows[0].value->sizeValue(), NSMakeSize(10, 20)));
  EXPECT_TRUE(NSEqualPoints(rows[1].value->pointValue(), NSMakePoint(1, 2)));
  EXPECT_TRUE(NSEqualRects(rows[2].value->rectValue(), NSMakeRect(1.5f, 2, 3, 4)));
  EXPECT_EQ(rows[3].value->rangeValue().location, 3u);
  EXPECT_EQ(rows[3].value->rangeValue().length, 9u);
  EXPECT_TRUE(NSEqualSizes(rows[2].value->sizeValue(), NSZeroSize));  // another type: zero
  EXPECT_EQ(rows[2].value->descriptionText(), "NSRect: {{1.5, 2}, {3, 4}}");
  EXPECT_TRUE(rows[0].value->isEqual(NSValue::valueWithSize(NSMakeSize(10, 20))));
  // The two values hold the same pair of floats; their differing type strings are what makes them
  // unequal.
  EXPECT_FALSE(rows[0].value->isEqual(NSValue::valueWithPoint(NSMakePoint(10, 20))));
  CGRect cg = CGRectMake(1, 2, 3, 4);
  // The CG rectangle has another name in its encoding but the same layout of four floats, and
  // rectValue accepts it.
  NSValue* fromCG = NSValue::valueWithBytes_objCType(&cg, "{CGRect={CGPoint=ff}{CGSize=ff}}");
  EXPECT_TRUE(NSEqualRects(fromCG->rectValue(), NSMakeRect(1, 2, 3, 4)));
  int x = 0;
  // Stores the address itself, not the int it points to.
  EXPECT_EQ(NSValue::valueWithPointer(&x)->pointerValue(), &x);
}

TEST_F(Numbers, EncodedTypesOfArbitraryValues) {
  struct Row {
    const char* type;
    size_t size;
  };
  // Sizes include alignment padding. In "{?=ci}" the char is followed by three unused bytes, so 1
  // + 3 + 4 = 8. Here "l" counts as four bytes, so "{?=qll}" is 8 + 4 + 4 = 16. An array
  // multiplies, 4 * 2 = 8, and a union takes its largest member. Bit-fields, incomplete or
  // malformed types, two types in a row and huge arrays give 0, meaning no usable size.
  const Row rows[] = {
      {"c", 1},
      {"i", 4},
      {"q", 8},
      {"d", 8},
      {"^v", 8},
      {"@", 8},
      {"@\"NSString\"", 8},
      {"{?=qll}", 16},
      {"{?=qiIq}", 24},
      {"{?={?=qiIq}{?=qiIq}}", 48},
      {"{?=ci}", 8},
      {"[4s]", 8},
      {"(?=cd)", 8},
      {"r^{_opaque}", 8},
      {"{_NSRange=II}", 8},
      {"b4", 0},
      {"v", 0},
      {"{_opaque}", 0},
      {"", 0},
      {"{?=i", 0},
      {"ii", 0},
      {"[999999999c]", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(NSValue::sizeOfObjCType(r.type), r.size) << r.type;
  // Two hundred open brackets must end in 0 and not in runaway recursion.
  std::string deep(200, '[');
  EXPECT_EQ(NSValue::sizeOfObjCType(("{?=" + deep).c_str()), 0u);

  // Laid out to match "{?=qll}": one 64-bit field and two 32-bit ones, 16 bytes together.
  struct QTTime {
    long long timeValue;
    int32_t timeScale;
    int32_t flags;
  } t{600, 30, 1};
  NSValue* v = NSValue::valueWithBytes_objCType(&t, "{?=qll}");
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->objCType(), "{?=qll}");
  QTTime back{};
  // getValue is given no buffer size, so the destination must be at least as large as the encoded
  // type.
  v->getValue(&back);
  EXPECT_EQ(back.timeValue, 600);
  EXPECT_EQ(back.timeScale, 30);
  // A type without a usable size is refused, as is a null source pointer, since neither leaves
  // anything to copy.
  EXPECT_EQ(NSValue::valueWithBytes_objCType(&t, "b4"), nullptr);
  EXPECT_EQ(NSValue::valueWithBytes_objCType(nullptr, "i"), nullptr);
  int32_t out = 0;
  // A number copies out its stored form, four bytes for "i", so the variable must have that width.
  NSNumber::numberWithInt(-9)->getValue(&out);
  EXPECT_EQ(out, -9);
}

}  // namespace
