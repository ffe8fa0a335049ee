// The kind of host application: desktop, or console / web. Process-wide flags, only
// ever set; the picture code also sets them from the pictures it meets.
#pragma once

namespace voq {

extern bool IsDesktop;
extern bool IsConsole;

// While neither flag is set: asks the host for the classes "Application",
// "WebApplication" and "ConsoleApplication" (all three, in this order) and sets
// IsDesktop when the first exists, otherwise IsConsole when one of the others does. A
// host with none of them sets nothing and is asked again at the next call.
void DetectHostKind();

}  // namespace voq
