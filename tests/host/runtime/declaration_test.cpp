// The declaration parser on real declarations of the image plug-in's class tables and
// on the forms host code writes.
#include <gtest/gtest.h>

#include "host/runtime/calls/declaration.h"

namespace voqhost {
namespace {

// The signature is the normalised form of the text, and required counts the parameters that have
// no default value.
struct DeclCase {
  const char* text;
  const char* signature;
  size_t required;
};

TEST(Declarations, RealDeclarationsParseToTheirSignatures) {
  // A signature is in lower case and leaves out parameter names, default values, Shared, Sub,
  // Function and Assigns. It keeps ByRef, the brackets of arrays and, after an arrow, the return
  // type. CopyPictureRect has six parameters, two of them with defaults, so four are required. A
  // missing parameter list and an empty one both give "()".
  const DeclCase cases[] = {
      {"cancelIncrementalLoad", "cancelincrementalload()", 0},
      {"addRepresentation(img as NSImageRepVOQ)", "addrepresentation(nsimagerepvoq)", 1},
      {"CopyPictureWithAlphaRect(x as integer, y as integer, w as integer, h as integer) as "
       "picture",
       "copypicturewithalpharect(integer,integer,integer,integer)->picture", 4},
      {"CopyPictureWithAlpha as picture", "copypicturewithalpha()->picture", 0},
      {"CopyPictureRect(x as integer, y as integer, w as integer, h as integer, CGColorSpace as "
       "Variant = nil, BackgroundColor as NSColorVOQ = nil) as picture",
       "copypicturerect(integer,integer,integer,integer,variant,nscolorvoq)->picture", 4},
      {"imageByScalingToSize(width as double, height as double, fraction as double, flip as "
       "boolean, proportionally as boolean) as NSImageVOQ",
       "imagebyscalingtosize(double,double,double,boolean,boolean)->nsimagevoq", 5},
      {"GIFRepresentationMT as Memoryblock", "gifrepresentationmt()->memoryblock", 0},
      {"Constructor(image as Picture, mask as picture = nil)", "constructor(picture,picture)", 1},
      {"Constructor", "constructor()", 0},
      {"representations as NSImageRepVOQ()", "representations()->nsimagerepvoq()", 0},
      {"setName(value as String) as Boolean", "setname(string)->boolean", 1},
      {"DrawIntoCGContextAtPoint(cgcontext as integer, x as double, y as double, sx as double, sy "
       "as double, SourceW as double, SourceH as double, operation as integer, fraction as double) "
       "as boolean",
       "drawintocgcontextatpoint(integer,double,double,double,double,double,double,integer,double)"
       "->boolean",
       9},
      {"imageWithCGImage(CGImage as variant, width as double = 0, height as double = 0) as "
       "NSImageVOQ",
       "imagewithcgimage(variant,double,double)->nsimagevoq", 1},
      {"imageFileTypes as string()", "imagefiletypes()->string()", 0},
      {"NSImageNameCaution as string", "nsimagenamecaution()->string", 0},
      {"valueForProperty(key as string) as Variant", "valueforproperty(string)->variant", 1},
      {"PNGRepresentation(properties as dictionary = nil) as Memoryblock",
       "pngrepresentation(dictionary)->memoryblock", 0},
      {"Constructor(pixelsWide as integer, pixelsHigh as integer, bitsPerSample as integer, "
       "samplesPerPixel as integer, hasAlpha as boolean, colorSpaceName as string, bytesPerRow as "
       "integer, bitsPerPixel as integer)",
       "constructor(integer,integer,integer,integer,boolean,string,integer,integer)", 8},
      {"Value(key As Variant, Assigns _value As Variant)", "value(variant,variant)", 2},
      {"VarType(value As Variant) As Integer", "vartype(variant)->integer", 1},
      {"Key(index As Integer) As Variant", "key(integer)->variant", 1},
      {"Shared Function Make(v As Int32) As Foo", "make(int32)->foo", 1},
      {"Sub Reset()", "reset()", 0},
      {"Mask() as Picture", "mask()->picture", 0},
      {"Join(items() as string, sep as string = \", \") as string", "join(string(),string)->string",
       1},
      {"Pick(ByRef x as Integer)", "pick(byref integer)", 1},
  };
  for (const DeclCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = parseDeclaration(c.text);
    // The checks below dereference d, so a failed parse has to end the test here; the message then
    // carries the parser's own reason.
    ASSERT_TRUE(d) << d.error;
    // The declaration keeps its source text unchanged, next to the normalised signature.
    EXPECT_EQ(d->text, c.text);
    EXPECT_EQ(d->signature(), c.signature);
    EXPECT_EQ(d->requiredParams(), c.required);
  }
}

TEST(Declarations, PartsOfADeclaration) {
  auto d = parseDeclaration(
      "CopyPicture(CGColorSpace as Variant = nil, BackgroundColor as NSColorVOQ = nil) as picture");
  ASSERT_TRUE(d);
  // The name keeps the case it was written in; only the signature is lowered.
  EXPECT_EQ(d->name, "CopyPicture");
  ASSERT_EQ(d->params.size(), 2u);
  EXPECT_EQ(d->params[0].name, "CGColorSpace");
  // Variant and NSColorVOQ are both passed as objects, but only the second counts as a class name.
  // Code that needs to tell them apart cannot go by the C type.
  EXPECT_EQ(d->params[0].type.cType(), CType::Object);
  EXPECT_FALSE(d->params[0].type.isClassName()) << "Variant";
  EXPECT_TRUE(d->params[1].type.isClassName());
  ASSERT_TRUE(d->params[1].defaultValue);
  EXPECT_EQ(d->params[1].defaultValue->kind, Literal::Kind::Nil);
  EXPECT_EQ(d->returnType->name, "picture");

  auto s = parseDeclaration("Shared Function Make(v As Int32) As Foo");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isShared);
  EXPECT_EQ(s->name, "Make");

