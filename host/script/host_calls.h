// Calls from a running program into what the host and the plug-ins registered,
// through the host's calls by declaration: arguments converted to the declared
// parameter types, the result to the declared result type, and a host exception the
// function raised delivered after it returned.
#pragma once

#include <vector>

#include "host/script/conversions.h"

namespace voqhost::script {

enum class CallKind { Method, Setter, Shared, Constructor };

struct HostCall {
  CallKind kind = CallKind::Method;
  const HostClass* cls = nullptr;            // Shared, Constructor: the class named
  std::vector<const MethodDef*> candidates;  // one, or those Variant arguments pick from
  std::string what;                          // "NSImageVOQ.imageWithData", for messages
  Location at;
};

// `self` is the object (Method, Setter), `assigned` the value (Setter).
Datum callHost(Machine& m, const HostCall& call, const Datum& self, std::vector<Datum> args,
               const Datum* assigned = nullptr);

// The object a member is read from: a Nil raises NilObjectException naming `what`; a
// scalar held as a Variant is boxed.
HostObject receiver(Machine& m, const Datum& self, const std::string& what);

Datum getProperty(Machine& m, const Datum& self, const PropertyDef& p);
void setProperty(Machine& m, const Datum& self, const PropertyDef& p, const Datum& value);

}  // namespace voqhost::script
