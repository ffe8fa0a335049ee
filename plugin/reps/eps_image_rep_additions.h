// The plug-in's category MyNSEPSImageRepVOQ on NSEPSImageRep: one method, pdfImage, the
// PDF representation the EPS representation keeps of its content. Added to the class
// when the plug-in loads, so that respondsToSelector: answers it; the plug-in itself
// calls the C++ function, named after the selector in a namespace named after the
// category.
#pragma once

class NSEPSImageRep;
class NSPDFImageRep;

namespace voq::MyNSEPSImageRepVOQ {

// Not retained for the caller; nil when the representation keeps none (an EPS file
// without a preview) and for nil.
NSPDFImageRep* pdfImage(NSEPSImageRep* rep);

}  // namespace voq::MyNSEPSImageRepVOQ
