// The object model: classes, messages, reference counts, pools and accounting.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"
#include "objc/objc.h"
#include "support/books.h"

namespace {

// Counts destroyed TestAnimal objects, TestDog included, since its destruction runs the base
// destructor too. It is never reset, so tests compare it with a value taken at their start. It is
// atomic because PoolsArePerThread destroys objects on several threads.
std::atomic<int> deallocs{0};

// A minimal class for watching the object model: legs_ shows whether an initialiser ran, and the
// destructor reports to deallocs.
class TestAnimal : public NSObject {
  VOQ_DECLARE_CLASS(TestAnimal)
 public:
  // Fails for a negative number of legs, as a Cocoa initialiser does: releases itself
  // and answers nil.
  TestAnimal* initWithLegs(int legs) {
    if (legs < 0) {
      release();
      return nullptr;
    }
    legs_ = legs;
    return this;
  }
  int legs() const { return legs_; }

 protected:
  // Constructor and destructor are protected, so tests cannot put one on the stack or delete it;
  // they go through alloc and release.
  TestAnimal() = default;
  ~TestAnimal() override { deallocs.fetch_add(1); }

 private:
  int legs_ = 0;
};

// Adds no methods of its own, so what a TestDog answers to is inherited. initWithLegs returns a
// TestAnimal*, which is why the tests cast its result back.
class TestDog : public TestAnimal {
  VOQ_DECLARE_CLASS(TestDog)
 protected:
  TestDog() = default;
  ~TestDog() override = default;
};

}  // namespace

// The listed selectors make respondsToSelector answer yes, but they have no function to send to;
// UnrecognizedSelectorRaisesInvalidArgument relies on "legs" being such a name.
VOQ_DEFINE_CLASS(TestAnimal, NSObject, "legs", "initWithLegs:")
VOQ_DEFINE_CLASS(TestDog, TestAnimal)

