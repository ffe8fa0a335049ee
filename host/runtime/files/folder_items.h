// Folder items as the host's other modules and the test API make and read them.
#pragma once

#include <string>
#include <string_view>

#include "host/runtime/host_abi.h"

namespace voqhost {

// A new folder item for `path` (made absolute and tidied by absolutePath,
// host/runtime/files/folder_paths.h), one reference; null when the path is not usable.
// The item need not exist.
REALobjectStruct* makeFolderItem(std::string_view path);
// The absolute path of a live folder item; false for anything else.
bool folderItemPath(REALobjectStruct* item, std::string* path);
// Points a live folder item at another absolute, tidied path.
void setFolderItemPath(REALobjectStruct* item, const std::string& path);

}  // namespace voqhost
