/*
 * Static initialisation adds pdfImage to the class through an Objective-C entry point that calls
 * the C++ function.
 */
#include "reps/eps_image_rep_additions.h"

#include "appkit/ns_eps_image_rep.h"
#include "objc/class.h"

namespace voq::MyNSEPSImageRepVOQ {

NSPDFImageRep* pdfImage(NSEPSImageRep* rep) { return rep ? rep->PDFImageRepVOQ() : nullptr; }

namespace {

id pdfImageIMP(id self, SEL) { return pdfImage(static_cast<NSEPSImageRep*>(self)); }

bool addCategory() {
  // "@@:" describes an object result, self and the selector. An existing pdfImage is not replaced.
  return class_addMethod(NSEPSImageRep::classObject(), "pdfImage",
                         reinterpret_cast<IMP>(&pdfImageIMP), "@@:");
}

[[maybe_unused]] const bool kCategoryAdded = addCategory();

}  // namespace

}  // namespace voq::MyNSEPSImageRepVOQ
