#include "host/tool/class_listing.h"

#include <cstdio>

namespace voqhost {

namespace {

std::string hex(Word w) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(w));
  return buffer;
}

std::string accessor(Word function, Word param) {
  if (function == kDirectAccessor) return "direct (offset " + std::to_string(param) + ")";
  return function ? "function" : "none";
}

void listProperties(std::string& out, const char* title, const std::vector<PropertyDef>& list) {
  out += "  " + std::string(title) + " (" + std::to_string(list.size()) + "):\n";
  for (const PropertyDef& p : list)
    out += "    " + p.name + " as " + p.type.name + (p.type.isArray ? "()" : "") + "  flags " +
           hex(p.flags) + "  getter " + accessor(p.getter, p.param) + "  setter " +
           accessor(p.setter, p.param) + "\n";
}

void listMethods(std::string& out, const char* title, const std::vector<MethodDef>& list) {
  out += "  " + std::string(title) + " (" + std::to_string(list.size()) + "):\n";
  for (const MethodDef& m : list)
    out += "    \"" + m.decl.text + "\"  flags " + hex(m.flags) + (m.setter ? "  has setter" : "") +
           "\n";
}

}  // namespace

std::string describeClass(const HostClass& c) {
  std::string out = "class " + c.name + "\n";
  out += "  record version: " + std::to_string(c.recordVersion) + "\n";
  out += "  superclass: " + (c.superclass ? c.superclass->name : std::string("none")) + "\n";
  out += "  instance data: " + std::to_string(c.dataSize) + " bytes at offset " +
         std::to_string(c.dataOffset) + "\n";
  out += "  class flags: " + hex(c.flags) + "\n";
  out += std::string("  constructor: ") + (c.constructor ? "yes" : "none") +
         ", destructor: " + (c.destructor ? "yes" : "none") + "\n";
  listProperties(out, "properties", c.properties);
  listMethods(out, "methods", c.methods);
  out += "  events (" + std::to_string(c.events.size()) + "):\n";
  for (const EventDef& e : c.events) out += "    \"" + e.declaration + "\"\n";
  out += "  constants (" + std::to_string(c.constants.size()) + "):\n";
  for (const ConstantDef& k : c.constants)
    out += "    \"" + k.decl.text + "\"  " + k.decl.name + " = " + k.decl.value.source +
           "  flags " + hex(k.flags) + "\n";
  listProperties(out, "shared properties", c.sharedProperties);
  listMethods(out, "shared methods", c.sharedMethods);
  return out;
}

}  // namespace voqhost
