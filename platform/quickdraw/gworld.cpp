#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>

#include "quickdraw/quickdraw.h"

struct OpaqueGrafPtr {
  PixMap map{};
  PixMapPtr master = &map;  // the handle points here
  char* pixels = nullptr;
  size_t mapped = 0;  // the size of a mapping of its own (large worlds), else 0
  long locks = 0;
};

namespace voq::quickdraw {

namespace {

std::mutex gLock;
std::unordered_set<OpaqueGrafPtr*>& liveWorlds() {
  static auto* worlds = new std::unordered_set<OpaqueGrafPtr*>;  // lives as long as the process
  return *worlds;
}
std::atomic<long> gLockBalance{0};
std::atomic<CGrafPtr> gCurrentPort{nullptr};
std::atomic<GDHandle> gCurrentDevice{nullptr};

OpaqueGrafPtr* worldOfMap(PixMapHandle pm) {
  if (!pm) return nullptr;
  // The handle is the address of a world's master pointer (computed as an integer: pm
  // may be anything a caller passes).
  auto* world = reinterpret_cast<OpaqueGrafPtr*>(reinterpret_cast<uintptr_t>(pm) -
                                                 offsetof(OpaqueGrafPtr, master));
  return liveWorlds().count(world) ? world : nullptr;
}

int bytesPerPixel(short depth) { return depth == 24 ? 3 : depth / 8; }

OSType formatOf(short depth) {
  switch (depth) {
    case 32:
      return k32ARGBPixelFormat;
    case 24:
      return k24RGBPixelFormat;
    case 16:
      return k16BE555PixelFormat;
    default:
      return k8IndexedPixelFormat;
  }
}

// Large pixel memory is mapped on its own and asked to live in huge pages: fresh small
// pages cost a fault each when first touched (about half of a big world's making). The
// last few mappings given back are kept for the next worlds of about their size, whose
// pages are then touched already.
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kMappedFrom = 4u << 20;
constexpr size_t kKeptMappings = 4;

struct Mapping {
  char* pixels;
  size_t length;
};
std::mutex gMappingsLock;
Mapping gKept[kKeptMappings];

char* allocatePixels(size_t bytes, size_t* mapped) {
  *mapped = 0;
  if (bytes < kMappedFrom) return static_cast<char*>(std::malloc(bytes));
  const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  {
    std::lock_guard guard(gMappingsLock);
    for (Mapping& kept : gKept)
      if (kept.pixels && kept.length >= length && kept.length / 2 <= length) {
        *mapped = kept.length;
        return std::exchange(kept.pixels, nullptr);
      }
  }
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, length, MADV_HUGEPAGE);  // advice only: small pages when the system has none
  *mapped = length;
  return static_cast<char*>(p);
}

void freePixels(char* pixels, size_t mapped) {
  if (!mapped) return std::free(pixels);
  {
    std::lock_guard guard(gMappingsLock);
    for (Mapping& kept : gKept)
      if (!kept.pixels) {
        kept = {pixels, mapped};
        return;
      }
  }
  munmap(pixels, mapped);
}

uint8_t expand5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

void fillWhite(char* row, int width, short depth) {
  switch (depth) {
    case 16:
      for (int x = 0; x < width; ++x) {
        row[2 * x] = 0x7F;
        row[2 * x + 1] = static_cast<char>(0xFF);
      }
      break;
    case 8:
      std::memset(row, 0, size_t(width));  // index 0 is white
      break;
    default:
      std::memset(row, 0xFF, size_t(width) * size_t(bytesPerPixel(depth)));
  }
}

struct ColorTable256 {
  uint32_t colors[256];
  ColorTable256() {
    int i = 0;
    for (int r = 5; r >= 0; --r)
      for (int g = 5; g >= 0; --g)
        for (int b = 5; b >= 0; --b)
          if (r || g || b)
            colors[i++] = uint32_t(r * 0x33) << 16 | uint32_t(g * 0x33) << 8 | uint32_t(b * 0x33);
    const uint32_t ramp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    for (uint32_t v : ramp) colors[i++] = v << 16;
    for (uint32_t v : ramp) colors[i++] = v << 8;
    for (uint32_t v : ramp) colors[i++] = v;
    for (uint32_t v : ramp) colors[i++] = v * 0x010101;
    colors[i] = 0;
  }
};

const ColorTable256& table() {
  static const ColorTable256 t;
  return t;
}

}  // namespace

