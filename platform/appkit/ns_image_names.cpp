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
VOQ_IMAGE_NAME(QuickLookTemplate)
VOQ_IMAGE_NAME(BluetoothTemplate)
VOQ_IMAGE_NAME(IChatTheaterTemplate)
VOQ_IMAGE_NAME(SlideshowTemplate)
VOQ_IMAGE_NAME(ActionTemplate)
VOQ_IMAGE_NAME(SmartBadgeTemplate)
VOQ_IMAGE_NAME(IconViewTemplate)
VOQ_IMAGE_NAME(ListViewTemplate)
VOQ_IMAGE_NAME(ColumnViewTemplate)
VOQ_IMAGE_NAME(FlowViewTemplate)
VOQ_IMAGE_NAME(PathTemplate)
VOQ_IMAGE_NAME(InvalidDataFreestandingTemplate)
VOQ_IMAGE_NAME(LockLockedTemplate)
VOQ_IMAGE_NAME(LockUnlockedTemplate)
VOQ_IMAGE_NAME(GoRightTemplate)
VOQ_IMAGE_NAME(GoLeftTemplate)
VOQ_IMAGE_NAME(RightFacingTriangleTemplate)
VOQ_IMAGE_NAME(LeftFacingTriangleTemplate)
VOQ_IMAGE_NAME(AddTemplate)
VOQ_IMAGE_NAME(RemoveTemplate)
VOQ_IMAGE_NAME(RevealFreestandingTemplate)
VOQ_IMAGE_NAME(FollowLinkFreestandingTemplate)
VOQ_IMAGE_NAME(EnterFullScreenTemplate)
VOQ_IMAGE_NAME(ExitFullScreenTemplate)
VOQ_IMAGE_NAME(StopProgressTemplate)
VOQ_IMAGE_NAME(StopProgressFreestandingTemplate)
VOQ_IMAGE_NAME(RefreshTemplate)
VOQ_IMAGE_NAME(RefreshFreestandingTemplate)
VOQ_IMAGE_NAME(Bonjour)
VOQ_IMAGE_NAME(Computer)
VOQ_IMAGE_NAME(FolderBurnable)
VOQ_IMAGE_NAME(FolderSmart)
VOQ_LATER_IMAGE_NAME(Folder)
VOQ_IMAGE_NAME(Network)
VOQ_IMAGE_NAME(DotMac)
VOQ_LATER_IMAGE_NAME(MobileMe)
VOQ_IMAGE_NAME(MultipleDocuments)
VOQ_IMAGE_NAME(UserAccounts)
VOQ_IMAGE_NAME(PreferencesGeneral)
VOQ_IMAGE_NAME(Advanced)
VOQ_IMAGE_NAME(Info)
VOQ_IMAGE_NAME(FontPanel)
VOQ_IMAGE_NAME(ColorPanel)
VOQ_IMAGE_NAME(User)
VOQ_IMAGE_NAME(UserGroup)
VOQ_IMAGE_NAME(Everyone)
VOQ_LATER_IMAGE_NAME(UserGuest)
VOQ_LATER_IMAGE_NAME(MenuOnStateTemplate)
VOQ_LATER_IMAGE_NAME(MenuMixedStateTemplate)
VOQ_LATER_IMAGE_NAME(ApplicationIcon)
VOQ_LATER_IMAGE_NAME(TrashEmpty)
VOQ_LATER_IMAGE_NAME(TrashFull)
VOQ_LATER_IMAGE_NAME(HomeTemplate)
VOQ_LATER_IMAGE_NAME(BookmarksTemplate)
VOQ_LATER_IMAGE_NAME(Caution)
VOQ_LATER_IMAGE_NAME(StatusAvailable)
VOQ_LATER_IMAGE_NAME(StatusPartiallyAvailable)
VOQ_LATER_IMAGE_NAME(StatusUnavailable)
VOQ_LATER_IMAGE_NAME(StatusNone)
VOQ_LATER_IMAGE_NAME(ShareTemplate)
#undef VOQ_LATER_IMAGE_NAME
#undef VOQ_IMAGE_NAME

