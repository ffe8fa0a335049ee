#include "coregraphics/cg_data_provider.h"

#include "corefoundation/cf_base.h"
#include "foundation/ns_data.h"

VOQ_DEFINE_CF_CLASS(CGDataProvider, NSObject, cf::newTypeID())

CFTypeID CGDataProviderGetTypeID() { return CGDataProvider::classObject()->cfTypeID; }

CGDataProvider* CGDataProvider::initWithData(void* info, const void* data, size_t size,
                                             CGDataProviderReleaseDataCallback release) {
  if (!data && size) {
    this->release();
    return nullptr;
  }
  bytes_ = static_cast<const uint8_t*>(data);
  size_ = size;
  info_ = info;
  releaseCallback_ = release;
  return this;
}

CGDataProvider* CGDataProvider::initWithBytes_owner(const void* data, size_t size,
                                                    NSObject* owner) {
  if (!data && size) {
    release();
    return nullptr;
  }
  bytes_ = static_cast<const uint8_t*>(data);
  size_ = size;
  owner_ = objc::Ref<NSObject>::retain(owner);
  return this;
}

CGDataProvider* CGDataProvider::initWithBuffer(cg::AlignedBuffer buffer) {
  buffer_ = std::move(buffer);
  bytes_ = buffer_.data();
  size_ = buffer_.size();
  return this;
}

CGDataProvider::~CGDataProvider() {
  if (releaseCallback_) releaseCallback_(info_, bytes_, size_);
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback release) {
  return CGDataProvider::alloc()->initWithData(info, data, size, release);
}

CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data) {
  if (!data) return nullptr;
  objc::Ref<NSData> kept = objc::Ref<NSData>::adopt(static_cast<NSData*>(data->copy()));
  return CGDataProvider::alloc()->initWithBytes_owner(kept->bytes(), kept->length(), kept.get());
}

CFDataRef CGDataProviderCopyData(CGDataProviderRef provider) {
  if (!provider) return nullptr;
  return CFDataCreate(nullptr, provider->bytes(), CFIndex(provider->size()));
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider) {
  if (provider) provider->retain();
  return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider) {
  if (provider) provider->release();
}