  auto a = parseDeclaration("Value(key As Variant, Assigns _value As Variant)");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->params[1].assigns);
  // Assigns becomes a flag and is not part of the name, while the leading underscore is.
  EXPECT_EQ(a->params[1].name, "_value");

  auto j =
      parseDeclaration("Join(items() as string, sep as string = \"a \"\"q\"\", b\") as string");
  ASSERT_TRUE(j) << j.error;
  // Inside a string literal two quotes stand for one, and a comma does not end the parameter: a
  // ""q"", b is read as a "q", b.
  EXPECT_EQ(j->params[1].defaultValue->text, "a \"q\", b");
  EXPECT_TRUE(j->params[0].type.isArray);
}

TEST(Declarations, HostTypesMapToTheirCTypes) {
  // Integer has the size of a pointer, unlike Int32 with its fixed width. Names that are no
  // built-in value type, such as NSImageVOQ, map to Object, so a plug-in's own classes need no
  // entry in advance.
  const std::pair<const char*, CType> cases[] = {
      {"integer", CType::IntPtr},     {"Integer", CType::IntPtr},    {"int32", CType::Int32},
      {"Int64", CType::Int64},        {"UInt8", CType::UInt8},       {"Byte", CType::UInt8},
      {"Int16", CType::Int16},        {"UInt32", CType::UInt32},     {"UInt64", CType::UInt64},
      {"Color", CType::UInt32},       {"double", CType::Double},     {"Single", CType::Float},
      {"boolean", CType::Bool},       {"String", CType::String},     {"ptr", CType::Pointer},
      {"memoryblock", CType::Object}, {"picture", CType::Object},    {"folderitem", CType::Object},
      {"Variant", CType::Object},     {"NSImageVOQ", CType::Object}, {"Dictionary", CType::Object},
  };
  for (const auto& [name, type] : cases) {
    auto d = parseDeclaration(std::string("f(x as ") + name + ")");
    ASSERT_TRUE(d) << name;
    EXPECT_EQ(d->params[0].type.cType(), type) << name;
  }
  // The brackets after the parameter name outweigh the element type: integer alone would be
  // IntPtr.
  auto arr = parseDeclaration("f(x() as integer)");
  ASSERT_TRUE(arr);
  EXPECT_EQ(arr->params[0].type.cType(), CType::Object) << "arrays are objects";
}

TEST(Declarations, DefaultValuesAreLiterals) {
  // Only the member that belongs to the row's kind is compared; the numbers in Boolean and Nil
  // rows are fillers.
  struct Case {
    const char* text;
    Literal::Kind kind;
    int64_t integer;
    double real;
  };
  // The kind follows from how the literal is written, not from the declared type: 0 for a double
  // stays an Integer, and 1.0 is a Double. &hFF is 15 * 16 + 15 = 255 and &b101 is 4 + 1 = 5. A
  // minus sign belongs to the literal.
  const Case cases[] = {
      {"f(x as double = 1.0)", Literal::Kind::Double, 0, 1.0},
      {"f(x as double = 0)", Literal::Kind::Integer, 0, 0.0},
      {"f(x as integer = -12)", Literal::Kind::Integer, -12, -12.0},
      {"f(x as integer = &hFF)", Literal::Kind::Integer, 255, 255.0},
      {"f(x as integer = &b101)", Literal::Kind::Integer, 5, 5.0},
      {"f(x as double = -2.5e3)", Literal::Kind::Double, 0, -2500.0},
      {"f(x as boolean = True)", Literal::Kind::Boolean, 0, 0},
      {"f(x as picture = NIL)", Literal::Kind::Nil, 0, 0},
  };
  for (const Case& c : cases) {
    auto d = parseDeclaration(c.text);
    ASSERT_TRUE(d) << c.text << ": " << d.error;
    const Literal& l = *d->params[0].defaultValue;
    EXPECT_EQ(l.kind, c.kind) << c.text;
    if (c.kind == Literal::Kind::Integer) {
      EXPECT_EQ(l.integer, c.integer) << c.text;
    }
    if (c.kind == Literal::Kind::Double) {
      EXPECT_EQ(l.real, c.real) << c.text;
    }
    // The table has no column for truth values, so this expects true for each Boolean row. A row
    // with False would need a column of its own.
    if (c.kind == Literal::Kind::Boolean) {
      EXPECT_TRUE(l.boolean);
    }
  }
}

