// Arrays and dictionaries: what they retain and give back, under every kind of
// callbacks, and their Foundation methods.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/foundation.h"
#include "support/books.h"

namespace {

// An object whose life the tests can watch.
class Tracked : public NSObject {
  VOQ_DECLARE_CLASS(Tracked)
 public:
  // The autorelease pool owns the object's one reference, so a fresh Tracked reads a retain count
  // of 1 and each count above that is a container's retain. Tests that need an object to die at a
  // chosen moment call alloc() and release() themselves instead.
  static Tracked* make() { return static_cast<Tracked*>(alloc()->autorelease()); }

 protected:
  Tracked() = default;
  ~Tracked() override = default;
};

}  // namespace

// The macro has to stand at global scope, so the unnamed namespace is closed before it and
// reopened after it.
VOQ_DEFINE_CLASS(Tracked, NSObject)

namespace {

NSString* S(const char* utf8) { return NSString::stringWithUTF8String(utf8); }
// Counts live objects by class name. Tests take the number first and compare against it later,
// because only the difference says something about the code under test.
long trackedAlive() { return objc::liveInstances("Tracked"); }

// Runs the body and returns the reason of the NSException it raises. A wrong exception name is a
// non-fatal failure, so the reason still comes back for the caller to compare. A body that raises
// nothing fails the test and yields an empty string. Callers that drop the result still have the
// exception and its name checked.
template <class F>
std::string raisedReason(NSString* name, F body) {
  try {
    body();
  } catch (NSException* e) {
    EXPECT_TRUE(e->name()->isEqualToString(name)) << e->name()->utf8();
    return e->reason()->utf8();
  }
  ADD_FAILURE() << "no exception";
  return {};
}

using Arrays = voq::test::BooksTest;
using Dictionaries = voq::test::BooksTest;

TEST_F(Arrays, RetainTheirObjectsAndReleaseThemOnDealloc) {
  long alive = trackedAlive();
  Tracked* a = Tracked::make();
  Tracked* b = Tracked::make();
  // The array is created with alloc and init so that the test owns it: the release below is then
  // the last one and deallocates it at once, which lets the counts be read straight afterwards.
  NSArray* array = NSArray::alloc()->initWithObjects({a, b, a});
  EXPECT_EQ(a->retainCount(), 3u);  // the pool's reference and two in the array
  EXPECT_EQ(b->retainCount(), 2u);
  array->release();
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_EQ(trackedAlive(), alive + 2);  // still in the test's pool
}

TEST_F(Arrays, ObjectAccessAndBounds) {
  NSArray* array = NSArray::arrayWithObjects({S("a"), S("b"), S("c")});
  EXPECT_EQ(array->count(), 3u);
  EXPECT_TRUE(static_cast<NSString*>(array->objectAtIndex(1))->isEqualToString(S("b")));
  EXPECT_TRUE(static_cast<NSString*>(array->firstObject())->isEqualToString(S("a")));
  EXPECT_TRUE(static_cast<NSString*>(array->lastObject())->isEqualToString(S("c")));
  EXPECT_EQ(array->indexOfObject(S("c")), 2u);  // by isEqual, not by address
  EXPECT_TRUE(array->containsObject(S("a")));
  EXPECT_EQ(array->indexOfObject(S("z")), NSNotFound);
  EXPECT_EQ(raisedReason(NSRangeException, [&] { array->objectAtIndex(5); }),
            "*** -[NSArray objectAtIndex:]: index 5 beyond bounds [0 .. 2]");
  // An empty array answers null for its first and last object but raises for index 0. The message
  // has its own wording here, as there is no last index to print; with three elements the upper
  // bound printed is 2.
  NSArray* empty = NSArray::array();
  EXPECT_EQ(empty->firstObject(), nullptr);
  EXPECT_EQ(empty->lastObject(), nullptr);
  EXPECT_EQ(raisedReason(NSRangeException, [&] { empty->objectAtIndex(0); }),
            "*** -[NSArray objectAtIndex:]: index 0 beyond bounds for empty array");
  raisedReason(NSInvalidArgumentException, [&] { NSArray::arrayWithObjects({S("a"), nullptr}); });
  EXPECT_EQ(array->componentsJoinedByString(S(", "))->utf8(), "a, b, c");
  EXPECT_TRUE(array->isEqual(NSArray::arrayWithObjects({S("a"), S("b"), S("c")})));
  EXPECT_EQ(array->descriptionText(), "(\n    a,\n    b,\n    c\n)");
  // Each nesting level indents by four more spaces, and the string with a space in it is quoted
  // while plain words stand bare.
  EXPECT_EQ(NSArray::arrayWithObjects({S("two words"), NSArray::arrayWithObject(S("x"))})
                ->descriptionText(),
            "(\n    \"two words\",\n    (\n        x\n    )\n)");
}

TEST_F(Arrays, MutableArrays) {
  long alive = trackedAlive();
  NSMutableArray* m = NSMutableArray::alloc()->init();
  Tracked* t = Tracked::alloc();
  m->addObject(t);
  t->release();  // the array holds the only reference now
  m->addObject(S("b"));
  // Inserting at the front shifts the rest up: [t, b] becomes [a, t, b], which is why the tracked
  // object is looked up and removed at index 1.
  m->insertObject_atIndex(S("a"), 0);
  EXPECT_EQ(m->count(), 3u);
  EXPECT_EQ(m->objectAtIndex(1), t);
  m->removeObjectAtIndex(1);
  EXPECT_EQ(trackedAlive(), alive);  // released by the removal
  m->replaceObjectAtIndex_withObject(1, S("c"));
  // The array is its own source. The elements to append must be those present when the call
  // begins; a loop that followed the growing count would not end. [a, c] becomes [a, c, a, c].
  m->addObjectsFromArray(m);
  EXPECT_EQ(m->componentsJoinedByString(S(""))->utf8(), "acac");
  // Removes every equal element, not just the first: "acac" becomes "cc".
  m->removeObject(S("a"));
  EXPECT_EQ(m->componentsJoinedByString(S(""))->utf8(), "cc");
  raisedReason(NSInvalidArgumentException, [&] { m->addObject(nullptr); });
  raisedReason(NSRangeException, [&] { m->insertObject_atIndex(S("x"), 9); });
  // With two elements left, index 2 is the first one past the end, so this checks the exact
  // boundary for removal.
  raisedReason(NSRangeException, [&] { m->removeObjectAtIndex(2); });
  m->removeAllObjects();
  raisedReason(NSRangeException, [&] { m->removeLastObject(); });
  // Copying a mutable array gives an immutable one. The caller owns the copy and has to release
  // it.
  id frozen = m->copy();
  EXPECT_FALSE(frozen->isKindOfClass(NSMutableArray::classObject()));
  frozen->release();
  m->release();
}

TEST_F(Arrays, EnumerationAndRangeFor) {
  NSArray* array = NSArray::arrayWithObjects({S("x"), S("y")});
  NSEnumerator* e = array->objectEnumerator();
  std::string seen;
  while (id o = e->nextObject()) seen += static_cast<NSString*>(o)->utf8();
  // An exhausted enumerator keeps answering null rather than starting again; a second pass needs a
  // new enumerator or a range-for, as below.
  EXPECT_EQ(e->nextObject(), nullptr);
  for (id o : *array) seen += static_cast<NSString*>(o)->utf8();
  EXPECT_EQ(seen, "xyxy");
  EXPECT_EQ(array->objectEnumerator()->allObjects()->count(), 2u);
}

TEST_F(Arrays, CFArraysWithRawAndTypeCallbacks) {
  Tracked* t = Tracked::make();
  // The second entry is no object at all. With null callbacks the array may only store the
  // pointer; retaining, comparing or releasing it as an object would read from that address.
  const void* raw[] = {t, reinterpret_cast<const void*>(0x1000)};
  CFArrayRef plain = CFArrayCreate(nullptr, raw, 2, nullptr);
  EXPECT_EQ(t->retainCount(), 1u);
  EXPECT_EQ(CFArrayGetCount(plain), 2);
  EXPECT_EQ(CFArrayGetValueAtIndex(plain, 1), reinterpret_cast<const void*>(0x1000));
  // An index outside the array gives null here, at both ends, whereas objectAtIndex raises
  // NSRangeException.
  EXPECT_EQ(CFArrayGetValueAtIndex(plain, 2), nullptr);
  EXPECT_EQ(CFArrayGetValueAtIndex(plain, -1), nullptr);
  CFRelease(plain);

  CFMutableArrayRef typed = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(typed, t);
  // The insertion at 0 moves the tracked object to index 1, the index removed further down.
  CFArrayInsertValueAtIndex(typed, 0, CFSTR("first"));
  EXPECT_EQ(t->retainCount(), 2u);
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(typed, CFRangeMake(0, 2), CFSTR("first")), 0);
  EXPECT_TRUE(CFArrayContainsValue(typed, CFRangeMake(0, 2), t));
  EXPECT_EQ(CFGetTypeID(typed), CFArrayGetTypeID());
  CFArrayRemoveValueAtIndex(typed, 1);
  EXPECT_EQ(t->retainCount(), 1u);
  int visits = 0;
  // A lambda without captures converts to the plain function pointer this call takes, so the
  // counter travels through the context argument. One element is left, hence one visit.
  CFArrayApplyFunction(
      typed, CFRangeMake(0, 1), [](const void*, void* n) { ++*static_cast<int*>(n); }, &visits);
  EXPECT_EQ(visits, 1);
  CFRelease(typed);
}

