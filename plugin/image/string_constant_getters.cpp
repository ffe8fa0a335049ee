/*
 * Turns the string behind a constant's address into host text, testing the address before reading
 * through it.
 */
#include "image/string_constant_getters.h"

#include "bridge/rb_strings.h"

namespace voq {

REALstring StringConstantRB(NSString* const* constant) {
  if (!constant || !*constant) return nullptr;
  return CFString2RBString(*constant);
}

}  // namespace voq
