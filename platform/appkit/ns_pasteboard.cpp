#include "appkit/ns_pasteboard.h"

#include <algorithm>
#include <cstring>

#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"

VOQ_DEFINE_CLASS(NSPasteboard, NSObject, "name", "changeCount", "clearContents",
                 "declareTypes:owner:", "addTypes:owner:", "setData:forType:", "setString:forType:",
                 "dataForType:", "stringForType:", "types", "availableTypeFromArray:")

namespace {

NSString* constant(const char* text) {
  NSString* string = NSString::alloc()->initWithUTF8String(text);
  objc::makeImmortal(string);
  return string;
}

std::string textOf(NSString* string) { return string ? string->utf8() : std::string(); }

std::vector<std::string> textsOf(NSArray* array) {
  std::vector<std::string> texts;
  if (!array) return texts;
  for (NSUInteger i = 0; i < array->count(); ++i) {
    id item = array->objectAtIndex(i);
    if (item && item->isKindOfClass(NSString::classObject()))
      texts.push_back(textOf(static_cast<NSString*>(item)));
  }
  return texts;
}

}  // namespace

NSString* const NSPasteboardTypeString = constant("public.utf8-plain-text");
NSString* const NSPasteboardTypePDF = constant("com.adobe.pdf");
NSString* const NSPasteboardTypeTIFF = constant("public.tiff");
NSString* const NSPasteboardTypePNG = constant("public.png");
NSString* const NSPasteboardTypeRTF = constant("public.rtf");
NSString* const NSPasteboardTypeURL = constant("public.url");
NSString* const NSPasteboardTypeFileURL = constant("public.file-url");
NSString* const NSStringPboardType = constant("NSStringPboardType");
NSString* const NSFilenamesPboardType = constant("NSFilenamesPboardType");
NSString* const NSTIFFPboardType = constant("NeXT TIFF v4.0 pasteboard type");
NSString* const NSPDFPboardType = constant("Apple PDF pasteboard type");
NSString* const NSPICTPboardType = constant("Apple PICT pasteboard type");
NSString* const NSPostScriptPboardType =
    constant("NeXT Encapsulated PostScript v1.2 pasteboard type");
NSString* const NSURLPboardType = constant("Apple URL pasteboard type");
NSString* const NSRTFPboardType = constant("NeXT Rich Text Format v1.0 pasteboard type");
NSString* const NSGeneralPboard = constant("Apple CFPasteboard general");

NSPasteboard* NSPasteboard::generalPasteboard() {
  static NSPasteboard* general = pasteboardWithName(NSGeneralPboard);
  return general;
}

NSPasteboard* NSPasteboard::pasteboardWithName(NSString* name) {
  static std::mutex mutex;
  static auto* boards = new std::map<std::string, NSPasteboard*>;
  std::string key = name ? textOf(name) : "Apple CFPasteboard general";
  std::lock_guard lock(mutex);
  NSPasteboard*& board = (*boards)[key];
  if (!board) {
    board = alloc();
    board->name_ = key;
    objc::makeImmortal(board);
  }
  return board;
}

NSPasteboard::~NSPasteboard() { clearLocked(); }

void NSPasteboard::clearLocked() {
  for (auto& [type, data] : data_) data->release();
  data_.clear();
  types_.clear();
}

bool NSPasteboard::hasTypeLocked(const std::string& type) const {
  return std::find(types_.begin(), types_.end(), type) != types_.end();
}

NSString* NSPasteboard::name() const { return NSString::stringWithUTF8String(name_.c_str()); }

NSInteger NSPasteboard::changeCount() const {
  std::lock_guard lock(mutex_);
  return changeCount_;
}

NSInteger NSPasteboard::clearContents() {
  std::lock_guard lock(mutex_);
  clearLocked();
  onlyDeclared_ = false;
  return ++changeCount_;
}

NSInteger NSPasteboard::declareTypes_owner(NSArray* newTypes, id) {
  std::vector<std::string> announced = textsOf(newTypes);
  std::lock_guard lock(mutex_);
  clearLocked();
  onlyDeclared_ = true;
  for (const std::string& type : announced)
    if (!hasTypeLocked(type)) types_.push_back(type);
  return ++changeCount_;
}

NSInteger NSPasteboard::addTypes_owner(NSArray* newTypes, id) {
  std::vector<std::string> announced = textsOf(newTypes);
  std::lock_guard lock(mutex_);
  for (const std::string& type : announced)
    if (!hasTypeLocked(type)) types_.push_back(type);
  return changeCount_;
}

BOOL NSPasteboard::setData_forType(NSData* data, NSString* dataType) {
  if (!data || !dataType) return NO;
  std::string type = textOf(dataType);
  NSData* copy = static_cast<NSData*>(data->copy());
  std::lock_guard lock(mutex_);
  if (!hasTypeLocked(type)) {
    if (onlyDeclared_) {
      copy->release();
      return NO;
    }
    types_.push_back(type);
  }
  NSData*& slot = data_[type];
  if (slot) slot->release();
  slot = copy;
  return YES;
}

BOOL NSPasteboard::setString_forType(NSString* string, NSString* dataType) {
  if (!string) return NO;
  const std::string text = string->utf8();
  return setData_forType(NSData::dataWithBytes_length(text.data(), text.size()), dataType);
}

NSData* NSPasteboard::dataForType(NSString* dataType) const {
  if (!dataType) return nullptr;
  std::string type = textOf(dataType);
  std::lock_guard lock(mutex_);
  auto it = data_.find(type);
  if (it == data_.end()) return nullptr;
  return static_cast<NSData*>(it->second->retain()->autorelease());
}

NSString* NSPasteboard::stringForType(NSString* dataType) const {
  NSData* data = dataForType(dataType);
  if (!data) return nullptr;
  NSString* string = NSString::alloc()->initWithBytes_length_encoding(data->bytes(), data->length(),
                                                                      NSUTF8StringEncoding);
  return string ? static_cast<NSString*>(string->autorelease()) : nullptr;
}

NSArray* NSPasteboard::types() const {
  std::vector<std::string> copy;
  {
    std::lock_guard lock(mutex_);
    copy = types_;
  }
  NSMutableArray* array = NSMutableArray::array();
  for (const std::string& type : copy)
    array->addObject(NSString::stringWithUTF8String(type.c_str()));
  return array;
}

NSString* NSPasteboard::availableTypeFromArray(NSArray* wanted) const {
  if (!wanted) return nullptr;
  std::lock_guard lock(mutex_);
  for (NSUInteger i = 0; i < wanted->count(); ++i) {
    id item = wanted->objectAtIndex(i);
    if (!item || !item->isKindOfClass(NSString::classObject())) continue;
    if (hasTypeLocked(textOf(static_cast<NSString*>(item)))) return static_cast<NSString*>(item);
  }
  return nullptr;
}
