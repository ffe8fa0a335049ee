#include "frame/cocoa_init.h"

#include "appkit/ns_application.h"
#include "frame/companion.h"
#include "frame/instance_registry.h"

namespace voq {

void CocoaInit() {
  if (!InstanceRegistry()) SetInstanceRegistry(CompanionInstancesDictionary());

  static bool NSApplicationLoaded = false;
  if (!NSApplicationLoaded) {
    NSApplicationLoad();
    NSApplication::sharedApplication();
    NSApplicationLoaded = true;
  }

  static bool ExceptionsInitialized = false;
  if (!ExceptionsInitialized) ExceptionsInitialized = CompanionPrepareExceptions();
}

}  // namespace voq
