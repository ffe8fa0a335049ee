// Sets: distinct members by isEqual:, what they retain and give back, their arrays.
#include <gtest/gtest.h>

#include "foundation/foundation.h"
#include "support/books.h"

namespace {

NSString* S(const char* utf8) { return NSString::stringWithUTF8String(utf8); }

using Sets = voq::test::BooksTest;

TEST_F(Sets, HoldEachEqualObjectOnceInTheOrderFirstAdded) {
  NSString* a = S("a");
  // Two of the five are dropped as duplicates: the second "a" equals the first, and the double 1.0
  // equals the int 1. That leaves a, "b" and the int number.
  NSSet* set = NSSet::setWithObjects(
      {a, S("b"), S("a"), NSNumber::numberWithInt(1), NSNumber::numberWithDouble(1.0)});
  EXPECT_EQ(set->count(), 3u) << "equal strings and equal numbers count once";
  EXPECT_EQ(a->retainCount(), 2u);  // the pool's and the set's
  // The probe is a separately created string, so getting a back shows that member() returns the
  // stored object and not its argument.
  EXPECT_EQ(set->member(S("a")), a);
  EXPECT_TRUE(set->containsObject(NSNumber::numberWithLong(1)));
  EXPECT_FALSE(set->containsObject(S("z")));
  EXPECT_FALSE(set->containsObject(nullptr));
  NSArray* all = set->allObjects();
  ASSERT_EQ(all->count(), 3u);
  EXPECT_EQ(all->objectAtIndex(0), a);
  EXPECT_EQ(set->anyObject(), a);
  EXPECT_EQ(NSSet::set()->anyObject(), nullptr);
  EXPECT_EQ(NSSet::set()->allObjects()->count(), 0u);
  EXPECT_TRUE(set->isEqual(NSSet::setWithArray(all)));
  // The array holds the same objects in the same order, but an array does not equal a set.
  EXPECT_FALSE(set->isEqual(all));
  EXPECT_EQ(NSSet::setWithObject(S("x"))->descriptionText(), "{(\n    x\n)}");
  std::string seen;
  NSEnumerator* e =
      NSSet::setWithArray(NSArray::arrayWithObjects({S("x"), S("y"), S("x")}))->objectEnumerator();
  while (id o = e->nextObject()) seen += static_cast<NSString*>(o)->utf8();
  EXPECT_EQ(seen, "xy");
}

TEST_F(Sets, MutableSetsAddAndRemoveMembers) {
  NSMutableSet* set = NSMutableSet::alloc()->initWithCapacity(2);
  NSString* kept = S("kept");
  set->addObject(kept);
  set->addObject(S("kept"));
  set->addObjectsFromArray(NSArray::arrayWithObjects({S("gone"), S("other")}));
  // The second "kept" adds nothing, so the count is 3: kept, gone and other.
  EXPECT_EQ(set->count(), 3u);
  set->removeObject(S("gone"));
  // Removing an absent object or null changes nothing and does not throw, so the count falls from
  // 3 to 2 through "gone" alone.
  set->removeObject(S("absent"));
  set->removeObject(nullptr);
  EXPECT_EQ(set->count(), 2u);
  try {
    set->addObject(nullptr);
    ADD_FAILURE() << "nil was added";
  } catch (NSException* e) {
    EXPECT_TRUE(e->name()->isEqualToString(NSInvalidArgumentException));
  }
  // The copy is immutable and owned by this test, hence the release below. It holds its members
  // itself, so emptying the original leaves it at 2.
  id frozen = set->copy();
  EXPECT_FALSE(frozen->isKindOfClass(NSMutableSet::classObject()));
  EXPECT_TRUE(frozen->isEqual(set));
  set->removeAllObjects();
  EXPECT_EQ(set->count(), 0u);
  EXPECT_EQ(static_cast<NSSet*>(frozen)->count(), 2u);
  EXPECT_EQ(kept->retainCount(), 2u);  // the pool's and the copy's
  frozen->release();
  set->release();
}

}  // namespace
