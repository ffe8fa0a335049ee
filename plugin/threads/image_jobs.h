// The jobs of the threaded loading and encoding methods, and the workers that run them
// on another thread (through RunThreaded). A job lives in the calling method's frame:
// the caller retains the objects it puts in and releases them, and the worker's result,
// after RunThreaded has returned. The workers use only their job: they never call the
// host or touch host objects, and an exception inside one is logged and leaves the
// result nil.
#pragma once

#include <cstdint>

#include "objc/types.h"

class NSData;
class NSImage;
class NSString;
class NSURL;

namespace voq {

// A load: exactly one input is set.
struct ImageLoadJob {
  NSData* data = nullptr;     // image file bytes to decode
  NSURL* url = nullptr;       // a file or network URL to read
  NSString* path = nullptr;   // a file system path to read
  NSImage* result = nullptr;  // the decoded image (one reference), or nil
};

// The encodings of ImageWorkJob::operation; any other code leaves the result nil.
enum ImageWorkOperation : int32_t {
  kEncodeGIF = 1,
  kEncodeBMP = 2,
  kEncodePNG = 3,
  kEncodeJPEGWithFactor = 4,  // factor
  kEncodeJPEG = 5,
  kEncodeTIFF = 6,
  kEncodeTIFFWithCompression = 7,  // compression and factor
};

struct ImageWorkJob {
  NSData* result = nullptr;  // the encoded data (one reference), or nil
  NSImage* image = nullptr;  // nil for an empty object
  double factor = 0;         // JPEG or TIFF compression factor
  int32_t operation = 0;
  // The host's Integer as it came (the TIFF compression code), so that every value
  // reaches AppKit as the plain method passes it.
  NSInteger compression = 0;
};

// Load: names the thread "NSImageLoad" and decodes the input into result.
void DoWork(const void* job);
// Encode: names the thread "NSImageCompression" and encodes image into result.
void DoImageWork(const void* job);

}  // namespace voq
