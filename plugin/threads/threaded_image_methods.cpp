#include "image/threaded_image_methods.h"

#include "appkit/ns_image.h"
#include "bridge/host_string_record.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_data.h"
#include "bridge/rb_files.h"
#include "bridge/rb_memory_blocks.h"
#include "bridge/rb_strings.h"
#include "bridge/rb_urls.h"
#include "foundation/ns_data.h"
#include "foundation/ns_url.h"
#include "frame/cocoa_init.h"
#include "frame/host_exceptions.h"
#include "frame/nsexception_guard.h"
#include "frame/rb/host_refs.h"
#include "frame/standard_exceptions.h"
#include "image/accessor.h"
#include "threads/image_jobs.h"
#include "threads/threaded_runner.h"

namespace voq {

namespace {

template <class T>
T* Retained(T* object) {
  if (object) object->retain();
  return object;
}

void Release(NSObject* object) {
  if (object) object->release();
}

// Gives up what a job holds, on every path out of the method.
struct LoadJobOwner {
  ImageLoadJob& job;
  ~LoadJobOwner() {
    Release(job.result);
    Release(job.data);
    Release(job.url);
    Release(job.path);
  }
};

struct WorkJobOwner {
  ImageWorkJob& job;
  ~WorkJobOwner() {
    Release(job.image);
    Release(job.result);
  }
};

// The frame of the loading methods: `fill` puts the retained input into the job inside
// the guard, with a local pool; the worker decodes it; the image is wrapped here. A
// conversion that gave nil leaves the job without input, and the result nil.
template <class Fill>
REALobject LoadThreaded(Fill&& fill) {
  CocoaInit();
  ImageLoadJob job;
  return NSExceptionGuardWithPool([&]() -> REALobject {
    LoadJobOwner owner{job};
    fill(job);
    RunThreaded(&job, DoWork, nullptr);
    return NewNSImageVOQ(job.result);
  });
}

// The frame of the encoding methods, for a job whose operation (and factor and
// compression) are set.
REALmemoryBlock EncodeThreaded(REALobject object, ImageWorkJob job) noexcept {
  return CatchStandardExceptions([&]() -> REALmemoryBlock {
    return NSExceptionGuardWithPool([&]() -> REALmemoryBlock {
      // Other host threads run while the worker does; the object stays meanwhile. Only
      // a reference that was taken is given back.
      ObjectRef locked;
      if (object && REALLockObject.available()) {
        REALLockObject(object);
        locked = ObjectRef(object);
      }
      WorkJobOwner owner{job};
      job.image = Retained(HandleOf<NSImage>(object, NSImageVOQClass));
      RunThreaded(&job, DoImageWork, nullptr);
      return NSDataRB(job.result);
    });
  });
}

}  // namespace

REALobject imageWithDataSMT(REALstring data) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    // The host hands code's "" over as nil; an empty string record counts the same.
    if (!data || ReadHostStringRecord(data).length == 0) {
      RaiseException(kNilObjectException, "Data is empty");
      return nullptr;
    }
    // The string stays locked until the method returns.
    rbData bytes(data);
    return LoadThreaded([&](ImageLoadJob& job) {
      job.data = Retained(NSData::dataWithBytes_length(bytes.bytes, bytes.length));
    });
  });
}

REALobject imageWithDataMMT(REALmemoryBlock data) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!data) {
      RaiseException(kNilObjectException, "Memoryblock is nil");
      return nullptr;
    }
    return LoadThreaded([&](ImageLoadJob& job) { job.data = Retained(NewNSData(data)); });
  });
}

REALobject imageWithContentsOfURLFileMT(REALfolderItem file) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!file) {
      RaiseException(kNilObjectException, "Folderitem is nil");
      return nullptr;
    }
    return LoadThreaded([&](ImageLoadJob& job) { job.url = Retained(NewNSURLfile(file)); });
  });
}

REALobject imageWithContentsOfPathMT(REALstring path) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!path) {
      RaiseException(kNilObjectException, "Path is empty");
      return nullptr;
    }
    return LoadThreaded([&](ImageLoadJob& job) { job.path = Retained(NewNSString(path)); });
  });
}

REALobject imageWithContentsOfURLMT(REALstring url) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!url) {
      RaiseException(kNilObjectException, "URL is empty");
      return nullptr;
    }
    return LoadThreaded([&](ImageLoadJob& job) { job.url = Retained(NewNSURL(url)); });
  });
}

REALmemoryBlock GIFRepresentationVOQ_MT(REALobject object) noexcept {
  return EncodeThreaded(object, {.operation = kEncodeGIF});
}

REALmemoryBlock BMPRepresentationVOQ_MT(REALobject object) noexcept {
  return EncodeThreaded(object, {.operation = kEncodeBMP});
}

REALmemoryBlock PNGRepresentationVOQ_MT(REALobject object) noexcept {
  return EncodeThreaded(object, {.operation = kEncodePNG});
}

REALmemoryBlock JPEGRepresentationWithCompressionFactorVOQ_MT(REALobject object,
                                                              double factor) noexcept {
  return EncodeThreaded(object, {.factor = factor, .operation = kEncodeJPEGWithFactor});
}

REALmemoryBlock JPEGRepresentationVOQ_MT(REALobject object) noexcept {
  return EncodeThreaded(object, {.operation = kEncodeJPEG});
}

REALmemoryBlock TIFFRepresentation_MT(REALobject object) noexcept {
  return EncodeThreaded(object, {.operation = kEncodeTIFF});
}

REALmemoryBlock TIFFRepresentationUsingCompression_MT(REALobject object, RBInteger comp,
                                                      double factor) noexcept {
  return EncodeThreaded(
      object, {.factor = factor, .operation = kEncodeTIFFWithCompression, .compression = comp});
}

}  // namespace voq
