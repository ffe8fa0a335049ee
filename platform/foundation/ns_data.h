// NSData and NSMutableData: bytes with a length. The same objects are CFDataRef and
// CFMutableDataRef (corefoundation/cf_data.h). Factories return autoreleased objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ns_geometry.h"
#include "objc/object.h"

class NSMutableData;
class NSString;
class NSURL;

class VOQ_EXPORT NSData : public NSObject {
  VOQ_DECLARE_CLASS(NSData)
 public:
  static NSData* data();
  static NSData* dataWithBytes_length(const void* bytes, NSUInteger length);
  // Takes the buffer over without copying; with freeWhenDone it is released with free()
  // (so it must come from malloc) when the data goes away.
  static NSData* dataWithBytesNoCopy_length(void* bytes, NSUInteger length);
  static NSData* dataWithBytesNoCopy_length_freeWhenDone(void* bytes, NSUInteger length,
                                                         bool freeWhenDone);
  static NSData* dataWithData(NSData* other);
  // Null when the file cannot be read.
  static NSData* dataWithContentsOfFile(NSString* path);
  // File URLs read the file; http and https URLs are fetched within the limits of
  // foundation/ns_url_loading.h. Null for other schemes and on any failure.
  static NSData* dataWithContentsOfURL(NSURL* url);

  NSData* init();
  NSData* initWithBytes_length(const void* bytes, NSUInteger length);
  NSData* initWithBytesNoCopy_length_freeWhenDone(void* bytes, NSUInteger length,
                                                  bool freeWhenDone);
  NSData* initWithData(NSData* other);
  NSData* initWithContentsOfFile(NSString* path);

  const void* bytes() const { return bytes_; }
  NSUInteger length() const { return length_; }
  void getBytes_length(void* buffer, NSUInteger length) const;  // at most length bytes
  void getBytes_range(void* buffer, NSRange range) const;       // NSRangeException
  NSData* subdataWithRange(NSRange range) const;                // NSRangeException
  bool isEqualToData(NSData* other) const;
  // With atomically, the bytes go to a temporary file beside the target that is then
  // renamed over it, so readers see the old or the new file, never a part.
  bool writeToFile_atomically(NSString* path, bool atomically) const;

  NSMutableData* mutableCopy() const;
  id copy() override { return retain(); }
  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  std::string descriptionText() const override;  // "<0102abcd ef>"

  // A new object (caller releases) of class NSData. The NoCopy form frees the
  // buffer with deallocate (may be null) when done.
  static NSData* create(const void* bytes, size_t length);
  static NSData* createNoCopy(const void* bytes, size_t length, void (*deallocate)(void*));

 protected:
  NSData() = default;
  ~NSData() override;

  // The bytes live in owned_ (bytes_ == owned_.data()) or in an outside buffer.
  void adoptOwned(std::vector<uint8_t> bytes);
  void useOwned() {
    bytes_ = owned_.data();
    length_ = owned_.size();
  }

  const uint8_t* bytes_ = nullptr;
  size_t length_ = 0;
  std::vector<uint8_t> owned_;
  void (*deallocate_)(void*) = nullptr;
};

class VOQ_EXPORT NSMutableData : public NSData {
  VOQ_DECLARE_CLASS(NSMutableData)
 public:
  static NSMutableData* data();
  static NSMutableData* dataWithCapacity(NSUInteger capacity);
  static NSMutableData* dataWithLength(NSUInteger length);  // zero-filled
  static NSMutableData* dataWithBytes_length(const void* bytes, NSUInteger length);
  static NSMutableData* dataWithData(NSData* other);

  NSMutableData* init();
  NSMutableData* initWithCapacity(NSUInteger capacity);
  NSMutableData* initWithLength(NSUInteger length);

  void* mutableBytes() { return owned_.data(); }
  void appendBytes_length(const void* bytes, NSUInteger length);
  void appendData(NSData* other);
  void setLength(NSUInteger length);  // new bytes are zero
  void increaseLengthBy(NSUInteger extra);
  void replaceBytesInRange_withBytes(NSRange range, const void* bytes);  // same length
  void resetBytesInRange(NSRange range);
  void setData(NSData* other);

  id copy() override;  // an immutable copy
  static NSMutableData* create(const void* bytes, size_t length);

 protected:
  NSMutableData() = default;
  ~NSMutableData() override;
};
