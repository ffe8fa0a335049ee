/*
 * Looks up methods and events along the superclass chain and picks the overload that fits the
 * argument types best. methodsNamed gathers the candidates with hidden ones already dropped, and
 * chooseOverload scores them by conversion cost. Failures come back as message text in the
 * OverloadChoice; reporting them is left to the caller.
 */
#include "host/script/overloads.h"

#include <climits>
#include <set>

namespace voqhost::script {

std::vector<const MethodDef*> methodsNamed(const HostClass* cls, const std::string& name,
                                           bool shared) {
  std::vector<const MethodDef*> out;
  std::set<std::string> seen;
  // Walking upward from cls makes the nearest declaration of a signature claim it in `seen`; the
  // superclass's version is then skipped.
  for (const HostClass* c = cls; c; c = c->superclass)
    for (const MethodDef& m : shared ? c->sharedMethods : c->methods)
      if (sameName(m.decl.name, name) && seen.insert(m.decl.signature()).second) out.push_back(&m);
  return out;
}

const EventDef* eventNamed(const HostClass* cls, const std::string& name) {
  for (const HostClass* c = cls; c; c = c->superclass)
    for (const EventDef& e : c->events) {
      // Event names exist only inside the declaration text, so each is parsed on every lookup; one
      // that does not parse is passed over.
      auto d = parseDeclaration(e.declaration);
      if (d && sameName(d->name, name)) return &e;
    }
  return nullptr;
}

std::string parameterList(const Declaration& d) {
  std::string out = "(";
  for (size_t i = 0; i < d.params.size(); ++i) {
    const Parameter& p = d.params[i];
    if (i) out += ", ";
    out += p.name + " As " + p.type.name + (p.type.isArray ? "()" : "");
    if (p.defaultValue) out += " = " + p.defaultValue->source;
  }
  return out + ")";
}

OverloadChoice chooseOverload(const std::vector<const MethodDef*>& candidates,
                              const std::vector<Type>& args, const Type* assigned,
                              const std::string& what) {
  OverloadChoice choice;
  int bestCost = INT_MAX;
  bool variant = assigned && assigned->is(Type::Kind::Variant);
  for (const Type& a : args) variant = variant || a.is(Type::Kind::Variant);
  for (const MethodDef* m : candidates) {
    const Declaration& d = m->decl;
    // A setter takes the value as the method's return type, so a method without one cannot be
    // assigned to.
    if (assigned && (!m->setter || !d.returnType)) continue;
    if (args.size() < d.requiredParams() || args.size() > d.params.size()) continue;
    int cost = 0;
    for (size_t i = 0; i < args.size() && cost >= 0; ++i) {
      // A negative cost means no conversion exists; it ends the loop and rules the candidate out.
      int c = conversionCost(args[i], typeOf(d.params[i].type));
      cost = c < 0 ? -1 : cost + c;
    }
    if (cost >= 0 && assigned) {
      int c = conversionCost(*assigned, typeOf(*d.returnType));
      cost = c < 0 ? -1 : cost + c;
    }
    if (cost < 0) continue;
    // Fewer defaults filled in is closer to what was written.
    cost = cost * 16 + static_cast<int>(d.params.size() - args.size());
    if (cost < bestCost) {
      bestCost = cost;
      choice.best.clear();
    }
    if (cost == bestCost) choice.best.push_back(m);
  }
  if (choice.best.empty()) {
    std::string given;
    for (size_t i = 0; i < args.size(); ++i) given += (i ? ", " : "") + args[i].name();
    if (assigned) given += std::string(args.empty() ? "" : ", ") + "assigned " + assigned->name();
    choice.error = what + " takes no (" + given + "); it is declared as";
    for (const MethodDef* m : candidates) choice.error += "\n    " + m->decl.text;
  } else if (choice.best.size() > 1 && !variant) {
    choice.error = what + " is ambiguous here; it could be";
    for (const MethodDef* m : choice.best) choice.error += "\n    " + m->decl.text;
    choice.best.clear();
  }
  return choice;
}

}  // namespace voqhost::script
