// The Carbon File Manager on POSIX file systems: FSRef, catalog information, FSSpec.
//
// An FSRef names an existing file or folder by identity, not by path: its 80 bytes
// hold the device and inode numbers of the item (see carbon/README.md for the
// layout). A process-wide cache remembers the last path seen for each identity; an
// FSRef resolves through that path only while the item found there still has the
// same identity, so an FSRef of a deleted or moved item fails with fnfErr.
//
// Paths are POSIX paths in UTF-8, made absolute and free of symbolic links and of
// "." and ".." components. Names are the POSIX names unchanged (no ':' / '/'
// exchange as on HFS). Node IDs are 32-bit folds of inode numbers; the root folder
// of every volume (the file system root and each mount point) has node ID 2 and a
// parent ID of 1, and it has no parent FSRef.
#pragma once

#include "carbon/mac_errors.h"
#include "carbon/mac_types.h"

struct FSRef {
  UInt8 hidden[80];
};

// A name below a folder: up to 255 UTF-16 units.
struct HFSUniStr255 {
  UInt16 length;
  UniChar unicode[255];
};

using FSVolumeRefNum = SInt16;

// The older file reference: volume, parent folder ID and a name of up to 63 bytes.
// Names are UTF-8; a longer name is shortened to "prefix#NODEID.ext" as the
// classic File Manager did. FSpMakeFSRef resolves only FSSpecs this process made.
struct FSSpec {
  FSVolumeRefNum vRefNum;
  SInt32 parID;
  StrFileName name;
};

using FSCatalogInfoBitmap = UInt32;
enum : FSCatalogInfoBitmap {
  kFSCatInfoNone = 0x00000000,
  kFSCatInfoNodeFlags = 0x00000002,
  kFSCatInfoVolume = 0x00000004,
  kFSCatInfoParentDirID = 0x00000008,
  kFSCatInfoNodeID = 0x00000010,
  kFSCatInfoDataSizes = 0x00004000,
};

enum : UInt16 {
  kFSNodeIsDirectoryMask = 0x0010,
};

enum : UInt32 {
  fsRtParID = 1,  // the parent ID of a volume's root folder
  fsRtDirID = 2,  // the node ID of a volume's root folder
};

// The parts of the catalog record this File Manager fills. Asking for any bit not
// listed above gives errFSBadInfoBitmap.
struct FSCatalogInfo {
  UInt16 nodeFlags;
  FSVolumeRefNum volume;
  UInt32 parentDirID;
  UInt32 nodeID;
  UInt64 dataLogicalSize;
  UInt64 dataPhysicalSize;
};

// Makes an FSRef for an existing item. Errors: paramErr (null arguments or an empty
// path), fnfErr (no such item), dirNFErr (a folder on the way is missing or is a
// file), permErr (a folder on the way cannot be searched), bdNamErr (a name or the
// path is too long), ioErr (anything else). isDirectory may be null.
VOQ_EXPORT OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);

// Writes the item's POSIX path, NUL-terminated, into path[0..maxPathSize). Errors:
// paramErr, errFSBadFSRef, fnfErr (the item no longer exists where it was),
// pathTooLongErr (the buffer is too small; the buffer then holds an empty string).
VOQ_EXPORT OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);

// Fills what whichInfo asks for, and each of outName, fsSpec and parentRef that is
// not null. A volume root's parentRef is 80 zero bytes. Errors: paramErr,
// errFSBadFSRef, fnfErr, errFSBadInfoBitmap, bdNamErr (the POSIX name is not valid
// UTF-8 and has no Unicode form).
VOQ_EXPORT OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo,
                                  FSCatalogInfo* catalogInfo, HFSUniStr255* outName, FSSpec* fsSpec,
                                  FSRef* parentRef);

// An FSRef for the existing item `name` inside the folder parentRef. Errors:
// paramErr, errFSBadFSRef, errFSMissingName (empty name), bdNamErr (a name with '/',
// ".", "..", a NUL or bad UTF-16), errFSNotAFolder, fnfErr.
VOQ_EXPORT OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength,
                                    const UniChar* name, TextEncoding textEncodingHint,
                                    FSRef* newRef);

// noErr when both name the same item; diffVolErr for items on different volumes,
// errFSRefsDifferent for different items of one volume; paramErr / errFSBadFSRef for
// a missing or malformed reference.
VOQ_EXPORT OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2);

// The FSRef of an item described by an FSSpec that FSGetCatalogInfo handed out in
// this process. Errors: paramErr, fnfErr.
VOQ_EXPORT OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);
