// Foundation classes known by name and superclass only (NSLocale, NSError, NSTimer,
// NSAttributedString, ...): nothing can be sent to them, but objc_getClass finds them
// and objects made with objc::makeWithClass report them, so type tests and walks up
// the class chain see the chains of the real frameworks.
#pragma once

namespace foundation {

// Registers them once; the library does it when it loads. Layers above call it before
// naming one of these classes as a superclass.
void registerNamedClasses();

}  // namespace foundation
