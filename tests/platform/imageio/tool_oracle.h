// The image libraries' own command-line decoders as independent decoders: each is run
// on a file and writes PNG, which stb_image reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "oracle.h"

namespace voq::testing {

struct DecoderTool {
  const char* program;  // found on PATH
  // Arguments before the input and between it and the output path.
  std::vector<std::string> before, between;
};

// OpenJPEG's opj_decompress, libwebp's dwebp, libheif's heif-convert, libavif's avifdec.
extern const DecoderTool kOpjDecompress, kDwebp, kHeifConvert, kAvifdec;

// True when the program can be run.
bool haveTool(const DecoderTool& tool);
// What the tool decodes the file to (16 bits per value when sixteen); nullopt when it
// fails or is not installed.
std::optional<Rgba> toolDecode(const DecoderTool& tool, const std::string& path, bool sixteen);
// The same for data in memory, written to a file with the extension first (".jp2").
std::optional<Rgba> toolDecodeData(const DecoderTool& tool, Bytes data, const char* extension,
                                   bool sixteen);

}  // namespace voq::testing
