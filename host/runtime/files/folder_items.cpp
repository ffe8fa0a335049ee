// Folder items: host objects of class "FolderItem" that name a file or folder by its
// absolute POSIX path, whether or not it exists; the entry points that go between
// folder items and the File Manager's FSRef and FSSpec; and the global method
// "GetTrueFolderItem".
//
// Path modes of "GetTrueFolderItem": 1 a shell path (backslash escapes), 2 a file URL,
// 3 a native (POSIX) path. Mode 0, the classic colon-separated path, has no meaning
// on POSIX file systems and, like every other mode, gives nil.
#include "host/runtime/files/folder_items.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "carbon/files.h"
#include "carbon/utf16_name.h"
#include "host/runtime/files/folder_item_files.h"
#include "host/runtime/files/folder_paths.h"
#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/strings/string_conversion.h"

namespace voqhost {

namespace {

constexpr intptr_t kPathShell = 1, kPathURL = 2, kPathNative = 3;

const HostClass* gFolderItemClass = nullptr;
// The path of every live folder item.
std::unordered_map<const REALobjectStruct*, std::string> gPaths;

// The path of a folder item; null (and a recorded fault naming `who`) for anything else.
const std::string* pathOf(REALobjectStruct* item, const char* who) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(item, who);
  if (!h) return nullptr;
  auto it = gPaths.find(item);
  if (!h->cls->isSubclassOf(gFolderItemClass) || it == gPaths.end()) {
    rt->fault(std::string(who) + ": an object of " + h->cls->name + " is not a FolderItem");
    return nullptr;
  }
  return &it->second;
}

// A folder item made by class name (New FolderItem) names the working folder.
void construct(REALobjectStruct* item) {
  gPaths[item] = absolutePath(".").value_or(std::string(1, '/'));
}

void forgetPath(REALobjectStruct* item) { gPaths.erase(item); }

// A UTF-8 host string, or one without an encoding when the bytes are not UTF-8 (file
// names on POSIX file systems are bytes).
REALstringStruct* textOf(const std::string& bytes) {
  std::u16string units;
  uint32_t encoding = voq::carbon::utf8ToUTF16(bytes, &units) ? kEncodingUTF8 : kEncodingUnknown;
  return runtime()->newString(bytes.data(), bytes.size(), encoding);
}

// The UTF-8 bytes of a host string in any encoding; a string without an encoding is
// read as the host reads such text, as Mac Roman.
std::optional<std::string> utf8Of(REALstringStruct* s) {
  std::string bytes(reinterpret_cast<const char*>(s->words[kStringBuffer]) + 1,
                    s->words[kStringLength]);
  auto encoding = static_cast<uint32_t>(s->words[kStringEncoding]);
  if (encoding == kEncodingUTF8) return bytes;
  std::string out;
  if (!convertBytes(bytes, encoding, kEncodingUTF8, out)) return std::nullopt;
  return out;
}

// The names in a folder, sorted by their bytes; empty for anything but a folder.
std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  struct Closer {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, Closer> dir(opendir(path.c_str()));
  if (!dir) return names;
  while (dirent* e = readdir(dir.get())) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string childPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A name that may stand below a folder: not empty, not "." or "..", no '/' or NUL.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// ---- properties and methods

REALstringStruct* getNativePath(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.NativePath");
  return p ? textOf(*p) : nullptr;
}

REALstringStruct* getShellPath(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.ShellPath");
  return p ? textOf(shellPath(*p)) : nullptr;
}

REALstringStruct* getURLPath(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.URLPath");
  if (!p) return nullptr;
  struct stat st;
  bool folder = *p != "/" && stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return textOf(fileURL(*p) + (folder ? "/" : ""));
}

REALstringStruct* getName(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.Name");
  return p ? textOf(leafOf(*p)) : nullptr;
}

// A symbolic link exists even when its target does not.
signed char getExists(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.Exists");
  struct stat st;
  return p && lstat(p->c_str(), &st) == 0 ? 1 : 0;
}

signed char getDirectory(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.Directory");
  struct stat st;
  return p && stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

intptr_t getCount(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.Count");
  return p ? static_cast<intptr_t>(folderEntries(*p).size()) : 0;
}

REALobjectStruct* getParent(REALobjectStruct* item, intptr_t) {
  const std::string* p = pathOf(item, "FolderItem.Parent");
  if (!p) return nullptr;
  auto parent = parentOf(*p);
  return parent ? makeFolderItem(*parent) : nullptr;
}

// The index-th item of a folder (1-based, in byte order of the names), without
// following a symbolic link; nil outside 1...Count or for anything but a folder.
REALobjectStruct* TrueItem(REALobjectStruct* item, intptr_t index) {
  const std::string* p = pathOf(item, "FolderItem.TrueItem");
  if (!p || index < 1) return nullptr;
  std::vector<std::string> names = folderEntries(*p);
  if (static_cast<size_t>(index) > names.size()) return nullptr;
  return makeFolderItem(childPath(*p, names[static_cast<size_t>(index) - 1]));
}

// The item `name` inside this one; nil for a name that cannot stand below a folder.
REALobjectStruct* Child(REALobjectStruct* item, REALstringStruct* name) {
  const std::string* p = pathOf(item, "FolderItem.Child");
  if (!p || !name || !runtime()->checkString(name, "FolderItem.Child")) return nullptr;
  auto leaf = utf8Of(name);
  if (!leaf || !isPlainName(*leaf)) return nullptr;
  return makeFolderItem(childPath(*p, *leaf));
}

// ---- entry points

// Fills `ref` for the existing item; with `name`, fills `ref` for the item's folder
// and `name` with the item's own name instead, so that the item need not exist.
signed char REALFSRefFromFolderItem(REALobjectStruct* item, FSRef* ref, HFSUniStr255* name) {
  VOQ_HOST_ENTRY("REALFSRefFromFolderItem") return 0;
  if (!item) return 0;
  const std::string* p = pathOf(item, "REALFSRefFromFolderItem");
  if (!p) return 0;
  if (!ref) {
    runtime()->fault("REALFSRefFromFolderItem: no FSRef to fill");
    return 0;
  }
  if (!name)
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(p->c_str()), ref, nullptr) == noErr;

  auto parent = parentOf(*p);  // a volume's root folder has none
  if (!parent) return 0;
  std::u16string units;
  if (!voq::carbon::utf8ToUTF16(leafOf(*p), &units) || units.size() > 255) return 0;
  FSRef folder;
  Boolean isFolder = false;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(parent->c_str()), &folder, &isFolder) != noErr ||
      !isFolder)
    return 0;
  *ref = folder;
  name->length = static_cast<UInt16>(units.size());
  std::copy(units.begin(), units.end(), name->unicode);
  return 1;
}

