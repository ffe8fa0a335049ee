// Members that are not declared by a class: those of arrays (indexing, LastIndex,
// Count, Add, AddAt, RemoveAt, IndexOf, Pop, RemoveAll, ResizeTo and their older
// names Append, Insert, Remove) and of Ptr values (Byte, Int8 ... UInt64, Single,
// Double at a byte offset); and assignment through a method's setter.
#pragma once

#include <string>
#include <vector>

#include "host/script/compiler.h"

namespace voqhost::script {

// name "" indexes the array.
Compiled arrayMember(Compiler& c, Compiled array, const std::string& name,
                     std::vector<Compiled> args, Location at);
Exec arrayStore(Compiler& c, Compiled array, std::vector<Compiled> args, Compiled value,
                Location at);
Compiled pointerRead(Compiler& c, Compiled pointer, const std::string& name,
                     std::vector<Compiled> args, Location at);
Exec pointerWrite(Compiler& c, Compiled pointer, const std::string& name,
                  std::vector<Compiled> args, Compiled value, Location at);
// object.name(args) = value
Exec assignSetter(Compiler& c, Compiled object, const HostClass* cls, const std::string& name,
                  std::vector<Compiled> args, Compiled value, Location at);

}  // namespace voqhost::script
