// The init methods of NSImageVOQ and the Constructor overloads built on them: each
// replaces the object's image (image/image_reinit.h) and answers whether AppKit made a
// new one. A nil memory block, folder item or string gives false, never an exception;
// the object is empty afterwards.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

RBBoolean initWithContentsOfURLfolderitem(REALobject object, REALfolderItem file) noexcept;
// The URL string as CFURLCreateWithString reads it, no base URL.
RBBoolean initWithContentsOfURLstring(REALobject object, REALstring url) noexcept;
RBBoolean initWithData(REALobject object, REALmemoryBlock data) noexcept;
// The pixels as stored, whatever an EXIF orientation says.
RBBoolean initWithDataIgnoringOrientation(REALobject object, REALmemoryBlock data) noexcept;
// Width and height narrowed to CGFloat.
RBBoolean initWithSize(REALobject object, double width, double height) noexcept;
// The general pasteboard's image.
RBBoolean initWithPasteboard(REALobject object) noexcept;
// The integer is taken as an IconRef, as host code got it from Icon Services.
RBBoolean initWithIconRef(REALobject object, RBInteger iconHandle) noexcept;

// The Constructor overloads of the same arguments, their result dropped.
void ConstructorData(REALobject object, REALmemoryBlock data) noexcept;
void ConstructorSize(REALobject object, double width, double height) noexcept;
void ConstructorFolderItem(REALobject object, REALfolderItem file) noexcept;

}  // namespace voq
