// CocoaInit: the preparation every entry into AppKit goes through. Cheap once done;
// the steps that depend on the companion plug-in are repeated while it is absent.
#pragma once

namespace voq {

// 1. fetches the instance registry from the companion while there is none;
// 2. brings up the application object, once;
// 3. lets the companion prepare its exception handling, once it answers.
void CocoaInit();

}  // namespace voq
