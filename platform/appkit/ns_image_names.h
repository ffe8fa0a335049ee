// The 60 system image names (NSImageName...): immortal NSString constants whose value
// is the constant's name with "NSImageName" replaced by "NS" ("NSComputer").
//
// They are weak symbols, so code that must also run where the platform lacks some of
// them can test a constant's address for null before using it. A build for an older
// system (VOQ_OLDER_SYSTEM) leaves out those that arrived after 10.5 (Folder,
// MobileMe, UserGuest, the menu-state and status names, ApplicationIcon, the trash
// names, HomeTemplate, BookmarksTemplate, Caution, ShareTemplate); VOQImageNames
// still lists them, with a null value.
#pragma once

#include <cstddef>

#include "appkit/ns_image_name_list.h"
#include "carbon/mac_types.h"
#include "objc/types.h"

class NSString;

#define VOQ_IMAGE_NAME(name) \
  extern VOQ_EXPORT NSString* const NSImageName##name __attribute__((weak));
VOQ_IMAGE_NAME_LIST(VOQ_IMAGE_NAME, VOQ_IMAGE_NAME)
#undef VOQ_IMAGE_NAME

// Every image-name constant, in the order above, for listings and tests.
struct VOQImageNameEntry {
  const char* constant;    // "NSImageNameComputer"
  NSString* const* value;  // &NSImageNameComputer
};
VOQ_EXPORT const VOQImageNameEntry* VOQImageNames(size_t* count);

// The system icon (carbon/icons.h) that stands for an image name, or 0 when the
// platform draws none for it. Takes the value ("NSComputer").
VOQ_EXPORT OSType VOQSystemIconTypeForImageName(const char* name);