namespace {

// Has the form of a method implementation: receiver, selector, then the arguments. The encoding
// "i@:i" used to register it says the same: int result, object, selector, int.
int fetchVOQ(id self, SEL, int times) { return static_cast<TestAnimal*>(self)->legs() * times; }

// Returns the class it was called on, so a test can see which class an inherited class method
// receives.
id kennelVOQ(Class cls, SEL) { return reinterpret_cast<id>(cls); }

using ObjectModel = voq::test::BooksTest;

TEST_F(ObjectModel, ClassChainAndTypeTests) {
  Class dog = TestDog::classObject();
  ASSERT_EQ(objc_getClass("TestDog"), dog);
  EXPECT_EQ(class_getSuperclass(dog), TestAnimal::classObject());
  EXPECT_EQ(class_getSuperclass(TestAnimal::classObject()), NSObject::classObject());
  EXPECT_EQ(class_getSuperclass(NSObject::classObject()), nullptr);
  EXPECT_STREQ(class_getName(dog), "TestDog");
  EXPECT_EQ(objc_getClass("NoSuchClassVOQ"), nullptr);

  objc::Ref<TestDog> rex =
      objc::Ref<TestDog>::adopt(static_cast<TestDog*>(TestDog::alloc()->initWithLegs(4)));
  EXPECT_TRUE(rex->isKindOfClass(TestAnimal::classObject()));
  EXPECT_TRUE(rex->isKindOfClass(NSObject::classObject()));
  EXPECT_FALSE(rex->isKindOfClass(NSString::classObject()));
  EXPECT_TRUE(rex->isMemberOfClass(dog));
  EXPECT_FALSE(rex->isMemberOfClass(TestAnimal::classObject()));
  EXPECT_STREQ(object_getClassName(rex.get()), "TestDog");
  EXPECT_STREQ(object_getClassName(nullptr), "nil");
}

TEST_F(ObjectModel, RespondsToNativeAndCategoryMethods) {
  Class animal = TestAnimal::classObject();
  objc::Ref<TestDog> rex =
      objc::Ref<TestDog>::adopt(static_cast<TestDog*>(TestDog::alloc()->initWithLegs(4)));
  EXPECT_TRUE(rex->respondsToSelector("legs"));    // own table of the superclass
  EXPECT_TRUE(rex->respondsToSelector("retain"));  // NSObject's
  // Must come before class_addMethod below, which changes the class itself and not just this
  // object.
  EXPECT_FALSE(rex->respondsToSelector("fetchVOQ:"));
  EXPECT_FALSE(rex->respondsToSelector(nullptr));

  // A category on the superclass, added at run time, reaches instances of subclasses.
  ASSERT_TRUE(class_addMethod(animal, "fetchVOQ:", reinterpret_cast<IMP>(&fetchVOQ), "i@:i"));
  EXPECT_TRUE(rex->respondsToSelector("fetchVOQ:"));
  EXPECT_TRUE(class_respondsToSelector(TestDog::classObject(), "fetchVOQ:"));
  // 4 legs times 3: both the receiver and the argument arrived.
  EXPECT_EQ(objc::send<int>(rex.get(), "fetchVOQ:", 3), 12);

  EXPECT_FALSE(TestDog::classObject()->respondsToSelector("kennelVOQ"));
  ASSERT_TRUE(class_addClassMethod(animal, "kennelVOQ", reinterpret_cast<IMP>(&kennelVOQ), "@#:"));
  EXPECT_TRUE(TestDog::classObject()->respondsToSelector("kennelVOQ"));
  // The method was added to TestAnimal, yet it receives TestDog, the class the message was sent
  // to.
  EXPECT_EQ(objc::sendClass<id>(TestDog::classObject(), "kennelVOQ"),
            reinterpret_cast<id>(TestDog::classObject()));
  EXPECT_FALSE(class_addMethod(nullptr, "x", reinterpret_cast<IMP>(&fetchVOQ), ""));
}

// The zero is that of the requested return type, and the selector need not exist: "anything" is
// defined nowhere here.
TEST_F(ObjectModel, MessagesToNilYieldZero) {
  EXPECT_EQ(objc::send<int>(nullptr, "fetchVOQ:", 3), 0);
  EXPECT_EQ(objc::send<id>(nullptr, "anything"), nullptr);
  EXPECT_EQ(objc::sendClass<int>(nullptr, "kennelVOQ"), 0);
}

TEST_F(ObjectModel, UnrecognizedSelectorRaisesInvalidArgument) {
  objc::Ref<TestDog> rex = objc::Ref<TestDog>::adopt(TestDog::alloc());
  // "legs" is native: it answers respondsToSelector: but cannot be sent dynamically.
  for (SEL sel : {"barkVOQ", "legs"}) {
    try {
      objc::send<void>(rex.get(), sel);
      FAIL() << "no exception for " << sel;
    } catch (NSException* e) {
      EXPECT_TRUE(e->name()->isEqualToString(NSInvalidArgumentException));
      std::string prefix =
          std::string("-[TestDog ") + sel + "]: unrecognized selector sent to instance 0x";
      // rfind with position 0 tests for a prefix. The text is compared only up to "0x", since the
      // address after it differs from run to run.
      EXPECT_EQ(e->reason()->utf8().rfind(prefix, 0), 0u) << e->reason()->utf8();
    }
  }
  try {
    // For a class the message starts with "+" and says "class", where an instance has "-" and
    // "instance".
    objc::sendClass<void>(TestDog::classObject(), "barkVOQ");
    FAIL();
  } catch (NSException* e) {
    EXPECT_EQ(
        e->reason()->utf8().rfind("+[TestDog barkVOQ]: unrecognized selector sent to class 0x", 0),
        0u);
  }
}

// The count goes 1 after alloc, 2 after retain, 1 after release. autorelease leaves it at 1, and
// the end of the pool takes it to 0 and destroys the object.
TEST_F(ObjectModel, RetainReleaseAndDealloc) {
  int before = deallocs.load();
  TestAnimal* cat = TestAnimal::alloc()->initWithLegs(4);
  EXPECT_EQ(cat->retainCount(), 1u);
  EXPECT_EQ(cat->retain(), cat);
  EXPECT_EQ(cat->retainCount(), 2u);
  cat->release();
  EXPECT_EQ(deallocs.load(), before);
  {
    objc::AutoreleasePool pool;
    cat->autorelease();
    EXPECT_EQ(cat->retainCount(), 1u);  // autorelease defers the release
    EXPECT_EQ(NSAutoreleasePool::pendingObjects(), 1u);
  }
  EXPECT_EQ(deallocs.load(), before + 1);
}

TEST_F(ObjectModel, DescriptionIsAnAutoreleasedString) {
  TestDog* rex = TestDog::alloc();
  NSString* text = rex->description();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->utf8().rfind("<TestDog: 0x", 0), 0u) << text->utf8();
  // The single reference is the one the pool will release, so the test must not release the string
  // itself.
  EXPECT_EQ(text->retainCount(), 1u);
  // A string describes itself as itself.
  NSString* hello = NSString::stringWithUTF8String("hello");
  EXPECT_EQ(hello->description(), hello);
  rex->release();
}

TEST_F(ObjectModel, NestedPoolsReleasedOutOfOrder) {
  int before = deallocs.load();
  // Depths are compared with this starting value, since pools may already be open when the test
  // begins.
  size_t depth = NSAutoreleasePool::depth();
  NSAutoreleasePool* outer = NSAutoreleasePool::alloc()->init();
  TestAnimal::alloc()->initWithLegs(1)->autorelease();
  NSAutoreleasePool* inner = NSAutoreleasePool::alloc()->init();
  TestAnimal::alloc()->initWithLegs(2)->autorelease();
  TestAnimal::alloc()->initWithLegs(3)->autorelease();
  EXPECT_EQ(NSAutoreleasePool::depth(), depth + 2);
  // Releasing the outer pool first releases the inner one with it, innermost first.
  outer->release();
  EXPECT_EQ(NSAutoreleasePool::depth(), depth);
  // One object was in the outer pool and two in the inner. The pointer inner is dead from here on
  // and must not be released again.
  EXPECT_EQ(deallocs.load(), before + 3);
  (void)inner;
}

