// Builds a class-definition record (record version 13) for one of the host's own
// classes and registers it through the same path as plug-in records, so host and
// plug-in classes behave alike.
#pragma once

#include <string>
#include <vector>

#include "host/runtime/host_modules.h"
#include "host/runtime/runtime.h"

namespace voqhost {

class ClassBuilder {
 public:
  ClassBuilder(Runtime& rt, std::string name, const char* superclass = nullptr,
               size_t dataSize = 0);

  ClassBuilder& constructor(ObjectFunction f);
  ClassBuilder& destructor(ObjectFunction f);
  // Getter (object, parameter) -> value; setter (object, parameter, value); null for
  // read-only or write-only properties.
  ClassBuilder& property(const std::string& name, const std::string& type, FunctionRef getter,
                         FunctionRef setter, Word param = 0);
  // A field of the instance data read and written by the host itself.
  ClassBuilder& field(const std::string& name, const std::string& type, size_t offset);
  ClassBuilder& method(const std::string& declaration, FunctionRef function,
                       FunctionRef setter = nullptr);
  ClassBuilder& sharedMethod(const std::string& declaration, FunctionRef function);
  ClassBuilder& constant(const std::string& declaration);
  // An event the host raises itself (host/runtime/objects/event_handlers.h), such as "Action()".
  ClassBuilder& event(const std::string& declaration);

  const HostClass* registerClass();

 private:
  Runtime& rt_;
  std::vector<Word> record_;
  std::vector<Word> properties_, methods_, constants_, sharedMethods_, events_;
};

}  // namespace voqhost
