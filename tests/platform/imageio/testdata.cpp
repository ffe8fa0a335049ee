/*
 * Finds the corpus folder, reads its tab-separated manifest and hands out the rows and the
 * contents of files. The list is built on the first call of corpus() and kept for the life of the
 * process, so VOQ_TESTDATA has to be set before then. haveCorpus and corpusCases both work from
 * that list.
 */
#include "testdata.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace voq::testing {

std::string testdataDir() {
  if (const char* d = std::getenv("VOQ_TESTDATA")) return d;
  return "../shared/testdata";
}

bool haveCorpus() { return !corpus().empty(); }

const std::vector<CorpusFile>& corpus() {
  static const std::vector<CorpusFile> files = [] {
    std::vector<CorpusFile> out;
    // If the manifest does not open, the reads below fail and the list stays empty, which
    // haveCorpus takes as no corpus.
    std::ifstream in(testdataDir() + "/MANIFEST.tsv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::vector<std::string> cols;
      std::stringstream ss(line);
      std::string col;
      while (std::getline(ss, col, '\t')) cols.push_back(col);
      if (cols.size() >= 5) out.push_back({cols[0], cols[1], cols[4], cols[2], cols[3]});
    }
    return out;
  }();
  return files;
}

std::vector<CorpusFile> corpusCases(bool (*keep)(const CorpusFile&)) {
  if (!haveCorpus()) return {{"no corpus", "", "", "", ""}};
  std::vector<CorpusFile> out;
  for (const CorpusFile& f : corpus())
    if (!keep || keep(f)) out.push_back(f);
  return out;
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> readCorpusFile(const CorpusFile& f) {
  return readFile(testdataDir() + "/" + f.path);
}

std::string testName(const std::string& path) {
  std::string s;
  // The cast is needed because isalnum is undefined for negative char values.
  for (char c : path) s += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return s;
}

}  // namespace voq::testing
