// Basic types of the object model, as the Objective-C run time names them.
#pragma once

#include <cstdint>

class NSObject;
namespace objc {
struct ClassObject;
}

using id = NSObject*;
using Class = objc::ClassObject*;
// Selectors are their NUL-terminated names ("initWithData:"); they compare by text.
using SEL = const char*;
// A method implementation, stored type-erased and cast back to its real signature
// (R (*)(id self, SEL cmd, Args...)) by the sender, as objc_msgSend callers do.
using IMP = void (*)();

using BOOL = signed char;
constexpr BOOL YES = 1;
constexpr BOOL NO = 0;

using NSInteger = intptr_t;
using NSUInteger = uintptr_t;
constexpr NSUInteger NSNotFound = static_cast<NSUInteger>(INTPTR_MAX);

#define VOQ_EXPORT __attribute__((visibility("default")))
