// The host's value types as the plug-in sees them: opaque references to host objects,
// strings, memory blocks, pictures, folder items and arrays, and the host's integer
// and boolean types. Every record word is one pointer-width word.
#pragma once

#include <cstdint>

// Host objects are never dereferenced by the plug-in; the structures exist only so that
// a memory block, picture, folder item, graphics or array converts to the object it is.
struct REALobjectStruct {
  REALobjectStruct() = delete;
};
struct REALmemoryBlockStruct : REALobjectStruct {};
struct REALpictureStruct : REALobjectStruct {};
struct REALfolderItemStruct : REALobjectStruct {};
struct REALgraphicsStruct : REALobjectStruct {};
struct REALarrayStruct : REALobjectStruct {};
struct REALstringStruct;
struct REALclassRefStruct;

using REALobject = REALobjectStruct*;
using REALstring = REALstringStruct*;
using REALmemoryBlock = REALmemoryBlockStruct*;
using REALpicture = REALpictureStruct*;
using REALfolderItem = REALfolderItemStruct*;
using REALgraphics = REALgraphicsStruct*;
using REALarray = REALarrayStruct*;
using REALarrayString = REALarrayStruct;  // a host array whose elements are strings
using REALclassRef = REALclassRefStruct*;

// One word of a host record.
using RBWord = uintptr_t;
// The host's Integer: pointer width, signed.
using RBInteger = intptr_t;
// The host's boolean arguments and results.
using RBBoolean = signed char;

// The resolver the host hands to REALPluginMain: the host function for a name, or null.
using REALResolver = void* (*)(const char* entryName);

// A function in a host record, stored type-erased and called by the host with the
// signature its declaration gives.
using REALproc = void (*)();

// The text encoding numbers the host attaches to its strings (CFStringEncoding values).
using RBEncoding = uint32_t;
