/*
 * Wraps a C stdio FILE in a host object and turns its failures into host exceptions. Create and
 * Open both go through openStream, which stores the FILE in the object's instance data; the other
 * members reach it through streamOf or fileOf, which first check the object's class.
 * registerClasses must set gStreamClass before any of them runs, because both the check and the
 * instance data lookup use it.
 */
#include "host/runtime/files/binary_streams.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/runtime/files/folder_items.h"
#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"

namespace voqhost {

namespace {

struct StreamData {
  // Null once the stream is closed; the object itself may live on.
  std::FILE* file;
  bool writable;
};

const HostClass* gStreamClass = nullptr;

StreamData* streamOf(REALobjectStruct* stream, const char* member) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(stream, member);
  if (!h) return nullptr;
  if (!h->cls->isSubclassOf(gStreamClass)) {
    rt->fault(std::string(member) + ": an object of " + h->cls->name + " is not a BinaryStream");
    return nullptr;
  }
  return static_cast<StreamData*>(rt->instanceData(stream, gStreamClass));
}

// The open file of a stream, or null after raising IOException for a closed one.
std::FILE* fileOf(REALobjectStruct* stream, const char* member) {
  StreamData* d = streamOf(stream, member);
  // A null `d` has already been reported by streamOf, so only the closed state raises here.
  if (d && !d->file)
    raiseHostException("IOException", std::string(member) + ": the stream is closed");
  return d ? d->file : nullptr;
}

// Runs for Close and again as the hook when the object goes; the null left in `file` keeps the
// second run from closing the FILE twice.
void closeStream(REALobjectStruct* stream) {
  auto* d = static_cast<StreamData*>(runtime()->instanceData(stream, gStreamClass));
  if (d->file) std::fclose(d->file);
  d->file = nullptr;
}

REALobjectStruct* openStream(REALobjectStruct* item, const char* mode, bool writable,
                             const char* member) {
  if (!item) {
    raiseHostException("NilObjectException", std::string(member) + ": the folder item is Nil");
    return nullptr;
  }
  std::string path;
  if (!folderItemPath(item, &path)) {
    runtime()->fault(std::string(member) + ": not a FolderItem");
    return nullptr;
  }
  struct stat st;
  // fopen in mode "rb" can succeed on a folder, and the failure would then show only at the first
  // read.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    raiseHostException("IOException", "cannot open " + path + ": it is a folder");
    return nullptr;
  }
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) {
    raiseHostException("IOException", "cannot open " + path + ": " + std::strerror(errno));
    return nullptr;
  }
  REALobjectStruct* stream = runtime()->newObject(gStreamClass);
  if (!stream) {
    // No stream owns `f` yet, so it must be closed here.
    std::fclose(f);
    return nullptr;
  }
  auto* d = static_cast<StreamData*>(runtime()->instanceData(stream, gStreamClass));
  d->file = f;
  d->writable = writable;
  return stream;
}

REALobjectStruct* Create(REALobjectStruct* item, signed char overwrite) {
  std::string path;
  struct stat st;
  // A nil item or one that is no FolderItem skips this test and is reported by openStream.
  if (item && folderItemPath(item, &path) && !overwrite && stat(path.c_str(), &st) == 0) {
    raiseHostException("IOException", "cannot create " + path + ": it exists already");
    return nullptr;
  }
  return openStream(item, "w+b", true, "BinaryStream.Create");
}

// Neither mode creates a file: both fail when it is missing, and "r+b" keeps the old contents.
REALobjectStruct* Open(REALobjectStruct* item, signed char readWrite) {
  return openStream(item, readWrite ? "r+b" : "rb", readWrite != 0, "BinaryStream.Open");
}