const VOQImageNameEntry* VOQImageNames(size_t* count) {
  static const VOQImageNameEntry entries[] = {
#define VOQ_IMAGE_NAME(name) {"NSImageName" #name, &NSImageName##name},
      VOQ_IMAGE_NAME(QuickLookTemplate)
      VOQ_IMAGE_NAME(BluetoothTemplate)
      VOQ_IMAGE_NAME(IChatTheaterTemplate)
      VOQ_IMAGE_NAME(SlideshowTemplate)
      VOQ_IMAGE_NAME(ActionTemplate)
      VOQ_IMAGE_NAME(SmartBadgeTemplate)
      VOQ_IMAGE_NAME(IconViewTemplate)
      VOQ_IMAGE_NAME(ListViewTemplate)
      VOQ_IMAGE_NAME(ColumnViewTemplate)
      VOQ_IMAGE_NAME(FlowViewTemplate)
      VOQ_IMAGE_NAME(PathTemplate)
      VOQ_IMAGE_NAME(InvalidDataFreestandingTemplate)
      VOQ_IMAGE_NAME(LockLockedTemplate)
      VOQ_IMAGE_NAME(LockUnlockedTemplate)
      VOQ_IMAGE_NAME(GoRightTemplate)
      VOQ_IMAGE_NAME(GoLeftTemplate)
      VOQ_IMAGE_NAME(RightFacingTriangleTemplate)
      VOQ_IMAGE_NAME(LeftFacingTriangleTemplate)
      VOQ_IMAGE_NAME(AddTemplate)
      VOQ_IMAGE_NAME(RemoveTemplate)
      VOQ_IMAGE_NAME(RevealFreestandingTemplate)
      VOQ_IMAGE_NAME(FollowLinkFreestandingTemplate)
      VOQ_IMAGE_NAME(EnterFullScreenTemplate)
      VOQ_IMAGE_NAME(ExitFullScreenTemplate)
      VOQ_IMAGE_NAME(StopProgressTemplate)
      VOQ_IMAGE_NAME(StopProgressFreestandingTemplate)
      VOQ_IMAGE_NAME(RefreshTemplate)
      VOQ_IMAGE_NAME(RefreshFreestandingTemplate)
      VOQ_IMAGE_NAME(Bonjour)
      VOQ_IMAGE_NAME(Computer)
      VOQ_IMAGE_NAME(FolderBurnable)
      VOQ_IMAGE_NAME(FolderSmart)
      VOQ_IMAGE_NAME(Folder)
      VOQ_IMAGE_NAME(Network)
      VOQ_IMAGE_NAME(DotMac)
      VOQ_IMAGE_NAME(MobileMe)
      VOQ_IMAGE_NAME(MultipleDocuments)
      VOQ_IMAGE_NAME(UserAccounts)
      VOQ_IMAGE_NAME(PreferencesGeneral)
      VOQ_IMAGE_NAME(Advanced)
      VOQ_IMAGE_NAME(Info)
      VOQ_IMAGE_NAME(FontPanel)
      VOQ_IMAGE_NAME(ColorPanel)
      VOQ_IMAGE_NAME(User)
      VOQ_IMAGE_NAME(UserGroup)
      VOQ_IMAGE_NAME(Everyone)
      VOQ_IMAGE_NAME(UserGuest)
      VOQ_IMAGE_NAME(MenuOnStateTemplate)
      VOQ_IMAGE_NAME(MenuMixedStateTemplate)
      VOQ_IMAGE_NAME(ApplicationIcon)
      VOQ_IMAGE_NAME(TrashEmpty)
      VOQ_IMAGE_NAME(TrashFull)
      VOQ_IMAGE_NAME(HomeTemplate)
      VOQ_IMAGE_NAME(BookmarksTemplate)
      VOQ_IMAGE_NAME(Caution)
      VOQ_IMAGE_NAME(StatusAvailable)
      VOQ_IMAGE_NAME(StatusPartiallyAvailable)
      VOQ_IMAGE_NAME(StatusUnavailable)
      VOQ_IMAGE_NAME(StatusNone)
      VOQ_IMAGE_NAME(ShareTemplate)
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
