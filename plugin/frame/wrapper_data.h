// Where a wrapper keeps its wrapped object. Every wrapper class, ours and the
// companion's, is a root class or shares the data of its root class (its subclasses add
// none), and the host places the data of every root class at one offset behind its
// object header: the offset it wrote into our own root records at registration.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

// The instance-data words of a wrapper: word 0 the wrapped object, word 2 the 'RBCF'
// tag of the Core Foundation family. Null for a null object, and while none of our
// root classes is registered (the offset is unknown then).
RBWord* WrapperWords(REALobject object);

// Word 0 of a wrapper, not retained; null for a null object.
void* WrappedObject(REALobject object);

}  // namespace voq
