// Every declaration the plug-in registered, called as host code would call it: each
// method, property, shared member, constructor and constant of each of its classes, on
// an empty object (made without a Constructor, holding nothing) and on objects that
// hold something (images and representations of the fixtures), with hostile values
// for one argument at a time: nil for objects, 0, -1 and the extreme integers, NaN,
// infinities and the extreme doubles, the empty string, a nil string and bytes that
// are not valid in each encoding. Raw pointers by design (Handle, the CGImage and
// CGContext handles, the icon handle, Ptr) get only 0 and pointers to real objects.
//
// Every case is a test of its own, named after the class, the declaration, the
// receiver and the argument, so a failure says which call it was. Each must return
// without a crash or a sanitizer report, raise a host exception of a named class or
// give a value; an empty object answers with the zero value of the result (value
// objects such as sizes and rectangles come back with every field 0); and the books
// balance: every host reference, host string, description lock and platform object
// taken is given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "appkit/ns_image.h"
#include "carbon/icons.h"
#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_color_space.h"
#include "host/api/host.h"
#include "host/api/pictures.h"
#include "objc/objc.h"
#include "plugin/picture/picture_test_support.h"
#include "plugin/test_host.h"
#include "plugin/test_images.h"
#include "support/fixtures.h"

namespace {

using voqhost::CType;
using voqhost::HostObject;
using voqhost::HostString;
using voqhost::Value;

voqhost::Host& Host() { return voqtest::HostWithPlugins(); }

// ---- Argument values -------------------------------------------------------------

// One value of an argument: its name in the test's name and how to make it (inside the
// case, so that what it takes is on the case's books).
struct Variant {
  std::string name;
  std::function<Value()> make;
};

// Real objects for the raw pointers, alive for one case.
struct RawObjects {
  NSImage* image = nullptr;
  CGImageRef cgImage = nullptr;
  CGContextRef context = nullptr;
  IconRef icon = nullptr;
  RawObjects() {
    image = NSImage::alloc()->initWithSize(NSMakeSize(4, 4));
    cgImage = voqtest::NewTestCGImage(4, 4);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    context = CGBitmapContextCreate(nullptr, 8, 8, 8, 0, space, kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(space);
    GetIconRef(0, kSystemIconsCreator, kGenericFolderIcon, &icon);
  }
  ~RawObjects() {
    if (icon) ReleaseIconRef(icon);
    CGContextRelease(context);
    CGImageRelease(cgImage);
    if (image) image->release();
  }
  RawObjects(const RawObjects&) = delete;
  RawObjects& operator=(const RawObjects&) = delete;
};

RawObjects* gRaw = nullptr;  // the current case's

Value pointerValue(const void* p) {
  return Value(static_cast<long long>(reinterpret_cast<intptr_t>(p)));
}

// Integer parameters and properties that carry a raw pointer by design.
bool isRawPointer(const std::string& name) {
  const std::string lower = voqhost::lowerCase(name);
  return lower == "handle" || lower == "iconhandle" || lower == "cgimagehandle" ||
         lower == "cgcontext";
}

std::vector<Variant> rawVariants(const std::string& name) {
  std::vector<Variant> out = {{"0", [] { return Value(0); }}};
  const std::string lower = voqhost::lowerCase(name);
  if (lower == "handle")
    out.push_back({"an_NSImage", [] { return pointerValue(gRaw->image); }});
  else if (lower == "cgimagehandle")
    out.push_back({"a_CGImage", [] { return pointerValue(gRaw->cgImage); }});
  else if (lower == "cgcontext")
    out.push_back({"a_CGContext", [] { return pointerValue(gRaw->context); }});
  else if (lower == "iconhandle")
    out.push_back({"an_IconRef", [] { return pointerValue(gRaw->icon); }});
  return out;
}

// Bytes that are not text in each encoding the host attaches.
std::vector<Variant> stringVariants() {
  auto in = [](std::string bytes, uint32_t encoding) {
    return [bytes, encoding] { return Value(Host().string(bytes, encoding)); };
  };
  return {
      {"empty", [] { return Value(""); }},
      {"nil", [] { return Value::nilString(); }},
      {"text", [] { return Value("abc"); }},
      {"invalid_UTF8", in("\xC3\x28\xFF\xFE\xC0\xAF", voqhost::kEncodingUTF8)},
      {"lone_surrogate_UTF16", in(std::string("\x00\xD8\x41\x00\x41", 5), voqhost::kEncodingUTF16)},
      {"beyond_Unicode_UTF32", in(std::string("\x00\x00\x11\x00\xFF", 5), voqhost::kEncodingUTF32)},
      {"high_bytes_ASCII", in("\x80\xFF", voqhost::kEncodingASCII)},
      {"Latin1_controls", in(std::string("\x00\x81\x9F", 3), voqhost::kEncodingISOLatin1)},
      {"WindowsLatin1_holes", in("\x81\x8D\x8F\x90\x9D", voqhost::kEncodingWindowsLatin1)},
      {"MacRoman_high", in("\xFF\xDB\xF0", voqhost::kEncodingMacRoman)},
      {"unknown_encoding", [] { return Value(Host().stringWithoutEncoding("\xFF\x00\xFE")); }},
  };
}

std::vector<Variant> integerVariants() {
  return {{"0", [] { return Value(0); }},
          {"minus_1", [] { return Value(-1); }},
          {"1", [] { return Value(1); }},
          {"largest", [] { return Value(std::numeric_limits<long long>::max()); }},
          {"smallest", [] { return Value(std::numeric_limits<long long>::min()); }}};
}

std::vector<Variant> realVariants(bool single) {
  auto v = [single](double d) {
    return [d, single] { return single ? Value(float(d)) : Value(d); };
  };
  const double inf = std::numeric_limits<double>::infinity();
  return {{"0", v(0.0)},
          {"minus_1", v(-1.0)},
          {"1", v(1.0)},
          {"NaN", v(std::nan(""))},
          {"infinity", v(inf)},
          {"minus_infinity", v(-inf)},
          {"largest", v(single ? FLT_MAX : DBL_MAX)},
          {"smallest", v(single ? -FLT_MAX : -DBL_MAX)}};
}

std::vector<Variant> booleanVariants() {
  return {{"false", [] { return Value(false); }}, {"true", [] { return Value(true); }}};
}

// Objects of the parameter's type: always nil, then a real one of that type where the
// host can make one, and an empty instance of a class.
std::vector<Variant> objectVariants(const voqhost::TypeRef& type) {
  std::vector<Variant> out = {{"nil", [] { return Value::nilObject(); }}};
  const std::string name = type.canonical();
  if (type.isArray) return out;
  if (name == "memoryblock") {
    out.push_back({"empty_block", [] { return Value(Host().memoryBlock(size_t(0))); }});
    out.push_back({"garbage_block",
                   [] { return Value(Host().memoryBlock(std::string("\x89PNG\xFF\x00", 6))); }});
    out.push_back({"png_block", [] {
                     return Value(Host().memoryBlock(voq::test::FixtureFile("rgba_32x32.png")));
                   }});
  } else if (name == "picture") {
    out.push_back({"picture_4x4", [] { return Value(voqhost::newPicture(4, 4)); }});
    out.push_back({"masked_picture", [] {
                     HostObject picture = voqhost::newPicture(3, 5);
                     voqhost::setPixel(voqhost::pictureMask(picture, true), 1, 1, 0xFFFFFF);
                     return Value(picture);
                   }});
    out.push_back({"vector_picture",
                   [] { return Value(voqhost::newPicture(4, 4, 0, voqhost::kPictureVector)); }});
  } else if (name == "folderitem") {
    out.push_back(
        {"missing_file", [] { return Value(Host().folderItem("/nonexistent/sweep.png")); }});
    out.push_back({"png_file", [] {
                     return Value(Host().folderItem(voq::test::FixturePath("rgba_32x32.png")));
                   }});
  } else if (name == "variant") {
    out.push_back({"integer_variant", [] { return Value(Host().variant(Value(-1))); }});
    out.push_back({"string_variant", [] { return Value(Host().variant(Value("abc"))); }});
    if (Host().findClass("CGImageVOQ")) {  // the companion's class
      out.push_back({"CGImage_object", [] {
                       CGImageRef image = voqtest::NewTestCGImage(2, 2);
                       HostObject object = voqtest::NewCGImageObject(Host(), image);
                       CGImageRelease(image);
                       return Value(object);
                     }});
    }
  } else if (type.isClassName() && Host().findClass(type.name)) {
    const std::string cls = type.name;
    out.push_back({"empty_" + cls, [cls] { return Value(Host().newInstance(cls)); }});
  }
  return out;
}

std::vector<Variant> hostileVariants(const voqhost::TypeRef& type, const std::string& name) {
  const CType c = type.cType();
  if (voqhost::isIntegerType(c) && isRawPointer(name)) return rawVariants(name);
  switch (c) {
    case CType::Float:
      return realVariants(true);
    case CType::Double:
      return realVariants(false);
    case CType::Bool:
      return booleanVariants();
    case CType::String:
      return stringVariants();
    case CType::Object:
      return objectVariants(type);
    case CType::Pointer:
      return {{"0", [] { return Value::pointer(nullptr); }}};
    case CType::Void:
      return {};
    default:
      return integerVariants();
  }
}

// The values of an argument, its normal value first (the one the other arguments keep
// while one varies): a real object for raw pointers and objects, 1, true, some text.
std::vector<Variant> variantsFor(const voqhost::TypeRef& type, const std::string& name) {
  std::vector<Variant> out = hostileVariants(type, name);
  static const char* const kNormal[] = {
      "an_NSImage", "a_CGImage",      "a_CGContext", "an_IconRef", "png_block", "picture_4x4",
      "png_file",   "CGImage_object", "1",           "true",       "text"};
  for (const char* normal : kNormal) {
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i].name != normal) continue;
      std::rotate(out.begin(), out.begin() + ptrdiff_t(i), out.begin() + ptrdiff_t(i) + 1);
      return out;
    }
  }
  return out;
}

