// The layer check: reads the table of layers.txt and the quoted includes of a source
// tree, and lists every include that runs against the table.
#pragma once

#include <string>
#include <vector>

namespace voq::layers {

struct Row {
  std::string folder;                // relative to the tree, without a trailing '/'
  std::vector<std::string> allowed;  // folders its files may include besides their own
  bool everySubfolderHasRow = false;
  bool pending = false;
};

// Rows of the table text; a line that makes no sense is reported in `errors`.
std::vector<Row> parseTable(const std::string& text, std::vector<std::string>* errors);

struct Finding {
  std::string file;  // relative to the tree
  int line = 0;      // 0: about a folder, not an include
  std::string message;
  bool pending = false;  // from a row marked pending
};

struct Scan {
  std::vector<Finding> findings;
  int filesRead = 0;  // files that at least one row applies to
};

// Every include of a file under a row's folder, resolved as the build resolves it (the
// file's own folder first, then the tree's include folders), checked against each row
// that applies; and each folder a starred row asks a row for.
Scan checkTree(const std::string& root, const std::vector<Row>& rows);

}  // namespace voq::layers
