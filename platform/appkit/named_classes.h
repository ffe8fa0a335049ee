// AppKit classes known by name and superclass only (NSView and its subclasses, the
// cells, NSWindow, NSFont, NSMenu, ...), like the Foundation ones of
// foundation/named_classes.h; and the five classes that arrived in later systems
// (NSUserNotification, NSDraggingImageComponent, QuartzFilter, QCComposition,
// QCCompositionRepository), which the older-system build (VOQ_OLDER_SYSTEM) leaves out.
#pragma once

namespace appkit {

// Registers them once; the library does it when it loads.
void registerNamedClasses();
void registerLaterSystemClasses();

}  // namespace appkit