// ---- Receivers -------------------------------------------------------------------

struct Receiver {
  std::string name;
  bool empty = false;
  std::function<HostObject()> make;
};

HostObject fromFixture(const std::string& cls, const std::string& file) {
  return Host().New(cls, "Constructor(data as Memoryblock)",
                    {Host().memoryBlock(voq::test::FixtureFile(file))});
}

HostObject firstRepresentation(const std::string& file) {
  HostObject image = fromFixture("NSImageVOQ", file);
  std::vector<Value> reps = image.call("representations as NSImageRepVOQ()").object().elements();
  return reps.empty() ? HostObject() : reps.front().object();
}

// The objects each class is called on: an empty one, and holding ones of it and of its
// subclasses (which answer the inherited declarations).
std::vector<Receiver> receiversOf(const voqhost::HostClass& cls) {
  const std::string name = cls.name;
  std::vector<Receiver> out = {{"empty", true, [name] { return Host().newInstance(name); }}};
  auto holding = [&](const std::string& subclass, const std::string& label,
                     std::function<HostObject()> make) {
    const voqhost::HostClass* sub = Host().findClass(subclass);
    if (sub && sub->isSubclassOf(&cls)) out.push_back({label, false, std::move(make)});
  };
  holding("NSImageVOQ", "png_image", [] { return fromFixture("NSImageVOQ", "rgba_32x32.png"); });
  holding("NSImageVOQ", "pdf_image", [] { return fromFixture("NSImageVOQ", "two_pages.pdf"); });
  holding("NSImageVOQ", "eps_image", [] { return fromFixture("NSImageVOQ", "preview.eps"); });
  holding("NSImageVOQ", "pict_image", [] { return fromFixture("NSImageVOQ", "frame.pict"); });
  // An image of a size and no representation at all, and one made from a picture.
  holding("NSImageVOQ", "sized_image", [] {
    return Host().New("NSImageVOQ", "Constructor(width as double, height as double)", {7.0, 3.0});
  });
  holding("NSImageVOQ", "picture_image", [] {
    return Host().New("NSImageVOQ", "Constructor(image as Picture, mask as picture = nil)",
                      {voqhost::newPicture(5, 3)});
  });
  holding("NSImageVOQ", "animated_image",
          [] { return fromFixture("NSImageVOQ", "webp-anim.webp"); });
  holding("NSImageRepVOQ", "png_representation",
          [] { return firstRepresentation("rgba_32x32.png"); });
  holding("NSBitmapImageRepVOQ", "png_bitmap",
          [] { return fromFixture("NSBitmapImageRepVOQ", "rgba_32x32.png"); });
  holding("NSBitmapImageRepVOQ", "animated_bitmap",
          [] { return fromFixture("NSBitmapImageRepVOQ", "webp-anim.webp"); });
  holding("NSPDFImageRepVOQ", "pdf_rep",
          [] { return fromFixture("NSPDFImageRepVOQ", "two_pages.pdf"); });
  holding("NSEPSImageRepVOQ", "eps_rep",
          [] { return fromFixture("NSEPSImageRepVOQ", "preview.eps"); });
  holding("NSEPSImageRepVOQ", "plain_eps_rep",
          [] { return fromFixture("NSEPSImageRepVOQ", "box.eps"); });
  holding("NSPICTImageRepVOQ", "pict_rep",
          [] { return fromFixture("NSPICTImageRepVOQ", "frame.pict"); });
  return out;
}

