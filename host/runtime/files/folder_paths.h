// The path forms of folder items: absolute POSIX paths, shell paths with backslash
// escapes, and file URLs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voqhost {

// Folder items hold absolute POSIX paths of at most this many bytes.
constexpr size_t kMaxFolderItemPath = 4095;

// `path` made absolute (against the working folder) and lexically tidied: no empty,
// "." or ".." components, no trailing slash except for "/". Symbolic links are kept,
// as a folder item names the link, not its target. Nothing for an empty path, a path
// with a NUL byte, or one longer than kMaxFolderItemPath.
std::optional<std::string> absolutePath(std::string_view path);

// The folder holding an absolute path ("/" for "/a"; nothing for "/"), and its last
// component ("/" for "/").
std::optional<std::string> parentOf(const std::string& path);
std::string leafOf(const std::string& path);

// A path as a shell reads it: every byte a shell treats specially is escaped with a
// backslash. unescapeShellPath undoes that; nothing for a trailing lone backslash.
std::string shellPath(std::string_view path);
std::optional<std::string> unescapeShellPath(std::string_view shell);

// "file://" and the path with every byte outside the URL's unreserved characters and
// '/' percent-encoded. pathFromFileURL accepts "file://" or "file://localhost"
// (scheme and host without case) followed by an absolute path; nothing for another
// scheme or host, a malformed escape, an escaped NUL, a query or a fragment.
std::string fileURL(std::string_view path);
std::optional<std::string> pathFromFileURL(std::string_view url);

}  // namespace voqhost