TEST(Declarations, ConstantsWithAndWithoutBlanks) {
  struct Case {
    const char* text;
    const char* name;
    Literal::Kind kind;
    int64_t integer;
  };
  // Blanks around the equals sign are optional, and so is a type: kTyped as Integer = 7 still
  // yields the bare name kTyped.
  const Case cases[] = {
      {"NSImageCacheDefault=0", "NSImageCacheDefault", Literal::Kind::Integer, 0},
      {"NSImageRepMatchesDevice = 0", "NSImageRepMatchesDevice", Literal::Kind::Integer, 0},
      {"NSTIFFCompressionNEXT = 32766", "NSTIFFCompressionNEXT", Literal::Kind::Integer, 32766},
      {"NSImageRepLoadStatusUnknownType = -1", "NSImageRepLoadStatusUnknownType",
       Literal::Kind::Integer, -1},
      {"kName = \"abc\"", "kName", Literal::Kind::String, 0},
      {"kTyped as Integer = 7", "kTyped", Literal::Kind::Integer, 7},
      {"kFlag=true", "kFlag", Literal::Kind::Boolean, 0},
  };
  for (const Case& c : cases) {
    auto k = parseConstant(c.text);
    ASSERT_TRUE(k) << c.text << ": " << k.error;
    EXPECT_EQ(k->name, c.name);
    EXPECT_EQ(k->value.kind, c.kind) << c.text;
    if (c.kind == Literal::Kind::Integer) {
      EXPECT_EQ(k->value.integer, c.integer) << c.text;
    }
  }
  // The text of a string constant comes without its quotes. It is checked apart from the table,
  // which has no column for it.
  EXPECT_EQ(parseConstant("kName = \"abc\"")->value.text, "abc");
}

TEST(Declarations, MalformedTextsAreRejectedWithAReason) {
  // Some of these are well formed word by word and break a rule of the whole: a required parameter
  // after an optional one, a Sub with a return type, a Function without one, a parameter after
  // Assigns, or array brackets on both the name and the type.
  for (const char* bad :
       {"", "(x as integer)", "f(x integer)", "f(x as)", "f(x as integer", "f(x as integer) as",
        "f(a as integer = 1, b as integer)", "f(x as integer = )", "f(x as integer = abc)",
        "Sub f() as integer", "Function f()", "f(x as integer) extra",
        "f(Assigns v as integer, w as integer)", "f(x() as integer())",
        "f(x as string = \"open)"}) {
    auto d = parseDeclaration(bad);
    EXPECT_FALSE(d) << bad;
    // A refusal must come with a text, since callers such as the tests above print it.
    EXPECT_FALSE(d.error.empty()) << bad;
  }
  // A constant cannot be nil, although nil is accepted as a parameter's default value.
  for (const char* bad : {"", "k", "k =", "= 3", "k = nil", "k = 3 4", "k = \"open"})
    EXPECT_FALSE(parseConstant(bad)) << bad;
}

TEST(Declarations, BareParameterListsNameConstructors) {
  auto d = parseParameterList(
      "Year as Integer, Month as Integer = 1, Day as Integer = 1, hour as Integer = 0, "
      "minute as Integer = 0, second as Integer = 0");
  ASSERT_TRUE(d) << d.error;
  // A bare list gets the name constructor, so its signature has the same form as that of a
  // declaration written Constructor(...). Year is the only one of the six parameters without a
  // default.
  EXPECT_EQ(d->signature(), "constructor(integer,integer,integer,integer,integer,integer)");
  EXPECT_EQ(d->requiredParams(), 1u);
  EXPECT_FALSE(d->returnType);
  EXPECT_EQ(parseParameterList("x as double")->signature(), "constructor(double)");
  // The stored text is still the bare list, so it can be parsed again only with
  // parseParameterList.
  EXPECT_FALSE(parseDeclaration(d->text)) << "not a declaration of its own";
  // An empty list is refused here; a constructor without parameters is declared as Constructor.
  // Assigns, which a full declaration may have, is refused as well.
  for (const char* bad : {"", "  ", "x", "x as", "x as integer,", "a as integer = 1, b as integer",
                          "Assigns v as integer", "x as integer) as integer", "f(x as integer)"})
    EXPECT_FALSE(parseParameterList(bad)) << bad;
}

TEST(Declarations, NamesCompareWithoutCase) {
  EXPECT_TRUE(sameName("NSImageVOQ", "nsimagevoq"));
  // The second name is the first one without its last letter, so a comparison that stopped at the
  // shorter length would fail here.
  EXPECT_FALSE(sameName("NSImageVOQ", "NSImageVO"));
  // The parameter names differ too (W and width), yet the signatures are equal: declarations match
  // by name and types, not by what their parameters are called.
  EXPECT_EQ(parseDeclaration("SETSIZE(W AS DOUBLE, H AS DOUBLE)")->signature(),
            parseDeclaration("setSize(width as double, height as double)")->signature());
}

}  // namespace
}  // namespace voqhost
