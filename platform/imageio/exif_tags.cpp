/*
 * Maps between the numbers and the names of EXIF tags through one constant table. The reader looks
 * up a number to name a value; the writer looks up a name to learn the number and the field type
 * to encode. A tag without a row drops out both ways: parseExif skips its entry, and
 * buildExifSegment skips its dictionary item. Both lookups return pointers into the table, which
 * lasts as long as the program, so callers may keep them and must not free them.
 */
#include "imageio/exif_tags.h"

#include <algorithm>
#include <iterator>

namespace voq::imageio {
namespace {

using T = TiffType;

// Sorted by tag number. MakerNote, the interoperability pointer and padding are left
// out: their bytes mean nothing without the maker's own format.
constexpr ExifTag kTags[] = {
    {0x829A, "ExposureTime", T::Rational},
    {0x829D, "FNumber", T::Rational},
    {0x8822, "ExposureProgram", T::Short},
    {0x8824, "SpectralSensitivity", T::Ascii},
    {0x8827, "ISOSpeedRatings", T::Short},
    {0x8828, "OECF", T::Undefined},
    {0x8830, "SensitivityType", T::Short},
    {0x8831, "StandardOutputSensitivity", T::Long},
    {0x8832, "RecommendedExposureIndex", T::Long},
    {0x8833, "ISOSpeed", T::Long},
    {0x8834, "ISOSpeedLatitudeyyy", T::Long},
    {0x8835, "ISOSpeedLatitudezzz", T::Long},
    {0x9000, "ExifVersion", T::Undefined},
    {0x9003, "DateTimeOriginal", T::Ascii},
    {0x9004, "DateTimeDigitized", T::Ascii},
    {0x9010, "OffsetTime", T::Ascii},
    {0x9011, "OffsetTimeOriginal", T::Ascii},
    {0x9012, "OffsetTimeDigitized", T::Ascii},
    {0x9101, "ComponentsConfiguration", T::Undefined},
    {0x9102, "CompressedBitsPerPixel", T::Rational},
    {0x9201, "ShutterSpeedValue", T::SRational},
    {0x9202, "ApertureValue", T::Rational},
    {0x9203, "BrightnessValue", T::SRational},
    {0x9204, "ExposureBiasValue", T::SRational},
    {0x9205, "MaxApertureValue", T::Rational},
    {0x9206, "SubjectDistance", T::Rational},
    {0x9207, "MeteringMode", T::Short},
    {0x9208, "LightSource", T::Short},
    {0x9209, "Flash", T::Short},
    {0x920A, "FocalLength", T::Rational},
    {0x9214, "SubjectArea", T::Short},
    {0x9286, "UserComment", T::Undefined},
    {0x9290, "SubsecTime", T::Ascii},
    {0x9291, "SubsecTimeOriginal", T::Ascii},
    {0x9292, "SubsecTimeDigitized", T::Ascii},
    {0x9400, "Temperature", T::SRational},
    {0x9401, "Humidity", T::Rational},
    {0x9402, "Pressure", T::Rational},
    {0x9403, "WaterDepth", T::SRational},
    {0x9404, "Acceleration", T::Rational},
    {0x9405, "CameraElevationAngle", T::SRational},
    {0xA000, "FlashpixVersion", T::Undefined},
    {0xA001, "ColorSpace", T::Short},
    {0xA002, "PixelXDimension", T::Long},
    {0xA003, "PixelYDimension", T::Long},
    {0xA004, "RelatedSoundFile", T::Ascii},
    {0xA20B, "FlashEnergy", T::Rational},
    {0xA20C, "SpatialFrequencyResponse", T::Undefined},
    {0xA20E, "FocalPlaneXResolution", T::Rational},
    {0xA20F, "FocalPlaneYResolution", T::Rational},
    {0xA210, "FocalPlaneResolutionUnit", T::Short},
    {0xA214, "SubjectLocation", T::Short},
    {0xA215, "ExposureIndex", T::Rational},
    {0xA217, "SensingMethod", T::Short},
    {0xA300, "FileSource", T::Undefined},
    {0xA301, "SceneType", T::Undefined},
    {0xA302, "CFAPattern", T::Undefined},
    {0xA401, "CustomRendered", T::Short},
    {0xA402, "ExposureMode", T::Short},
    {0xA403, "WhiteBalance", T::Short},
    {0xA404, "DigitalZoomRatio", T::Rational},
    {0xA405, "FocalLengthIn35mmFilm", T::Short},
    {0xA406, "SceneCaptureType", T::Short},
    {0xA407, "GainControl", T::Short},
    {0xA408, "Contrast", T::Short},
    {0xA409, "Saturation", T::Short},
    {0xA40A, "Sharpness", T::Short},
    {0xA40B, "DeviceSettingDescription", T::Undefined},
    {0xA40C, "SubjectDistanceRange", T::Short},
    {0xA420, "ImageUniqueID", T::Ascii},
    {0xA430, "CameraOwnerName", T::Ascii},
    {0xA431, "BodySerialNumber", T::Ascii},
    {0xA432, "LensSpecification", T::Rational},
    {0xA433, "LensMake", T::Ascii},
    {0xA434, "LensModel", T::Ascii},
    {0xA435, "LensSerialNumber", T::Ascii},
    {0xA460, "CompositeImage", T::Short},
    {0xA500, "Gamma", T::Rational},
};

}  // namespace

// A binary search, so a new row must go in at its place by number: one out of order could hide
// itself or its neighbours, and nothing here checks the order. 0x9203 finds BrightnessValue, while
// 0x927C stops at 0x9286, the first row not below it, and gives nullptr.
const ExifTag* exifTagByNumber(uint16_t tag) {
  auto it = std::lower_bound(std::begin(kTags), std::end(kTags), tag,
                             [](const ExifTag& t, uint16_t n) { return t.tag < n; });
  // When the rows are all below tag, as for 0xFFFF, the search returns the end, which must not be
  // read; hence the order of the two tests.
  return it != std::end(kTags) && it->tag == tag ? &*it : nullptr;
}

// Scans row by row, since the rows are not in order of name: FNumber stands before
// ExposureProgram. The match is exact, letter case included, so "fnumber" gives nullptr.
const ExifTag* exifTagByName(std::string_view name) {
  for (const ExifTag& t : kTags)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace voq::imageio
