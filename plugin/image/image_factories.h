// The shared methods of NSImageVOQ: new images from data, files, paths, URLs,
// Core Graphics images, raw NSImage pointers and system image names, and the lists of
// image types AppKit reads. Called by the host with the declared arguments only; each
// image result carries one host reference for the caller. A nil argument raises
// "NilObjectException" with the method's message and gives nil; data AppKit cannot
// read gives nil without an exception.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

// "imageWithCGImage(CGImage as variant, width as double = 0, height as double = 0)":
// a width or height not above 0 is the image's pixel width or height.
REALobject imageWithCGImage(REALobject cgImage, double width, double height) noexcept;
REALobject imageWithDataS(REALstring data) noexcept;  // the string's bytes as they are
REALobject imageWithDataM(REALmemoryBlock data) noexcept;
REALobject imageWithContentsOfURLFile(REALfolderItem file) noexcept;
REALobject imageWithContentsOfPath(REALstring path) noexcept;  // a POSIX path
REALobject imageWithContentsOfURL(REALstring url) noexcept;
// The NSImage at that address, as its registered host object when it has one.
REALobject imageWithHandle(RBInteger handle) noexcept;
REALobject imageNamed(REALstring name) noexcept;
RBBoolean canInitWithPasteboard() noexcept;

// Host string arrays, never nil while the host can make arrays; possibly empty.
REALarray imageUnfilteredFileTypes() noexcept;
REALarray imageUnfilteredPasteboardTypes() noexcept;
REALarray imageFileTypes() noexcept;
REALarray imagePasteboardTypes() noexcept;
REALarray imageTypes() noexcept;
REALarray imageUnfilteredTypes() noexcept;

}  // namespace voq
