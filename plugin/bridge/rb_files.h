// Host folder items and file URLs, both ways. The plug-in reaches the file system
// through a folder item only by FSRef (an existing item) or by its folder's FSRef and
// its name (an item that need not exist); the way back goes by the folder's FSRef and
// the name, by POSIX path through the host's GetTrueFolderItem, or by FSSpec.
// Names appended to a URL or handed to the host are in Unicode normalisation form D.
#pragma once

#include <cstdint>

#include "corefoundation/cf_url.h"
#include "frame/rb/rb_types.h"

namespace voq {

// The file URL of a folder item, one reference for the caller: the item's own URL when
// it exists, otherwise its folder's URL with the item's name appended. Null for null,
// or when neither the item nor its folder can be reached.
CFURLRef CreateCFURLfromFolderItem(REALfolderItem item);
// The same, autoreleased.
NSURL* NewNSURLfile(REALfolderItem item);

// A new folder item (one reference for the caller) for a file URL: the item itself
// when it exists, otherwise the name below its existing folder (cut to 255 UTF-16
// units, or 254 where the 255th would split a surrogate pair). Null for null, for
// other URLs and when the folder does not exist either.
REALfolderItem CFURL2RBFile(CFURLRef url);
REALfolderItem NSURLRBFile(NSURL* url);

// A new folder item for an existing item, one reference for the caller; null for null
// or when no route reaches it.
REALfolderItem REALFolderItemFromFSRef(const FSRef* ref);

// What the host's global method "GetTrueFolderItem" gives for the path and mode; null
// when the host has no such method (looked up once per process).
REALfolderItem rbGetTrueFolderItem(REALstring path, int32_t pathMode);

// True when the host finds the folder item method "TrueItem" on the object.
bool IsFolderItem(REALobject object);

}  // namespace voq
