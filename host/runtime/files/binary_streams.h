// Binary streams: host objects of class "BinaryStream" reading and writing the bytes
// of a file. "Create(f As FolderItem, overwrite As Boolean = False)" and "Open(f As
// FolderItem, readWrite As Boolean = False)" are shared methods; "Read(count)" gives
// a string without an encoding, "Write(data)" writes a string's bytes; "Length",
// "Position" (settable) and "EOF"; "Close" (also done when the stream goes). Failures
// raise IOException with the system's reason; a nil folder item NilObjectException.
//
// The class is registered by the run time's module kBinaryStreamModule
// (host/runtime/host_modules.h); the file has no other interface.
#pragma once