QDErr NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect, CTabHandle,
                GDHandle, GWorldFlags) {
  if (!offscreenGWorld) return kQDParamErr;
  *offscreenGWorld = nullptr;
  if (!boundsRect) return kQDParamErr;
  const int width = int(boundsRect->right) - boundsRect->left;
  const int height = int(boundsRect->bottom) - boundsRect->top;
  if (width < 1 || height < 1) return kQDParamErr;
  if (pixelDepth != 32 && pixelDepth != 24 && pixelDepth != 16 && pixelDepth != 8)
    return kQDCDepthErr;

  const size_t rowBytes = (size_t(width) * size_t(bytesPerPixel(pixelDepth)) + 3) & ~size_t(3);
  auto* world = new (std::nothrow) OpaqueGrafPtr;
  if (!world) return kQDMemFullErr;
  world->pixels = allocatePixels(rowBytes * size_t(height), &world->mapped);
  if (!world->pixels) {
    delete world;
    return kQDMemFullErr;
  }
  for (int y = 0; y < height; ++y)
    fillWhite(world->pixels + rowBytes * size_t(y), width, pixelDepth);

  PixMap& map = world->map;
  map.baseAddr = world->pixels;
  map.rowBytes = static_cast<SInt32>(rowBytes);
  map.bounds = *boundsRect;
  map.pixelType = pixelDepth == 8 ? kPixelTypeIndexed : kPixelTypeRGBDirect;
  map.pixelSize = pixelDepth;
  map.cmpCount = pixelDepth == 8 ? 1 : 3;
  map.cmpSize = pixelDepth == 16 ? 5 : 8;
  map.pixelFormat = formatOf(pixelDepth);
  {
    std::lock_guard guard(gLock);
    liveWorlds().insert(world);
  }
  *offscreenGWorld = world;
  return kQDNoErr;
}

void DisposeGWorld(GWorldPtr offscreenGWorld) {
  {
    std::lock_guard guard(gLock);
    if (!liveWorlds().erase(offscreenGWorld)) return;
  }
  // Locks still held stay in the balance: they were never given back.
  freePixels(offscreenGWorld->pixels, offscreenGWorld->mapped);
  delete offscreenGWorld;
}

PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld) {
  std::lock_guard guard(gLock);
  return liveWorlds().count(offscreenGWorld) ? &offscreenGWorld->master : nullptr;
}

short GetPixDepth(PixMapHandle pm) {
  std::lock_guard guard(gLock);
  const OpaqueGrafPtr* world = worldOfMap(pm);
  return world ? world->map.pixelSize : 0;
}

Boolean LockPixels(PixMapHandle pm) {
  std::lock_guard guard(gLock);
  OpaqueGrafPtr* world = worldOfMap(pm);
  if (!world) return false;
  ++world->locks;
  ++gLockBalance;
  return true;
}

void UnlockPixels(PixMapHandle pm) {
  std::lock_guard guard(gLock);
  OpaqueGrafPtr* world = worldOfMap(pm);
  if (!world) return;
  // An unlock of an unlocked map shows as a negative balance.
  if (world->locks > 0) --world->locks;
  --gLockBalance;
}

Ptr GetPixBaseAddr(PixMapHandle pm) {
  std::lock_guard guard(gLock);
  const OpaqueGrafPtr* world = worldOfMap(pm);
  return world ? world->map.baseAddr : nullptr;
}

