#include "carbon/folders.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "carbon/fs_identity.h"

namespace voq::carbon {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The folder holding the platform library itself.
std::string libraryFolder() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&FSFindFolder), &info) == 0 || !info.dli_fname) return {};
  std::string file = info.dli_fname;
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

OSErr errorForMkdir(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return permErr;
    case EROFS:
      return wPrErr;
    case EEXIST:
    case ENOTDIR:
      return dupFNErr;
    default:
      return ioErr;
  }
}

// mkdir -p.
OSErr makeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string step = path.substr(0, at);
    if (mkdir(step.c_str(), 0755) != 0 && errno != EEXIST) return errorForMkdir(errno);
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return ioErr;
  return S_ISDIR(st.st_mode) ? noErr : dupFNErr;
}

}  // namespace

std::string folderPath(OSType folderType) {
  switch (folderType) {
    case kFrameworksFolderType: {
      std::string configured = environment("VOQ_FRAMEWORKS_DIR");
      if (!configured.empty()) return configured;
      std::string folder = libraryFolder();
      return folder.empty() ? folder : folder + "/Frameworks";
    }
    case kTemporaryFolderType: {
      std::string configured = environment("TMPDIR");
      return configured.empty() ? "/tmp" : configured;
    }
    case kCurrentUserFolderType:
      return environment("HOME");
    default:
      return {};
  }
}

}  // namespace voq::carbon

OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder,
                   FSRef* foundRef) {
  if (!foundRef) return paramErr;
  switch (vRefNum) {
    case kOnSystemDisk:
    case kOnAppropriateDisk:
    case kSystemDomain:
    case kLocalDomain:
    case kUserDomain:
      break;
    default:
      return nsvErr;
  }
  std::string path = voq::carbon::folderPath(folderType);
  if (path.empty()) return fnfErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (!createFolder) return fnfErr;
    OSErr err = voq::carbon::makeFolders(path);
    if (err != noErr) return err;
  } else if (!S_ISDIR(st.st_mode)) {
    return fnfErr;
  }
  return voq::carbon::makeRef(path.c_str(), foundRef);
}