TEST_F(Dictionaries, NullCallbacksStoreRawPointers) {
  // The shape of the companion's instance registry: object -> host object pointer.
  CFMutableDictionaryRef registry = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
  Tracked* image = Tracked::make();
  // This address is only stored and compared, never read, so a retain or release of the value
  // would show up as a crash.
  const void* hostObject = reinterpret_cast<const void*>(0xDEADBEE0);
  CFDictionarySetValue(registry, image, hostObject);
  EXPECT_EQ(image->retainCount(), 1u);  // the key is not retained
  EXPECT_EQ(CFDictionaryGetValue(registry, image), hostObject);
  EXPECT_EQ(CFDictionaryGetCount(registry), 1);

  // Keys are compared by address: equal strings are different keys.
  NSString* a = S("same");
  NSString* b = S("same");
  CFDictionarySetValue(registry, a, hostObject);
  CFDictionarySetValue(registry, b, nullptr);
  EXPECT_EQ(CFDictionaryGetCount(registry), 3);
  // The variable starts out non-null, so finding null in it afterwards proves that the lookup
  // wrote the stored value.
  const void* found = reinterpret_cast<const void*>(1);
  EXPECT_TRUE(CFDictionaryGetValueIfPresent(registry, b, &found));
  EXPECT_EQ(found, nullptr);  // a null value is still a value
  EXPECT_FALSE(CFDictionaryGetValueIfPresent(registry, S("same"), &found));
  EXPECT_EQ(a->retainCount(), 1u);

  // A value the dictionary does not own may go away while it is stored; releasing the
  // dictionary later must not touch it (the address sanitizer watches).
  long before = trackedAlive();
  // Made with alloc so that the single release below destroys it while the dictionary still holds
  // its address as a value.
  Tracked* transient = Tracked::alloc();
  CFDictionarySetValue(registry, CFSTR("transient"), transient);
  EXPECT_EQ(transient->retainCount(), 1u);
  transient->release();
  EXPECT_EQ(trackedAlive(), before);

  CFDictionaryRemoveValue(registry, image);
  // CFDictionaryGetValue answers null both for a missing key and for a stored null, so the key
  // itself is checked as well.
  EXPECT_FALSE(CFDictionaryContainsKey(registry, image));
  EXPECT_EQ(CFDictionaryGetValue(registry, image), nullptr);
  long alive = trackedAlive();
  CFRelease(registry);  // releases nothing it holds
  EXPECT_EQ(trackedAlive(), alive);
  EXPECT_EQ(image->retainCount(), 1u);
}

