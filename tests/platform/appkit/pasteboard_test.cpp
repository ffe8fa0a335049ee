// The in-process pasteboard and its type names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/ns_pasteboard.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "objc/objc.h"
#include "support/books.h"

namespace {

// Checks NSPasteboard against plain std::string values, using small converters to and from
// Foundation objects. Two fixture tests drive the general board: one writes freely after a clear,
// the other first declares the types it may write. Both follow the change count and the order of
// the types, which is state kept on the board between calls. A last test, without the fixture,
// pins the text of the type name constants.
NSString* str(const std::string& text) { return NSString::stringWithUTF8String(text.c_str()); }
// Null becomes "<null>", so a missing name fails a comparison with readable text instead of being
// dereferenced.
std::string text(NSString* s) { return s ? s->utf8() : "<null>"; }

NSData* bytes(const std::string& b) { return NSData::dataWithBytes_length(b.data(), b.size()); }
// Copies by length, not up to a terminator, so a NUL inside the data survives: "II*\0" comes back
// as 4 bytes, not 3.
std::string contents(NSData* d) {
  return d ? std::string(static_cast<const char*>(d->bytes()), d->length()) : "<null>";
}

NSArray* list(std::initializer_list<NSString*> items) {
  NSMutableArray* array = NSMutableArray::array();
  for (NSString* item : items) array->addObject(item);
  return array;
}

// A null array gives an empty vector, so callers can't tell null from empty.
std::vector<std::string> texts(NSArray* array) {
  std::vector<std::string> out;
  for (NSUInteger i = 0; array && i < array->count(); ++i)
    out.push_back(text(static_cast<NSString*>(array->objectAtIndex(i))));
  return out;
}

// The general pasteboard is process-wide: each test starts and ends with it empty.
class PasteboardTest : public voq::test::BooksTest {
 protected:
  void SetUp() override {
    NSPasteboard::generalPasteboard()->clearContents();
    BooksTest::SetUp();
  }
  void TearDown() override {
    // The board holds its copies until it is cleared, so this has to come before the base class's
    // end-of-test work.
    NSPasteboard::generalPasteboard()->clearContents();
    BooksTest::TearDown();
  }
};

TEST_F(PasteboardTest, PasteboardHoldsCopiesByType) {
  NSPasteboard* board = NSPasteboard::generalPasteboard();
  EXPECT_EQ(board, NSPasteboard::generalPasteboard());
  EXPECT_EQ(text(board->name()), "Apple CFPasteboard general");
  // The count is compared with a starting value because the board outlives each test and SetUp has
  // already cleared it.
  const NSInteger before = board->changeCount();
  EXPECT_EQ(board->clearContents(), before + 1);
  EXPECT_TRUE(texts(board->types()).empty());

  NSMutableData* tiff = NSMutableData::dataWithBytes_length("II*\0", 4);
  ASSERT_TRUE(board->setData_forType(tiff, NSPasteboardTypeTIFF));
  ASSERT_TRUE(board->setData_forType(bytes("\x89PNG"), NSPasteboardTypePNG));
  tiff->appendBytes_length("more", 4);  // the pasteboard kept its own copy
  EXPECT_EQ(contents(board->dataForType(NSPasteboardTypeTIFF)), std::string("II*\0", 4));
  // Looked up with a string built here, so the type has to match by its text.
  EXPECT_EQ(contents(board->dataForType(str("public.png"))), "\x89PNG");
  EXPECT_EQ(board->dataForType(NSPDFPboardType), nullptr);
  EXPECT_EQ(texts(board->types()), (std::vector<std::string>{"public.tiff", "public.png"}));

  // Writing a type again replaces its data but keeps its place.
  ASSERT_TRUE(board->setData_forType(bytes(std::string("II*\0v2", 6)), NSPasteboardTypeTIFF));
  EXPECT_EQ(contents(board->dataForType(NSPasteboardTypeTIFF)), std::string("II*\0v2", 6));
  EXPECT_EQ(texts(board->types()).front(), "public.tiff");

  // The caller's order decides, not the board's: PDF is absent, so PNG wins although TIFF comes
  // first on the board.
  EXPECT_EQ(text(board->availableTypeFromArray(
                list({NSPDFPboardType, NSPasteboardTypePNG, NSPasteboardTypeTIFF}))),
            "public.png");
  EXPECT_EQ(board->availableTypeFromArray(list({NSPDFPboardType})), nullptr);
  EXPECT_EQ(board->availableTypeFromArray(nullptr), nullptr);

  EXPECT_FALSE(board->setData_forType(nullptr, NSPasteboardTypeTIFF));
  EXPECT_FALSE(board->setData_forType(bytes("x"), nullptr));
  board->clearContents();
  EXPECT_EQ(board->dataForType(NSPasteboardTypeTIFF), nullptr);
}

TEST_F(PasteboardTest, DeclaredTypesLimitWhatMayBeWritten) {
  NSPasteboard* board = NSPasteboard::generalPasteboard();
  const NSInteger count =
      board->declareTypes_owner(list({NSTIFFPboardType, NSStringPboardType}), nullptr);
  EXPECT_EQ(count, board->changeCount());
  EXPECT_EQ(texts(board->types()),
            (std::vector<std::string>{"NeXT TIFF v4.0 pasteboard type", "NSStringPboardType"}));
  // A declared type is available before its data is written.
  EXPECT_EQ(text(board->availableTypeFromArray(list({NSTIFFPboardType}))),
            "NeXT TIFF v4.0 pasteboard type");
  EXPECT_EQ(board->dataForType(NSTIFFPboardType), nullptr);
  EXPECT_TRUE(board->setData_forType(bytes(std::string("MM\0*", 4)), NSTIFFPboardType));
  // PNG was not declared, so the write is refused; the same write succeeds below once
  // addTypes_owner has added it.
  EXPECT_FALSE(board->setData_forType(bytes("x"), NSPasteboardTypePNG));
  EXPECT_TRUE(board->setString_forType(str("h\xC3\xA9llo"), NSStringPboardType));
  EXPECT_EQ(text(board->stringForType(NSStringPboardType)), "h\xC3\xA9llo");
  // Adding types keeps the change count that declareTypes_owner returned.
  EXPECT_EQ(board->addTypes_owner(list({NSPasteboardTypePNG}), nullptr), count);
  EXPECT_TRUE(board->setData_forType(bytes("x"), NSPasteboardTypePNG));
  // Another named pasteboard is separate.
  NSPasteboard* other = NSPasteboard::pasteboardWithName(str("VOQ test board"));
  // The fixture clears only the general board, so this one is read but never written.
  EXPECT_NE(other, board);
  EXPECT_EQ(other, NSPasteboard::pasteboardWithName(str("VOQ test board")));
  EXPECT_EQ(other->dataForType(NSTIFFPboardType), nullptr);
}

// The values are spelled out as literals because comparing constants with each other would miss a
// changed string.
TEST(PasteboardTypes, ValuesOfTheTypeNames) {
  EXPECT_EQ(text(NSPasteboardTypeTIFF), "public.tiff");
  EXPECT_EQ(text(NSPasteboardTypePNG), "public.png");
  EXPECT_EQ(text(NSPasteboardTypePDF), "com.adobe.pdf");
  EXPECT_EQ(text(NSPasteboardTypeString), "public.utf8-plain-text");
  EXPECT_EQ(text(NSTIFFPboardType), "NeXT TIFF v4.0 pasteboard type");
  EXPECT_EQ(text(NSPDFPboardType), "Apple PDF pasteboard type");
  EXPECT_EQ(text(NSPICTPboardType), "Apple PICT pasteboard type");
  EXPECT_EQ(text(NSFilenamesPboardType), "NSFilenamesPboardType");
  EXPECT_EQ(text(NSStringPboardType), "NSStringPboardType");
  EXPECT_EQ(text(NSPostScriptPboardType), "NeXT Encapsulated PostScript v1.2 pasteboard type");
}

}  // namespace
