// The members of a registered class as a program sees them (searched in the class
// and then its superclasses, a subclass's declaration hiding its superclass's of the
// same signature), and the choice between overloads by the types of the arguments.
#pragma once

#include <string>
#include <vector>

#include "host/api/host.h"
#include "host/script/types.h"

namespace voqhost::script {

// Methods (or shared methods) named `name`, nearest class first.
std::vector<const MethodDef*> methodsNamed(const HostClass* cls, const std::string& name,
                                           bool shared);
// The event named `name` of the class or a superclass; null when none.
const EventDef* eventNamed(const HostClass* cls, const std::string& name);

struct OverloadChoice {
  std::vector<const MethodDef*> best;  // one, or several when Variant arguments decide
  std::string error;                   // set when none fits
};

// Chooses among `candidates` for arguments of these types; with `assigned`, among
// their setters for a value of that type. Several equally good candidates are an
// error unless a Variant argument leaves the choice to the running program.
OverloadChoice chooseOverload(const std::vector<const MethodDef*>& candidates,
                              const std::vector<Type>& args, const Type* assigned,
                              const std::string& what);

// "(a As Integer, b As String)" of a declaration, for messages.
std::string parameterList(const Declaration& d);

}  // namespace voqhost::script
