/*
 * Keeps one decoding failure and one encoding failure for each thread, so work on different
 * threads does not mix its reasons. A note is stored only while its record is empty, so the
 * matching clear function must run before each new operation. message() turns a stored decoding
 * failure into text.
 */
#include "imageio/decode_failure.h"

#include <utility>

namespace voq::imageio {
namespace {

thread_local DecodeFailure t_failure;
thread_local std::string t_encodeFailure;

// Library messages may end in a newline or hold control characters: one line only.
std::string oneLine(std::string text) {
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be negative
  // and be replaced as well.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string DecodeFailure::message() const {
  // Without a format the word "image" serves as the name, and the cases that add " image" leave it
  // out to avoid saying it twice.
  const std::string name = format.empty() ? std::string("image") : format;
  const std::string tail = detail.empty() ? std::string() : ": " + detail;
  switch (kind) {
    case DecodeFailureKind::None:
      return {};
    case DecodeFailureKind::UnknownFormat:
      return "not an image of a known format" + tail;
    case DecodeFailureKind::Damaged:
      return "damaged " + name + " data" +
             (offset ? " at byte " + std::to_string(*offset) : std::string()) + tail;
    case DecodeFailureKind::Limit:
      return name + (format.empty() ? "" : " image") + " refused" + tail;
    case DecodeFailureKind::Unsupported:
      return "unsupported " + name + tail;
    case DecodeFailureKind::OutOfMemory:
      return "out of memory decoding the " + name + (format.empty() ? "" : " image") + tail;
  }
  return {};
}

DecodeFailure lastDecodeFailure() { return t_failure; }

void clearDecodeFailure() { t_failure = DecodeFailure{}; }

void noteFailure(DecodeFailureKind kind, std::string detail, std::optional<uint64_t> offset) {
  if (t_failure) return;
  t_failure.kind = kind;
  t_failure.detail = oneLine(std::move(detail));
  t_failure.offset = offset;
}

void noteOutOfMemory(uint64_t bytes) {
  noteFailure(DecodeFailureKind::OutOfMemory, std::to_string(bytes) + " bytes");
}

void nameFailureFormat(const char* format) {
  if (t_failure && t_failure.format.empty() && format) t_failure.format = format;
}

std::string lastEncodeFailure() { return t_encodeFailure; }

void clearEncodeFailure() { t_encodeFailure.clear(); }

void noteEncodeFailure(std::string why) {
  // An empty string means no failure, so an empty reason leaves the record open for a later note.
  if (t_encodeFailure.empty()) t_encodeFailure = oneLine(std::move(why));
}

}  // namespace voq::imageio