// ---- Results -----------------------------------------------------------------------

// The zero value of a result: nil, 0, false, the empty string; a value object (size,
// point, rectangle, range) whose fields are all 0; an empty array.
bool isZero(const Value& v, bool isArray, std::string* why) {
  switch (v.kind()) {
    case Value::Kind::Nil:
      return true;
    case Value::Kind::Integer:
    case Value::Kind::Boolean:
      return v.integer() == 0;
    case Value::Kind::Double:
    case Value::Kind::Single:
      return v.real() == 0;
    case Value::Kind::String:
      return v.string().size() == 0;
    case Value::Kind::Pointer:
      return v.pointer() == nullptr;
    case Value::Kind::Object: {
      const HostObject& o = v.object();
      if (!o) return true;
      const voqhost::HostClass* cls = o.hostClass();
      static const char* const kValueClasses[] = {"NSSizeVOQ", "NSPointVOQ", "NSRectVOQ",
                                                  "NSRangeVOQ"};
      for (const char* valueClass : kValueClasses) {
        if (o.className() != valueClass) continue;
        for (const voqhost::PropertyDef& p : cls->properties) {
          const Value field = o.get(p.name);
          if (field.real() != 0) {
            *why = p.name + " is " + field.describe();
            return false;
          }
        }
        return true;
      }
      return isArray && o.elements().empty();
    }
  }
  return false;
}

