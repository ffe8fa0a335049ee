// NSPasteboard: in-process pasteboards. The general pasteboard starts empty; programs,
// tests and the host tool fill it through the same calls that read it. Data is
// stored when it is set (owners that provide data later are not asked).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "objc/object.h"

class NSArray;
class NSData;
class NSString;

// Type names (uniform type identifiers, and the older pasteboard types).
extern VOQ_EXPORT NSString* const NSPasteboardTypeString;   // "public.utf8-plain-text"
extern VOQ_EXPORT NSString* const NSPasteboardTypePDF;      // "com.adobe.pdf"
extern VOQ_EXPORT NSString* const NSPasteboardTypeTIFF;     // "public.tiff"
extern VOQ_EXPORT NSString* const NSPasteboardTypePNG;      // "public.png"
extern VOQ_EXPORT NSString* const NSPasteboardTypeRTF;      // "public.rtf"
extern VOQ_EXPORT NSString* const NSPasteboardTypeURL;      // "public.url"
extern VOQ_EXPORT NSString* const NSPasteboardTypeFileURL;  // "public.file-url"
extern VOQ_EXPORT NSString* const NSStringPboardType;       // "NSStringPboardType"
extern VOQ_EXPORT NSString* const NSFilenamesPboardType;    // "NSFilenamesPboardType"
extern VOQ_EXPORT NSString* const NSTIFFPboardType;         // "NeXT TIFF v4.0 pasteboard type"
extern VOQ_EXPORT NSString* const NSPDFPboardType;          // "Apple PDF pasteboard type"
extern VOQ_EXPORT NSString* const NSPICTPboardType;         // "Apple PICT pasteboard type"
extern VOQ_EXPORT NSString* const
    NSPostScriptPboardType;  // "NeXT Encapsulated PostScript v1.2 pasteboard type"
extern VOQ_EXPORT NSString* const NSURLPboardType;  // "Apple URL pasteboard type"
extern VOQ_EXPORT NSString* const NSRTFPboardType;  // "NeXT Rich Text Format v1.0 pasteboard type"
extern VOQ_EXPORT NSString* const NSGeneralPboard;  // "Apple CFPasteboard general"

class VOQ_EXPORT NSPasteboard : public NSObject {
  VOQ_DECLARE_CLASS(NSPasteboard)
 public:
  static NSPasteboard* generalPasteboard();
  // The pasteboard of that name, made on first use; pasteboards are never deallocated.
  static NSPasteboard* pasteboardWithName(NSString* name);

  NSString* name() const;  // autoreleased
  NSInteger changeCount() const;

  // Empties the pasteboard; afterwards any type may be written. Returns the new
  // change count.
  NSInteger clearContents();
  // Empties the pasteboard and announces the types that will be written; only they
  // may be written then. The owner is not retained and never asked for data.
  NSInteger declareTypes_owner(NSArray* newTypes, id newOwner);
  // Adds announced types without emptying; returns the change count.
  NSInteger addTypes_owner(NSArray* newTypes, id newOwner);

  // Stores a copy of the data. NO for null arguments and, after declareTypes, for a
  // type that was not declared.
  BOOL setData_forType(NSData* data, NSString* dataType);
  // Stores the string as UTF-8.
  BOOL setString_forType(NSString* string, NSString* dataType);
  // Autoreleased; null when the type holds no data.
  NSData* dataForType(NSString* dataType) const;
  NSString* stringForType(NSString* dataType) const;  // null unless UTF-8 text
  // The announced and written types in order (autoreleased array of strings).
  NSArray* types() const;
  // The first type of `types` that the pasteboard holds, or null.
  NSString* availableTypeFromArray(NSArray* types) const;

 protected:
  NSPasteboard() = default;
  ~NSPasteboard() override;

 private:
  void clearLocked();
  bool hasTypeLocked(const std::string& type) const;

  mutable std::mutex mutex_;
  std::string name_;
  NSInteger changeCount_ = 0;
  bool onlyDeclared_ = false;
  std::vector<std::string> types_;
  std::map<std::string, NSData*> data_;  // one reference held per entry
};
