#include "foundation/collection_description.h"

#include <cstdio>

#include "foundation/ns_string.h"

namespace foundation {
namespace {

bool needsQuotes(const std::u16string& s) {
  if (s.empty()) return true;
  for (char16_t c : s) {
    bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                 c == u'_' || c == u'$' || c == u'.' || c == u'/' || c == u':';
    if (!plain) return true;
  }
  return false;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string indented(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    if (c == '\n') out += "    ";
  }
  return out;
}

}  // namespace

std::string describeValue(const void* value, CopyDescription copyDescription) {
  if (!copyDescription || !value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "<%p>", value);
    return buffer;
  }
  CFStringRef description = copyDescription(value);
  if (!description) return "(null)";
  std::string text = description->utf8();
  // Only values under the CF type callbacks are known to be objects.
  bool isString = copyDescription == &CFCopyDescription &&
                  cf::object(value)->isKindOfClass(NSString::classObject());
  bool quote = isString && needsQuotes(description->characters());
  CFRelease(description);
  return quote ? quoted(text) : indented(text);
}

}  // namespace foundation
