// The MT variants of the loading shared methods and the encoding methods of NSImageVOQ:
// the same AppKit work as imageWithData and PNGRepresentation and their kin, done by a
// worker thread (RunThreaded) while the host keeps running; the host values are made
// before and after, on the calling thread. Results are those of the plain methods, but
// an NSException in the worker is only logged: host code sees nil and no exception.
// Declared here for the class's tables; they are defined above the image class, in
// threads/threaded_image_methods.cpp, beside the runner they wait on.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

// Shared methods. A nil argument raises "NilObjectException" with "Data is empty",
// "Memoryblock is nil", "Folderitem is nil", "Path is empty" or "URL is empty".
REALobject imageWithDataSMT(REALstring data) noexcept;  // the string's bytes as they are
REALobject imageWithDataMMT(REALmemoryBlock data) noexcept;
REALobject imageWithContentsOfURLFileMT(REALfolderItem file) noexcept;
REALobject imageWithContentsOfPathMT(REALstring path) noexcept;
REALobject imageWithContentsOfURLMT(REALstring url) noexcept;

// Methods: a new memory block, or nil (also for an empty object). The object stays
// locked while the worker runs, so another host thread cannot end it meanwhile.
REALmemoryBlock GIFRepresentationVOQ_MT(REALobject object) noexcept;
REALmemoryBlock BMPRepresentationVOQ_MT(REALobject object) noexcept;
REALmemoryBlock PNGRepresentationVOQ_MT(REALobject object) noexcept;
REALmemoryBlock JPEGRepresentationWithCompressionFactorVOQ_MT(REALobject object,
                                                              double factor) noexcept;
REALmemoryBlock JPEGRepresentationVOQ_MT(REALobject object) noexcept;
REALmemoryBlock TIFFRepresentation_MT(REALobject object) noexcept;
REALmemoryBlock TIFFRepresentationUsingCompression_MT(REALobject object, RBInteger comp,
                                                      double factor) noexcept;

}  // namespace voq