TEST_F(ObjectModel, PoolsArePerThread) {
  constexpr int kThreads = 8, kObjects = 1000;
  int before = deallocs.load();
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&failures] {
      // A new thread starts without pools, whatever the main thread has open. Failures are counted
      // and checked after the join, so the threads make no test assertions themselves.
      if (NSAutoreleasePool::depth() != 0) failures++;
      objc::AutoreleasePool pool;
      // i starts at 0, so initWithLegs does not fail and each object reaches the pool.
      for (int i = 0; i < kObjects; ++i) TestAnimal::alloc()->initWithLegs(i)->autorelease();
      if (NSAutoreleasePool::depth() != 1 ||
          NSAutoreleasePool::pendingObjects() != size_t(kObjects))
        failures++;
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // Each thread's pool ends with its function, before join returns, so all 8 x 1000 objects are
  // gone by now.
  EXPECT_EQ(deallocs.load(), before + kThreads * kObjects);
}

TEST_F(ObjectModel, SharedObjectRetainedAcrossThreads) {
  // This reference is held until the threads are joined, so the count cannot reach 0 while they
  // run. If retain and release were not atomic, updates lost among the 8 x 10000 pairs could leave
  // a count other than 1.
  TestAnimal* shared = TestAnimal::alloc()->initWithLegs(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([shared] {
      for (int i = 0; i < 10000; ++i) {
        shared->retain();
        shared->release();
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(shared->retainCount(), 1u);
  shared->release();
}

TEST_F(ObjectModel, FailingInitialiserLeavesNoObject) {
  long live = objc::liveInstances(TestAnimal::classObject());
  int before = deallocs.load();
  EXPECT_EQ(TestAnimal::alloc()->initWithLegs(-1), nullptr);
  // The initialiser's own release has destroyed the object, so the caller gets nil and has nothing
  // to release.
  EXPECT_EQ(objc::liveInstances(TestAnimal::classObject()), live);
  EXPECT_EQ(deallocs.load(), before + 1);
}

TEST_F(ObjectModel, LiveInstanceAccounting) {
  long animals = objc::liveInstances("TestAnimal");
  long dogs = objc::liveInstances("TestDog");
  long total = objc::totalLiveObjects();
  TestAnimal* cat = TestAnimal::alloc();
  TestDog* rex = TestDog::alloc();
  static TestDog* fido;  // reachable for the leak checker once it is immortal
  fido = TestDog::alloc();
  EXPECT_EQ(objc::liveInstances("TestAnimal"), animals + 1);
  // With true, subclasses count as well: one TestAnimal and two TestDogs make the 3.
  EXPECT_EQ(objc::liveInstances("TestAnimal", true), animals + dogs + 3);
  EXPECT_EQ(objc::liveInstances(TestDog::classObject()), dogs + 2);
  EXPECT_EQ(objc::totalLiveObjects(), total + 3);
  // Unlike the counts around it, this one is absolute, so it needs a start with no other counted
  // TestDog alive.
  EXPECT_NE(objc::liveObjectReport().find("TestDog: 2"), std::string::npos);
  EXPECT_EQ(objc::liveInstances("NoSuchClassVOQ"), 0);

  objc::makeImmortal(fido);  // constants are not counted, and never go away
  EXPECT_EQ(objc::liveInstances(TestDog::classObject()), dogs + 1);
  // The release has no effect on an immortal object, and reading legs() afterwards shows that it
  // still exists.
  fido->release();
  EXPECT_EQ(fido->legs(), 0);

  cat->release();
  rex->release();
  // Of the three objects added, two were released and the immortal one left the count, so the
  // total is back at its start.
  EXPECT_EQ(objc::totalLiveObjects(), total);
}

TEST_F(ObjectModel, RaisedExceptionOutlivesThePoolsItUnwinds) {
  long live = objc::liveInstances("NSException");
  // Unwinding ends the pool before the handler's body runs, so the pool's reference alone could
  // not keep the exception alive for the handler.
  try {
    objc::AutoreleasePool pool;
    NSException::exceptionWithName_reason_userInfo(NSGenericException,
                                                   NSString::stringWithUTF8String("gone?"), nullptr)
        ->raise();
  } catch (NSException* e) {
    // The pool that held the autoreleased exception is gone; the exception is not.
    EXPECT_EQ(e->reason()->utf8(), "gone?");
    objc::AutoreleasePool inHandler;  // a pool inside the handler keeps it, too
  }
  // Leaving the handler does not free the exception yet; it stays counted until a later pool ends.
  EXPECT_EQ(objc::liveInstances("NSException"), live + 1);
  { objc::AutoreleasePool after; }  // the next pool outside any handler lets it go
  EXPECT_EQ(objc::liveInstances("NSException"), live);
}

}  // namespace