TEST_F(Dictionaries, TypeCallbacksRetainAndCompareByValue) {
  long alive = trackedAlive();
  CFMutableDictionaryRef d = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                       &kCFTypeDictionaryValueCallBacks);
  Tracked* v1 = Tracked::alloc();
  Tracked* v2 = Tracked::alloc();
  NSString* key = NSString::alloc()->initWithUTF8String("key");
  CFDictionarySetValue(d, key, v1);
  EXPECT_EQ(v1->retainCount(), 2u);
  EXPECT_EQ(key->retainCount(), 2u);
  EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("key")), v1);  // an equal key finds it
  CFDictionarySetValue(d, CFSTR("key"), v2);             // replaces the value, keeps the key
  EXPECT_EQ(v1->retainCount(), 1u);
  EXPECT_EQ(v2->retainCount(), 2u);
  // The key is present, so the add leaves v2 in place and v1 is not retained again. Adding and
  // replacing are opposites: the replace below does nothing because its key is absent.
  CFDictionaryAddValue(d, CFSTR("key"), v1);  // only when absent
  EXPECT_EQ(CFDictionaryGetValue(d, key), v2);
  CFDictionaryReplaceValue(d, CFSTR("missing"), v1);  // only when present
  EXPECT_FALSE(CFDictionaryContainsKey(d, CFSTR("missing")));
  CFDictionarySetValue(d, CFSTR("other"), v1);
  EXPECT_EQ(CFDictionaryGetCountOfValue(d, v1), 1);
  EXPECT_TRUE(CFDictionaryContainsValue(d, v2));

  // The call fills buffers that the caller provides, so both must have room for as many entries as
  // the dictionary holds, two here. Entry i of one belongs to entry i of the other; the order is
  // not relied on, so each pair is checked by a lookup.
  std::vector<const void*> keys(2), values(2);
  CFDictionaryGetKeysAndValues(d, keys.data(), values.data());
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(CFDictionaryGetValue(d, keys[i]), values[i]);
  int visits = 0;
  CFDictionaryApplyFunction(
      d, [](const void*, const void*, void* n) { ++*static_cast<int*>(n); }, &visits);
  EXPECT_EQ(visits, 2);

  // These releases give up the test's own references. The two values stay alive through the
  // dictionary alone, which makes the count alive + 2 until the dictionary goes.
  key->release();
  v1->release();
  v2->release();
  EXPECT_EQ(trackedAlive(), alive + 2);
  CFRelease(d);  // the last references go with the dictionary
  EXPECT_EQ(trackedAlive(), alive);
}

