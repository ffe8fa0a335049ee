// The shared image corpus: its manifest and file contents.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace voq::testing {

struct CorpusFile {
  std::string path;      // relative to the testdata folder
  std::string format;    // png, jpeg, gif, bmp, tiff, ...
  std::string validity;  // valid, questionable, broken
  // As the manifest gives them (pixels; points for PDF and EPS, 72-dpi units for PICT);
  // empty where it cannot tell.
  std::string width, height;
};

// VOQ_TESTDATA, or the folder beside the source tree.
std::string testdataDir();
// Every row of MANIFEST.tsv.
const std::vector<CorpusFile>& corpus();
std::vector<uint8_t> readFile(const std::string& path);
std::vector<uint8_t> readCorpusFile(const CorpusFile& f);
// A gtest-safe name for a file.
std::string testName(const std::string& path);

}  // namespace voq::testing

namespace voq::testing {
inline void PrintTo(const CorpusFile& f, std::ostream* os) { *os << f.path; }
}  // namespace voq::testing