REALstringStruct* Read(REALobjectStruct* stream, intptr_t count) {
  std::FILE* f = fileOf(stream, "BinaryStream.Read");
  if (!f) return nullptr;
  if (count < 0) {
    raiseHostException("OutOfBoundsException", "BinaryStream.Read: a negative count");
    return nullptr;
  }
  std::string bytes;
  char buffer[65536];
  // Reading 100000 bytes takes a chunk of 65536 and, if the file has them, one of 34464. Fewer
  // bytes left give a shorter string, and a count of 0 an empty one.
  while (count > 0) {
    size_t n = std::fread(buffer, 1, std::min<size_t>(sizeof buffer, size_t(count)), f);
    if (n == 0) break;
    bytes.append(buffer, n);
    count -= static_cast<intptr_t>(n);
  }
  return runtime()->newString(bytes.data(), bytes.size(), kEncodingUnknown);
}

void Write(REALobjectStruct* stream, REALstringStruct* data) {
  std::FILE* f = fileOf(stream, "BinaryStream.Write");
  if (!f || !data || !runtime()->checkString(data, "BinaryStream.Write")) return;
  if (!streamOf(stream, "BinaryStream.Write")->writable) {
    raiseHostException("IOException", "BinaryStream.Write: the stream was opened for reading");
    return;
  }
  size_t n = data->words[kStringLength];
  // The text starts one byte past the buffer address. Flushing at once lets a full disk show up in
  // this call, and lets Length and EOF, which ask the system for the size, count the new bytes.
  if (std::fwrite(reinterpret_cast<const char*>(data->words[kStringBuffer]) + 1, 1, n, f) != n ||
      std::fflush(f) != 0)
    raiseHostException("IOException", std::string("BinaryStream.Write: ") + std::strerror(errno));
}

void Close(REALobjectStruct* stream) {
  // Uses streamOf rather than fileOf, so closing a closed stream raises nothing.
  if (streamOf(stream, "BinaryStream.Close")) closeStream(stream);
}

int64_t getLength(REALobjectStruct* stream, intptr_t) {
  std::FILE* f = fileOf(stream, "BinaryStream.Length");
  struct stat st;
  return f && fstat(fileno(f), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

int64_t getPosition(REALobjectStruct* stream, intptr_t) {
  std::FILE* f = fileOf(stream, "BinaryStream.Position");
  return f ? static_cast<int64_t>(ftello(f)) : 0;
}

void setPosition(REALobjectStruct* stream, intptr_t, int64_t position) {
  std::FILE* f = fileOf(stream, "BinaryStream.Position");
  // Moving past the end of a file is accepted; EOF is then 1.
  if (f && (position < 0 || fseeko(f, static_cast<off_t>(position), SEEK_SET) != 0))
    raiseHostException("IOException",
                       "BinaryStream.Position: cannot move to " + std::to_string(position));
}

signed char getEOF(REALobjectStruct* stream, intptr_t) {
  std::FILE* f = fileOf(stream, "BinaryStream.EOF");
  struct stat st;
  // Compares the position with the size instead of asking feof, so the result is 1 right after the
  // last byte is read, and at once for an empty file.
  return f && fstat(fileno(f), &st) == 0 && ftello(f) >= st.st_size ? 1 : 0;
}

void registerClasses(Runtime& rt) {
  gStreamClass =
      ClassBuilder(rt, "BinaryStream", nullptr, sizeof(StreamData))
          .sharedMethod("Create(f As FolderItem, overwrite As Boolean = False) As BinaryStream",
                        Create)
          .sharedMethod("Open(f As FolderItem, readWrite As Boolean = False) As BinaryStream", Open)
          .method("Read(count As Integer) As String", Read)
          .method("Write(data As String)", Write)
          .method("Close", Close)
          .property("Length", "Int64", getLength, nullptr)
          .property("Position", "Int64", getPosition, setPosition)
          .property("EOF", "Boolean", getEOF, nullptr)
          .registerClass();
  rt.setHooks(gStreamClass, ClassHooks{&closeStream});
}

}  // namespace

const HostModule kBinaryStreamModule{.setUp = registerClasses};

}  // namespace voqhost
