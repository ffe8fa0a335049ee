// Icon Services, minimal: references to a few system icons that NSImage can turn into
// pictures (initWithIconRef:), drawn by the platform at any size.
#pragma once

#include "carbon/mac_errors.h"
#include "carbon/mac_types.h"
#include "objc/object.h"

enum : OSType {
  kSystemIconsCreator = VOQFourCharCode("macs"),
  kGenericFolderIcon = VOQFourCharCode("fldr"),
  kGenericDocumentIcon = VOQFourCharCode("docu"),
  kGenericApplicationIcon = VOQFourCharCode("APPL"),
  kTrashIcon = VOQFourCharCode("trsh"),
  kFullTrashIcon = VOQFourCharCode("ftrh"),
  kComputerIcon = VOQFourCharCode("root"),
  kAlertCautionIcon = VOQFourCharCode("caut"),
  kAlertNoteIcon = VOQFourCharCode("note"),
  kAlertStopIcon = VOQFourCharCode("stop"),
  kGenericNetworkIcon = VOQFourCharCode("gnet"),
  kUserIcon = VOQFourCharCode("user"),
};

// A counted reference to one system icon. GetIconRef hands out one reference,
// AcquireIconRef adds one, ReleaseIconRef gives one back.
class VOQ_EXPORT OpaqueIconRef : public NSObject {
  VOQ_DECLARE_CLASS(OpaqueIconRef)
 public:
  OpaqueIconRef* initWithType(OSType iconType);
  OSType iconType() const { return type_; }

 protected:
  OpaqueIconRef() = default;
  ~OpaqueIconRef() override = default;

 private:
  OSType type_ = 0;
};
using IconRef = OpaqueIconRef*;

// One of the icons above (creator kSystemIconsCreator, or 0); noSuchIconErr for any
// other creator or type, paramErr for a null out-pointer. vRefNum is not used.
VOQ_EXPORT OSErr GetIconRef(SInt16 vRefNum, OSType creator, OSType iconType, IconRef* theIconRef);
VOQ_EXPORT OSErr AcquireIconRef(IconRef theIconRef);  // invalidIconRefErr for null
VOQ_EXPORT OSErr ReleaseIconRef(IconRef theIconRef);  // invalidIconRefErr for null
VOQ_EXPORT OSErr GetIconRefOwners(IconRef theIconRef, UInt16* owners);

// The icon type of a reference (0 for null).
VOQ_EXPORT OSType VOQIconRefGetType(IconRef theIconRef);
// Draws the icon into a size x size square of 8-bit RGBA pixels with premultiplied
// alpha, rows `bytesPerRow` apart, top row first; the pixels outside the icon's shape
// become transparent. paramErr for a null buffer, a size outside 1...1024 or rows
// shorter than size * 4 bytes; invalidIconRefErr for a null reference.
VOQ_EXPORT OSErr VOQIconRefRender(IconRef theIconRef, UInt32 size, UInt8* pixels,
                                  size_t bytesPerRow);
