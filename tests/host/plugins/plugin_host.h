// What the test plug-ins know of the host: the resolver and the entry points they
// fetch from it by name, with the host's word model (Integer intptr_t, Boolean signed
// char, strings and objects as opaque pointers). Like a real plug-in they include no
// host header; the string record's words are read as the host documents them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct REALobjectStruct;
struct REALstringStruct;
struct REALclassStruct;

namespace testplugin {

using Word = uintptr_t;
using Resolver = void* (*)(const char*);
extern Resolver gResolver;

template <class F>
F entry(const char* name) {
  return reinterpret_cast<F>(gResolver(name));
}

inline Word W(const void* p) { return reinterpret_cast<Word>(p); }
template <class F>
Word F_(F* f) {
  return reinterpret_cast<Word>(reinterpret_cast<void*>(f));
}
constexpr Word kAllOnes = ~Word{0};

// Host string bytes: word 1 points at the buffer, the text starts one byte after it,
// word 3 is the byte length.
inline std::string bytesOf(REALstringStruct* s) {
  if (!s) return {};
  const Word* w = reinterpret_cast<const Word*>(s);
  return std::string(reinterpret_cast<const char*>(w[1]) + 1, w[3]);
}

inline REALstringStruct* buildString(const std::string& text) {
  auto f = entry<REALstringStruct* (*)(const char*, intptr_t)>("REALBuildString");
  return f ? f(text.data(), static_cast<intptr_t>(text.size())) : nullptr;
}
inline REALstringStruct* buildUTF8(const std::string& text) {
  auto f =
      entry<REALstringStruct* (*)(const char*, intptr_t, uint32_t)>("REALBuildStringWithEncoding");
  return f ? f(text.data(), static_cast<intptr_t>(text.size()), 0x08000100) : nullptr;
}
inline void lockString(REALstringStruct* s) {
  if (auto f = entry<void (*)(REALstringStruct*)>("REALLockString")) f(s);
}
inline void unlockString(REALstringStruct* s) {
  if (auto f = entry<void (*)(REALstringStruct*)>("REALUnlockString")) f(s);
}
inline void lockObject(REALobjectStruct* o) {
  if (auto f = entry<void (*)(REALobjectStruct*)>("REALLockObject")) f(o);
}
inline void unlockObject(REALobjectStruct* o) {
  if (auto f = entry<void (*)(REALobjectStruct*)>("REALUnlockObject")) f(o);
}
inline REALobjectStruct* newInstance(const char* cls) {
  auto f = entry<REALobjectStruct* (*)(const char*)>("PluginNewInstance");
  return f ? f(cls) : nullptr;
}

// The instance data of the class whose record is `record`.
template <class T>
T* dataOf(REALobjectStruct* obj, const Word* record) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(obj) + record[4]);
}

}  // namespace testplugin
