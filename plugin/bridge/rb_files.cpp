#include "bridge/rb_files.h"

#include <algorithm>
#include <cstring>

#include "bridge/rb_strings.h"
#include "carbon/files.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

namespace {

using URLRef = objc::Ref<NSURL>;
using NSStringRef = objc::Ref<NSString>;

constexpr char kGetTrueFolderItem[] =
    "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem";
constexpr char kTrueItem[] = "TrueItem(Index as integer) as Folderitem";
using GetTrueFolderItemMethod = REALfolderItem (*)(REALstring path, RBInteger pathMode);

// The POSIX path mode of GetTrueFolderItem.
constexpr int32_t kNativePathMode = 3;
constexpr UInt32 kMaxPath = 4096;

// A name in normalisation form D, one reference for the caller; the name itself
// (retained) when no mutable copy can be made.
NSStringRef decomposed(CFStringRef name) {
  CFMutableStringRef copy = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, name);
  if (!copy) return NSStringRef::retain(name);
  CFStringNormalize(copy, kCFStringNormalizationFormD);
  return NSStringRef::adopt(copy);
}

}  // namespace

CFURLRef CreateCFURLfromFolderItem(REALfolderItem item) {
  if (!item) return nullptr;
  FSRef ref;
  if (REALFSRefFromFolderItem(item, &ref, nullptr)) {
    if (CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref)) return url;
  }
  // The item need not exist: its folder's URL and its name.
  FSRef parent;
  HFSUniStr255 name{};
  if (!REALFSRefFromFolderItem(item, &parent, &name)) return nullptr;
  URLRef parentURL = URLRef::adopt(CFURLCreateFromFSRef(kCFAllocatorDefault, &parent));
  if (!parentURL) return nullptr;
  if (name.length == 0 || name.length > 255) return nullptr;
  NSStringRef leaf = NSStringRef::adopt(
      CFStringCreateWithCharacters(kCFAllocatorDefault, name.unicode, name.length));
  if (!leaf) return nullptr;
  NSStringRef normalized = decomposed(leaf.get());
  return CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, parentURL.get(),
                                               normalized.get(), false);
}

NSURL* NewNSURLfile(REALfolderItem item) {
  CFURLRef url = CreateCFURLfromFolderItem(item);
  if (url) url->autorelease();
  return url;
}

REALfolderItem CFURL2RBFile(CFURLRef url) {
  if (!url) return nullptr;
  FSRef ref;
  if (CFURLGetFSRef(url, &ref)) return REALFolderItemFromFSRef(&ref);
  // The item does not exist: its name below its folder, when that exists.
  URLRef parentURL =
      URLRef::adopt(CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url));
  if (!parentURL) return nullptr;
  FSRef parent;
  if (!CFURLGetFSRef(parentURL.get(), &parent)) return nullptr;
  NSStringRef leaf = NSStringRef::adopt(CFURLCopyLastPathComponent(url));
  if (!leaf) return nullptr;
  NSStringRef normalized = decomposed(leaf.get());
  HFSUniStr255 name{};
  CFIndex length = std::clamp<CFIndex>(CFStringGetLength(normalized.get()), 0, 255);
  CFStringGetCharacters(normalized.get(), CFRangeMake(0, length), name.unicode);
  // A cut inside a surrogate pair would leave half a character: the cut comes before it.
  if (length == 255 && name.unicode[254] >= 0xD800 && name.unicode[254] <= 0xDBFF) length = 254;
  name.length = static_cast<UInt16>(length);
  return REALFolderItemFromParentFSRef(&parent, &name);
}

REALfolderItem NSURLRBFile(NSURL* url) { return CFURL2RBFile(url); }

REALfolderItem REALFolderItemFromFSRef(const FSRef* ref) {
  if (!ref) return nullptr;
  // By the folder and the name, unless the item is a volume's root folder, which has
  // no folder above it.
  FSCatalogInfo info{};
  FSRef parent;
  if (FSGetCatalogInfo(ref, kFSCatInfoNodeID, &info, nullptr, nullptr, &parent) == noErr) {
    if (info.nodeID == fsRtDirID) std::memset(&parent, 0, sizeof parent);
    HFSUniStr255 name{};
    if (FSGetCatalogInfo(ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) == noErr &&
        FSGetCatalogInfo(&parent, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) == noErr) {
      return REALFolderItemFromParentFSRef(&parent, &name);
    }
  }
  // By POSIX path.
  UInt8 path[kMaxPath] = {};
  if (FSRefMakePath(ref, path, kMaxPath) == noErr) {
    StringRef text(REALBuildUnicodeString(
        path, static_cast<long long>(std::strlen(reinterpret_cast<const char*>(path))),
        kEncodingUTF8));
    if (REALfolderItem item = rbGetTrueFolderItem(text.get(), kNativePathMode)) return item;
  }
  // By FSSpec, the last resort.
  FSSpec spec;
  if (FSGetCatalogInfo(ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) != noErr)
    return nullptr;
  return REALFolderItemFromFSSpec(&spec);
}

REALfolderItem rbGetTrueFolderItem(REALstring path, int32_t pathMode) {
  // Looked up on first use only; a host without the method is not asked again.
  static const auto method = reinterpret_cast<GetTrueFolderItemMethod>(
      REALLoadFrameworkMethod(nullptr, kGetTrueFolderItem));
  if (!method) return nullptr;
  return method(path, pathMode);
}

bool IsFolderItem(REALobject object) {
  return object && REALLoadObjectMethod(object, kTrueItem) != nullptr;
}

}  // namespace voq
