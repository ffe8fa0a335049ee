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
};

// VOQ_TESTDATA, or the folder beside the source tree.
std::string testdataDir();
// Whether the corpus is there (its manifest can be read): a clone of the project by
// itself has none, and the suites over it skip.
bool haveCorpus();
// Every row of MANIFEST.tsv.
const std::vector<CorpusFile>& corpus();
// The files a suite over the corpus runs on: those that keep(file) accepts, or, without
// the corpus, one placeholder, for which VOQ_SKIP_WITHOUT_CORPUS skips.
std::vector<CorpusFile> corpusCases(bool (*keep)(const CorpusFile&) = nullptr);
std::vector<uint8_t> readFile(const std::string& path);
std::vector<uint8_t> readCorpusFile(const CorpusFile& f);
// A gtest-safe name for a file.
std::string testName(const std::string& path);

}  // namespace voq::testing

// Skips the running test when the corpus is not there, so that it reports itself
// skipped rather than passed.
#define VOQ_SKIP_WITHOUT_CORPUS()                                                \
  if (!::voq::testing::haveCorpus())                                             \
  GTEST_SKIP() << "the image corpus is not at " << ::voq::testing::testdataDir() \
               << " (set VOQ_TESTDATA)"

namespace voq::testing {
inline void PrintTo(const CorpusFile& f, std::ostream* os) { *os << f.path; }
}  // namespace voq::testing