// A new folder item for `name` inside the existing folder `parent`, one reference.
REALobjectStruct* REALFolderItemFromParentFSRef(const FSRef* parent, const HFSUniStr255* name) {
  VOQ_HOST_ENTRY("REALFolderItemFromParentFSRef") return nullptr;
  if (!parent || !name) {
    runtime()->fault("REALFolderItemFromParentFSRef: null parent or name record");
    return nullptr;
  }
  if (name->length == 0 || name->length > 255) return nullptr;
  std::string leaf;
  if (!voq::carbon::utf16ToUTF8(name->unicode, name->length, &leaf) || !isPlainName(leaf))
    return nullptr;
  UInt8 folder[kMaxFolderItemPath + 1];
  FSCatalogInfo info{};
  if (FSRefMakePath(parent, folder, sizeof folder) != noErr ||
      FSGetCatalogInfo(parent, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr ||
      !(info.nodeFlags & kFSNodeIsDirectoryMask))
    return nullptr;
  return makeFolderItem(childPath(reinterpret_cast<const char*>(folder), leaf));
}

// A new folder item for an item the File Manager described by an FSSpec.
REALobjectStruct* FolderItemFromFSSpec(const FSSpec* spec) {
  VOQ_HOST_ENTRY("FolderItemFromFSSpec") return nullptr;
  if (!spec) {
    runtime()->fault("FolderItemFromFSSpec: null FSSpec");
    return nullptr;
  }
  FSRef ref;
  UInt8 path[kMaxFolderItemPath + 1];
  if (FSpMakeFSRef(spec, &ref) != noErr || FSRefMakePath(&ref, path, sizeof path) != noErr)
    return nullptr;
  return makeFolderItem(reinterpret_cast<const char*>(path));
}

REALobjectStruct* GetTrueFolderItem(REALstringStruct* path, intptr_t pathMode) {
  VOQ_HOST_ENTRY("GetTrueFolderItem") return nullptr;
  if (!path || !runtime()->checkString(path, "GetTrueFolderItem")) return nullptr;
  auto text = utf8Of(path);
  if (!text) return nullptr;
  std::optional<std::string> posix;
  switch (pathMode) {
    case kPathShell:
      posix = unescapeShellPath(*text);
      break;
    case kPathURL:
      posix = pathFromFileURL(*text);
      break;
    case kPathNative:
      posix = *text;
      break;
    default:
      return nullptr;
  }
  return posix ? makeFolderItem(*posix) : nullptr;
}

void registerClasses(Runtime& rt) {
  gFolderItemClass = addFolderItemFileMembers(ClassBuilder(rt, "FolderItem")
                         .constructor(&construct)
                         .property("NativePath", "String", getNativePath, nullptr)
                         .property("ShellPath", "String", getShellPath, nullptr)
                         .property("URLPath", "String", getURLPath, nullptr)
                         .property("Name", "String", getName, nullptr)
                         .property("Exists", "Boolean", getExists, nullptr)
                         .property("Directory", "Boolean", getDirectory, nullptr)
                         .property("Count", "Integer", getCount, nullptr)
                         .property("Parent", "FolderItem", getParent, nullptr)
                         .method("TrueItem(Index as integer) as Folderitem", TrueItem)
                         .method("Child(name as String) as FolderItem", Child))
                         .registerClass();
  rt.setHooks(gFolderItemClass, ClassHooks{&forgetPath});
}

const EntryPoint kEntries[] = {
    {"REALFSRefFromFolderItem", REALFSRefFromFolderItem},
    {"REALFolderItemFromParentFSRef", REALFolderItemFromParentFSRef},
    {"FolderItemFromFSSpec", FolderItemFromFSSpec},
};

const GlobalMethodEntry kGlobalMethods[] = {
    {"GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem", GetTrueFolderItem},
};

}  // namespace

REALobjectStruct* makeFolderItem(std::string_view path) {
  auto absolute = absolutePath(path);
  if (!absolute) return nullptr;
  Runtime* rt = runtime();
  REALobjectStruct* item = rt->newObject(gFolderItemClass);
  if (!item) return nullptr;
  gPaths[item] = std::move(*absolute);
  return item;
}

void setFolderItemPath(REALobjectStruct* item, const std::string& path) {
  if (runtime()->isObject(item) && gPaths.count(item)) gPaths[item] = path;
}

bool folderItemPath(REALobjectStruct* item, std::string* path) {
  if (!runtime()->isObject(item)) return false;
  auto it = gPaths.find(item);
  if (it == gPaths.end()) return false;
  *path = it->second;
  return true;
}

const HostModule kFolderItemModule{
    .entries = kEntries, .globalMethods = kGlobalMethods, .setUp = registerClasses};

}  // namespace voqhost
