// FSGetCatalogInfo, and the FSSpec mapping: volume reference numbers per device,
// parent IDs from node IDs, 63-byte names, and the table that resolves FSSpecs back.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "carbon/fs_identity.h"
#include "carbon/utf16_name.h"

namespace voq::carbon {
namespace {

constexpr FSCatalogInfoBitmap kOffered = kFSCatInfoNodeFlags | kFSCatInfoVolume |
                                         kFSCatInfoParentDirID | kFSCatInfoNodeID |
                                         kFSCatInfoDataSizes;

// Volume reference numbers: -100 for the device of "/", then -101, -102, ... for
// devices in the order they are met, as the classic system numbered mounted volumes.
class VolumeTable {
 public:
  FSVolumeRefNum refNumFor(uint64_t device) {
    std::lock_guard lock(mutex_);
    if (numbers_.empty()) {
      struct stat root;
      if (stat("/", &root) == 0) numbers_[static_cast<uint64_t>(root.st_dev)] = -100;
    }
    auto it = numbers_.find(device);
    if (it != numbers_.end()) return it->second;
    FSVolumeRefNum next = static_cast<FSVolumeRefNum>(-100 - static_cast<int>(numbers_.size()));
    numbers_[device] = next;
    return next;
  }

 private:
  std::mutex mutex_;
  std::map<uint64_t, FSVolumeRefNum> numbers_;
};

// Every FSSpec handed out, so that FSpMakeFSRef can find its item again.
class SpecTable {
 public:
  void remember(const FSSpec& spec, const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_[key(spec)] = path;
  }
  bool find(const FSSpec& spec, std::string* path) {
    std::lock_guard lock(mutex_);
    auto it = paths_.find(key(spec));
    if (it == paths_.end()) return false;
    *path = it->second;
    return true;
  }

 private:
  using Key = std::tuple<FSVolumeRefNum, SInt32, std::string>;
  static Key key(const FSSpec& spec) {
    return {spec.vRefNum, spec.parID,
            std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0])};
  }
  std::mutex mutex_;
  std::map<Key, std::string> paths_;
};

VolumeTable& volumes() {
  static VolumeTable* table = new VolumeTable;
  return *table;
}

SpecTable& specs() {
  static SpecTable* table = new SpecTable;
  return *table;
}

// The longest prefix of `text` of at most `limit` bytes that ends on a character.
std::string utf8Prefix(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// A name that fits 63 bytes stays; a longer one becomes "prefix#NODEID.ext".
std::string shortName(const std::string& name, UInt32 node) {
  constexpr size_t kLimit = 63;
  if (name.size() <= kLimit) return name;
  std::string extension;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= 6) extension = name.substr(dot);
  char id[16];
  std::snprintf(id, sizeof id, "#%X", node);
  std::string suffix = id + extension;
  return utf8Prefix(name, kLimit - suffix.size()) + suffix;
}

}  // namespace
}  // namespace voq::carbon

using namespace voq::carbon;

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef) {
  if (!ref || (whichInfo != kFSCatInfoNone && !catalogInfo)) return paramErr;
  if (whichInfo & ~kOffered) return errFSBadInfoBitmap;
  std::string path;
  ItemIdentity identity;
  OSErr err = resolveRef(ref, &path, &identity);
  if (err != noErr) return err;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return fnfErr;

  const std::string name = lastComponent(path);
  std::u16string units;
  if ((outName || fsSpec) && !utf8ToUTF16(name, &units)) return bdNamErr;
  if (units.size() > 255) return errFSNameTooLong;

  const UInt32 node = nodeID(identity);
  UInt32 parentID = fsRtParID;
  FSRef parent{};
  if (!identity.volumeRoot) {
    ItemIdentity parentIdentity;
    err = makeRef(parentPath(path).c_str(), &parent, &parentIdentity);
    if (err != noErr) return err;
    parentID = nodeID(parentIdentity);
  }
  const FSVolumeRefNum volume = volumes().refNumFor(identity.device);

  if (catalogInfo) {
    if (whichInfo & kFSCatInfoNodeFlags)
      catalogInfo->nodeFlags = identity.directory ? kFSNodeIsDirectoryMask : 0;
    if (whichInfo & kFSCatInfoVolume) catalogInfo->volume = volume;
    if (whichInfo & kFSCatInfoParentDirID) catalogInfo->parentDirID = parentID;
    if (whichInfo & kFSCatInfoNodeID) catalogInfo->nodeID = node;
    if (whichInfo & kFSCatInfoDataSizes) {
      catalogInfo->dataLogicalSize = identity.directory ? 0 : static_cast<UInt64>(st.st_size);
      catalogInfo->dataPhysicalSize =
          identity.directory ? 0 : static_cast<UInt64>(st.st_blocks) * 512u;
    }
  }
  if (outName) {
    outName->length = static_cast<UInt16>(units.size());
    std::memcpy(outName->unicode, units.data(), units.size() * sizeof(UniChar));
  }
  if (fsSpec) {
    std::string shortened = shortName(name, node);
    std::memset(fsSpec, 0, sizeof *fsSpec);
    fsSpec->vRefNum = volume;
    fsSpec->parID = static_cast<SInt32>(parentID);
    fsSpec->name[0] = static_cast<unsigned char>(shortened.size());
    std::memcpy(fsSpec->name + 1, shortened.data(), shortened.size());
    specs().remember(*fsSpec, path);
  }
  if (parentRef) *parentRef = parent;
  return noErr;
}

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
  if (!source || !newRef || source->name[0] > 63) return paramErr;
  std::string path;
  if (!specs().find(*source, &path)) return fnfErr;
  return makeRef(path.c_str(), newRef);
}
