// Reading class-definition records (record version 9 and 10 to 13) into host
// classes; refusing records the host cannot use.
#include <cstdio>
#include <cstring>

#include "host/runtime/calls/native_call.h"
#include "host/runtime/runtime.h"

namespace voqhost {

namespace {

constexpr Word kMaxListCount = 100000;
constexpr Word kMaxDataSize = 1 << 20;
constexpr size_t kDataAlignment = 16;

size_t alignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

const char* text(Word w) { return reinterpret_cast<const char*>(w); }

bool parseTypeText(const char* raw, TypeRef& type) {
  if (!raw) return false;
  auto parsed = parseDeclaration(std::string("x as ") + raw);
  if (!parsed || !parsed->returnType) return false;
  type = *parsed->returnType;
  return true;
}

struct ListRef {
  const char* what;
  Word pointer, count;
};

}  // namespace

std::vector<const HostClass*> HostClass::chain() const {
  std::vector<const HostClass*> out;
  for (const HostClass* c = this; c; c = c->superclass) out.insert(out.begin(), c);
  return out;
}

const PropertyDef* HostClass::findProperty(std::string_view wanted) const {
  for (const HostClass* c = this; c; c = c->superclass)
    for (const PropertyDef& p : c->properties)
      if (sameName(p.name, wanted)) return &p;
  return nullptr;
}

const PropertyDef* HostClass::findSharedProperty(std::string_view wanted) const {
  for (const HostClass* c = this; c; c = c->superclass)
    for (const PropertyDef& p : c->sharedProperties)
      if (sameName(p.name, wanted)) return &p;
  return nullptr;
}

namespace {

const MethodDef* findIn(const HostClass* cls, bool shared, std::string_view declaration,
                        std::string* error) {
  auto parsed = parseDeclaration(declaration);
  if (!parsed) {
    if (error) *error = parsed.error;
    return nullptr;
  }
  std::string wanted = parsed->signature();
  for (const HostClass* c = cls; c; c = c->superclass)
    for (const MethodDef& m : shared ? c->sharedMethods : c->methods)
      if (m.decl.signature() == wanted) return &m;
  bool bare = parsed->params.empty() && !parsed->returnType &&
              declaration.find('(') == std::string_view::npos;
  if (bare) {
    const MethodDef* found = nullptr;
    int count = 0;
    for (const HostClass* c = cls; c && !found; c = c->superclass)
      for (const MethodDef& m : shared ? c->sharedMethods : c->methods)
        if (sameName(m.decl.name, parsed->name)) {
          if (!found) found = &m;
          ++count;
        }
    if (count == 1) return found;
    if (error)
      *error = count ? "\"" + std::string(declaration) + "\" names " + std::to_string(count) +
                           " methods of " + cls->name + "; give the whole declaration"
                     : "";
    if (count) return nullptr;
  }
  if (error) {
    *error = std::string(shared ? "no shared method " : "no method ") + wanted + " in " +
             cls->name + "; it has:";
    for (const HostClass* c = cls; c; c = c->superclass)
      for (const MethodDef& m : shared ? c->sharedMethods : c->methods)
        *error += " \"" + m.decl.text + "\"";
  }
  return nullptr;
}

}  // namespace

const MethodDef* HostClass::findMethod(std::string_view declaration, std::string* error) const {
  return findIn(this, false, declaration, error);
}

const MethodDef* HostClass::findSharedMethod(std::string_view declaration,
                                             std::string* error) const {
  return findIn(this, true, declaration, error);
}

Word HostClass::loadMethod(std::string_view declaration) const {
  if (const MethodDef* m = findMethod(declaration)) return m->function;
  auto parsed = parseDeclaration(declaration);
  if (parsed && !parsed->params.empty() && parsed->params.back().assigns && !parsed->returnType) {
    Declaration getter = *parsed;
    getter.returnType = getter.params.back().type;
    getter.params.pop_back();
    const std::string wanted = getter.signature();
    for (const HostClass* c = this; c; c = c->superclass)
      for (const MethodDef& m : c->methods)
        if (m.setter && m.decl.signature() == wanted) return m.setter;
    return 0;
  }
  // "Year as Integer" reads as a method too; as a parameter list it names a constructor.
  auto list = parseParameterList(declaration);
  if (!list) return 0;
  const std::string wanted = list->signature();
  for (const MethodDef* m : constructors())
    if (m->decl.signature() == wanted) return m->function;
  return 0;
}

const ConstantDef* HostClass::findConstant(std::string_view wanted) const {
  for (const HostClass* c = this; c; c = c->superclass)
    for (const ConstantDef& k : c->constants)
      if (sameName(k.decl.name, wanted)) return &k;
  return nullptr;
}

std::vector<const MethodDef*> HostClass::constructors() const {
  for (const HostClass* c = this; c; c = c->superclass) {
    std::vector<const MethodDef*> own;
    for (const MethodDef& m : c->methods)
      if (sameName(m.decl.name, "Constructor")) own.push_back(&m);
    if (!own.empty()) return own;
  }
  return {};
}

const HostClass* Runtime::findClass(std::string_view name) const {
  auto it = classByName_.find(lowerCase(name));
  return it == classByName_.end() ? nullptr : it->second;
}

bool Runtime::isClass(const void* ref) const {
  for (const auto& c : classes_)
    if (c.get() == ref) return true;
  return false;
}

void Runtime::refuse(Word* record, std::string reason) {
  Refusal r;
  const char* name = record ? text(record[kClassName]) : nullptr;
  r.className = name && *name ? name : "?";
  r.reason = std::move(reason);
  if (LoadedPlugin* p = loadingPlugin()) r.plugin = p->path;
  std::fprintf(stderr, "voq-host: class %s refused: %s\n", r.className.c_str(), r.reason.c_str());
  refusals_.push_back(std::move(r));
}

const HostClass* Runtime::registerRecord(Word* record, bool builtIn) {
  if (!record) {
    refuse(nullptr, "null class record");
    return nullptr;
  }
  const Word version = record[kClassVersion];
  if (version < 9 || version > 13) {
    refuse(record, "unknown record version " + std::to_string(version));
    return nullptr;
  }
  const int v = static_cast<int>(version);
  if (!builtIn) {
    int newest = maxRecordVersion(options_.version);
    if (v > newest) {
      refuse(record, "record version " + std::to_string(v) + " is newer than this host reads (" +
                         std::to_string(newest) + ")");
      return nullptr;
    }
    LoadedPlugin* p = loadingPlugin();
    if (p && p->announcedVersion && *p->announcedVersion != v) {
      refuse(record, "record version " + std::to_string(v) + " differs from the announced " +
                         std::to_string(*p->announcedVersion));
      return nullptr;
    }
  }
  const RecordLayout layout = layoutFor(v);
  const char* name = text(record[kClassName]);
  if (!name || !*name) {
    refuse(record, "class record without a name");
    return nullptr;
  }
  if (findClass(name)) {
    refuse(record, "a class of this name is already registered");
    return nullptr;
  }
  const HostClass* super = nullptr;
  if (const char* superName = text(record[kClassSuperName])) {
    super = findClass(superName);
    if (!super) {
      refuse(record, std::string("superclass ") + superName + " is not registered");
      return nullptr;
    }
  }
  if (record[kClassDataSize] > kMaxDataSize) {
    refuse(record, "instance data size " + std::to_string(record[kClassDataSize]) + " too large");
    return nullptr;
  }

  const ListRef lists[] = {
      {"property", record[kClassProperties], record[kClassPropertyCount]},
      {"method", record[kClassMethods], record[kClassMethodCount]},
      {"event", record[kClassEvents], record[kClassEventCount]},
      {"event instance", record[kClassEventInstances], record[kClassEventInstanceCount]},
      {"further", record[kClassFurtherList], record[kClassFurtherCount]},
      {"constant", record[kClassConstants], record[kClassConstantCount]},
      {"shared property", record[kClassSharedProperties], record[kClassSharedPropertyCount]},
      {"shared method", record[kClassSharedMethods], record[kClassSharedMethodCount]},
  };
  for (const ListRef& l : lists) {
    if (l.count > kMaxListCount) {
      refuse(record, std::string(l.what) + " count " + std::to_string(l.count) + " too large");
      return nullptr;
    }
    if (l.count && !l.pointer) {
      refuse(record,
             std::string(l.what) + " list is null but its count is " + std::to_string(l.count));
      return nullptr;
    }
  }

  auto cls = std::make_unique<HostClass>();
  cls->name = name;
  cls->superclass = super;
  cls->origin = builtIn ? ClassOrigin::Host : ClassOrigin::Plugin;
  if (LoadedPlugin* p = loadingPlugin(); p && !builtIn) cls->plugin = p->path;
  cls->recordVersion = v;
  cls->record = record;
  cls->dataSize = record[kClassDataSize];
  cls->constructor = reinterpret_cast<ObjectFunction>(record[kClassConstructor]);
  cls->destructor = reinterpret_cast<ObjectFunction>(record[kClassDestructor]);
  cls->flags = record[kClassFlags];
  if (const char* i = text(record[kClassInterfaces])) cls->interfaces = i;
  cls->eventInstances = record[kClassEventInstances];
  cls->eventInstanceCount = record[kClassEventInstanceCount];

  std::string error;
  auto readProperties = [&](Word list, Word count, bool shared, std::vector<PropertyDef>& out) {
    for (Word i = 0; i < count; ++i) {
      const Word* w = reinterpret_cast<const Word*>(list) + i * layout.propertyWords;
      PropertyDef p;
      p.owner = cls.get();
      p.shared = shared;
      p.words.assign(w, w + layout.propertyWords);
      p.group = w[kPropGroup];
      p.flags = w[kPropFlags];
      p.getter = w[kPropGetter];
      p.setter = w[kPropSetter];
      p.param = w[kPropParam];
      if (!text(w[kPropName]) || !*text(w[kPropName])) {
        error = "property " + std::to_string(i) + " has no name";
        return false;
      }
      p.name = text(w[kPropName]);
      if (!parseTypeText(text(w[kPropType]), p.type)) {
        error = "property " + p.name + " has no usable type";
        return false;
      }
      if (p.directGetter() || p.directSetter()) {
        if (shared) {
          error = "shared property " + p.name + " asks for direct field access";
          return false;
        }
        if (p.param + sizeOfType(p.type.cType()) > cls->dataSize) {
          error = "property " + p.name + ": field at offset " + std::to_string(p.param) +
                  " lies outside the instance data (" + std::to_string(cls->dataSize) + " bytes)";
          return false;
        }
      }
      out.push_back(std::move(p));
    }
    return true;
  };
  auto readMethods = [&](Word list, Word count, bool shared, std::vector<MethodDef>& out) {
    for (Word i = 0; i < count; ++i) {
      const Word* w = reinterpret_cast<const Word*>(list) + i * layout.methodWords;
      MethodDef m;
      m.owner = cls.get();
      m.shared = shared;
      m.words.assign(w, w + layout.methodWords);
      m.function = w[kMethodFunction];
      m.setter = w[kMethodSetter];
      m.flags = w[kMethodFlags];
      const char* decl = text(w[kMethodDeclaration]);
      if (!decl) {
        error = "method " + std::to_string(i) + " has no declaration";
        return false;
      }
      auto parsed = parseDeclaration(decl);
      if (!parsed) {
        error = parsed.error;
        return false;
      }
      m.decl = *parsed;
      if (!m.function) {
        error = "method \"" + m.decl.text + "\" has no function";
        return false;
      }
      if (m.setter && !m.decl.returnType) {
        error = "method \"" + m.decl.text + "\" has a setter but no result type";
        return false;
      }
      if (!shared && m.decl.isShared) {
        error = "\"" + m.decl.text + "\" is declared Shared in the method list";
        return false;
      }
      out.push_back(std::move(m));
    }
    return true;
  };

  bool ok = readProperties(record[kClassProperties], record[kClassPropertyCount], false,
                           cls->properties) &&
            readMethods(record[kClassMethods], record[kClassMethodCount], false, cls->methods) &&
            readProperties(record[kClassSharedProperties], record[kClassSharedPropertyCount], true,
                           cls->sharedProperties) &&
            readMethods(record[kClassSharedMethods], record[kClassSharedMethodCount], true,
                        cls->sharedMethods);
  for (Word i = 0; ok && i < record[kClassEventCount]; ++i) {
    const Word* w = reinterpret_cast<const Word*>(record[kClassEvents]) + i * layout.eventWords;
    EventDef e;
    e.words.assign(w, w + layout.eventWords);
    if (!text(w[kEventDeclaration])) {
      error = "event " + std::to_string(i) + " has no declaration";
      ok = false;
      break;
    }
    e.declaration = text(w[kEventDeclaration]);
    cls->events.push_back(std::move(e));
  }
  for (Word i = 0; ok && i < record[kClassConstantCount]; ++i) {
    const Word* w =
        reinterpret_cast<const Word*>(record[kClassConstants]) + i * layout.constantWords;
    ConstantDef k;
    k.words.assign(w, w + layout.constantWords);
    k.flags = w[kConstFlags];
    auto parsed = text(w[kConstDeclaration]) ? parseConstant(text(w[kConstDeclaration]))
                                             : Parsed<ConstantDeclaration>{{}, "null declaration"};
    if (!parsed) {
      error = "constant " + std::to_string(i) + ": " + parsed.error;
      ok = false;
      break;
    }
    k.decl = *parsed;
    cls->constants.push_back(std::move(k));
  }
  if (!ok) {
    refuse(record, error);
    return nullptr;
  }

  // Instance data: the root class's right behind the header, each subclass's behind
  // its superclass's.
  cls->dataOffset =
      super ? alignUp(super->dataOffset + super->dataSize, kDataAlignment) : kObjectHeaderSize;
  cls->objectSize = cls->dataOffset + cls->dataSize;
  record[kClassDataOffset] = cls->dataOffset;
  cls->recordWords.assign(record, record + layout.classWords);
  cls->index = classes_.size();

  HostClass* raw = cls.get();
  classByName_[lowerCase(raw->name)] = raw;
  classes_.push_back(std::move(cls));
  if (LoadedPlugin* p = loadingPlugin(); p && !builtIn) p->classes.push_back(raw);
  return raw;
}

}  // namespace voqhost
