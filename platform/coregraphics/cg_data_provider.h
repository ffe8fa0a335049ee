// CGDataProvider: read-only access to the bytes behind a CGImage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corefoundation/cf_base.h"
#include "corefoundation/cf_data.h"
#include "coregraphics/raster/aligned_buffer.h"
#include "objc/object.h"

using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, size_t size);

class VOQ_EXPORT CGDataProvider : public NSObject {
  VOQ_DECLARE_CLASS(CGDataProvider)
 public:
  // Borrows data until the provider goes; then calls release(info, data, size) if given.
  CGDataProvider* initWithData(void* info, const void* data, size_t size,
                               CGDataProviderReleaseDataCallback release);
  // Keeps owner (retained) alive for as long as the bytes are used.
  CGDataProvider* initWithBytes_owner(const void* data, size_t size, NSObject* owner);
  // Takes the buffer over.
  CGDataProvider* initWithBuffer(cg::AlignedBuffer buffer);

  const uint8_t* bytes() const { return bytes_; }
  size_t size() const { return size_; }

 protected:
  CGDataProvider() = default;
  ~CGDataProvider() override;

 private:
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  void* info_ = nullptr;
  CGDataProviderReleaseDataCallback releaseCallback_ = nullptr;
  objc::Ref<NSObject> owner_;
  cg::AlignedBuffer buffer_;
};

using CGDataProviderRef = CGDataProvider*;

VOQ_EXPORT CFTypeID CGDataProviderGetTypeID();

// A provider over memory the caller keeps valid until the release callback runs (the
// callback may be null). Null data with a non-zero size gives null.
VOQ_EXPORT CGDataProviderRef CGDataProviderCreateWithData(
    void* info, const void* data, size_t size, CGDataProviderReleaseDataCallback release);
// A provider over the bytes of data, which it keeps (mutable data is copied first, so
// later changes do not reach images made from it). Null for null.
VOQ_EXPORT CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data);
// A new data object (the caller releases it) with a copy of the provider's bytes.
VOQ_EXPORT CFDataRef CGDataProviderCopyData(CGDataProviderRef provider);
VOQ_EXPORT CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);  // null-safe
VOQ_EXPORT void CGDataProviderRelease(CGDataProviderRef provider);              // null-safe
