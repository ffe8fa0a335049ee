// FSFindFolder: the well-known folders of the platform.
//
// kFrameworksFolderType is the folder of loadable framework bundles that this
// platform ships: $VOQ_FRAMEWORKS_DIR when that is set and not empty, otherwise the
// folder "Frameworks" beside libvoqplatform.so (in the build tree
// build/lib/Frameworks). kTemporaryFolderType is $TMPDIR or /tmp, and
// kCurrentUserFolderType is $HOME.
#pragma once

#include <string>

#include "carbon/files.h"

enum : FSVolumeRefNum {
  kOnSystemDisk = -32768,
  kOnAppropriateDisk = -32767,
  kSystemDomain = -32766,
  kLocalDomain = -32765,
  kNetworkDomain = -32764,
  kUserDomain = -32763,
};

enum : OSType {
  kFrameworksFolderType = VOQFourCharCode("fram"),
  kTemporaryFolderType = VOQFourCharCode("temp"),
  kCurrentUserFolderType = VOQFourCharCode("cusr"),
};

enum : Boolean {
  kDontCreateFolder = 0,
  kCreateFolder = 1,
};

// Fills foundRef with the folder. vRefNum is one of the disk or domain codes above
// (the platform keeps one copy of each folder); any other gives nsvErr. An unknown
// folder type gives fnfErr, as does a missing folder unless createFolder is set, in
// which case it is made with its missing parents (permErr, wPrErr or ioErr when that
// fails; dupFNErr when a file stands in the way).
VOQ_EXPORT OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder,
                              FSRef* foundRef);

namespace voq::carbon {
// The path FSFindFolder uses for a folder type, existing or not; empty when the
// type is unknown.
VOQ_EXPORT std::string folderPath(OSType folderType);
}  // namespace voq::carbon