TEST_F(Dictionaries, CopyStringKeyCallbacksCopyKeys) {
  CFMutableDictionaryRef d = CFDictionaryCreateMutable(
      nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  // The key is changed after it was stored. The dictionary must hold its own copy, or the entry
  // would now read "after" and could no longer be found under "before". The key's retain count of
  // 1 at the end confirms that it was copied and not retained.
  NSMutableString* key = NSMutableString::stringWithString(S("before"));
  CFDictionarySetValue(d, key, CFSTR("value"));
  key->setString(S("after"));
  EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("before")), CFSTR("value"));
  EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("after")), nullptr);
  EXPECT_EQ(key->retainCount(), 1u);
  CFRelease(d);
}

TEST_F(Dictionaries, FoundationMethods) {
  NSMutableDictionary* m = NSMutableDictionary::dictionary();
  NSMutableString* key = NSMutableString::stringWithString(S("k"));
  m->setObject_forKey(S("v"), key);
  key->appendString(S("changed"));  // setObject:forKey: copied the key
  EXPECT_TRUE(static_cast<NSString*>(m->objectForKey(S("k")))->isEqualToString(S("v")));
  EXPECT_EQ(m->objectForKey(key), nullptr);
  // Looking up a null key is allowed and finds nothing, while storing a null key or a null object
  // raises, as checked below.
  EXPECT_EQ(m->objectForKey(nullptr), nullptr);
  m->setObject_forKey(NSNumber::numberWithInt(2), S("n"));
  EXPECT_EQ(m->count(), 2u);
  raisedReason(NSInvalidArgumentException, [&] { m->setObject_forKey(nullptr, S("k")); });
  raisedReason(NSInvalidArgumentException, [&] { m->setObject_forKey(S("v"), nullptr); });

  // A set is used so that the check does not depend on the order of enumeration.
  std::set<std::string> keys;
  NSEnumerator* e = m->keyEnumerator();
  while (id k = e->nextObject()) keys.insert(static_cast<NSString*>(k)->utf8());
  EXPECT_EQ(keys, (std::set<std::string>{"k", "n"}));
  EXPECT_EQ(m->allKeys()->count(), 2u);
  EXPECT_EQ(m->allValues()->count(), 2u);
  EXPECT_EQ(m->descriptionText(), "{\n    k = v;\n    n = 2;\n}");

  m->removeObjectForKey(S("k"));
  EXPECT_EQ(m->count(), 1u);
  // Objects come first and keys second, paired by position, so "two" finds "2". Lists of different
  // length raise, and the reason names both counts.
  NSDictionary* d = NSDictionary::dictionaryWithObjects_forKeys(
      NSArray::arrayWithObjects({S("1"), S("2")}), NSArray::arrayWithObjects({S("one"), S("two")}));
  EXPECT_TRUE(static_cast<NSString*>(d->objectForKey(S("two")))->isEqualToString(S("2")));
  EXPECT_EQ(raisedReason(NSInvalidArgumentException,
                         [&] {
                           NSDictionary::dictionaryWithObjects_forKeys(
                               NSArray::arrayWithObject(S("1")), NSArray::array());
                         }),
            "*** -[NSDictionary initWithObjects:forKeys:]: count of objects (1) differs from count "
            "of keys (0)");
  EXPECT_TRUE(d->isEqual(NSDictionary::dictionaryWithDictionary(d)));
  EXPECT_FALSE(d->isEqual(m));
  EXPECT_EQ(CFGetTypeID(m), CFDictionaryGetTypeID());
  EXPECT_EQ(NSDictionary::dictionary()->descriptionText(), "{\n}");
  NSMutableDictionary* copy = d->mutableCopy();
  // A null object cannot be stored, so NSNull stands in for it. The new entry goes into the
  // mutable copy only: it has three entries while the source keeps two.
  copy->setObject_forKey(NSNull::null(), S("three"));
  EXPECT_EQ(copy->count(), 3u);
  EXPECT_EQ(d->count(), 2u);
  copy->release();
}

TEST_F(Dictionaries, DeallocReleasesEverythingInside) {
  long alive = trackedAlive();
  {
    // All the containers and objects below are autoreleased into this inner pool, so they go when
    // the block ends. The outer dictionary must then release the list and the nested dictionary,
    // and these their own contents: 50 objects in the list, one stored directly and one nested
    // make 52.
    objc::AutoreleasePool pool;
    NSMutableDictionary* outer = NSMutableDictionary::dictionary();
    NSMutableArray* list = NSMutableArray::array();
    for (int i = 0; i < 50; ++i) list->addObject(Tracked::make());
    outer->setObject_forKey(list, S("list"));
    outer->setObject_forKey(Tracked::make(), S("one"));
    outer->setObject_forKey(NSDictionary::dictionaryWithObject_forKey(Tracked::make(), S("inner")),
                            S("nested"));
    EXPECT_EQ(trackedAlive(), alive + 52);
  }
  EXPECT_EQ(trackedAlive(), alive);
}

}  // namespace
