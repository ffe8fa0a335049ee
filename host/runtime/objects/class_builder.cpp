#include "host/runtime/objects/class_builder.h"

namespace voqhost {

namespace {
constexpr Word kPropertyFlags = 0x6;
constexpr Word kMemberFlags = kFlagConsole;

Word w(const void* p) { return reinterpret_cast<Word>(p); }
}  // namespace

ClassBuilder::ClassBuilder(Runtime& rt, std::string name, const char* superclass, size_t dataSize)
    : rt_(rt), record_(kModernLayout.classWords, 0) {
  record_[kClassVersion] = 13;
  record_[kClassName] = w(rt.keepText(std::move(name)));
  record_[kClassSuperName] = superclass ? w(rt.keepText(superclass)) : 0;
  record_[kClassDataSize] = dataSize;
  record_[kClassFlags] = kFlagConsole;
}

ClassBuilder& ClassBuilder::constructor(ObjectFunction f) {
  record_[kClassConstructor] = w(reinterpret_cast<void*>(f));
  return *this;
}

ClassBuilder& ClassBuilder::destructor(ObjectFunction f) {
  record_[kClassDestructor] = w(reinterpret_cast<void*>(f));
  return *this;
}

ClassBuilder& ClassBuilder::property(const std::string& name, const std::string& type,
                                     FunctionRef getter, FunctionRef setter, Word param) {
  std::vector<Word> p(kModernLayout.propertyWords, 0);
  p[kPropName] = w(rt_.keepText(name));
  p[kPropType] = w(rt_.keepText(type));
  p[kPropFlags] = kPropertyFlags;
  p[kPropGetter] = w(getter.address());
  p[kPropSetter] = w(setter.address());
  p[kPropParam] = param;
  properties_.insert(properties_.end(), p.begin(), p.end());
  return *this;
}

ClassBuilder& ClassBuilder::field(const std::string& name, const std::string& type, size_t offset) {
  std::vector<Word> p(kModernLayout.propertyWords, 0);
  p[kPropName] = w(rt_.keepText(name));
  p[kPropType] = w(rt_.keepText(type));
  p[kPropFlags] = kPropertyFlags;
  p[kPropGetter] = kDirectAccessor;
  p[kPropSetter] = kDirectAccessor;
  p[kPropParam] = offset;
  properties_.insert(properties_.end(), p.begin(), p.end());
  return *this;
}

ClassBuilder& ClassBuilder::method(const std::string& declaration, FunctionRef function,
                                   FunctionRef setter) {
  std::vector<Word> m(kModernLayout.methodWords, 0);
  m[kMethodFunction] = w(function.address());
  m[kMethodSetter] = w(setter.address());
  m[kMethodDeclaration] = w(rt_.keepText(declaration));
  m[kMethodFlags] = kMemberFlags;
  methods_.insert(methods_.end(), m.begin(), m.end());
  return *this;
}

ClassBuilder& ClassBuilder::sharedMethod(const std::string& declaration, FunctionRef function) {
  std::vector<Word> m(kModernLayout.methodWords, 0);
  m[kMethodFunction] = w(function.address());
  m[kMethodDeclaration] = w(rt_.keepText(declaration));
  m[kMethodFlags] = kMemberFlags;
  sharedMethods_.insert(sharedMethods_.end(), m.begin(), m.end());
  return *this;
}

ClassBuilder& ClassBuilder::constant(const std::string& declaration) {
  std::vector<Word> k(kModernLayout.constantWords, 0);
  k[kConstDeclaration] = w(rt_.keepText(declaration));
  constants_.insert(constants_.end(), k.begin(), k.end());
  return *this;
}

ClassBuilder& ClassBuilder::event(const std::string& declaration) {
  std::vector<Word> e(kModernLayout.eventWords, 0);
  e[kEventDeclaration] = w(rt_.keepText(declaration));
  events_.insert(events_.end(), e.begin(), e.end());
  return *this;
}

const HostClass* ClassBuilder::registerClass() {
  auto list = [&](std::vector<Word>& words, int perRecord, int pointerWord, int countWord) {
    if (words.empty()) return;
    record_[countWord] = words.size() / static_cast<size_t>(perRecord);
    record_[pointerWord] = w(rt_.keepWords(std::move(words)));
  };
  list(properties_, kModernLayout.propertyWords, kClassProperties, kClassPropertyCount);
  list(methods_, kModernLayout.methodWords, kClassMethods, kClassMethodCount);
  list(constants_, kModernLayout.constantWords, kClassConstants, kClassConstantCount);
  list(events_, kModernLayout.eventWords, kClassEvents, kClassEventCount);
  list(sharedMethods_, kModernLayout.methodWords, kClassSharedMethods, kClassSharedMethodCount);
  return rt_.registerRecord(rt_.keepWords(std::move(record_)), true);
}

}  // namespace voqhost
