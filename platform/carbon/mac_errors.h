// Result codes of the Carbon calls this platform offers (OSErr / OSStatus values).
#pragma once

#include "carbon/mac_types.h"

enum : OSErr {
  nsvErr = -35,       // no such volume
  ioErr = -36,        // input/output error
  bdNamErr = -37,     // bad file name
  fnfErr = -43,       // file not found
  wPrErr = -44,       // volume is write-protected
  dupFNErr = -48,     // an item with that name exists
  paramErr = -50,     // bad parameter
  permErr = -54,      // permission denied
  memFullErr = -108,  // out of memory
  dirNFErr = -120,    // directory not found
  diffVolErr = -123,  // the items are on different volumes
  afpAccessDenied = -5000,
  errFSBadFSRef = -1401,  // the FSRef is not one this File Manager made
  errFSBadBuffer = -1403,
  errFSBadInfoBitmap = -1405,  // catalog information asked for that is not offered
  errFSNotAFolder = -1407,
  errFSNameTooLong = -1410,
  errFSMissingName = -1411,
  errFSRefsDifferent = -1420,
  pathTooLongErr = -2110,  // the path does not fit into the caller's buffer
  kMPTimeoutErr = -29296,
  invalidIconRefErr = -2580,
  noSuchIconErr = -2582,
};
