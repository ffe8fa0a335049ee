// Dictionaries: host objects of class "Dictionary" mapping Variant keys to Variant
// values, in the order the keys were first stored. Each entry holds one reference
// to its key and one to its value.
//
// Keys compare as the host compares them: strings by their text without regard to
// case (Unicode case folding; "A" and "a" are one key, whatever the encodings);
// numbers by their value (the integer 1 and the double 1.0 are one key); Booleans by
// their value; nil is a key of its own; every other object by identity. Replacing
// the value of an existing key keeps the key first stored.
#include <utf8proc.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/strings/string_conversion.h"
#include "host/runtime/values/arrays.h"
#include "host/runtime/values/variants.h"

namespace voqhost {

namespace {

struct Entry {
  REALobjectStruct* key;    // one reference (null for the nil key)
  REALobjectStruct* value;  // one reference, or null
  std::string identity;     // what key comparisons compare
};

struct Store {
  std::vector<Entry> entries;
  std::unordered_map<std::string, size_t> index;  // identity -> position in entries
};

const HostClass* gDictionaryClass = nullptr;
std::unordered_map<const REALobjectStruct*, Store> gStores;

Store* storeOf(REALobjectStruct* dictionary, const char* who) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(dictionary, who);
  if (!h) return nullptr;
  if (!h->cls->isSubclassOf(gDictionaryClass)) {
    rt->fault(std::string(who) + ": an object of " + h->cls->name + " is not a Dictionary");
    return nullptr;
  }
  return &gStores[dictionary];
}

std::string caseFolded(const std::string& utf8) {
  utf8proc_uint8_t* folded = nullptr;
  utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &folded, UTF8PROC_CASEFOLD);
  if (n < 0) return "x" + utf8;  // not valid UTF-8: compare the bytes
  std::string out =
      "s" + std::string(reinterpret_cast<const char*>(folded), static_cast<size_t>(n));
  std::free(folded);
  return out;
}

std::string numberIdentity(double d) {
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
    return "i" + std::to_string(static_cast<int64_t>(d));
  char text[40];
  std::snprintf(text, sizeof text, "d%.17g", d);
  return text;
}

std::string identityOf(REALobjectStruct* key) {
  if (!key) return "n";
  VariantValue v;
  if (readVariant(key, v)) {
    switch (v.type) {
      case kVarInteger:
        return "i" + std::to_string(v.integer);
      case kVarInt64:
        return "i" + std::to_string(v.integer);
      case kVarSingle:
      case kVarDouble:
        return numberIdentity(v.real);
      case kVarBoolean:
        return v.integer ? "b1" : "b0";
      case kVarString: {
        REALstringStruct* s = variantString(key);
        if (!s) return "s";
        std::string bytes(reinterpret_cast<const char*>(s->words[kStringBuffer]) + 1,
                          s->words[kStringLength]);
        std::string utf8;
        auto encoding = static_cast<uint32_t>(s->words[kStringEncoding]);
        if (encoding == kEncodingUTF8) return caseFolded(bytes);
        return convertBytes(bytes, encoding, kEncodingUTF8, utf8) ? caseFolded(utf8) : "x" + bytes;
      }
      default:
        break;
    }
  }
  char text[32];
  std::snprintf(text, sizeof text, "o%" PRIxPTR, reinterpret_cast<uintptr_t>(key));
  return text;
}

const Entry* find(const Store& s, REALobjectStruct* key) {
  auto it = s.index.find(identityOf(key));
  return it == s.index.end() ? nullptr : &s.entries[it->second];
}

bool validVariant(REALobjectStruct* v, const char* who) {
  return !v || runtime()->checkedHeader(v, who) != nullptr;
}

// The caller gets one reference.
REALobjectStruct* shared(REALobjectStruct* v, const char* who) {
  runtime()->lockObject(v, who);
  return v;
}

void raiseKeyNotFound() {
  raiseHostException("KeyNotFoundException", "The key was not found in the Dictionary.");
}

void releaseEntries(std::vector<Entry> entries, const char* who) {
  for (const Entry& e : entries) {
    runtime()->unlockObject(e.key, who);
    runtime()->unlockObject(e.value, who);
  }
}

void destroyDictionary(REALobjectStruct* dictionary) {
  auto it = gStores.find(dictionary);
  if (it == gStores.end()) return;
  std::vector<Entry> entries = std::move(it->second.entries);
  gStores.erase(it);
  releaseEntries(std::move(entries), "Dictionary");
}

// ---- members

intptr_t getCount(REALobjectStruct* dictionary, intptr_t) {
  Store* s = storeOf(dictionary, "Dictionary.Count");
  return s ? static_cast<intptr_t>(s->entries.size()) : 0;
}

REALobjectStruct* Value(REALobjectStruct* dictionary, REALobjectStruct* key) {
  Store* s = storeOf(dictionary, "Dictionary.Value");
  if (!s || !validVariant(key, "Dictionary.Value")) return nullptr;
  const Entry* e = find(*s, key);
  if (!e) {
    raiseKeyNotFound();
    return nullptr;
  }
  return shared(e->value, "Dictionary.Value");
}

