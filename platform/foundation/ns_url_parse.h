// URL strings (RFC 3986): checking and splitting them, resolving references against
// a base, percent-encoding and decoding. Internal to platform/foundation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voq::url {

// The parts of a URL reference, still percent-encoded, as they stand in the text.
struct Parts {
  std::optional<std::string> scheme;     // without ':'
  std::optional<std::string> authority;  // without "//"
  std::string userinfo, host, port;      // from the authority; host keeps "[...]"
  std::string path;
  std::optional<std::string> query;     // without '?'
  std::optional<std::string> fragment;  // without '#'

  bool isAbsolute() const { return scheme.has_value(); }
};

// Splits a URL string. Null when it is not one: characters outside the URL set
// (space, '"', '<', '>', '\', '^', '`', '{', '|', '}', controls, non-ASCII), a '%'
// not followed by two hex digits, a second '#', '[' or ']' outside an IP-literal
// host, or a port that is not a number.
std::optional<Parts> parse(std::string_view text);
// The string of the parts.
std::string compose(const Parts& parts);
// The target of `reference` relative to an absolute `base` (RFC 3986, 5.2).
Parts resolve(const Parts& base, const Parts& reference);
std::string removeDotSegments(std::string_view path);

// Decodes %XX escapes (the input has been checked by parse or encoded here).
std::string percentDecode(std::string_view text);
// Encodes a POSIX path or a path component for a URL path: everything except
// letters, digits, "-._~", "!$&'()*+,;=", ':', '@' and '/' becomes %XX (upper case).
std::string percentEncodePath(std::string_view path);

// ASCII lower case, for scheme comparison.
std::string lowercase(std::string_view text);

}  // namespace voq::url
