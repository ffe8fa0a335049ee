// The table of named images behind +[NSImage imageNamed:] and -setName:. The table
// does not own the images: an image leaves it when it is renamed or deallocated.
// System image names (NSImageNameComputer, ...) that the platform can draw give an
// image made on request, autoreleased, and named so that it is found again while it
// lives.
#pragma once

class NSImage;
class NSString;

namespace voq::appkit {

// False when another image holds the name.
bool registerImageName(NSImage* image, NSString* name);
// Removes the entry if it is image's.
void unregisterImageName(NSImage* image, NSString* name);
// The image under name, a system image for a system name, or null. Not retained for
// the caller (a new system image is autoreleased).
NSImage* imageForName(NSString* name);
// A new image (caller releases) of the system icon that stands for an image name
// ("NSComputer"), or null when the platform draws none for it.
NSImage* newSystemImage(const char* name);

}  // namespace voq::appkit
