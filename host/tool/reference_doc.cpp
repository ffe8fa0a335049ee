/*
 * Builds the whole reference as one Markdown string. referenceMarkdown writes an introduction,
 * then a list of class links for each plug-in, then a section for each plug-in in which describe
 * covers its classes. The larger helpers append to that string, while the small ones return a
 * piece of a line. The links work only as long as anchor gives the same id that a Markdown
 * renderer derives from the class heading.
 */
#include "host/tool/reference_doc.h"

#include <cstdio>

namespace voqhost {

namespace {

std::string hex(Word w) {
  char buffer[32];
  // The cast makes the argument fit %llx whatever the width of Word. Zero comes out as "0x0".
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(w));
  return buffer;
}

// "/opt/lib/a.so" gives "a.so"; a path without a slash is returned whole.
std::string fileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Table cells hold declarations in code spans; a "|" would end the cell.
std::string code(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return "`" + out + "`";
}

std::string anchor(const std::string& name) {
  std::string out;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 may have.
  for (char c : name) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string accessor(Word function, Word param) {
  // Tested first, because kDirectAccessor is a marker and not a function. param is then the
  // field's place, so 8 gives "field at 8"; in the other cases it is not shown.
  if (function == kDirectAccessor) return "field at " + std::to_string(param);
  return function ? "function" : "none";
}

// An empty list writes nothing, not even its title. Getter and setter share one param, so a
// property with direct access both ways shows the same place twice.
void properties(std::string& out, const char* title, const std::vector<PropertyDef>& list) {
  if (list.empty()) return;
  // The blank line after the title is needed for the table to be recognized as one.
  out += "\n" + std::string(title) + " (" + std::to_string(list.size()) + "):\n\n";
  out += "| Name | Type | Flags | Getter | Setter |\n|---|---|---|---|---|\n";
  for (const PropertyDef& p : list)
    out += "| " + code(p.name) + " | " + code(p.type.name + (p.type.isArray ? "()" : "")) + " | " +
           hex(p.flags) + " | " + accessor(p.getter, p.param) + " | " +
           accessor(p.setter, p.param) + " |\n";
}

void methods(std::string& out, const char* title, const std::vector<MethodDef>& list) {
  if (list.empty()) return;
  out += "\n" + std::string(title) + " (" + std::to_string(list.size()) + "):\n\n";
  out += "| Declaration | Flags | Setter |\n|---|---|---|\n";
  for (const MethodDef& m : list)
    out +=
        "| " + code(m.decl.text) + " | " + hex(m.flags) + " | " + (m.setter ? "yes" : "") + " |\n";
}

void describe(std::string& out, const HostClass& c) {
  out += "\n### " + c.name + "\n\n";
  out += "Superclass " +
         (c.superclass ? "[" + c.superclass->name + "](#" + anchor(c.superclass->name) + ")"
                       : std::string("none")) +
         "; record version " + std::to_string(c.recordVersion) + "; class flags " + hex(c.flags) +
         "; instance data " + std::to_string(c.dataSize) + " bytes; constructor " +
         (c.constructor ? "yes" : "none") + ", destructor " + (c.destructor ? "yes" : "none") +
         ".\n";
  // Covers all six member lists. A new kind of member has to be added here as well, or a class
  // with only that kind would be called empty.
  bool empty = c.properties.empty() && c.methods.empty() && c.events.empty() &&
               c.constants.empty() && c.sharedProperties.empty() && c.sharedMethods.empty();
  if (empty) out += "\nNo members of its own.\n";
  properties(out, "Properties", c.properties);
  methods(out, "Methods", c.methods);
  if (!c.events.empty()) {
    out += "\nEvents (" + std::to_string(c.events.size()) + "):\n\n";
    for (const EventDef& e : c.events) out += "- " + code(e.declaration) + "\n";
  }
  if (!c.constants.empty()) {
    out += "\nConstants (" + std::to_string(c.constants.size()) + "):\n\n";
    out += "| Declaration | Flags |\n|---|---|\n";
    for (const ConstantDef& k : c.constants)
      out += "| " + code(k.decl.text) + " | " + hex(k.flags) + " |\n";
  }
  properties(out, "Shared properties", c.sharedProperties);
  methods(out, "Shared methods", c.sharedMethods);
}

}  // namespace

std::string referenceMarkdown(const std::vector<LoadResult>& plugins, const Options& options) {
  char version[32] = "none";
  // %.10g drops trailing zeros: 2013.04 prints as "2013.04", where std::to_string would give
  // "2013.040000". Without a version the text stays "none".
  if (options.version) std::snprintf(version, sizeof version, "%.10g", *options.version);
  std::string out = "# Reference of the registered classes\n\n";
  out += "Every class the plug-ins register, as a host of version " + std::string(version) + " (" +
         appKindName(options.kind) +
         " application) reads their records: grouped by plug-in and class in registration "
         "order, with each member's declaration and flags as registered. Written by `voq-host "
         "doc`; regenerate it with `scripts/doc`.\n";
  for (const LoadResult& p : plugins) {
    out += "\n- " + fileName(p.path) + ": ";
    for (size_t i = 0; i < p.classes.size(); ++i)
      out += (i ? ", " : "") + std::string("[") + p.classes[i]->name + "](#" +
             anchor(p.classes[i]->name) + ")";
    out += "\n";
  }
  // A second pass over the plug-ins, so that the list of links is complete before the first
  // section starts.
  for (const LoadResult& p : plugins) {
    out += "\n## " + fileName(p.path) + "\n\n";
    out += std::to_string(p.classes.size()) + " classes; record version announced: " +
           (p.announcedVersion ? std::to_string(*p.announcedVersion) : std::string("none")) + ".\n";
    for (const HostClass* c : p.classes) describe(out, *c);
  }
  return out;
}

}  // namespace voqhost
