#include "appkit/ns_image_named.h"

#include <map>
#include <mutex>
#include <string>

#include "appkit/ns_image.h"
#include "foundation/ns_string.h"

namespace voq::appkit {

namespace {

struct NameTable {
  std::mutex mutex;
  std::map<std::string, NSImage*> images;
};

NameTable& table() {
  static NameTable names;
  return names;
}

}  // namespace

bool registerImageName(NSImage* image, NSString* name) {
  NameTable& names = table();
  std::lock_guard lock(names.mutex);
  auto [it, inserted] = names.images.emplace(name->utf8(), image);
  return inserted || it->second == image;
}

void unregisterImageName(NSImage* image, NSString* name) {
  NameTable& names = table();
  std::lock_guard lock(names.mutex);
  auto it = names.images.find(name->utf8());
  if (it != names.images.end() && it->second == image) names.images.erase(it);
}

namespace {

NSImage* registered(const std::string& name) {
  NameTable& names = table();
  std::lock_guard lock(names.mutex);
  auto it = names.images.find(name);
  // An image whose last reference went is on its way out of the table.
  return it != names.images.end() && it->second->retainCount() > 0 ? it->second : nullptr;
}

}  // namespace

NSImage* imageForName(NSString* name) {
  if (!name || name->length() == 0) return nullptr;
  const std::string text = name->utf8();
  if (NSImage* image = registered(text)) return image;
  // System images are made outside the lock (drawing them takes a while); when two
  // threads race, the one registered first is kept and the other's is dropped.
  NSImage* system = newSystemImage(text.c_str());
  if (!system) return nullptr;
  if (!system->setName(name)) {
    system->release();
    return registered(text);
  }
  // Like any named image, it stays in the table while someone holds it.
  return static_cast<NSImage*>(system->autorelease());
}

}  // namespace voq::appkit
