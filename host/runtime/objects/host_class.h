// A registered host class, as the host read it from its class-definition record (or
// built it for one of its own classes): name, superclass, instance data, lifecycle
// functions, and every property, method, event, constant and shared member.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "host/runtime/calls/declaration.h"
#include "host/runtime/host_abi.h"

namespace voqhost {

struct HostClass;

using ObjectFunction = void (*)(REALobjectStruct*);

struct PropertyDef {
  const HostClass* owner = nullptr;
  bool shared = false;
  std::string name;
  TypeRef type;
  Word group = 0, flags = 0, getter = 0, setter = 0, param = 0;
  std::vector<Word> words;  // the record as read

  bool directGetter() const { return getter == kDirectAccessor; }
  bool directSetter() const { return setter == kDirectAccessor; }
  bool readable() const { return getter != 0; }
  bool writable() const { return setter != 0; }
};

struct MethodDef {
  const HostClass* owner = nullptr;
  bool shared = false;
  Declaration decl;
  Word function = 0, setter = 0, flags = 0;
  std::vector<Word> words;
};

struct EventDef {
  std::string declaration;
  std::vector<Word> words;
};

struct ConstantDef {
  ConstantDeclaration decl;
  Word flags = 0;
  std::vector<Word> words;
};

enum class ClassOrigin { Host, Plugin };

struct HostClass {
  std::string name;
  const HostClass* superclass = nullptr;
  ClassOrigin origin = ClassOrigin::Host;
  std::string plugin;  // path of the plug-in that registered it
  size_t index = 0;    // registration order over all classes

  int recordVersion = 0;
  Word* record = nullptr;         // the plug-in's record (kept alive by the plug-in)
  std::vector<Word> recordWords;  // its words as read, after the host wrote word 4

  size_t dataSize = 0;    // as registered
  size_t dataOffset = 0;  // byte offset of this class's instance data in an object
  size_t objectSize = 0;  // header plus the data of the whole chain
  ObjectFunction constructor = nullptr;
  ObjectFunction destructor = nullptr;
  Word flags = 0;
  std::string interfaces;
  Word eventInstances = 0, eventInstanceCount = 0;

  std::vector<PropertyDef> properties;
  std::vector<MethodDef> methods;
  std::vector<EventDef> events;
  std::vector<ConstantDef> constants;
  std::vector<PropertyDef> sharedProperties;
  std::vector<MethodDef> sharedMethods;

  // Objects of exactly this class.
  mutable std::atomic<long> live{0};
  mutable std::atomic<long> created{0};

  bool isSubclassOf(const HostClass* other) const {  // also true for itself
    for (const HostClass* c = this; c; c = c->superclass)
      if (c == other) return true;
    return false;
  }
  // The chain from the root class down to this one.
  std::vector<const HostClass*> chain() const;

  // Members by name or declaration, searched in this class and then its superclasses.
  const PropertyDef* findProperty(std::string_view name) const;
  const PropertyDef* findSharedProperty(std::string_view name) const;
  // `declaration` is a full declaration (matched by signature) or a bare name that
  // names exactly one method.
  const MethodDef* findMethod(std::string_view declaration, std::string* error = nullptr) const;
  const MethodDef* findSharedMethod(std::string_view declaration,
                                    std::string* error = nullptr) const;
  const ConstantDef* findConstant(std::string_view name) const;
  // The function "REALLoadObjectMethod" hands out for a declaration: the method that
  // findMethod finds; for a declaration ending in an Assigns parameter, the setter of
  // the method it assigns to ("Value(key As Variant, Assigns v As Variant)" is the
  // setter of "Value(key As Variant) As Variant"); for a bare parameter list, the
  // Constructor taking those parameters. 0 when nothing matches.
  Word loadMethod(std::string_view declaration) const;
  // The Constructor methods that `New` chooses from: this class's own, or when it
  // declares none, those of its nearest superclass that does.
  std::vector<const MethodDef*> constructors() const;
};

// A class record the host refused to register, kept for the tests and the tool.
struct Refusal {
  std::string className;  // "?" when the record had no name
  std::string reason;
  std::string plugin;
};

inline REALclassStruct* classRef(const HostClass* cls) {
  return reinterpret_cast<REALclassStruct*>(const_cast<HostClass*>(cls));
}

}  // namespace voqhost
