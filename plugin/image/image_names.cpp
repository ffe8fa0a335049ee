#include "image/image_names.h"

#include "appkit/ns_image_names.h"
#include "image/string_constant_getters.h"

namespace voq {

namespace {

#define VOQ_IMAGE_NAME(name) \
  { "NSImageName" #name " as string", &NSImageName##name }

const StringConstant kImageNames[] = {
    VOQ_IMAGE_NAME(QuickLookTemplate),
    VOQ_IMAGE_NAME(BluetoothTemplate),
    VOQ_IMAGE_NAME(IChatTheaterTemplate),
    VOQ_IMAGE_NAME(SlideshowTemplate),
    VOQ_IMAGE_NAME(ActionTemplate),
    VOQ_IMAGE_NAME(SmartBadgeTemplate),
    VOQ_IMAGE_NAME(IconViewTemplate),
    VOQ_IMAGE_NAME(ListViewTemplate),
    VOQ_IMAGE_NAME(ColumnViewTemplate),
    VOQ_IMAGE_NAME(FlowViewTemplate),
    VOQ_IMAGE_NAME(PathTemplate),
    VOQ_IMAGE_NAME(InvalidDataFreestandingTemplate),
    VOQ_IMAGE_NAME(LockLockedTemplate),
    VOQ_IMAGE_NAME(LockUnlockedTemplate),
    VOQ_IMAGE_NAME(GoRightTemplate),
    VOQ_IMAGE_NAME(GoLeftTemplate),
    VOQ_IMAGE_NAME(RightFacingTriangleTemplate),
    VOQ_IMAGE_NAME(LeftFacingTriangleTemplate),
    VOQ_IMAGE_NAME(AddTemplate),
    VOQ_IMAGE_NAME(RemoveTemplate),
    VOQ_IMAGE_NAME(RevealFreestandingTemplate),
    VOQ_IMAGE_NAME(FollowLinkFreestandingTemplate),
    VOQ_IMAGE_NAME(EnterFullScreenTemplate),
    VOQ_IMAGE_NAME(ExitFullScreenTemplate),
    VOQ_IMAGE_NAME(StopProgressTemplate),
    VOQ_IMAGE_NAME(StopProgressFreestandingTemplate),
    VOQ_IMAGE_NAME(RefreshTemplate),
    VOQ_IMAGE_NAME(RefreshFreestandingTemplate),
    VOQ_IMAGE_NAME(Bonjour),
    VOQ_IMAGE_NAME(Computer),
    VOQ_IMAGE_NAME(FolderBurnable),
    VOQ_IMAGE_NAME(FolderSmart),
    VOQ_IMAGE_NAME(Folder),
    VOQ_IMAGE_NAME(Network),
    VOQ_IMAGE_NAME(DotMac),
    VOQ_IMAGE_NAME(MobileMe),
    VOQ_IMAGE_NAME(MultipleDocuments),
    VOQ_IMAGE_NAME(UserAccounts),
    VOQ_IMAGE_NAME(PreferencesGeneral),
    VOQ_IMAGE_NAME(Advanced),
    VOQ_IMAGE_NAME(Info),
    VOQ_IMAGE_NAME(FontPanel),
    VOQ_IMAGE_NAME(ColorPanel),
    VOQ_IMAGE_NAME(User),
    VOQ_IMAGE_NAME(UserGroup),
    VOQ_IMAGE_NAME(Everyone),
    VOQ_IMAGE_NAME(UserGuest),
    VOQ_IMAGE_NAME(MenuOnStateTemplate),
    VOQ_IMAGE_NAME(MenuMixedStateTemplate),
    VOQ_IMAGE_NAME(ApplicationIcon),
    VOQ_IMAGE_NAME(TrashEmpty),
    VOQ_IMAGE_NAME(TrashFull),
    VOQ_IMAGE_NAME(HomeTemplate),
    VOQ_IMAGE_NAME(BookmarksTemplate),
    VOQ_IMAGE_NAME(Caution),
    VOQ_IMAGE_NAME(StatusAvailable),
    VOQ_IMAGE_NAME(StatusPartiallyAvailable),
    VOQ_IMAGE_NAME(StatusUnavailable),
    VOQ_IMAGE_NAME(StatusNone),
    VOQ_IMAGE_NAME(ShareTemplate),
};

#undef VOQ_IMAGE_NAME

static_assert(std::size(kImageNames) == kImageNameCount);

}  // namespace

const std::array<REALmethodDefinition, kImageNameCount>& ImageNameGetters() {
  return StringConstantGetters<kImageNames>();
}

}  // namespace voq
