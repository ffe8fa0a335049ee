// Inside the File Manager: what an FSRef holds, and the cache that turns it back
// into a path. Not for callers outside platform/carbon and platform/corefoundation.
#pragma once

#include <cstdint>
#include <string>

#include "carbon/files.h"

namespace voq::carbon {

// What the 80 bytes of an FSRef encode.
struct ItemIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  // Birth time where the file system keeps one, so that an inode number used again
  // for a new item does not revive FSRefs of the old one; zero otherwise.
  int64_t birthSeconds = 0;
  uint32_t birthNanoseconds = 0;
  bool directory = false;
  bool volumeRoot = false;
};

// Resolves a path (relative paths against the working folder) to its canonical
// form and identity, remembers the path for that identity and fills ref.
OSErr makeRef(const char* path, FSRef* ref, ItemIdentity* identity = nullptr,
              std::string* canonicalPath = nullptr);

// The current path of the item an FSRef names. errFSBadFSRef for bytes this File
// Manager did not make (an all-zero FSRef included), fnfErr when the item is gone.
OSErr resolveRef(const FSRef* ref, std::string* path, ItemIdentity* identity);

// The 32-bit node ID of an item: 2 for a volume root, otherwise the folded inode,
// kept clear of the reserved IDs below 16.
UInt32 nodeID(const ItemIdentity& identity);

// The canonical path of the folder holding a canonical path ("/" for "/a").
std::string parentPath(const std::string& path);
// The last component of a canonical path ("/" for "/").
std::string lastComponent(const std::string& path);

}  // namespace voq::carbon