void setValue(REALobjectStruct* dictionary, REALobjectStruct* key, REALobjectStruct* value) {
  Store* s = storeOf(dictionary, "Dictionary.Value");
  if (!s || !validVariant(key, "Dictionary.Value") || !validVariant(value, "Dictionary.Value"))
    return;
  runtime()->lockObject(value, "Dictionary.Value");
  std::string identity = identityOf(key);
  auto it = s->index.find(identity);
  if (it == s->index.end()) {
    runtime()->lockObject(key, "Dictionary.Value");
    s->index.emplace(identity, s->entries.size());
    s->entries.push_back(Entry{key, value, std::move(identity)});
    return;
  }
  REALobjectStruct* old = s->entries[it->second].value;
  s->entries[it->second].value = value;
  runtime()->unlockObject(old, "Dictionary.Value");  // last: it may run destructors
}

signed char HasKey(REALobjectStruct* dictionary, REALobjectStruct* key) {
  Store* s = storeOf(dictionary, "Dictionary.HasKey");
  return s && validVariant(key, "Dictionary.HasKey") && find(*s, key) ? 1 : 0;
}

REALobjectStruct* Lookup(REALobjectStruct* dictionary, REALobjectStruct* key,
                         REALobjectStruct* defaultValue) {
  Store* s = storeOf(dictionary, "Dictionary.Lookup");
  if (!s || !validVariant(key, "Dictionary.Lookup") ||
      !validVariant(defaultValue, "Dictionary.Lookup"))
    return nullptr;
  const Entry* e = find(*s, key);
  return shared(e ? e->value : defaultValue, "Dictionary.Lookup");
}

// The key at a 0-based position in the order of first storing.
REALobjectStruct* Key(REALobjectStruct* dictionary, intptr_t index) {
  Store* s = storeOf(dictionary, "Dictionary.Key");
  if (!s) return nullptr;
  if (index < 0 || static_cast<size_t>(index) >= s->entries.size()) {
    raiseHostException("OutOfBoundsException",
                       "Key index " + std::to_string(index) + " is outside 0 to " +
                           std::to_string(static_cast<intptr_t>(s->entries.size()) - 1) + ".");
    return nullptr;
  }
  return shared(s->entries[static_cast<size_t>(index)].key, "Dictionary.Key");
}

void Remove(REALobjectStruct* dictionary, REALobjectStruct* key) {
  Store* s = storeOf(dictionary, "Dictionary.Remove");
  if (!s || !validVariant(key, "Dictionary.Remove")) return;
  auto it = s->index.find(identityOf(key));
  if (it == s->index.end()) {
    raiseKeyNotFound();
    return;
  }
  size_t position = it->second;
  std::vector<Entry> removed;
  removed.push_back(std::move(s->entries[position]));
  s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(position));
  s->index.clear();
  for (size_t i = 0; i < s->entries.size(); ++i) s->index.emplace(s->entries[i].identity, i);
  releaseEntries(std::move(removed), "Dictionary.Remove");
}

void Clear(REALobjectStruct* dictionary) {
  Store* s = storeOf(dictionary, "Dictionary.Clear");
  if (!s) return;
  std::vector<Entry> entries = std::move(s->entries);
  s->entries.clear();
  s->index.clear();
  releaseEntries(std::move(entries), "Dictionary.Clear");
}

REALobjectStruct* listOf(REALobjectStruct* dictionary, bool keys, const char* who) {
  Store* s = storeOf(dictionary, who);
  if (!s) return nullptr;
  REALobjectStruct* array = makeArray(kArrayOfObjects, -1);
  if (!array) return nullptr;
  for (const Entry& e : s->entries) arrayAppend(array, {.ref = keys ? e.key : e.value});
  return array;
}

REALobjectStruct* Keys(REALobjectStruct* dictionary) {
  return listOf(dictionary, true, "Dictionary.Keys");
}

REALobjectStruct* Values(REALobjectStruct* dictionary) {
  return listOf(dictionary, false, "Dictionary.Values");
}

void registerClasses(Runtime& rt) {
  gDictionaryClass =
      ClassBuilder(rt, "Dictionary")
          .property("Count", "Integer", getCount, nullptr)
          .method("Value(key As Variant) As Variant", Value, setValue)
          .method("HasKey(key As Variant) As Boolean", HasKey)
          .method("Lookup(key As Variant, defaultValue As Variant) As Variant", Lookup)
          .method("Key(index As Integer) As Variant", Key)
          .method("Remove(key As Variant)", Remove)
          .method("Clear", Clear)
          .method("Keys As Variant()", Keys)
          .method("Values As Variant()", Values)
          .registerClass();
  rt.setHooks(gDictionaryClass, ClassHooks{&destroyDictionary});
}

}  // namespace

const HostModule kDictionaryModule{.setUp = registerClasses};

}  // namespace voqhost
