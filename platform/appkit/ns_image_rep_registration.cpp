// The registration of the vector representations, PDF, EPS and PICT, in that order, the
// order of AppKit's type lists. The bitmap representation registers itself first: its
// file sorts before this one, so it is linked, and its registration runs, earlier.
// Each class answers only for its own signature, so the order decides the lists alone.
#include "appkit/ns_eps_image_rep.h"
#include "appkit/ns_image_rep.h"
#include "appkit/ns_pdf_image_rep.h"
#include "appkit/ns_pict_image_rep.h"
#include "foundation/ns_array.h"

namespace {

template <class Rep>
NSArray* repsWithData(NSData* data) {
  Rep* rep = Rep::imageRepWithData(data);
  return rep ? NSArray::arrayWithObject(rep) : NSArray::array();
}

template <class Rep>
bool canInit(NSData* data) {
  return Rep::canInitWithData(data);
}

constexpr const char* kPDFFileTypes[] = {"pdf", nullptr};
constexpr const char* kPDFTypes[] = {"com.adobe.pdf", nullptr};
constexpr const char* kPDFPasteboardTypes[] = {"com.adobe.pdf", "Apple PDF pasteboard type",
                                               nullptr};
constexpr const char* kEPSFileTypes[] = {"eps", "epi", "epsf", "epsi", "ps", nullptr};
constexpr const char* kEPSTypes[] = {"com.adobe.encapsulated-postscript", nullptr};
constexpr const char* kEPSPasteboardTypes[] = {"com.adobe.encapsulated-postscript",
                                               "Encapsulated PostScript pasteboard type", nullptr};
constexpr const char* kPICTFileTypes[] = {"pict", "pct", "pic", nullptr};
constexpr const char* kPICTTypes[] = {"com.apple.pict", nullptr};
constexpr const char* kPICTPasteboardTypes[] = {"com.apple.pict", "Apple PICT pasteboard type",
                                                nullptr};

[[maybe_unused]] const bool registeredAtLoad = [] {
  NSImageRep::registerImageRepClass({NSPDFImageRep::classObject(), canInit<NSPDFImageRep>,
                                     repsWithData<NSPDFImageRep>, kPDFFileTypes, kPDFTypes,
                                     kPDFPasteboardTypes});
  NSImageRep::registerImageRepClass({NSEPSImageRep::classObject(), canInit<NSEPSImageRep>,
                                     repsWithData<NSEPSImageRep>, kEPSFileTypes, kEPSTypes,
                                     kEPSPasteboardTypes});
  NSImageRep::registerImageRepClass({NSPICTImageRep::classObject(), canInit<NSPICTImageRep>,
                                     repsWithData<NSPICTImageRep>, kPICTFileTypes, kPICTTypes,
                                     kPICTPasteboardTypes});
  return true;
}();

}  // namespace
