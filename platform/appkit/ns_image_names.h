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

#include "carbon/mac_types.h"
#include "objc/types.h"

class NSString;

#define VOQ_IMAGE_NAME(name) extern VOQ_EXPORT NSString* const NSImageName##name __attribute__((weak));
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

// Every image-name constant, in the order above, for listings and tests.
struct VOQImageNameEntry {
  const char* constant;    // "NSImageNameComputer"
  NSString* const* value;  // &NSImageNameComputer
};
VOQ_EXPORT const VOQImageNameEntry* VOQImageNames(size_t* count);

// The system icon (carbon/icons.h) that stands for an image name, or 0 when the
// platform draws none for it. Takes the value ("NSComputer").
VOQ_EXPORT OSType VOQSystemIconTypeForImageName(const char* name);
