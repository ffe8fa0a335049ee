// Host string arrays filled from an NSArray.
#include "bridge/rb_strings.h"
#include "foundation/ns_array.h"
#include "foundation/ns_string.h"
#include "frame/rb/host_refs.h"

namespace voq {

void FillStringArray(REALarrayString* array, NSArray* list) {
  if (!array || !list) return;
  REALStringArrayInsertProc insert = REALGetStringArrayInsertProc(array);
  NSEnumerator* elements = list->objectEnumerator();
  RBInteger index = 0;
  while (id element = elements->nextObject()) {
    StringRef text;
    if (element->isKindOfClass(NSString::classObject())) {
      text = StringRef(CFString2RBString(static_cast<NSString*>(element)));
    }
    if (insert) insert(array, index, text.get());
    ++index;
  }
}

}  // namespace voq
