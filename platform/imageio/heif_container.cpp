/*
 * Walks the box structure of a HEIF file straight from its bytes, without a decoding library.
 * Every lookup goes through one box lister: 'meta' leads to 'iprp' for an item's transformations,
 * and to 'iinf' and 'iloc' for the size a grid declares. Boxes and spans are views into the
 * caller's bytes, so those must outlive them; the public functions return plain values. Sizes and
 * counts come from the file and are checked against the bytes left before use; missing or short
 * structures end in nullopt, None or default transformations.
 */
#include "imageio/heif_container.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace voq::imageio {
namespace {

// The caller must have checked that four bytes are readable. The casts come before the shifts so
// that a top byte of 0x80 or more does not reach the sign bit of an int.
uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool isType(const uint8_t* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

// A view of one box: type points at its four characters, body excludes the header.
struct Box {
  const uint8_t* type;
  Bytes body;
};

// The boxes of a span, in order; a box that runs past the span ends the list.
std::vector<Box> boxesOf(Bytes b) {
  std::vector<Box> out;
  size_t pos = 0;
  // pos never passes b.size(), so the subtraction cannot wrap.
  while (b.size() - pos >= 8) {
    uint64_t size = be32(&b[pos]);
    size_t header = 8;
    // Size 1 means that a 64-bit size follows the type; size 0 means that the box reaches to the
    // end of the span.
    if (size == 1) {
      if (b.size() - pos < 16) break;
      size = uint64_t(be32(&b[pos + 8])) << 32 | be32(&b[pos + 12]);
      header = 16;
    } else if (size == 0) {
      size = b.size() - pos;
    }
    // A size below its own header would make the body length wrap, and could leave pos where it
    // is.
    if (size < header || size > b.size() - pos) break;
    out.push_back({&b[pos + 4], b.subspan(pos + header, size_t(size) - header)});
    pos += size_t(size);
  }
  return out;
}

// Looks at direct children only and takes the first of the type. Where the parent is a full box,
// the caller skips its version and flags first, or they would be read as a box size.
std::optional<Bytes> child(Bytes b, const char* type) {
  for (const Box& box : boxesOf(b))
    if (isType(box.type, type)) return box.body;
  return std::nullopt;
}

bool isAvifBrand(const uint8_t* p) { return isType(p, "avif") || isType(p, "avis"); }
bool isHevcBrand(const uint8_t* p) {
  for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"})
    if (isType(p, brand)) return true;
  return false;
}
bool isImageBrand(const uint8_t* p) { return isType(p, "mif1") || isType(p, "msf1"); }

// The property indices (1-based, into 'ipco') that 'ipma' associates with the item.
std::vector<uint32_t> associations(Bytes ipma, uint32_t itemId) {
  std::vector<uint32_t> out;
  if (ipma.size() < 8) return out;
  const int version = ipma[0];
  // Flag bit 0 selects two-byte associations. The top bit of each association is a flag and not
  // part of the index, hence the 0x7F masks: 0x81 is index 1, and 0x81 0x02 is index 258.
  const bool wideIndex = ipma[3] & 1;
  const uint32_t entries = be32(&ipma[4]);
  size_t pos = 8;
  for (uint32_t e = 0; e < entries; ++e) {
    const size_t idBytes = version < 1 ? 2 : 4;
    if (ipma.size() - pos < idBytes + 1) break;
    const uint32_t id = idBytes == 2 ? uint32_t(ipma[pos]) << 8 | ipma[pos + 1] : be32(&ipma[pos]);
    pos += idBytes;
    const int count = ipma[pos++];
    const size_t each = wideIndex ? 2 : 1;
    if (ipma.size() - pos < size_t(count) * each) break;
    // Other items' associations are stepped over too, since the next entry starts after them.
    for (int i = 0; i < count; ++i, pos += each)
      if (id == itemId)
        out.push_back(wideIndex ? (uint32_t(ipma[pos] & 0x7F) << 8 | ipma[pos + 1])
                                : uint32_t(ipma[pos] & 0x7F));
  }
  return out;
}

void readProperty(const Box& box, HeifTransforms* t) {
  const Bytes b = box.body;
  if (isType(box.type, "irot") && b.size() >= 1) {
    t->rotation = b[0] & 3;
  } else if (isType(box.type, "imir") && b.size() >= 1) {
    t->mirror = b[0] & 1;
  } else if (isType(box.type, "clap") && b.size() >= 32) {
    CleanAperture c;
    c.widthN = be32(&b[0]);
    c.widthD = be32(&b[4]);
    c.heightN = be32(&b[8]);
    c.heightD = be32(&b[12]);
    c.horizOffN = int32_t(be32(&b[16]));
    c.horizOffD = be32(&b[20]);
    c.vertOffN = int32_t(be32(&b[24]));
    c.vertOffD = be32(&b[28]);
    t->clap = c;
  }
}

// A big-endian field of n bytes (0 to 8) at pos, which moves past it; ok goes false
// when the span ends first.
uint64_t field(Bytes b, size_t& pos, unsigned n, bool& ok) {
  // Widths come from four-bit sizes in the file, so up to 15 can arrive; more than 8 would not fit
  // the result. A width of 0 reads as 0 and leaves ok alone.
  if (n > 8 || b.size() - pos < n) {
    ok = false;
    return 0;
  }
  uint64_t v = 0;
  for (unsigned i = 0; i < n; ++i) v = v << 8 | b[pos++];
  return v;
}

// Whether 'iinf' names the item a 'grid' ('infe' of version 2 or 3).
bool isGridItem(Bytes iinf, uint32_t itemId) {
  if (iinf.size() < 4) return false;
  const size_t start = iinf[0] == 0 ? 6 : 8;  // version and flags, then the entry count
  if (iinf.size() < start) return false;
  for (const Box& infe : boxesOf(iinf.subspan(start))) {
    const Bytes b = infe.body;
    // Entries before version 2 are skipped, as they have no four-character item type at this
    // place.
    if (!isType(infe.type, "infe") || b.size() < 4 || b[0] < 2) continue;
    size_t pos = 4;
    bool ok = true;
    const uint64_t id = field(b, pos, b[0] == 2 ? 2 : 4, ok);
    field(b, pos, 2, ok);  // protection index
    if (!ok || b.size() - pos < 4) continue;
    if (id == itemId) return isType(&b[pos], "grid");
  }
  return false;
}

// The first extent of the item's data, from 'iloc': in the file (construction method 0)
// or in 'idat' (1); none for data elsewhere or outside its source.
std::optional<Bytes> itemData(Bytes file, Bytes meta, uint32_t itemId) {
  auto iloc = child(meta, "iloc");
  if (!iloc || iloc->size() < 6) return std::nullopt;
  const Bytes b = *iloc;
  const int version = b[0];
  // Each field's width is packed into four bits: a byte of 0x44 means four-byte offsets and
  // four-byte lengths.
  const unsigned offsetSize = b[4] >> 4, lengthSize = b[4] & 15, baseSize = b[5] >> 4;
  const unsigned indexSize = version >= 1 ? b[5] & 15 : 0, idSize = version < 2 ? 2 : 4;
  size_t pos = 6;
  bool ok = true;
  const uint64_t count = field(b, pos, idSize, ok);
  // A count larger than the data holds stops at the first field that does not fit.
  for (uint64_t i = 0; ok && i < count; ++i) {
    const uint64_t id = field(b, pos, idSize, ok);
    const uint64_t method = version >= 1 ? field(b, pos, 2, ok) & 15 : 0;
    field(b, pos, 2, ok);  // data reference index
    const uint64_t base = field(b, pos, baseSize, ok);
    const uint64_t extents = field(b, pos, 2, ok);
    uint64_t offset = 0, length = 0;
    // All extents are read to reach the next item, though only the first is kept.
    for (uint64_t e = 0; ok && e < extents; ++e) {
      field(b, pos, indexSize, ok);
      const uint64_t o = field(b, pos, offsetSize, ok), l = field(b, pos, lengthSize, ok);
      if (e == 0) offset = o, length = l;
    }
    if (!ok || id != itemId) continue;
    std::optional<Bytes> source;
    if (method == 0) source = file;
    if (method == 1) source = child(meta, "idat");
    // base is compared first so that size() - base cannot wrap; together the two tests keep base +
    // offset within the source.
    if (!source || extents < 1 || base > source->size() || offset > source->size() - base)
      return std::nullopt;
    const size_t start = size_t(base + offset), rest = source->size() - start;
    // A length of 0 means the rest of the source, and a longer one is cut to it.
    return source->subspan(start, length == 0 ? rest : size_t(std::min<uint64_t>(length, rest)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<HeifGridSize> heifGridSize(Bytes file, uint32_t itemId) {
  auto meta = child(file, "meta");
  if (!meta || meta->size() < 4) return std::nullopt;
  const Bytes boxes = meta->subspan(4);  // after the full box's version and flags
  auto iinf = child(boxes, "iinf");
  if (!iinf || !isGridItem(*iinf, itemId)) return std::nullopt;
  auto data = itemData(file, boxes, itemId);
  // Version, flags (bit 0: 32-bit sides), rows and columns less one, then the sides.
  if (!data || data->size() < 8) return std::nullopt;
  const Bytes g = *data;
  // With 16-bit sides, bytes 0x02 0x80 give a width of 640.
  if (!(g[1] & 1)) return HeifGridSize{uint32_t(g[4]) << 8 | g[5], uint32_t(g[6]) << 8 | g[7]};
  if (g.size() < 12) return std::nullopt;
  return HeifGridSize{be32(&g[4]), be32(&g[8])};
}

HeifKind heifKindOf(Bytes bytes) {
  if (bytes.size() < 16 || !isType(&bytes[4], "ftyp")) return HeifKind::None;
  const uint64_t size = be32(bytes.data());
  if (size < 16) return HeifKind::None;
  const uint8_t* major = &bytes[8];
  if (isAvifBrand(major)) return HeifKind::AVIF;
  if (isHevcBrand(major)) return HeifKind::HEIC;
  // A general brand does not name the codec, so the compatible brands are searched; there an AV1
  // brand wins even after an HEVC one. An HEVC major brand has already returned HEIC.
  bool heif = isImageBrand(major);
  const size_t end = size_t(std::min<uint64_t>(size, bytes.size()));
  // Compatible brands start at 16, after the size, type, major brand and minor version.
  for (size_t pos = 16; pos + 4 <= end; pos += 4) {
    if (isAvifBrand(&bytes[pos])) return HeifKind::AVIF;
    heif = heif || isHevcBrand(&bytes[pos]) || isImageBrand(&bytes[pos]);
  }
  return heif ? HeifKind::HEIC : HeifKind::None;
}

HeifTransforms heifItemTransforms(Bytes file, uint32_t itemId) {
  HeifTransforms t;
  auto meta = child(file, "meta");
  if (!meta || meta->size() < 4) return t;
  auto iprp = child(meta->subspan(4), "iprp");  // after the full box's version and flags
  if (!iprp) return t;
  auto ipco = child(*iprp, "ipco");
  if (!ipco) return t;
  // Boxes of unknown type stay in the list, because the indices count them too.
  const std::vector<Box> properties = boxesOf(*ipco);
  for (const Box& box : boxesOf(*iprp)) {
    if (!isType(box.type, "ipma")) continue;
    // Index 0 stands for no property. If a kind of transformation occurs twice, the later one
    // replaces the earlier.
    for (uint32_t index : associations(box.body, itemId))
      if (index >= 1 && index <= properties.size()) readProperty(properties[index - 1], &t);
  }
  return t;
}

int orientationOfTransforms(int rotation, int mirror) {
  // Rows: no mirror, top and bottom exchanged, left and right exchanged; columns: the
  // quarter turns anticlockwise done first.
  static constexpr int kOrientation[3][4] = {{1, 8, 3, 6}, {4, 5, 2, 7}, {2, 7, 4, 5}};
  // One quarter turn without a mirror gives 8; three turns, then left and right exchanged (mirror
  // 1), give 5.
  return kOrientation[mirror < 0 ? 0 : 1 + (mirror & 1)][rotation & 3];
}

std::optional<CropRect> cleanApertureRect(const CleanAperture& c, uint32_t w, uint32_t h) {
  // Each of these is a divisor below.
  if (!c.widthD || !c.heightD || !c.horizOffD || !c.vertOffD) return std::nullopt;
  const double cw = double(c.widthN) / c.widthD, ch = double(c.heightN) / c.heightD;
  // The aperture is centred on the image's centre moved by the offsets.
  const double left = double(c.horizOffN) / c.horizOffD + (w - 1) / 2.0 - (cw - 1) / 2.0;
  const double top = double(c.vertOffN) / c.vertOffD + (h - 1) / 2.0 - (ch - 1) / 2.0;
  const double x = std::round(left), y = std::round(top);
  const double width = std::round(cw), height = std::round(ch);
  // Tested as doubles, before the casts, so a negative or oversized value cannot wrap into a
  // plausible rectangle. The test follows rounding: a left edge of -0.4 counts as 0.
  if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > w || y + height > h)
    return std::nullopt;
  return CropRect{uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height)};
}

}  // namespace voq::imageio
