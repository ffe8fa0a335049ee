/*
 * Supplies the FolderItem members built on direct system calls, plus its constructor with a path.
 * Length, Delete and CreateAsFolder copy the item's path out through pathOf and pass it to the
 * system, while Constructor sets that path. The paths themselves are kept by folder_items.cpp.
 */
#include "host/runtime/files/folder_item_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/runtime/files/folder_items.h"

namespace voqhost {

namespace {

bool pathOf(REALobjectStruct* item, std::string* path, const char* member) {
  if (folderItemPath(item, path)) return true;
  runtime()->fault(std::string("FolderItem.") + member + ": not a FolderItem");
  return false;
}

// Reads errno, so it must be called straight after the system call that failed.
void failed(const char* what, const std::string& path) {
  raiseHostException("IOException",
                     std::string("cannot ") + what + " " + path + ": " + std::strerror(errno));
}

// New FolderItem(path[, pathMode]): a path the way GetTrueFolderItem reads it; a path
// it refuses raises UnsupportedOperationException.
void Constructor(REALobjectStruct* item, REALstringStruct* path, intptr_t pathMode) {
  using Get = REALobjectStruct* (*)(REALstringStruct*, intptr_t);
  auto get = reinterpret_cast<Get>(
      runtime()
          ->findGlobalMethod("",
                             "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem")
          ->function);
  // `made` serves only to resolve the path: its path is copied into `item` and its reference is
  // given up below. When the path is refused, `item` keeps the one it had.
  REALobjectStruct* made = get(path, pathMode);
  std::string resolved;
  if (!made || !folderItemPath(made, &resolved)) {
    raiseHostException("UnsupportedOperationException", "the path cannot name a folder item");
  } else {
    setFolderItemPath(item, resolved);
  }
  runtime()->unlockObject(made, "FolderItem.Constructor");
}

int64_t getLength(REALobjectStruct* item, intptr_t) {
  std::string path;
  struct stat st;
  if (!pathOf(item, &path, "Length") || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return 0;
  return static_cast<int64_t>(st.st_size);
}

// A folder must be empty to go, as in the host.
void Delete(REALobjectStruct* item) {
  std::string path;
  if (!pathOf(item, &path, "Delete")) return;
  struct stat st;
  // lstat does not follow links, so a link to a folder does not count as a folder, and unlink
  // removes the link and leaves its target. A missing item also goes to unlink, whose error is
  // then raised.
  bool folder = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if ((folder ? rmdir(path.c_str()) : unlink(path.c_str())) != 0) failed("delete", path);
}

void CreateAsFolder(REALobjectStruct* item) {
  std::string path;
  // An existing item at that path or a missing parent folder makes mkdir fail.
  if (pathOf(item, &path, "CreateAsFolder") && mkdir(path.c_str(), 0777) != 0)
    failed("create the folder", path);
}

}  // namespace

ClassBuilder& addFolderItemFileMembers(ClassBuilder& folderItem) {
  return folderItem.method("Constructor(path As String, pathMode As Integer = 3)", Constructor)
      .property("Length", "Int64", getLength, nullptr)
      .method("Delete", Delete)
      .method("CreateAsFolder", CreateAsFolder);
}

}  // namespace voqhost
