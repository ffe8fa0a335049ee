#include "appkit/ns_image_names.h"

#include <cstring>

#include "carbon/icons.h"
#include "foundation/ns_string.h"

namespace {

NSString* constant(const char* text) {
  NSString* string = NSString::alloc()->initWithUTF8String(text);
  objc::makeImmortal(string);
  return string;
}

}  // namespace

#define VOQ_IMAGE_NAME(name) NSString* const NSImageName##name = constant("NS" #name);
// The names that arrived after 10.5: a build for an older system leaves them out, so
// their weak symbols stay unresolved (null) there.
#ifdef VOQ_OLDER_SYSTEM
#define VOQ_LATER_IMAGE_NAME(name)
#else
#define VOQ_LATER_IMAGE_NAME(name) VOQ_IMAGE_NAME(name)
#endif
VOQ_IMAGE_NAME_LIST(VOQ_IMAGE_NAME, VOQ_LATER_IMAGE_NAME)
#undef VOQ_LATER_IMAGE_NAME
#undef VOQ_IMAGE_NAME

const VOQImageNameEntry* VOQImageNames(size_t* count) {
  static const VOQImageNameEntry entries[] = {
#define VOQ_IMAGE_NAME(name) {"NSImageName" #name, &NSImageName##name},
      VOQ_IMAGE_NAME_LIST(VOQ_IMAGE_NAME, VOQ_IMAGE_NAME)
#undef VOQ_IMAGE_NAME
  };
  if (count) *count = sizeof entries / sizeof entries[0];
  return entries;
}

OSType VOQSystemIconTypeForImageName(const char* name) {
  static const struct {
    const char* name;
    OSType icon;
  } icons[] = {
      {"NSComputer", kComputerIcon},
      {"NSFolder", kGenericFolderIcon},
      {"NSFolderBurnable", kGenericFolderIcon},
      {"NSFolderSmart", kGenericFolderIcon},
      {"NSTrashEmpty", kTrashIcon},
      {"NSTrashFull", kFullTrashIcon},
      {"NSCaution", kAlertCautionIcon},
      {"NSInfo", kAlertNoteIcon},
      {"NSApplicationIcon", kGenericApplicationIcon},
      {"NSMultipleDocuments", kGenericDocumentIcon},
      {"NSNetwork", kGenericNetworkIcon},
      {"NSBonjour", kGenericNetworkIcon},
      {"NSDotMac", kGenericNetworkIcon},
      {"NSMobileMe", kGenericNetworkIcon},
      {"NSUser", kUserIcon},
      {"NSUserGuest", kUserIcon},
      {"NSUserGroup", kUserIcon},
      {"NSEveryone", kUserIcon},
      {"NSUserAccounts", kUserIcon},
      {"NSInvalidDataFreestandingTemplate", kAlertStopIcon},
  };
  if (!name) return 0;
  for (const auto& entry : icons)
    if (std::strcmp(entry.name, name) == 0) return entry.icon;
  return 0;
}
