#include "threads/image_jobs.h"

#include <exception>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_data.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_log.h"
#include "foundation/ns_url.h"
#include "image/image_additions_encoding.h"
#include "objc/autorelease_pool.h"
#include "threads/threaded_runner.h"

namespace voq {

namespace {

// Runs a worker's body with a pool of its own. Nothing may leave a worker thread (it
// would end the process): an NSException is logged with `format` ("%@" and perhaps a
// line break), anything else with what it says, and the result stays as it was.
template <class Body>
void WorkerBody(CFStringRef format, Body&& body) {
  objc::AutoreleasePool pool;
  try {
    body();
  } catch (NSException* exception) {
    NSLog(format, exception);
  } catch (NSObject* object) {
    NSLog(format, object);
  } catch (const std::exception& error) {
    NSLog("%s", error.what());
  } catch (...) {
    NSLog("an unknown exception ended the work");
  }
}

template <class T>
T* Retained(T* object) {
  if (object) object->retain();
  return object;
}

NSData* Encode(const ImageWorkJob& job) {
  NSImage* image = job.image;
  switch (job.operation) {
    case kEncodeGIF:
      return ImageAdditionsVOQ::GIFRepresentationVOQ(image);
    case kEncodeBMP:
      return ImageAdditionsVOQ::BMPRepresentationVOQ(image);
    case kEncodePNG:
      return ImageAdditionsVOQ::PNGRepresentationVOQ(image);
    case kEncodeJPEGWithFactor:
      return ImageAdditionsVOQ::JPEGRepresentationWithCompressionFactorVOQ(
          image, static_cast<float>(job.factor));
    case kEncodeJPEG:
      return ImageAdditionsVOQ::JPEGRepresentationVOQ(image);
    case kEncodeTIFF:
      return image ? image->TIFFRepresentation() : nullptr;
    case kEncodeTIFFWithCompression:
      return image ? image->TIFFRepresentationUsingCompression_factor(
                         static_cast<NSTIFFCompression>(job.compression),
                         static_cast<float>(job.factor))
                   : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

void DoWork(const void* record) {
  // The caller's job, which it does not read until this function has returned.
  auto* job = static_cast<ImageLoadJob*>(const_cast<void*>(record));
  SetThreadName("NSImageLoad");
  WorkerBody(CFSTR("%@\n"), [&] {
    if (job->data)
      job->result = NSImage::alloc()->initWithData(job->data);
    else if (job->url)
      job->result = NSImage::alloc()->initWithContentsOfURL(job->url);
    else if (job->path)
      job->result = NSImage::alloc()->initWithContentsOfFile(job->path);
  });
}

void DoImageWork(const void* record) {
  auto* job = static_cast<ImageWorkJob*>(const_cast<void*>(record));
  SetThreadName("NSImageCompression");
  WorkerBody(CFSTR("%@"), [&] { job->result = Retained(Encode(*job)); });
}

}  // namespace voq
