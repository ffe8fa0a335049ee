// The FolderItem members that touch the file system beyond looking: "Constructor(path
// As String, pathMode As Integer = 3)" (the path modes of GetTrueFolderItem), "Length"
// (bytes of a file; 0 for a folder or an item that does not exist), "Delete" and
// "CreateAsFolder", which raise IOException with the system's reason when they fail.
#pragma once

#include "host/runtime/objects/class_builder.h"

namespace voqhost {

ClassBuilder& addFolderItemFileMembers(ClassBuilder& folderItem);

}  // namespace voqhost
