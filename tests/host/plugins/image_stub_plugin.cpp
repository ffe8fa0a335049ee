// A stand-in for the image plug-in, for the tests of `voq-host convert`: a class
// "NSImageVOQ" whose "images" are the bytes of files that begin with "STUBIMAGE", and
// whose representations are those bytes behind a tag ("PNG:", "JPEG@0.25:"). GIF
// gives nil; TIFF and BMP are not declared. A file that begins with "RAISE" makes the
// loader raise a RuntimeException. VOQ_STUB_LOADERS chooses the loaders it
// registers: "file" (the folder-item form), "path", "none", or both by default.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "plugin_host.h"

namespace testplugin {
Resolver gResolver = nullptr;
}

using namespace testplugin;

namespace {

struct StubData {
  char* bytes;  // malloc'd
  intptr_t size;
};

extern Word gStub[29];

StubData* stub(REALobjectStruct* o) { return dataOf<StubData>(o, gStub); }

void destructor(REALobjectStruct* o) {
  std::free(stub(o)->bytes);
  stub(o)->bytes = nullptr;
}

void raise(const char* cls, const char* message) {
  REALobjectStruct* e = newInstance(cls);
  REALstringStruct* text = buildUTF8(message);
  entry<signed char (*)(REALobjectStruct*, const char*, REALstringStruct*)>(
      "REALSetPropValueString")(e, "Message", text);
  unlockString(text);
  entry<void (*)(REALobjectStruct*)>("RuntimeRaiseException")(e);
  unlockObject(e);
}

REALobjectStruct* imageFromFile(const std::string& path, const std::string& tag) {
  std::ifstream in(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (content.rfind("RAISE", 0) == 0) {
    raise("RuntimeException", "bad image data");
    return nullptr;
  }
  if (content.rfind("STUBIMAGE", 0) != 0) return nullptr;
  content = tag + content;
  REALobjectStruct* image = newInstance("NSImageVOQ");
  if (!image) return nullptr;
  StubData* d = stub(image);
  d->bytes = static_cast<char*>(std::malloc(content.size()));
  std::memcpy(d->bytes, content.data(), content.size());
  d->size = static_cast<intptr_t>(content.size());
  return image;
}

REALobjectStruct* imageWithContentsOfPath(REALstringStruct* path) {
  return path ? imageFromFile(bytesOf(path), "path:") : nullptr;
}

REALobjectStruct* imageWithContentsOfFile(REALobjectStruct* file) {
  if (!file) return nullptr;
  REALstringStruct* path = nullptr;
  if (!entry<signed char (*)(REALobjectStruct*, const char*, REALstringStruct**)>(
          "REALGetPropValueString")(file, "NativePath", &path))
    return nullptr;
  REALobjectStruct* image = imageFromFile(bytesOf(path), "file:");
  unlockString(path);
  return image;
}

REALobjectStruct* block(const std::string& tag, REALobjectStruct* image) {
  StubData* d = stub(image);
  std::string bytes = tag + std::string(d->bytes, static_cast<size_t>(d->size));
  REALobjectStruct* b =
      entry<REALobjectStruct* (*)(intptr_t)>("newMemoryBlock")(static_cast<intptr_t>(bytes.size()));
  void* p = entry<void* (*)(REALobjectStruct*)>("memoryBlockGetPtr")(b);
  std::memcpy(p, bytes.data(), bytes.size());
  return b;
}

REALobjectStruct* png(REALobjectStruct* image) { return block("PNG:", image); }
REALobjectStruct* jpeg(REALobjectStruct* image) { return block("JPEG:", image); }
REALobjectStruct* jpegWithFactor(REALobjectStruct* image, double factor) {
  char tag[32];
  std::snprintf(tag, sizeof tag, "JPEG@%g:", factor);
  return block(tag, image);
}
REALobjectStruct* gif(REALobjectStruct*) { return nullptr; }

Word gMethods[] = {
    F_(png),
    0,
    W("PNGRepresentation as Memoryblock"),
    0x4,
    0,
    0,
    F_(jpeg),
    0,
    W("JPEGRepresentation as Memoryblock"),
    0x4,
    0,
    0,
    F_(jpegWithFactor),
    0,
    W("JPEGRepresentationWithCompressionFactor(factor as double) as Memoryblock"),
    0x4,
    0,
    0,
    F_(gif),
    0,
    W("GIFRepresentation as Memoryblock"),
    0x4,
    0,
    0,
};
Word gShared[12] = {};

Word gStub[29] = {
    13,
    W("NSImageVOQ"),
    0,
    sizeof(StubData),
    0,
    0,
    F_(destructor),
    0,
    0,
    W(gMethods),
    sizeof gMethods / sizeof(Word) / 6,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0x4,
    0,
    0,
    W(gShared),
    0,
    0,
    0,
    0,
    0,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(Resolver resolver) {
  gResolver = resolver;
  if (auto announce = entry<void (*)(int32_t)>("RegisterPluginVersion")) announce(13);
  const char* choice = std::getenv("VOQ_STUB_LOADERS");
  std::string loaders = choice ? choice : "both";
  Word count = 0;
  auto add = [&](Word function, const char* declaration) {
    Word* m = gShared + count * 6;
    m[0] = function;
    m[2] = W(declaration);
    m[3] = 0x4;
    ++count;
  };
  if (loaders == "file" || loaders == "both")
    add(F_(imageWithContentsOfFile), "imageWithContentsOfFile(file as folderitem) as NSImageVOQ");
  if (loaders == "path" || loaders == "both")
    add(F_(imageWithContentsOfPath), "imageWithContentsOfPath(path as string) as NSImageVOQ");
  gStub[24] = count;
  if (auto registerClass = entry<void (*)(Word*)>("PluginRegisterClass")) registerClass(gStub);
}
