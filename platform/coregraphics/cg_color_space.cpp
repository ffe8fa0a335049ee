#include "coregraphics/cg_color_space.h"

#include <cstring>

#include "corefoundation/cf_string.h"
#include "foundation/ns_string.h"

#include "corefoundation/cf_base.h"

VOQ_DEFINE_CF_CLASS(CGColorSpace, NSObject, cf::newTypeID())

CFTypeID CGColorSpaceGetTypeID() { return CGColorSpace::classObject()->cfTypeID; }

namespace {

struct KindInfo {
  cg::ColorSpaceKind kind;
  const char* name;  // null for device spaces
  CGColorSpaceModel model;
  size_t components;
};

constexpr KindInfo kKinds[] = {
    {cg::ColorSpaceKind::DeviceRGB, nullptr, kCGColorSpaceModelRGB, 3},
    {cg::ColorSpaceKind::DeviceGray, nullptr, kCGColorSpaceModelMonochrome, 1},
    {cg::ColorSpaceKind::DeviceCMYK, nullptr, kCGColorSpaceModelCMYK, 4},
    {cg::ColorSpaceKind::GenericRGB, "kCGColorSpaceGenericRGB", kCGColorSpaceModelRGB, 3},
    {cg::ColorSpaceKind::GenericGray, "kCGColorSpaceGenericGray", kCGColorSpaceModelMonochrome, 1},
    {cg::ColorSpaceKind::GenericCMYK, "kCGColorSpaceGenericCMYK", kCGColorSpaceModelCMYK, 4},
    {cg::ColorSpaceKind::SRGB, "kCGColorSpaceSRGB", kCGColorSpaceModelRGB, 3},
    {cg::ColorSpaceKind::GenericGrayGamma2_2, "kCGColorSpaceGenericGrayGamma2_2",
     kCGColorSpaceModelMonochrome, 1},
    {cg::ColorSpaceKind::LinearSRGB, "kCGColorSpaceLinearSRGB", kCGColorSpaceModelRGB, 3},
    {cg::ColorSpaceKind::GenericRGBLinear, "kCGColorSpaceGenericRGBLinear", kCGColorSpaceModelRGB,
     3},
};

const KindInfo& info(cg::ColorSpaceKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

}  // namespace

CGColorSpace* CGColorSpace::initWithKind(cg::ColorSpaceKind kind) {
  kind_ = kind;
  return this;
}

CGColorSpaceModel CGColorSpace::model() const { return info(kind_).model; }
size_t CGColorSpace::numberOfComponents() const { return info(kind_).components; }
const char* CGColorSpace::nameText() const { return info(kind_).name; }

bool CGColorSpace::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(CGColorSpace::classObject())) return false;
  return static_cast<const CGColorSpace*>(other)->kind_ == kind_;
}

std::string CGColorSpace::descriptionText() const {
  const char* name = nameText();
  if (name) return std::string("<CGColorSpace ") + name + ">";
  switch (model()) {
    case kCGColorSpaceModelMonochrome:
      return "<CGColorSpace kCGColorSpaceDeviceGray>";
    case kCGColorSpaceModelCMYK:
      return "<CGColorSpace kCGColorSpaceDeviceCMYK>";
    default:
      return "<CGColorSpace kCGColorSpaceDeviceRGB>";
  }
}

namespace cg {

CGColorSpaceRef createColorSpace(ColorSpaceKind kind) {
  return CGColorSpace::alloc()->initWithKind(kind);
}

CGColorSpaceRef createColorSpaceNamed(const char* name) {
  if (!name) return nullptr;
  for (const KindInfo& k : kKinds)
    if (k.name && std::strcmp(k.name, name) == 0) return createColorSpace(k.kind);
  // The device spaces have names too, though no space reports them back.
  if (std::strcmp(name, "kCGColorSpaceDeviceRGB") == 0)
    return createColorSpace(ColorSpaceKind::DeviceRGB);
  if (std::strcmp(name, "kCGColorSpaceDeviceGray") == 0)
    return createColorSpace(ColorSpaceKind::DeviceGray);
  if (std::strcmp(name, "kCGColorSpaceDeviceCMYK") == 0)
    return createColorSpace(ColorSpaceKind::DeviceCMYK);
  return nullptr;
}

}  // namespace cg

const CFStringRef kCGColorSpaceGenericRGB = CFSTR("kCGColorSpaceGenericRGB");
const CFStringRef kCGColorSpaceGenericGray = CFSTR("kCGColorSpaceGenericGray");
const CFStringRef kCGColorSpaceGenericCMYK = CFSTR("kCGColorSpaceGenericCMYK");
const CFStringRef kCGColorSpaceSRGB = CFSTR("kCGColorSpaceSRGB");
const CFStringRef kCGColorSpaceGenericGrayGamma2_2 = CFSTR("kCGColorSpaceGenericGrayGamma2_2");
const CFStringRef kCGColorSpaceLinearSRGB = CFSTR("kCGColorSpaceLinearSRGB");
const CFStringRef kCGColorSpaceGenericRGBLinear = CFSTR("kCGColorSpaceGenericRGBLinear");

CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef name) {
  return name ? cg::createColorSpaceNamed(name->UTF8String()) : nullptr;
}

CFStringRef CGColorSpaceGetName(CGColorSpaceRef space) {
  const char* name = space ? space->nameText() : nullptr;
  return name ? CFStringMakeConstantString(name) : nullptr;
}

CFStringRef CGColorSpaceCopyName(CGColorSpaceRef space) {
  CFStringRef name = CGColorSpaceGetName(space);
  if (name) name->retain();
  return name;
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() {
  return cg::createColorSpace(cg::ColorSpaceKind::DeviceRGB);
}
CGColorSpaceRef CGColorSpaceCreateDeviceGray() {
  return cg::createColorSpace(cg::ColorSpaceKind::DeviceGray);
}
CGColorSpaceRef CGColorSpaceCreateDeviceCMYK() {
  return cg::createColorSpace(cg::ColorSpaceKind::DeviceCMYK);
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space) {
  if (space) space->retain();
  return space;
}

void CGColorSpaceRelease(CGColorSpaceRef space) {
  if (space) space->release();
}

size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space) {
  return space ? space->numberOfComponents() : 0;
}

CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space) {
  return space ? space->model() : kCGColorSpaceModelUnknown;
}
