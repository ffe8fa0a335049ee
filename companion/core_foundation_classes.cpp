// CGImageVOQ and the Core Foundation wrappers: word 0 holds the object with one
// reference, word 2 the tag 'RBCF' that the constructors write so that the plug-in
// can tell a prepared instance.
#include <cstdint>
#include <iterator>

#include "class_records.h"
#include "companion_classes.h"
#include "objc/object.h"

namespace companion {

namespace {

constexpr uint32_t kRBCFTag = 0x52424346;

struct TaggedData {
  NSObject* object;
  Word unused;
  Word tag;
};

const Word* gCFObjectRecord = nullptr;
const Word* gCGImageRecord = nullptr;

void tag(TaggedData* data) { data->tag = kRBCFTag; }

void release(TaggedData* data) {
  if (NSObject* held = data->object) {
    data->object = nullptr;
    held->release();
  }
}

void constructCFObject(RBObject object) { tag(InstanceData<TaggedData>(object, gCFObjectRecord)); }
void destroyCFObject(RBObject object) {
  release(InstanceData<TaggedData>(object, gCFObjectRecord));
}
void constructCGImage(RBObject object) { tag(InstanceData<TaggedData>(object, gCGImageRecord)); }
void destroyCGImage(RBObject object) { release(InstanceData<TaggedData>(object, gCGImageRecord)); }

constexpr const char* kCFSubclasses[] = {
    "CFURLVOQ",
    "CFDictionaryVOQ",
    "CFStringVOQ",
    "CFNumberVOQ",
    "CFArrayVOQ",
    "CFBooleanVOQ",
    "CFBinaryDataVOQ",
    "CFCharacterSetVOQ",
    "CFBundleVOQ",
    "CFSetVOQ",
    "CFBagVOQ",
    "CFUUIDVOQ",
    "CFTimeZoneVOQ",
    "CFDateVOQ",
    "CFAttributedStringVOQ",
    "CFErrorVOQ",
    "CTFontVOQ",
    "CTFontCollectionVOQ",
    "CTFrameVOQ",
    "CTFramesetterVOQ",
    "CTGlyphInfoVOQ",
    "CTLineVOQ",
    "CTParagraphStyleVOQ",
    "CTRunVOQ",
    "CTTypesetterVOQ",
    "CTRunDelegateVOQ",
};

}  // namespace

void RegisterCoreFoundationClasses(int recordVersion) {
  gCGImageRecord = RegisterClass({.name = "CGImageVOQ",
                                  .dataSize = sizeof(TaggedData),
                                  .constructor = constructCGImage,
                                  .destructor = destroyCGImage},
                                 recordVersion);
  gCFObjectRecord = RegisterClass({.name = "CFObjectVOQ",
                                   .dataSize = sizeof(TaggedData),
                                   .constructor = constructCFObject,
                                   .destructor = destroyCFObject},
                                  recordVersion);
  for (const char* name : kCFSubclasses) {
    RegisterClass({.name = name, .superName = "CFObjectVOQ"}, recordVersion);
  }
}

}  // namespace companion
