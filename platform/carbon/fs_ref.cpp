// FSRefs: encoding an item's identity, the path cache, and the calls that go between
// paths and FSRefs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "carbon/fs_identity.h"
#include "carbon/utf16_name.h"

namespace voq::carbon {
namespace {

// Byte layout of an FSRef made here: magic, version, flags, device, inode; the rest
// stays zero so that equal items give equal bytes.
constexpr UInt8 kMagic[4] = {'V', 'Q', 'f', 's'};
constexpr UInt8 kVersion = 1;
constexpr UInt8 kFlagDirectory = 0x01;
constexpr UInt8 kFlagVolumeRoot = 0x02;
constexpr size_t kFlagsOffset = 5;
constexpr size_t kDeviceOffset = 8;
constexpr size_t kInodeOffset = 16;
constexpr size_t kBirthSecondsOffset = 24;
constexpr size_t kBirthNanosecondsOffset = 32;
constexpr size_t kEnd = 36;

void encode(const ItemIdentity& identity, FSRef* ref) {
  std::memset(ref->hidden, 0, sizeof ref->hidden);
  std::memcpy(ref->hidden, kMagic, sizeof kMagic);
  ref->hidden[4] = kVersion;
  ref->hidden[kFlagsOffset] = static_cast<UInt8>((identity.directory ? kFlagDirectory : 0) |
                                                 (identity.volumeRoot ? kFlagVolumeRoot : 0));
  std::memcpy(ref->hidden + kDeviceOffset, &identity.device, sizeof identity.device);
  std::memcpy(ref->hidden + kInodeOffset, &identity.inode, sizeof identity.inode);
  std::memcpy(ref->hidden + kBirthSecondsOffset, &identity.birthSeconds,
              sizeof identity.birthSeconds);
  std::memcpy(ref->hidden + kBirthNanosecondsOffset, &identity.birthNanoseconds,
              sizeof identity.birthNanoseconds);
}

bool decode(const FSRef* ref, ItemIdentity* identity) {
  if (std::memcmp(ref->hidden, kMagic, sizeof kMagic) != 0 || ref->hidden[4] != kVersion)
    return false;
  UInt8 flags = ref->hidden[kFlagsOffset];
  if (flags & ~(kFlagDirectory | kFlagVolumeRoot)) return false;
  identity->directory = (flags & kFlagDirectory) != 0;
  identity->volumeRoot = (flags & kFlagVolumeRoot) != 0;
  std::memcpy(&identity->device, ref->hidden + kDeviceOffset, sizeof identity->device);
  std::memcpy(&identity->inode, ref->hidden + kInodeOffset, sizeof identity->inode);
  std::memcpy(&identity->birthSeconds, ref->hidden + kBirthSecondsOffset,
              sizeof identity->birthSeconds);
  std::memcpy(&identity->birthNanoseconds, ref->hidden + kBirthNanosecondsOffset,
              sizeof identity->birthNanoseconds);
  for (size_t i = kEnd; i < sizeof ref->hidden; ++i)
    if (ref->hidden[i] != 0) return false;
  return true;
}

struct IdentityKey {
  uint64_t device;
  uint64_t inode;
  bool operator==(const IdentityKey&) const = default;
};
struct IdentityHash {
  size_t operator()(const IdentityKey& k) const {
    return std::hash<uint64_t>()(k.device * 0x9E3779B97F4A7C15ull ^ k.inode);
  }
};

// Last path seen for each identity. It only grows: an FSRef stays resolvable for as
// long as its item stays where it was last seen.
class PathCache {
 public:
  void remember(const ItemIdentity& id, const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_[{id.device, id.inode}] = path;
  }
  bool find(const ItemIdentity& id, std::string* path) const {
    std::lock_guard lock(mutex_);
    auto it = paths_.find({id.device, id.inode});
    if (it == paths_.end()) return false;
    *path = it->second;
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<IdentityKey, std::string, IdentityHash> paths_;
};

PathCache& pathCache() {
  static PathCache* cache = new PathCache;  // outlives every static destructor
  return *cache;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The error for a path that did not resolve: a missing leaf is fnfErr, a missing
// or non-folder step on the way is dirNFErr.
OSErr errorForPath(const char* path, int error) {
  switch (error) {
    case ENOENT: {
      std::string given = withoutTrailingSlashes(path);
      size_t slash = given.rfind('/');
      std::string folder(".");
      if (slash != std::string::npos)
        folder = slash == 0 ? std::string(1, '/') : given.substr(0, slash);
      struct stat st;
      if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fnfErr;
      return dirNFErr;
    }
    case ENOTDIR:
      return dirNFErr;
    case EACCES:
      return permErr;
    case ENAMETOOLONG:
      return bdNamErr;
    default:
      return ioErr;
  }
}

// The identity of the item at a path; errno is left set when it cannot be read.
bool readIdentity(const std::string& path, ItemIdentity* id) {
  struct statx sx;
  if (statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &sx) !=
      0)
    return false;
  id->device = static_cast<uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));  // as st_dev
  id->inode = sx.stx_ino;
  if (sx.stx_mask & STATX_BTIME) {
    id->birthSeconds = sx.stx_btime.tv_sec;
    id->birthNanoseconds = sx.stx_btime.tv_nsec;
  }
  id->directory = S_ISDIR(sx.stx_mode);
  id->volumeRoot = false;
  if (!id->directory) return true;
  if (path == "/") {
    id->volumeRoot = true;
  } else if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
    id->volumeRoot = (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  } else {
    struct statx parent;
    id->volumeRoot = statx(AT_FDCWD, parentPath(path).c_str(), AT_STATX_SYNC_AS_STAT,
                           STATX_BASIC_STATS, &parent) == 0 &&
                     (parent.stx_dev_major != sx.stx_dev_major ||
                      parent.stx_dev_minor != sx.stx_dev_minor || parent.stx_ino == sx.stx_ino);
  }
  return true;
}

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

}  // namespace