long GetPixRowBytes(PixMapHandle pm) {
  std::lock_guard guard(gLock);
  const OpaqueGrafPtr* world = worldOfMap(pm);
  return world ? world->map.rowBytes : 0;
}

void SetGWorld(CGrafPtr port, GDHandle gdh) {
  gCurrentPort = port;
  gCurrentDevice = gdh;
}

void GetGWorld(CGrafPtr* port, GDHandle* gdh) {
  if (port) *port = gCurrentPort;
  if (gdh) *gdh = gCurrentDevice;
}

long pixelLockBalance() { return gLockBalance; }

const uint32_t* systemColorTable() { return table().colors; }

uint8_t nearestSystemColor(uint32_t rgb) {
  const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = table().colors[i];
    const int dr = int(c >> 16 & 0xFF) - r, dg = int(c >> 8 & 0xFF) - g, db = int(c & 0xFF) - b;
    const long distance = long(dr) * dr + long(dg) * dg + long(db) * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

namespace {

// The row's first byte, or null when the map, the row or the width do not fit.
uint8_t* rowOf(PixMapHandle pm, int y, int width, short* depth) {
  std::lock_guard guard(gLock);
  const OpaqueGrafPtr* world = worldOfMap(pm);
  if (!world) return nullptr;
  const PixMap& map = world->map;
  const int mapWidth = int(map.bounds.right) - map.bounds.left;
  const int mapHeight = int(map.bounds.bottom) - map.bounds.top;
  if (y < 0 || y >= mapHeight || width < 0 || width > mapWidth) return nullptr;
  *depth = map.pixelSize;
  return reinterpret_cast<uint8_t*>(map.baseAddr) + size_t(map.rowBytes) * size_t(y);
}

}  // namespace

bool readRow(PixMapHandle pm, int y, int width, uint32_t* rgb) {
  short depth = 0;
  const uint8_t* p = rowOf(pm, y, width, &depth);
  if (!p) return false;
  switch (depth) {
    case 32:
      for (int x = 0; x < width; ++x, p += 4)
        rgb[x] = uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      break;
    case 24:
      for (int x = 0; x < width; ++x, p += 3)
        rgb[x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      break;
    case 16:
      for (int x = 0; x < width; ++x, p += 2) {
        const unsigned v = unsigned(p[0]) << 8 | p[1];
        rgb[x] = uint32_t(expand5(v >> 10 & 31)) << 16 | uint32_t(expand5(v >> 5 & 31)) << 8 |
                 expand5(v & 31);
      }
      break;
    default:
      for (int x = 0; x < width; ++x) rgb[x] = table().colors[p[x]];
  }
  return true;
}

bool writeRow(PixMapHandle pm, int y, int width, const uint32_t* rgb) {
  short depth = 0;
  uint8_t* p = rowOf(pm, y, width, &depth);
  if (!p) return false;
  switch (depth) {
    case 32:
      for (int x = 0; x < width; ++x, p += 4) {
        p[0] = 0xFF;
        p[1] = uint8_t(rgb[x] >> 16);
        p[2] = uint8_t(rgb[x] >> 8);
        p[3] = uint8_t(rgb[x]);
      }
      break;
    case 24:
      for (int x = 0; x < width; ++x, p += 3) {
        p[0] = uint8_t(rgb[x] >> 16);
        p[1] = uint8_t(rgb[x] >> 8);
        p[2] = uint8_t(rgb[x]);
      }
      break;
    case 16:
      for (int x = 0; x < width; ++x, p += 2) {
        const unsigned v =
            (rgb[x] >> 19 & 31) << 10 | (rgb[x] >> 11 & 31) << 5 | (rgb[x] >> 3 & 31);
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
      }
      break;
    default:
      for (int x = 0; x < width; ++x) p[x] = nearestSystemColor(rgb[x]);
  }
  return true;
}

}  // namespace voq::quickdraw