// ---- Cases -------------------------------------------------------------------------

enum class Kind { Method, Constructor, SharedMethod, Get, Set, SharedGet, SharedSet, Constant };

struct Case {
  Kind kind;
  std::string className;
  std::string member;  // declaration text or property name
  const Receiver* receiver = nullptr;
  std::vector<std::vector<Variant>> params;  // the variants of each parameter
  std::vector<std::string> paramNames;
  size_t hostileParam = 0;  // the one argument that varies
  size_t variant = 0;
  bool initialiser = false;  // fills the object it is called on
  bool resultIsVoid = true;
  bool resultIsArray = false;
};

std::string identifier(const std::string& text) {
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  while (out.find("__") != std::string::npos) out.replace(out.find("__"), 2, "_");
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

class SweepCase : public voqtest::PluginTest {
 public:
  explicit SweepCase(Case c) : case_(std::move(c)) {}

  void TestBody() override {
    RawObjects raw;
    gRaw = &raw;
    {
      objc::AutoreleasePool pool;
      run();
    }
    gRaw = nullptr;
  }

 private:
  std::vector<Value> arguments() const {
    std::vector<Value> args;
    for (size_t i = 0; i < case_.params.size(); ++i) {
      const std::vector<Variant>& variants = case_.params[i];
      if (variants.empty()) continue;
      args.push_back((i == case_.hostileParam ? variants[case_.variant] : variants.front()).make());
    }
    return args;
  }

  void run() {
    HostObject receiver;
    if (case_.receiver) {
      receiver = case_.receiver->make();
      ASSERT_TRUE(receiver) << "the receiver " << case_.receiver->name << " was not made";
      if (auto raised = host().takeException())
        FAIL() << "making the receiver raised " << raised->className << ": " << raised->message;
    }
    std::vector<Value> args = arguments();
    Value result;
    switch (case_.kind) {
      case Kind::Method:
        result = receiver.call(case_.member, args);
        break;
      case Kind::Constructor:
        result = Value(host().New(case_.className, case_.member, args));
        break;
      case Kind::SharedMethod:
        result = host().callShared(case_.className, case_.member, args);
        break;
      case Kind::Get:
        result = receiver.get(case_.member);
        break;
      case Kind::Set:
        receiver.set(case_.member, args.at(0));
        break;
      case Kind::SharedGet:
        result = host().getShared(case_.className, case_.member);
        break;
      case Kind::SharedSet:
        host().setShared(case_.className, case_.member, args.at(0));
        break;
      case Kind::Constant:
        result = host().constant(case_.className, case_.member);
        break;
    }
    args.clear();
    if (auto raised = host().takeException()) {
      EXPECT_FALSE(raised->className.empty()) << "an exception of no class: " << raised->message;
      return;
    }
    const bool readsTheObject = case_.kind == Kind::Method || case_.kind == Kind::Get;
    if (case_.receiver && case_.receiver->empty && readsTheObject && !case_.initialiser &&
        !case_.resultIsVoid) {
      std::string why;
      EXPECT_TRUE(isZero(result, case_.resultIsArray, &why))
          << "an empty object answered " << result.describe() << (why.empty() ? "" : ": ") << why;
    }
  }

  Case case_;
};

void registerCase(Case c, const std::string& suite, const std::string& name) {
  ::testing::RegisterTest(
      suite.c_str(), name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
      [c = std::move(c)]() -> voqtest::PluginTest* { return new SweepCase(c); });
}

// One case with every argument at its normal value (the first of its list), then one
// per other value of each argument, for each receiver (none for shared members).
void registerCalls(const Case& base, const std::vector<const Receiver*>& receivers,
                   const std::string& suite, const std::string& member) {
  for (const Receiver* receiver : receivers) {
    Case c = base;
    c.receiver = receiver;
    const std::string on = receiver ? "_on_" + receiver->name : "";
    c.hostileParam = c.params.size();
    registerCase(c, suite, member + on + "_normal_values");
    for (size_t p = 0; p < c.params.size(); ++p) {
      for (size_t v = 1; v < c.params[p].size(); ++v) {
        Case hostile = c;
        hostile.hostileParam = p;
        hostile.variant = v;
        registerCase(hostile, suite,
                     member + on + "_arg" + std::to_string(p + 1) + "_" + c.paramNames[p] + "_" +
                         c.params[p][v].name);
      }
    }
  }
}

std::vector<std::vector<Variant>> parameterVariants(const voqhost::Declaration& d) {
  std::vector<std::vector<Variant>> out;
  for (const voqhost::Parameter& p : d.params) out.push_back(variantsFor(p.type, p.name));
  return out;
}

// The declaration's name and parameter types, as written: overloads differ.
std::string memberName(const voqhost::Declaration& d) {
  std::string out = d.name;
  for (const voqhost::Parameter& p : d.params)
    out += "_" + p.type.name + (p.type.isArray ? "s" : "");
  return identifier(out);
}

std::vector<std::string> parameterNames(const voqhost::Declaration& d) {
  std::vector<std::string> out;
  for (const voqhost::Parameter& p : d.params) out.push_back(identifier(p.name));
  return out;
}

std::vector<std::unique_ptr<Receiver>>& receiverStore() {
  static std::vector<std::unique_ptr<Receiver>> store;
  return store;
}

void registerClass(const voqhost::HostClass& cls) {
  std::vector<const Receiver*> receivers;
  for (Receiver& r : receiversOf(cls)) {
    receiverStore().push_back(std::make_unique<Receiver>(std::move(r)));
    receivers.push_back(receiverStore().back().get());
  }
  const std::string suite = "Sweep_" + cls.name;
  for (const voqhost::MethodDef& m : cls.methods) {
    Case c{};
    c.className = cls.name;
    c.member = m.decl.text;
    c.params = parameterVariants(m.decl);
    c.paramNames = parameterNames(m.decl);
    c.resultIsVoid = !m.decl.returnType;
    c.resultIsArray = m.decl.returnType && m.decl.returnType->isArray;
    c.initialiser = voqhost::lowerCase(m.decl.name).rfind("init", 0) == 0;
    const std::string member = memberName(m.decl);
    if (voqhost::sameName(m.decl.name, "Constructor")) {
      c.kind = Kind::Constructor;
      registerCalls(c, {nullptr}, suite, "New_" + member);
    } else {
      c.kind = Kind::Method;
      registerCalls(c, receivers, suite, member);
    }
  }
  for (const voqhost::PropertyDef& p : cls.properties) {
    Case get{};
    get.kind = Kind::Get;
    get.className = cls.name;
    get.member = p.name;
    get.resultIsVoid = false;
    get.resultIsArray = p.type.isArray;
    if (p.readable()) registerCalls(get, receivers, suite, "get_" + identifier(p.name));
    if (!p.writable()) continue;
    Case set = get;
    set.kind = Kind::Set;
    set.params = {variantsFor(p.type, p.name)};
    set.paramNames = {"value"};
    if (isRawPointer(p.name)) {
      // Writing the handle field directly replaces what the object holds without
      // giving it back, by design: only the empty object's 0 is written.
      set.params = {{{"0", [] { return Value(0); }}}};
      set.paramNames = {"value"};
      registerCalls(set, {receivers.front()}, suite, "set_" + identifier(p.name));
      continue;
    }
    registerCalls(set, receivers, suite, "set_" + identifier(p.name));
  }
  for (const voqhost::MethodDef& m : cls.sharedMethods) {
    Case c{};
    c.kind = Kind::SharedMethod;
    c.className = cls.name;
    c.member = m.decl.text;
    c.params = parameterVariants(m.decl);
    c.paramNames = parameterNames(m.decl);
    registerCalls(c, {nullptr}, suite, "shared_" + memberName(m.decl));
  }
  for (const voqhost::PropertyDef& p : cls.sharedProperties) {
    Case get{};
    get.kind = Kind::SharedGet;
    get.className = cls.name;
    get.member = p.name;
    if (p.readable()) registerCalls(get, {nullptr}, suite, "shared_get_" + identifier(p.name));
    if (!p.writable()) continue;
    Case set = get;
    set.kind = Kind::SharedSet;
    set.params = {variantsFor(p.type, p.name)};
    set.paramNames = {"value"};
    registerCalls(set, {nullptr}, suite, "shared_set_" + identifier(p.name));
  }
  for (const voqhost::ConstantDef& k : cls.constants) {
    Case c{};
    c.kind = Kind::Constant;
    c.className = cls.name;
    c.member = k.decl.name;
    registerCalls(c, {nullptr}, suite, "constant_" + identifier(k.decl.name));
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The QuickDraw bundle the plug-in loads at its first picture stays for the process.
  picturetest::LoadQuickDrawThroughPlugin();
  const std::optional<voqhost::LoadResult> plugin = voqtest::LoadOf(voqhost::Host::pluginPath());
  if (!plugin || !plugin->ok) {
    std::fprintf(stderr, "the plug-in did not load\n");
    return 1;
  }
  for (const voqhost::HostClass* cls : plugin->classes) registerClass(*cls);
  return RUN_ALL_TESTS();
}