OSErr makeRef(const char* path, FSRef* ref, ItemIdentity* identity, std::string* canonicalPath) {
  if (!path || !*path || !ref) return paramErr;
  std::unique_ptr<char, FreeDeleter> real(realpath(path, nullptr));
  if (!real) return errorForPath(path, errno);
  std::string canonical = real.get();
  ItemIdentity id;
  if (!readIdentity(canonical, &id)) return errorForPath(canonical.c_str(), errno);
  pathCache().remember(id, canonical);
  encode(id, ref);
  if (identity) *identity = id;
  if (canonicalPath) *canonicalPath = std::move(canonical);
  return noErr;
}

OSErr resolveRef(const FSRef* ref, std::string* path, ItemIdentity* identity) {
  if (!ref) return paramErr;
  ItemIdentity id;
  if (!decode(ref, &id)) return errFSBadFSRef;
  std::string found;
  if (!pathCache().find(id, &found)) return fnfErr;
  ItemIdentity now;
  if (!readIdentity(found, &now) || now.device != id.device || now.inode != id.inode ||
      now.birthSeconds != id.birthSeconds || now.birthNanoseconds != id.birthNanoseconds)
    return fnfErr;
  if (path) *path = std::move(found);
  if (identity) *identity = id;
  return noErr;
}

UInt32 nodeID(const ItemIdentity& identity) {
  if (identity.volumeRoot) return fsRtDirID;
  UInt32 folded = static_cast<UInt32>(identity.inode ^ (identity.inode >> 32));
  return folded < 16 ? folded | 0x80000000u : folded;
}

std::string parentPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
  if (path == "/") return path;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace voq::carbon

using namespace voq::carbon;

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  ItemIdentity identity;
  OSErr err = makeRef(reinterpret_cast<const char*>(path), ref, &identity);
  if (err == noErr && isDirectory) *isDirectory = identity.directory;
  return err;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (!ref || !path || maxPathSize == 0) return paramErr;
  std::string found;
  OSErr err = resolveRef(ref, &found, nullptr);
  if (err != noErr) {
    path[0] = 0;
    return err;
  }
  if (found.size() + 1 > maxPathSize) {
    path[0] = 0;
    return pathTooLongErr;
  }
  std::memcpy(path, found.c_str(), found.size() + 1);
  return noErr;
}

OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2) {
  if (!ref1 || !ref2) return paramErr;
  ItemIdentity a, b;
  if (!decode(ref1, &a) || !decode(ref2, &b)) return errFSBadFSRef;
  if (a.device == b.device && a.inode == b.inode && a.birthSeconds == b.birthSeconds &&
      a.birthNanoseconds == b.birthNanoseconds)
    return noErr;
  return a.device != b.device ? diffVolErr : errFSRefsDifferent;
}

OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                         TextEncoding /*textEncodingHint*/, FSRef* newRef) {
  if (!parentRef || !newRef || (nameLength > 0 && !name)) return paramErr;
  if (nameLength == 0) return errFSMissingName;
  if (nameLength > 255) return errFSNameTooLong;
  std::string folder;
  ItemIdentity parent;
  OSErr err = resolveRef(parentRef, &folder, &parent);
  if (err != noErr) return err;
  if (!parent.directory) return errFSNotAFolder;
  std::string leaf;
  if (!utf16ToUTF8(name, nameLength, &leaf)) return bdNamErr;
  if (leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos ||
      leaf.find('\0') != std::string::npos)
    return bdNamErr;
  std::string path = folder == "/" ? "/" + leaf : folder + "/" + leaf;
  return makeRef(path.c_str(), newRef);
}
