// CFURL: the Core Foundation face of NSURL (CFURLRef is NSURL*), with the File
// Manager conversions.
//
// Create and Copy functions hand the caller one reference; Get functions do not.
#pragma once

#include "carbon/files.h"
#include "corefoundation/cf_base.h"

class NSURL;
using CFURLRef = NSURL*;
// Error objects are not made by this platform; the type exists for the signatures.
using CFErrorRef = NSObject*;

using CFURLPathStyle = CFIndex;
enum : CFURLPathStyle {
  kCFURLPOSIXPathStyle = 0,
  kCFURLHFSPathStyle = 1,      // not offered: functions given it return null
  kCFURLWindowsPathStyle = 2,  // not offered either
};

// Null for a null, empty or unparsable string (spaces, non-ASCII, bad % escapes...).
VOQ_EXPORT CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef string,
                                          CFURLRef baseURL);
// A file URL for a POSIX path (relative paths start at the working folder); with
// isDirectory the URL ends in '/'.
VOQ_EXPORT CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                                  CFURLPathStyle pathStyle, Boolean isDirectory);
VOQ_EXPORT CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator,
                                                            const UInt8* buffer, CFIndex bufLen,
                                                            Boolean isDirectory);
VOQ_EXPORT CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                                          CFStringRef pathComponent,
                                                          Boolean isDirectory);
VOQ_EXPORT CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef allocator,
                                                             CFURLRef url);
VOQ_EXPORT CFURLRef CFURLCopyAbsoluteURL(CFURLRef url);

VOQ_EXPORT CFStringRef CFURLGetString(CFURLRef url);  // the string as given
VOQ_EXPORT CFURLRef CFURLGetBaseURL(CFURLRef url);
VOQ_EXPORT CFStringRef CFURLCopyScheme(CFURLRef url);
VOQ_EXPORT CFStringRef CFURLCopyHostName(CFURLRef url);
VOQ_EXPORT CFStringRef CFURLCopyLastPathComponent(CFURLRef url);  // percent-decoded
VOQ_EXPORT CFStringRef CFURLCopyPathExtension(CFURLRef url);      // null when none
// The decoded path without a trailing '/' (POSIX style only).
VOQ_EXPORT CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle);
VOQ_EXPORT Boolean CFURLHasDirectoryPath(CFURLRef url);
// The decoded path of a file URL, NUL-terminated, into buffer[0..maxBufLen). False for
// other URLs, for a buffer too small and for a path holding a NUL byte.
VOQ_EXPORT Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase,
                                                    UInt8* buffer, CFIndex maxBufLen);
// Whether the item of a file URL exists. This platform makes no error objects:
// *error, when given, is set to null.
VOQ_EXPORT Boolean CFURLResourceIsReachable(CFURLRef url, CFErrorRef* error);
VOQ_EXPORT CFTypeID CFURLGetTypeID();

// The file URL of an existing item (a folder's ends in '/'); null for a bad FSRef.
VOQ_EXPORT CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef);
// True when the URL is a file URL of an existing item; fills fsRef.
VOQ_EXPORT Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef);
